/* Runs programs on one input, interleaved round after round in a shuffled
   order, and prints for
   each run its CPU time (user + system, from the kernel's accounting), its
   wall time from start to exit, and its peak resident memory:
     measure ROUNDS INPUT null|pipe PROGRAM...
   prints lines "PROGRAM CPU_SECONDS WALL_SECONDS KIB". Standard output goes
   to /dev/null, or into a pipe that this process reads to the end (its own
   reading is not counted in the program's CPU time). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(struct timeval t)
{
    return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc < 5 || (strcmp(argv[3], "null") != 0 && strcmp(argv[3], "pipe") != 0)) {
        fputs("usage: measure ROUNDS INPUT null|pipe PROGRAM...\n", stderr);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    const int to_pipe = strcmp(argv[3], "pipe") == 0;
    static char sink[1 << 16];
    /* Each round runs the programs in a new order, so that no program is
       always the one after another (whose pages, caches and clock it
       inherits). The order comes from a fixed seed: runs repeat. */
    enum { most = 64 };
    int order[most];
    const int programs = argc - 4;
    if (programs > most) {
        fputs("measure: too many programs\n", stderr);
        return 2;
    }
    for (int i = 0; i < programs; ++i) {
        order[i] = 4 + i;
    }
    unsigned long long state = 20261220;
    for (int round = 0; round < rounds; ++round) {
        for (int i = programs - 1; i > 0; --i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const int j = (int)((state >> 33) % (unsigned long long)(i + 1));
            const int swapped = order[i];
            order[i] = order[j];
            order[j] = swapped;
        }
        for (int o = 0; o < programs; ++o) {
            const int p = order[o];
            int fds[2] = {-1, -1};
            if (to_pipe && pipe(fds) != 0) {
                perror("pipe");
                return 1;
            }
            const double start = now();
            const pid_t pid = fork();
            if (pid < 0) {
                perror("fork");
                return 1;
            }
            if (pid == 0) {
                const int in = open(argv[2], O_RDONLY);
                const int out = to_pipe ? fds[1] : open("/dev/null", O_WRONLY);
                if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
                    _exit(127);
                }
                if (to_pipe) {
                    close(fds[0]);
                    close(fds[1]);
                }
                execl(argv[p], argv[p], (char*)NULL);
                _exit(127);
            }
            if (to_pipe) {
                close(fds[1]);
                while (read(fds[0], sink, sizeof sink) > 0) {
                }
                close(fds[0]);
            }
            int status = 0;
            struct rusage usage;
            if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed\n", argv[p]);
                return 1;
            }
            const double wall = now() - start;
            printf("%s %.6f %.6f %ld\n", argv[p], seconds(usage.ru_utime) + seconds(usage.ru_stime),
                   wall, usage.ru_maxrss);
        }
    }
    return 0;
}
