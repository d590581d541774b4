// minimum: asks how many integers follow, asks for each one by its index,
// and writes the smallest of them with the position of its first occurrence.
//
// Reads signed decimal integers from standard input, writes the prompts and
// one result line to standard output, all on one line, and always exits 0.

#include "console.hpp"

#include <cstdint>

int main()
{
    console::prepare();
    console::Output out;
    console::Input in{out};

    // A number that is never given (the input ended or failed before it)
    // leaves its variable as it was: the count then stands as 0 and the first
    // value as 0 at position 1. A bad number still yields a value: 0 when no
    // digit follows the optional sign, the nearer bound when out of range.
    std::int32_t n = 0;
    std::int32_t minimum = 0;
    std::int32_t k = 1;

    out.write("n=");
    in.read(n);
    out.write("a[0]=");
    in.read(minimum);

    // The values are compared as they arrive and not kept, so any count
    // works in constant memory. A value never given takes no part. Once the
    // input has stopped and the output has failed, the rest of the dialogue
    // could reach no one, and it ends there.
    console::IndexPrompt prompt; // "a[1]=", counted up with `i`
    for (std::int32_t i = 1; i < n && !console::nothing_left_to_show(in, out); ++i) {
        out.write(prompt.text()); // "a[", then i in decimal, then "]="
        prompt.count_up();
        std::int32_t a = 0;
        if (in.read(a) && a < minimum) {
            k = i + 1;
            minimum = a;
        }
    }

    out.write("minimul este ");
    out.write(minimum);
    out.write(" si ordinul minimului este ");
    out.write(k);
    return 0; // `out` sends what is still pending as it goes
}
