/* Counts the instructions in a log of qemu-user's `-singlestep -d
 * exec,nochain`, read from standard input (a FIFO) as qemu writes it.
 *
 * With -singlestep every translation block is one guest instruction, and
 * with nochain every block is entered from qemu's loop, which writes one
 * line before it runs the block:
 *     Trace 0: 0x7f5f68600100 [0000000000001001/00000055000004e0/00000001/00000201] _start_c
 * (host code, then cs_base/pc/flags/cflags, then qemu's own symbol). A
 * block that was entered but stopped before its first instruction, as
 * when qemu is asked to leave its loop, is written again as
 *     Stopped execution of TB chain before 0x7f... [00000055000004e0] _start_c
 * and runs again later, with a line of its own: such a line takes one off
 * the count. Any other line is counted as unknown and makes the count
 * fail, so that a qemu that writes something else is noticed.
 *
 *   trace_count < FIFO                  prints the instructions executed
 *   trace_count --pcs < FIFO            prints "PC COUNT" (hexadecimal,
 *                                       decimal) for every address run, by
 *                                       address, after "first PC", the
 *                                       address run first
 *   trace_count --symbols NM ENTRY < FIFO
 *                                       prints the count, then the count of
 *                                       each symbol, most first: NM is the
 *                                       output of `nm -n -S -C
 *                                       --defined-only PROGRAM`, ENTRY the
 *                                       program's entry point (hexadecimal),
 *                                       which the first instruction run is
 *                                       at, so that a program loaded
 *                                       anywhere (a static-pie) is mapped
 *   trace_count --thumb --symbols NM ENTRY < FIFO
 *                                       the same for 32-bit ARM, whose
 *                                       entry point and symbols of Thumb
 *                                       code have bit 0 set, which its
 *                                       addresses run do not
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char trace[] = "Trace ";
static const char stopped[] = "Stopped execution of TB chain before ";

/* Addresses and their counts, open addressing, grown at half full. */
struct slot {
    uint64_t pc;
    uint64_t count;
};
static struct slot* slots;
static size_t slot_count; /* a power of two */
static size_t used;
static int have_zero; /* pc 0 is the empty mark: counted apart */
static uint64_t zero_count;

static size_t hash(uint64_t pc)
{
    return (size_t)((pc * 0x9e3779b97f4a7c15ULL) >> 17);
}

static void grow(void)
{
    const size_t old_count = slot_count;
    struct slot* const old = slots;
    slot_count = old_count ? 2 * old_count : 1 << 16;
    slots = calloc(slot_count, sizeof *slots);
    if (!slots) {
        perror("trace_count");
        exit(2);
    }
    for (size_t i = 0; i < old_count; ++i) {
        if (old[i].pc != 0) {
            size_t at = hash(old[i].pc) & (slot_count - 1);
            while (slots[at].pc != 0) {
                at = (at + 1) & (slot_count - 1);
            }
            slots[at] = old[i];
        }
    }
    free(old);
}

static void add(uint64_t pc, int64_t n)
{
    if (pc == 0) {
        have_zero = 1;
        zero_count += (uint64_t)n;
        return;
    }
    if (2 * (used + 1) > slot_count) {
        grow();
    }
    size_t at = hash(pc) & (slot_count - 1);
    while (slots[at].pc != 0 && slots[at].pc != pc) {
        at = (at + 1) & (slot_count - 1);
    }
    if (slots[at].pc == 0) {
        slots[at].pc = pc;
        ++used;
    }
    slots[at].count += (uint64_t)n;
}

static int by_pc(const void* a, const void* b)
{
    const uint64_t x = ((const struct slot*)a)->pc;
    const uint64_t y = ((const struct slot*)b)->pc;
    return x < y ? -1 : x > y;
}

/* The hexadecimal number at `p` (with or without 0x); -1 where none. */
static int parse_hex(const char* p, const char* end, uint64_t* value)
{
    if (end - p > 2 && p[0] == '0' && p[1] == 'x') {
        p += 2;
    }
    uint64_t v = 0;
    int digits = 0;
    for (; p < end; ++p, ++digits) {
        const char c = *p;
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = (unsigned)(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = (unsigned)(c - 'a' + 10);
        } else {
            break;
        }
        v = v << 4 | d;
    }
    *value = v;
    return digits > 0 ? 0 : -1;
}

static int pcs; /* --pcs */
static uint64_t instructions;
static uint64_t stops;
static uint64_t unknown;
static uint64_t first_pc;
static int have_first;

