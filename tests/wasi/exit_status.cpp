// A WASI program that ends with the status its argument gives, for the
// test of the runner, which must end with it too.

#include <cstdlib>

int main(int argc, char** argv)
{
    return argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 0;
}
