// Runs a WASI program under Node's own WASI (node:wasi), as a shell starts
// a program: its standard streams are this process's descriptors 0, 1 and
// 2, its arguments follow its file, and this process ends with its status.
// It sees no file and no folder but the folders named by --dir, each under
// its own path.
//   node run.js [--dir=FOLDER]... PROGRAM.wasm [ARGUMENT...]
// Node announces its WASI as an experimental feature on standard error,
// which is the program's own: that one warning is dropped, and any other
// is written as Node writes it.
'use strict';

process.removeAllListeners('warning');
process.on('warning', (warning) => {
    if (warning.name !== 'ExperimentalWarning' || !/WASI/.test(warning.message)) {
        process.stderr.write(`(node:${process.pid}) ${warning.name}: ${warning.message}\n`);
    }
});

const { readFileSync } = require('node:fs');
const { WASI } = require('node:wasi');

const words = process.argv.slice(2);
const preopens = {};
while (words.length > 0 && words[0].startsWith('--dir=')) {
    const folder = words.shift().slice('--dir='.length);
    preopens[folder] = folder;
}
const [file, ...args] = words;
const wasi = new WASI({
    version: 'preview1',
    args: [file, ...args],
    env: {},
    preopens,
    returnOnExit: true,
    stdin: 0,
    stdout: 1,
    stderr: 2,
});
const compiled = new WebAssembly.Module(readFileSync(file));
const instance = new WebAssembly.Instance(compiled, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance) ?? 0;