/* One whole line, without its newline. */
static void line(const char* p, size_t n)
{
    const char* const end = p + n;
    if (n >= sizeof trace - 1 && memcmp(p, trace, sizeof trace - 1) == 0) {
        ++instructions;
        if (pcs) {
            /* The pc is the second field between '[' and ']'. */
            const char* open = memchr(p, '[', n);
            const char* slash = open ? memchr(open, '/', (size_t)(end - open)) : NULL;
            uint64_t pc;
            if (!slash || parse_hex(slash + 1, end, &pc) != 0) {
                ++unknown;
                return;
            }
            if (!have_first) {
                have_first = 1;
                first_pc = pc;
            }
            add(pc, 1);
        }
    } else if (n >= sizeof stopped - 1 && memcmp(p, stopped, sizeof stopped - 1) == 0) {
        ++stops;
        if (pcs) {
            const char* open = memchr(p, '[', n);
            uint64_t pc;
            if (!open || parse_hex(open + 1, end, &pc) != 0) {
                ++unknown;
                return;
            }
            add(pc, -1);
        }
    } else {
        if (unknown < 5) {
            fprintf(stderr, "trace_count: a line of no known kind: %.*s\n",
                    (int)(n < 200 ? n : 200), p);
        }
        ++unknown;
    }
}

/* A symbol of code, from nm's listing. */
struct symbol {
    uint64_t address;
    uint64_t size; /* 0 where nm gives none */
    char* name;
    uint64_t count;
    uint64_t outside; /* run past its end, before the next symbol */
};

static int by_address(const void* a, const void* b)
{
    const struct symbol* x = a;
    const struct symbol* y = b;
    if (x->address != y->address) {
        return x->address < y->address ? -1 : 1;
    }
    return x->size > y->size ? -1 : x->size < y->size; /* the one with a size first */
}

static int by_count(const void* a, const void* b)
{
    const uint64_t x = ((const struct symbol*)a)->count;
    const uint64_t y = ((const struct symbol*)b)->count;
    return x > y ? -1 : x < y;
}

/* The code symbols of `nm -n -S -C --defined-only`: "ADDRESS [SIZE] TYPE
 * NAME", of the types of code (t, T, w, W, i), without ARM's and AArch64's
 * mapping symbols ($a, $t, $x, $d). */
static int thumb; /* --thumb: bit 0 of an address only marks Thumb code */

static struct symbol* read_symbols(const char* path, size_t* count)
{
    FILE* f = fopen(path, "r");
    if (!f) {
        perror(path);
        exit(2);
    }
    size_t n = 0;
    size_t room = 256;
    struct symbol* symbols = malloc(room * sizeof *symbols);
    char* text = NULL;
    size_t text_size = 0;
    ssize_t length;
    while ((length = getline(&text, &text_size, f)) > 0) {
        if (text[length - 1] == '\n') {
            text[--length] = '\0';
        }
        /* ADDRESS, then SIZE where nm knows it, then TYPE and NAME. */
        char* p = text;
        char* token = strsep(&p, " ");
        uint64_t address;
        uint64_t size = 0;
        if (!p || parse_hex(token, token + strlen(token), &address) != 0) {
            continue;
        }
        token = strsep(&p, " ");
        if (p && strlen(token) > 1) {
            parse_hex(token, token + strlen(token), &size);
            token = strsep(&p, " ");
        }
        if (!p || strlen(token) != 1) {
            continue;
        }
        const char* type = token;
        const char* name = p; /* the rest: a demangled name has spaces */
        if (!strchr("tTwWi", type[0]) || name[0] == '$' || name[0] == '\0') {
            continue;
        }
        if (n == room) {
            room *= 2;
            symbols = realloc(symbols, room * sizeof *symbols);
        }
        if (thumb) {
            address &= ~(uint64_t)1;
        }
        symbols[n++] = (struct symbol){address, size, strdup(name), 0, 0};
    }
    free(text);
    fclose(f);
    qsort(symbols, n, sizeof *symbols, by_address);
    /* One symbol an address: the first, which has a size if any has. */
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (kept == 0 || symbols[kept - 1].address != symbols[i].address) {
            symbols[kept++] = symbols[i];
        }
    }
    *count = kept;
    return symbols;
}

