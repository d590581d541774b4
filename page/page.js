// The page's terminal, and the program run in it.
//
// The terminal works as one in its cooked mode: what is typed is echoed at
// once and edited in a line (Backspace takes back a character, Ctrl-U the
// line), Enter hands the line to the program with its line break, and
// Ctrl-D hands it over without one, which at the start of a line is the
// end of the input. A paste is typed as it is: each line break in it is an
// Enter.
//
// The program is one of the WebAssembly programs the page holds, the first
// that this browser validates (the list is widest first). Nothing in a
// browser lets a WebAssembly program wait for its input in the middle of a
// call, except JavaScript promise integration, which not every browser of
// the last years has. So the program never waits: a run reads the input
// typed so far, and where it asks for more than there is, the run is
// abandoned there, with its output up to that read on the screen. That
// output is the prompt it waits at, as it would be at a terminal. With the
// next line, the program runs again from the start on everything typed:
// given the same input it writes the same bytes, so the output already on
// the screen is the start of the new run's, and only the rest is written.
// What the screen shows is what a terminal would, byte for byte.
'use strict';

(() => {
    const screen = document.getElementById('screen');
    const shown = document.getElementById('shown');
    const line = document.getElementById('line');
    const keys = document.getElementById('keys');
    const restart = document.getElementById('restart');
    const state = document.getElementById('state');

    // As a terminal keeps a scrollback of so many rows, the screen keeps
    // the last 200,000 characters of what was written and typed: a browser
    // lays out about a million characters a second, and the screen of a
    // long run would otherwise take seconds after each line.
    const scrollback = 200000;
    let kept = 0; // characters on the screen, before the line being edited
    function show(text) {
        kept += text.length;
        if (kept <= scrollback) {
            shown.append(text);
        } else {
            shown.textContent = (shown.textContent + text).slice(-scrollback);
            kept = scrollback;
        }
    }

    // The programs, widest first, as base64: the one that runs is the first
    // this browser validates.
    const programs = JSON.parse(document.getElementById('programs').textContent);

    function bytesOf(base64) {
        const text = atob(base64);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) {
            bytes[i] = text.charCodeAt(i);
        }
        return bytes;
    }

    const chosen = programs.map((p) => ({ name: p.name, bytes: bytesOf(p.wasm) }))
        .find((p) => WebAssembly.validate(p.bytes));
    const compiled = chosen ? WebAssembly.compile(chosen.bytes) : Promise.reject(
        new Error('this browser runs none of the WebAssembly programs of this page'));

    // The WASI calls the program makes, on standard streams of the page's
    // own: standard input is what has been typed, standard output goes to
    // the screen, and nothing else exists.
    const errno = { success: 0, badf: 8, inval: 28, nosys: 52, spipe: 70 };
    class Waiting extends Error {} // the run asked for input not typed yet
    class Exited extends Error {
        constructor(status) {
            super(`exit ${status}`);
            this.status = status;
        }
    }

    // The dialogue so far: every byte typed and handed over, whether the
    // input has ended, and how much of the program's output is on the
    // screen.
    let input = new Uint8Array(0);
    let ended = false;
    let written = 0;
    let finished = false;
    let running = null;

    function wasiCalls(memory) {
        let read = 0; // how far this run has read the input
        let out = 0; // how many bytes this run has written
        const view = () => new DataView(memory().buffer);
        const bytes = () => new Uint8Array(memory().buffer);
        // iovs: the (pointer, length) pairs at `iovs`, `count` of them.
        function* pieces(iovs, count) {
            for (let i = 0; i < count; ++i) {
                const at = iovs + 8 * i;
                yield [view().getUint32(at, true), view().getUint32(at + 4, true)];
            }
        }
        const decoder = new TextDecoder();
        return {
            fd_read(fd, iovs, count, result) {
                if (fd !== 0) {
                    return errno.badf;
                }
                if (read === input.length && !ended) {
                    throw new Waiting();
                }
                let got = 0;
                for (const [at, size] of pieces(iovs, count)) {
                    const part = input.subarray(read, read + size);
                    bytes().set(part, at);
                    read += part.length;
                    got += part.length;
                    if (part.length < size) {
                        break;
                    }
                }
                view().setUint32(result, got, true);
                return errno.success;
            },
            fd_write(fd, iovs, count, result) {
                if (fd !== 1 && fd !== 2) {
                    return errno.badf;
                }
                let put = 0;
                for (const [at, size] of pieces(iovs, count)) {
                    // Only what the screen does not show yet is written.
                    const from = Math.max(written - out, 0);
                    if (fd === 1 && from < size) {
                        show(decoder.decode(bytes().subarray(at + from, at + size)));
                        written += size - from;
                    }
                    out += fd === 1 ? size : 0;
                    put += size;
                }
                view().setUint32(result, put, true);
                return errno.success;
            },
            // A stream of this page is always ready: the program waits on
            // none of them.
            poll_oneoff(subscriptions, events, count, result) {
                view().setUint32(result, 0, true);
                return errno.nosys;
            },
            fd_seek: () => errno.spipe,
            fd_close: () => errno.success,
            fd_fdstat_get: (fd) => (fd <= 2 ? errno.success : errno.badf),
            args_sizes_get(argc, size) {
                view().setUint32(argc, 0, true);
                view().setUint32(size, 0, true);
                return errno.success;
            },
            args_get: () => errno.success,
            environ_sizes_get(count, size) {
                view().setUint32(count, 0, true);
                view().setUint32(size, 0, true);
                return errno.success;
            },
            environ_get: () => errno.success,
            clock_time_get(id, precision, result) {
                view().setBigUint64(result, BigInt(Math.round(performance.now() * 1e6)), true);
                return errno.success;
            },
            proc_exit(status) {
                throw new Exited(status);
            },
        };
    }

    // One run of the program on the input so far; true once the program
    // has ended.
    async function run() {
        const module = await compiled;
        let memory = null;
        const instance = await WebAssembly.instantiate(module, {
            wasi_snapshot_preview1: wasiCalls(() => memory),
        });
        memory = instance.exports.memory;
        try {
            instance.exports._start();
        } catch (caught) {
            if (caught instanceof Waiting) {
                return false;
            }
            if (!(caught instanceof Exited)) {
                throw caught;
            }
        }
        return true;
    }

    // Runs again once more has been typed: runs follow one another, and
    // one that is under way when more comes is followed by another.
    function advance() {
        running = (running || Promise.resolve()).then(async () => {
            if (finished) {
                return;
            }
            finished = await run();
            if (finished) {
                state.textContent = 'The program has ended.';
                restart.focus();
            }
            screen.scrollTop = screen.scrollHeight;
        }).catch((error) => {
            finished = true;
            state.textContent = `The program could not run: ${error.message}`;
        });
        return running;
    }

    const encoder = new TextEncoder();

    // Hands `text` to the program, as the terminal's driver hands over a
    // line.
    function handOver(text) {
        const more = encoder.encode(text);
        const all = new Uint8Array(input.length + more.length);
        all.set(input);
        all.set(more, input.length);
        input = all;
    }

    // The line being edited goes to the screen as it is typed, as its echo.
    function typed(text) {
        if (finished) {
            return;
        }
        const lines = text.replace(/\r\n?/g, '\n').split('\n');
        const last = lines.pop();
        if (lines.length > 0) {
            const whole = `${line.textContent}${lines.join('\n')}\n`;
            line.textContent = '';
            show(whole);
            handOver(whole);
            advance();
        }
        line.textContent += last;
    }

    function endOfInput() {
        if (finished) {
            return;
        }
        const pending = line.textContent;
        line.textContent = '';
        if (pending === '') {
            ended = true;
        } else {
            show(pending);
            handOver(pending);
        }
        advance();
    }

    keys.addEventListener('keydown', (event) => {
        if (event.isComposing) {
            return;
        }
        const ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
        if (event.key === 'Enter') {
            typed('\n');
        } else if (event.key === 'Backspace') {
            line.textContent = [...line.textContent].slice(0, -1).join('');
        } else if (ctrl && event.key.toLowerCase() === 'd') {
            endOfInput();
        } else if (ctrl && event.key.toLowerCase() === 'u') {
            line.textContent = '';
        } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
            typed(event.key);
        } else {
            return;
        }
        event.preventDefault();
    });
    // What a keyboard without keys of its own (a phone's) or an input
    // method puts into the field, and what is pasted, is typed too.
    keys.addEventListener('input', () => {
        if (keys.value !== '') {
            typed(keys.value);
            keys.value = '';
        }
    });
    keys.addEventListener('paste', (event) => {
        event.preventDefault();
        typed(event.clipboardData.getData('text/plain'));
    });
    screen.addEventListener('click', () => {
        if (String(window.getSelection()) === '') {
            keys.focus({ preventScroll: true });
        }
    });

    function start() {
        input = new Uint8Array(0);
        ended = false;
        written = 0;
        finished = false;
        shown.textContent = '';
        kept = 0;
        line.textContent = '';
        state.textContent = chosen ? '' : 'This browser runs no WebAssembly program of this page.';
        keys.focus({ preventScroll: true });
        return advance();
    }
    restart.addEventListener('click', () => {
        running.then(start);
    });

    // For the page's tests: the program chosen, and a promise that settles
    // once every run asked for so far is over.
    window.minimum = { program: chosen && chosen.name, settled: () => running };
    start();
})();
