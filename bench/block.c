/* The floor: a careful C program with the same read rules as the program
   (at most one sign directly before decimal digits, the bound on its side
   for a number out of range, 0 for no digit, nothing read after a bad
   number or the end), 64 KiB reads and writes, and output sent only right
   before a read from the operating system, when the buffer is full, and at
   the end. No program that behaves the same can do much less work. */
#include <limits.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

enum { block = 1 << 16 };

static char in[block], out[block];
static size_t in_len, in_pos, out_len;
static int ended, stopped, broken;

static void flush(void)
{
    for (size_t done = 0; done < out_len && !broken;) {
        ssize_t put = write(1, out + done, out_len - done);
        if (put <= 0)
            broken = 1;
        else
            done += (size_t)put;
    }
    out_len = 0;
}

static void put(const char* text, size_t size)
{
    if (out_len + size > block)
        flush();
    memcpy(out + out_len, text, size);
    out_len += size;
}

static void put_number(long value)
{
    char digits[24], *p = digits + sizeof digits;
    unsigned long magnitude = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
    do
        *--p = (char)('0' + magnitude % 10);
    while (magnitude /= 10);
    if (value < 0)
        *--p = '-';
    put(p, (size_t)(digits + sizeof digits - p));
}

static int peek(void)
{
    if (in_pos == in_len) {
        if (ended)
            return -1;
        flush();
        ssize_t got = read(0, in, block);
        if (got <= 0) {
            ended = 1;
            return -1;
        }
        in_len = (size_t)got;
        in_pos = 0;
    }
    return (unsigned char)in[in_pos];
}

static int next(void)
{
    ++in_pos;
    return peek();
}

/* 1 when a value was stored in *target, 0 when nothing was given. */
static int number(int32_t* target)
{
    if (stopped)
        return 0;
    int c = peek();
    while (c == ' ' || (c >= '\t' && c <= '\r'))
        c = next();
    if (c < 0) {
        stopped = 1;
        return 0;
    }
    int negative = c == '-';
    if (c == '-' || c == '+')
        c = next();
    if (c < '0' || c > '9') {
        stopped = 1;
        *target = 0;
        return 1;
    }
    const uint64_t beyond = ((uint64_t)1 << 31) + 1;
    uint64_t magnitude = 0;
    do {
        magnitude = magnitude * 10 + (uint64_t)(c - '0');
        if (magnitude > beyond)
            magnitude = beyond;
        c = next();
    } while (c >= '0' && c <= '9');
    stopped = c < 0;
    const uint64_t limit = negative ? (uint64_t)1 << 31 : ((uint64_t)1 << 31) - 1;
    if (magnitude > limit) {
        stopped = 1;
        magnitude = limit;
    }
    *target = (int32_t)(negative ? -(int64_t)magnitude : (int64_t)magnitude);
    return 1;
}

int main(void)
{
    int32_t n = 0, minimum = 0, k = 1, a = 0;
    put("n=", 2);
    number(&n);
    put("a[0]=", 5);
    number(&minimum);
    for (int32_t i = 1; i < n; ++i) {
        put("a[", 2);
        put_number(i);
        put("]=", 2);
        if (number(&a) && a < minimum) {
            minimum = a;
            k = i + 1;
        }
    }
    put("minimul este ", 13);
    put_number(minimum);
    put(" si ordinul minimului este ", 27);
    put_number(k);
    flush();
    return 0;
}