int main(int argc, char** argv)
{
    const char* nm = NULL;
    uint64_t entry = 0;
    if (argc == 5 && strcmp(argv[1], "--thumb") == 0) {
        thumb = 1;
        --argc;
        ++argv;
    }
    if (argc == 2 && strcmp(argv[1], "--pcs") == 0) {
        pcs = 1;
    } else if (argc == 4 && strcmp(argv[1], "--symbols") == 0) {
        pcs = 1;
        nm = argv[2];
        if (parse_hex(argv[3], argv[3] + strlen(argv[3]), &entry) != 0) {
            fprintf(stderr, "trace_count: no entry point in '%s'\n", argv[3]);
            return 2;
        }
        if (thumb) {
            entry &= ~(uint64_t)1;
        }
    } else if (argc != 1) {
        fprintf(stderr, "usage: trace_count [--pcs | [--thumb] --symbols NM ENTRY] < LOG\n");
        return 2;
    }
    /* A wide pipe lets qemu, which writes a line at a time, run ahead. */
    (void)fcntl(0, F_SETPIPE_SZ, 1 << 20);

    enum { size = 1 << 20, longest = 1 << 16 };
    static char buffer[longest + size];
    size_t kept = 0; /* the start of a line, from the read before */
    for (;;) {
        const ssize_t got = read(0, buffer + kept, size);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            perror("trace_count: reading the log");
            return 2;
        }
        if (got == 0) {
            break;
        }
        const char* p = buffer;
        const char* const end = buffer + kept + (size_t)got;
        for (;;) {
            const char* nl = memchr(p, '\n', (size_t)(end - p));
            if (!nl) {
                break;
            }
            line(p, (size_t)(nl - p));
            p = nl + 1;
        }
        kept = (size_t)(end - p);
        if (kept > longest) { /* only the start of a line matters */
            memmove(buffer, p, longest);
            kept = longest;
        } else {
            memmove(buffer, p, kept);
        }
    }
    if (kept > 0) {
        line(buffer, kept);
    }
    if (unknown > 0) {
        fprintf(stderr, "trace_count: %llu lines of no known kind\n", (unsigned long long)unknown);
        return 1;
    }
    if (!pcs) {
        printf("%llu\n", (unsigned long long)(instructions - stops));
        return 0;
    }
    size_t n = 0;
    for (size_t i = 0; i < slot_count; ++i) {
        if (slots[i].pc != 0) {
            slots[n++] = slots[i];
        }
    }
    qsort(slots, n, sizeof *slots, by_pc);
    if (!nm) {
        if (have_first) {
            printf("first %llx\n", (unsigned long long)first_pc);
        }
        if (have_zero) {
            printf("0 %llu\n", (unsigned long long)zero_count);
        }
        for (size_t i = 0; i < n; ++i) {
            printf("%llx %llu\n", (unsigned long long)slots[i].pc,
                   (unsigned long long)slots[i].count);
        }
        return ferror(stdout) ? 2 : 0;
    }

    /* Each address, less the load address, against the symbols. */
    size_t symbol_count;
    struct symbol* symbols = read_symbols(nm, &symbol_count);
    const uint64_t bias = first_pc - entry;
    const uint64_t total = instructions - stops;
    uint64_t nowhere = zero_count; /* before every symbol, or outside the program */
    size_t s = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t address = slots[i].pc - bias;
        while (s + 1 < symbol_count && symbols[s + 1].address <= address) {
            ++s;
        }
        if (symbol_count == 0 || address < symbols[s].address) {
            nowhere += slots[i].count;
        } else if (symbols[s].size != 0 && address >= symbols[s].address + symbols[s].size) {
            symbols[s].outside += slots[i].count;
        } else {
            symbols[s].count += slots[i].count;
        }
    }
    /* What ran past a symbol's end is shown as its own line. */
    size_t lines = symbol_count;
    for (size_t i = 0; i < symbol_count; ++i) {
        if (symbols[i].outside != 0) {
            lines += 1;
        }
    }
    struct symbol* shown = calloc(lines + 1, sizeof *shown);
    size_t m = 0;
    for (size_t i = 0; i < symbol_count; ++i) {
        if (symbols[i].count != 0) {
            shown[m++] = symbols[i];
        }
        if (symbols[i].outside != 0) {
            char* name = malloc(strlen(symbols[i].name) + 16);
            sprintf(name, "(after %s)", symbols[i].name);
            shown[m++] = (struct symbol){0, 0, name, symbols[i].outside, 0};
        }
    }
    if (nowhere != 0) {
        shown[m++] = (struct symbol){0, 0, "(no symbol)", nowhere, 0};
    }
    qsort(shown, m, sizeof *shown, by_count);
    printf("%llu instructions\n", (unsigned long long)total);
    for (size_t i = 0; i < m; ++i) {
        printf("%12llu %6.2f%%  %s\n", (unsigned long long)shown[i].count,
               total ? 100.0 * (double)shown[i].count / (double)total : 0.0, shown[i].name);
    }
    return ferror(stdout) ? 2 : 0;
}
