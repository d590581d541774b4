// The reference a first-year student would write: default standard streams,
// synchronised with C stdio, standard input tied to standard output.
#include <iostream>

int main()
{
    int n = 0;
    int minimum = 0;
    int k = 1;
    std::cout << "n=";
    std::cin >> n;
    std::cout << "a[0]=";
    std::cin >> minimum;
    for (int i = 1; i < n; ++i) {
        int a = 0;
        std::cout << "a[" << i << "]=";
        std::cin >> a;
        if (a < minimum) {
            minimum = a;
            k = i + 1;
        }
    }
    std::cout << "minimul este " << minimum << " si ordinul minimului este " << k;
    return 0;
}
