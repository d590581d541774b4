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
    std::size_t read(char* data, std::size_t size) noexcept
    {
        out_->flush();
        return read_input(data, size);
    }

private:
    Output* out_;
};

using Input = Reader<StandardInput>;

} // namespace console
