// minimum: asks how many integers follow, asks for each one by its index,
// and writes the smallest of them with the position of its first occurrence.
//
// Reads signed decimal integers from standard input, writes the prompts and
// one result line to standard output, all on one line, and always exits 0.

#include "dialogue.hpp"
#include "streams.hpp"

int main()
{
    // Static storage, not the stack, which may be small: untouched until
    // used, and made ready without running any code at start-up.
    static console::OutputBuffer output_buffer;
    static console::InputBuffer input_buffer;

    console::prepare();
    console::Output out{console::StandardOutput{}, output_buffer};
    console::Input in{out, input_buffer};
    dialogue::run(in, out);
    return 0; // `out` sends what is still pending as it goes
}
