/* Runs programs on one input, interleaved round after round, and prints
   for each run its CPU time (user + system, from the kernel's accounting)
   and its peak resident memory:
     measure ROUNDS INPUT PROGRAM...
   prints lines "PROGRAM SECONDS KIB". Standard output goes to /dev/null. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static double seconds(struct timeval t)
{
    return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fputs("usage: measure ROUNDS INPUT PROGRAM...\n", stderr);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    for (int round = 0; round < rounds; ++round) {
        for (int p = 3; p < argc; ++p) {
            const pid_t pid = fork();
            if (pid < 0) {
                perror("fork");
                return 1;
            }
            if (pid == 0) {
                const int in = open(argv[2], O_RDONLY);
                const int out = open("/dev/null", O_WRONLY);
                if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
                    _exit(127);
                }
                execl(argv[p], argv[p], (char*)NULL);
                _exit(127);
            }
            int status = 0;
            struct rusage usage;
            if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed\n", argv[p]);
                return 1;
            }
            printf("%s %.6f %ld\n", argv[p], seconds(usage.ru_utime) + seconds(usage.ru_stime),
                   usage.ru_maxrss);
        }
    }
    return 0;
}
