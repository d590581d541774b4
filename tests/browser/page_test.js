// The page in a real browser: headless Chromium opens it from disk, with
// every request that is not for the page's own file refused, and a user's
// keys are typed into it one by one. After each key the screen must show
// exactly what a terminal would: the echo of what was typed, each prompt
// as soon as the program waits at it, and the result line after the last.
//   node page_test.js PAGE.html SCREENSHOT.png
// Each case is a line "ok NAME" or "not ok NAME: WHY"; the run fails when
// any case fails, when the page asked for anything but its own file, or
// when it reported an error or broke its security policy. Where there is
// no Chromium it says "skipped: REASON" and exits 77. The screenshot shows
// the README's session, for whoever looks at the run.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { findChromium, launch } = require('./cdp');

const [pageFile, screenshot] = process.argv.slice(2);
if (!pageFile || !screenshot) {
    process.stderr.write('usage: node page_test.js PAGE.html SCREENSHOT.png\n');
    process.exit(2);
}
const pageUrl = pathToFileURL(path.resolve(pageFile)).href;

const prompts = (count) => ['n=', ...Array.from({ length: Math.max(count, 1) }, (_, i) => `a[${i}]=`)];
const result = (minimum, position) => `minimul este ${minimum} si ordinul minimului este ${position}`;

// Keys as Chromium's input takes them: a character, or a named key.
const named = {
    Enter: { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
    Backspace: { key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 },
    'Ctrl-D': { key: 'd', code: 'KeyD', windowsVirtualKeyCode: 68, modifiers: 2 },
};

// The cases: steps of keys (a string typed a character at a time, or a
// named key) or a paste, each with what the screen shows after it.
const session = [
    ['4', 'n=4'], ['Enter', 'n=4\na[0]='],
    ['7', 'n=4\na[0]=7'], ['Enter', 'n=4\na[0]=7\na[1]='],
    ['-3', 'n=4\na[0]=7\na[1]=-3'], ['Enter', 'n=4\na[0]=7\na[1]=-3\na[2]='],
    ['5', 'n=4\na[0]=7\na[1]=-3\na[2]=5'], ['Enter', 'n=4\na[0]=7\na[1]=-3\na[2]=5\na[3]='],
    ['-3', 'n=4\na[0]=7\na[1]=-3\na[2]=5\na[3]=-3'],
    ['Enter', `n=4\na[0]=7\na[1]=-3\na[2]=5\na[3]=-3\n${result(-3, 2)}`],
];

// 100,000 values pasted at once, after their count: the terminal echoes
// the whole paste, then the program writes every prompt and the result;
// the screen keeps the last 200,000 characters of it, as a terminal keeps
// a scrollback.
const scrollback = 200000;
function longPaste() {
    const count = 100000;
    const values = [];
    let seed = 12345;
    let minimum = Infinity;
    let position = 0;
    for (let i = 0; i < count; ++i) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        const value = (seed % 2000001) - 1000000;
        values.push(value);
        if (value < minimum) {
            minimum = value;
            position = i + 1;
        }
    }
    const text = `${count}\n${values.join('\n')}\n`;
    const screen = `n=${text}${prompts(count).slice(1).join('')}${result(minimum, position)}`;
    return { text, screen: screen.slice(-scrollback) };
}

