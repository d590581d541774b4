// Makes the page, one file that holds everything it needs: the template
// (minimum.html) with its script (page.js), the WebAssembly programs in
// base64, widest first, and the licences of what they hold, as
// `NOTICE=FILE` pairs, each shown under its name.
//   node build.js OUTPUT VERSION NAME=PROGRAM.wasm... -- NOTICE=FILE...
// The same inputs give the same bytes: nothing of the time or the place of
// the build goes in.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const [output, version, ...rest] = process.argv.slice(2);
const split = rest.indexOf('--');
if (!output || !version || split < 1) {
    process.stderr.write('usage: node build.js OUTPUT VERSION NAME=PROGRAM.wasm... -- NOTICE=FILE...\n');
    process.exit(2);
}
const pairs = (words) => words.map((word) => {
    const at = word.indexOf('=');
    return [word.slice(0, at), word.slice(at + 1)];
});

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const programs = pairs(rest.slice(0, split)).map(([name, file]) => ({
    name,
    wasm: fs.readFileSync(file).toString('base64'),
}));
const licences = pairs(rest.slice(split + 1)).map(([name, file]) =>
    `<h2>${escape(name)}</h2>\n<pre>${escape(fs.readFileSync(file, 'utf8'))}</pre>`).join('\n');

const here = __dirname;
const template = fs.readFileSync(path.join(here, 'minimum.html'), 'utf8');
const script = fs.readFileSync(path.join(here, 'page.js'), 'utf8');
// Each mark is replaced once, by a function, so that no `$` in what goes
// in is read as a pattern.
const page = template
    .replace('@SCRIPT@', () => script.trimEnd())
    .replace('@PROGRAMS@', () => JSON.stringify(programs))
    .replace('@LICENCES@', () => licences)
    .replace(/@VERSION@/g, () => version);
fs.writeFileSync(`${output}.new`, page);
fs.renameSync(`${output}.new`, output);
