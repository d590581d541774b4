// minimum: asks how many integers follow, asks for each one by its index,
// and writes the smallest of them with the position of its first occurrence.
//
// Reads signed decimal integers from standard input, writes the prompts and
// one result line to standard output, all on one line, and always exits 0.

#include <array>
#include <charconv>
#include <csignal>
#include <iostream>

int main()
{
#ifdef SIGPIPE
    // A reader that goes away must not kill the dialogue: the failed write
    // only marks standard output bad, later writes are skipped, and the run
    // still ends with status 0.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
    // Own buffers for both streams instead of character-wise stdio calls.
    // Standard input stays tied to standard output, so every read that can
    // still take input first flushes the prompts written so far.
    std::ios::sync_with_stdio(false);

    // A number that is never given (the input ended or failed before it)
    // leaves its variable as it was: the count then stands as 0 and the first
    // value as 0 at position 1. A bad number still yields a value: 0 when no
    // digit follows the optional sign, the nearer bound when out of range.
    int n = 0;
    int minimum = 0;
    int k = 1;

    std::cout << "n=";
    std::cin >> n;
    std::cout << "a[0]=";
    std::cin >> minimum;

    // The values are compared as they arrive and not kept, so any count
    // works in constant memory. Each prompt is put together in `prompt`
    // ("a[", the index, "]=") and goes out whole, in one piece.
    std::array<char, 16> prompt{'a', '['};
    for (int i = 1; i < n; ++i) {
        char* end = std::to_chars(prompt.data() + 2, prompt.data() + prompt.size() - 2, i).ptr;
        *end++ = ']';
        *end++ = '=';
        std::cout.write(prompt.data(), end - prompt.data());
        // The sentry flushes the prompt and skips white space; it is false
        // when no number is left to read, and such a value takes no part.
        if (const std::istream::sentry more{std::cin}) {
            int a = 0;
            std::cin >> a;
            if (a < minimum) {
                k = i + 1;
                minimum = a;
            }
        }
    }

    std::cout << "minimul este " << minimum << " si ordinul minimului este " << k;
    return 0;
}
