// The standard streams as the dialogue uses them: standard output through a
// Writer, and standard input through a Reader that sends out everything
// written so far before it waits.
#pragma once

#include "reader.hpp"
#include "system.hpp"
#include "writer.hpp"

#include <cstddef>

namespace console {

struct StandardOutput {
    static std::size_t write(const char* data, std::size_t size) noexcept
    {
        return write_output(data, size);
    }
};

using Output = Writer<StandardOutput>;

class StandardInput {
public:
    explicit StandardInput(Output& out) : out_(&out) {}

    // The program is about to wait for its user: the prompt goes out first.
    // Once standard output can take nothing more, no one sees what the
    // dialogue would do with more input: the reading is over, as if the
    // input had ended.
    std::size_t read(char* data, std::size_t size) noexcept
    {
        out_->flush();
        if (out_->failed()) {
            return 0;
        }
        return read_input(data, size);
    }

private:
    Output* out_;
};

// Standard input, read along the path the build chose: the widest the
// processor has, unless a narrower one is asked for by its name, as the
// benchmark does.
#ifndef CONSOLE_SCAN
#define CONSOLE_SCAN "widest"
#endif
static_assert(paths::known(CONSOLE_SCAN), "CONSOLE_SCAN names no path of this processor's");
class Input : public Reader<StandardInput> {
public:
    Input(Output& out, InputBuffer& buffer) : Reader(StandardInput{out}, buffer, CONSOLE_SCAN) {}
};

} // namespace console