const cases = [
    { name: 'worked_example', steps: session },
    {
        name: 'count_of_zero',
        steps: [['0', 'n=0'], ['Enter', 'n=0\na[0]='], ['9', 'n=0\na[0]=9'],
            ['Enter', `n=0\na[0]=9\n${result(9, 1)}`]],
    },
    {
        name: 'bad_number',
        steps: [['3', 'n=3'], ['Enter', 'n=3\na[0]='], ['5', 'n=3\na[0]=5'], ['Enter', 'n=3\na[0]=5\na[1]='],
            ['x', 'n=3\na[0]=5\na[1]=x'], ['Enter', `n=3\na[0]=5\na[1]=x\na[2]=${result(0, 2)}`]],
    },
    { name: 'end_before_the_count', steps: [['Ctrl-D', `n=a[0]=${result(0, 1)}`]] },
    {
        name: 'end_after_a_value',
        steps: [['3', 'n=3'], ['Enter', 'n=3\na[0]='], ['8', 'n=3\na[0]=8'], ['Enter', 'n=3\na[0]=8\na[1]='],
            ['Ctrl-D', `n=3\na[0]=8\na[1]=a[2]=${result(8, 1)}`]],
    },
    {
        name: 'backspace',
        steps: [['3', 'n=3'], ['Backspace', 'n='], ['2', 'n=2'], ['Enter', 'n=2\na[0]='],
            ['-58', 'n=2\na[0]=-58'], ['Backspace', 'n=2\na[0]=-5'], ['Backspace', 'n=2\na[0]=-'],
            ['Backspace', 'n=2\na[0]='], ['Backspace', 'n=2\na[0]='], ['7', 'n=2\na[0]=7'],
            ['Enter', 'n=2\na[0]=7\na[1]='], ['9', 'n=2\na[0]=7\na[1]=9'],
            ['Enter', `n=2\na[0]=7\na[1]=9\n${result(7, 1)}`]],
    },
    {
        name: 'paste_of_a_session',
        steps: [[{ paste: '4\n7\n-3\n5\n-3\n' }, `n=4\n7\n-3\n5\n-3\na[0]=a[1]=a[2]=a[3]=${result(-3, 2)}`]],
    },
    { name: 'paste_of_100000_values', steps: [[{ paste: longPaste().text }, longPaste().screen]] },
    {
        name: 'new_run',
        steps: [['Ctrl-D', `n=a[0]=${result(0, 1)}`], [{ click: 'restart' }, 'n='], ['1', 'n=1'],
            ['Enter', 'n=1\na[0]='], ['6', 'n=1\na[0]=6'], ['Enter', `n=1\na[0]=6\n${result(6, 1)}`]],
    },
    // A browser that validates no SIMD: the page takes the next program.
    { name: 'without_simd', steps: session, refuse: 1 },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function shorten(text) {
    const json = JSON.stringify(text);
    return json.length > 200 ? `${json.slice(0, 90)} ... ${json.slice(-90)} (${text.length} characters)` : json;
}

async function main() {
    if (!fs.existsSync(pageFile)) {
        throw new Error(`no page at ${pageFile}`);
    }
    const chromium = findChromium();
    if (!chromium) {
        console.log('skipped: no Chromium on the PATH (Debian\'s chromium)');
        return 77;
    }
    const browser = await launch(chromium);
    const problems = [];
    let failed = 0;
    try {
        for (const c of cases) {
            const why = await runCase(browser, c, problems);
            if (why) {
                ++failed;
                console.log(`not ok ${c.name}: ${why}`);
            } else {
                console.log(`ok ${c.name}`);
            }
        }
    } finally {
        await browser.close();
    }
    for (const problem of problems) {
        console.log(`not ok: ${problem}`);
    }
    return failed === 0 && problems.length === 0 ? 0 : 1;
}

// Runs one case in a tab of its own; returns why it failed, or nothing.
async function runCase(browser, c, problems) {
    const tab = await browser.tab();
    // Every request goes through here: the page's own file is let through,
    // and anything else is refused and counted.
    tab.on('Fetch.requestPaused', ({ requestId, request }) => {
        if (request.url === pageUrl) {
            tab.send('Fetch.continueRequest', { requestId }).catch(() => {});
        } else {
            problems.push(`${c.name}: the page asked for ${request.url}`);
            tab.send('Fetch.failRequest', { requestId, errorReason: 'BlockedByClient' }).catch(() => {});
        }
    });
    tab.on('Runtime.exceptionThrown', ({ exceptionDetails }) => {
        problems.push(`${c.name}: the page threw ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    });
    tab.on('Runtime.consoleAPICalled', ({ type, args }) => {
        if (type === 'error' || type === 'warning' || type === 'assert') {
            problems.push(`${c.name}: the page wrote a console ${type}: ${args.map((a) => a.value ?? a.description).join(' ')}`);
        }
    });
    tab.on('Log.entryAdded', ({ entry }) => {
        if (entry.level === 'error' || entry.source === 'security' || entry.source === 'network') {
            problems.push(`${c.name}: the browser logged ${entry.source} ${entry.level}: ${entry.text} ${entry.url || ''}`);
        }
    });
    await tab.send('Fetch.enable', { patterns: [{ urlPattern: '*' }] });
    await tab.send('Runtime.enable');
    await tab.send('Log.enable');
    await tab.send('Page.enable');
    await tab.send('Emulation.setDeviceMetricsOverride',
        { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
    // What the page's security policy refuses never reaches the network:
    // the page reports it, and that counts as asking.
    let setup = `window.__refused = [];
        document.addEventListener('securitypolicyviolation', (e) => window.__refused.push(e.blockedURI || e.violatedDirective));`;
    if (c.refuse) {
        setup += `{ const validate = WebAssembly.validate; let left = ${c.refuse};
            WebAssembly.validate = (bytes) => (left-- > 0 ? false : validate(bytes)); }`;
    }
    await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: setup });
    await tab.send('Page.navigate', { url: pageUrl });

    const evaluate = async (expression) => {
        const { result: value, exceptionDetails } = await tab.send('Runtime.evaluate',
            { expression, returnByValue: true, awaitPromise: true });
        if (exceptionDetails) {
            throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
        }
        return value.value;
    };
    const screenText = () => evaluate(`(document.getElementById('screen') || {}).textContent`);
    // The screen must come to show `want`, and keep showing it.
    const expect = async (want, after) => {
        let got;
        for (let waited = 0; waited < 5000; waited += 10) {
            got = await screenText();
            if (got === want) {
                await sleep(20);
                got = await screenText();
                if (got === want) {
                    return null;
                }
            }
            await sleep(10);
        }
        return `after ${after} the screen shows ${shorten(got)}, not ${shorten(want)}`;
    };

    try {
        let why = await expect('n=', 'opening the page');
        for (const [what, want] of c.steps) {
            if (why) {
                break;
            }
            if (typeof what === 'object' && what.paste !== undefined) {
                await evaluate(`{ const data = new DataTransfer(); data.setData('text/plain', ${JSON.stringify(what.paste)});
                    document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true })); }`);
            } else if (typeof what === 'object') {
                await evaluate(`document.getElementById(${JSON.stringify(what.click)}).click()`);
            } else if (named[what]) {
                await tab.send('Input.dispatchKeyEvent', { type: 'keyDown', ...named[what] });
                await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', ...named[what], text: undefined });
            } else {
                for (const key of what) {
                    await tab.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key });
                    await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
                }
            }
            why = await expect(want, typeof what === 'object' ? JSON.stringify(what).slice(0, 40) : what);
        }
        const program = await evaluate('window.minimum && window.minimum.program');
        const wanted = (await evaluate('JSON.parse(document.getElementById("programs").textContent).map((p) => p.name)'))[c.refuse || 0];
        if (!why && program !== wanted) {
            why = `the page ran ${program}, not ${wanted}`;
        }
        for (const refused of await evaluate('window.__refused')) {
            problems.push(`${c.name}: the page's security policy refused ${refused}`);
        }
        if (c.name === 'worked_example') {
            const { data } = await tab.send('Page.captureScreenshot', { format: 'png' });
            fs.mkdirSync(path.dirname(screenshot), { recursive: true });
            fs.writeFileSync(screenshot, Buffer.from(data, 'base64'));
        }
        return why;
    } finally {
        await tab.send('Page.close').catch(() => {});
    }
}

main().then((status) => {
    process.exitCode = status;
}, (error) => {
    console.log(`not ok: ${error.stack || error}`);
    process.exitCode = 1;
});
