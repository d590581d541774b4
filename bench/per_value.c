/* One write per value: reads standard input in large chunks, parses
   well-formed numbers only, and makes one write per prompt, as a program
   that flushes before every number must. */
#include <stdio.h>
#include <unistd.h>

static char in[1 << 16];
static size_t len, pos;
static int ended;

static int next(void)
{
    if (pos == len) {
        if (ended)
            return -1;
        ssize_t got = read(0, in, sizeof in);
        if (got <= 0) {
            ended = 1;
            return -1;
        }
        len = (size_t)got;
        pos = 0;
    }
    return (unsigned char)in[pos++];
}

static long number(void)
{
    int c = next();
    while (c == ' ' || (c >= '\t' && c <= '\r'))
        c = next();
    int negative = c == '-';
    if (c == '-' || c == '+')
        c = next();
    long value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        c = next();
    }
    return negative ? -value : value;
}

/* A failed write is ignored, as in the program. */
static void put(const char* text, size_t size)
{
    if (write(1, text, size) < 0)
        return;
}

int main(void)
{
    char text[64];
    put("n=", 2);
    long n = number();
    put("a[0]=", 5);
    long minimum = number(), k = 1;
    for (long i = 1; i < n; ++i) {
        put(text, (size_t)snprintf(text, sizeof text, "a[%ld]=", i));
        long a = number();
        if (a < minimum) {
            minimum = a;
            k = i + 1;
        }
    }
    put(text, (size_t)snprintf(text, sizeof text, "minimul este %ld si ordinul minimului este %ld",
                               minimum, k));
    return 0;
}
