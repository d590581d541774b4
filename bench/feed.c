/* Copies standard input to standard output, which is a pipe, a piece of
   PIECE bytes at a time, and before each piece waits until the reader has
   taken the one before it: a producer slower than the program it feeds,
   so that every read of the program gets one piece.
     feed PIECE < INPUT | PROGRAM
   Ends when the input does, or when the reader has gone. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

/* Until the pipe on standard output holds nothing; false once its reader
   has gone (a pipe without a reader holds what it held, and says so). */
static int drained(void)
{
    const struct timespec pause = {0, 20000}; /* 20 us */
    for (;;) {
        int left = 0;
        struct pollfd out = {1, POLLOUT, 0};
        if (ioctl(1, FIONREAD, &left) != 0 || (poll(&out, 1, 0) > 0 && (out.revents & POLLERR))) {
            return 0;
        }
        if (left == 0) {
            return 1;
        }
        nanosleep(&pause, NULL);
    }
}

int main(int argc, char** argv)
{
    if (argc != 2 || atol(argv[1]) <= 0) {
        fputs("usage: feed PIECE < INPUT | PROGRAM\n", stderr);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const size_t piece = (size_t)atol(argv[1]);
    char* const buffer = malloc(piece);
    if (buffer == NULL) {
        return 1;
    }
    for (;;) {
        ssize_t got = read(0, buffer, piece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(1, buffer + done, (size_t)(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put < 0) {
                return errno != EPIPE;
            }
            done += put;
        }
        if (!drained()) {
            return 0;
        }
    }
}
