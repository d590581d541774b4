// The dialogue written plainly with the standard streams: the reference the
// tests hold the program to on each platform, because it reads standard
// input as that platform's C++ runtime reads it (on Windows in text mode,
// where a Ctrl-Z byte in a file or a pipe is the end of the input).

#include <cstdint>
#include <iostream>

namespace {

// One read. False when nothing was stored: the stream had already stopped,
// or held only white space up to its end. A bad number stores 0 or the
// nearer bound and stops the stream, as the stream's extraction does.
bool read(std::int32_t& target)
{
    if (!std::cin.good()) {
        return false;
    }
    std::cin >> std::ws;
    if (std::cin.eof()) {
        return false;
    }
    std::cin >> target;
    return true;
}

} // namespace

int main()
{
    std::int32_t n = 0;
    std::int32_t minimum = 0;
    std::int32_t k = 1;
    std::cout << "n=";
    read(n);
    std::cout << "a[0]=";
    read(minimum);
    for (std::int32_t i = 1; i < n; ++i) {
        std::cout << "a[" << i << "]=";
        std::int32_t a = 0;
        if (read(a) && a < minimum) {
            k = i + 1;
            minimum = a;
        }
    }
    std::cout << "minimul este " << minimum << " si ordinul minimului este " << k;
    return 0;
}
