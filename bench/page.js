// The page in headless Chromium, timed (tests/browser/cdp.js drives it):
//   node bench/page.js PAGE.html [LOADS]
// prints, as lines "NAME VALUE":
//   first_prompt_ms   from the start of the navigation to the first prompt
//                     on the screen (median of LOADS loads, 10 by default)
//   paste_ms          a paste of 100,000 values after their count, until
//                     the result line is on the screen and painted
//   enter_after_ms    one more value and Enter after 100,000 values, until
//                     the result is on the screen: the program runs again
//                     on all of them
//   jspi              whether this Chromium has JavaScript promise
//                     integration (WebAssembly.Suspending)
'use strict';

const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch } = require('../tests/browser/cdp');

const [page, loads = '10'] = process.argv.slice(2);
const url = pathToFileURL(path.resolve(page)).href;

// Records when the screen first shows text, by the page's own clock, which
// starts with the navigation.
const watch = `window.__first = null;
    new MutationObserver((changes, observer) => {
        const shown = document.getElementById('shown');
        if (shown && shown.textContent !== '') { window.__first = performance.now(); observer.disconnect(); }
    }).observe(document, { subtree: true, childList: true, characterData: true });`;

function values(count) {
    const all = [];
    let seed = 7;
    for (let i = 0; i < count; ++i) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        all.push((seed % 2000001) - 1000000);
    }
    return all.join('\n');
}

// In the page: pastes `text`, and resolves with the milliseconds until the
// screen holds `tail` and a frame has been painted.
const pasteUntil = (text, tail) => `new Promise((resolve) => {
    const start = performance.now();
    const data = new DataTransfer();
    data.setData('text/plain', ${JSON.stringify(text)});
    document.getElementById('keys').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    const check = () => (document.getElementById('screen').textContent.includes(${JSON.stringify(tail)})
        ? requestAnimationFrame(() => resolve(performance.now() - start)) : setTimeout(check, 1));
    check();
})`;

async function main() {
    const browser = await launch();
    try {
        const tab = await browser.tab();
        await tab.send('Page.enable');
        await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: watch });
        const evaluate = async (expression) => {
            const { result } = await tab.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
            return result.value;
        };
        const firsts = [];
        for (let i = 0; i < Number(loads); ++i) {
            await tab.send('Page.navigate', { url });
            let first = null;
            for (let waited = 0; first === null && waited < 10000; waited += 5) {
                await new Promise((resolve) => setTimeout(resolve, 5));
                first = await evaluate('window.__first');
            }
            firsts.push(first);
        }
        firsts.sort((a, b) => a - b);
        console.log(`first_prompt_ms ${firsts[Math.floor(firsts.length / 2)].toFixed(1)}`);

        const count = 100000;
        const pasted = await evaluate(pasteUntil(`${count}\n${values(count)}\n`, 'ordinul minimului este '));
        console.log(`paste_ms ${pasted.toFixed(1)}`);

        await tab.send('Page.navigate', { url });
        await new Promise((resolve) => setTimeout(resolve, 500));
        await evaluate(pasteUntil(`${count + 1}\n${values(count)}\n`, `a[${count}]=`));
        const enter = await evaluate(pasteUntil('5\n', `ordinul minimului este `));
        console.log(`enter_after_ms ${enter.toFixed(1)}`);
        console.log(`jspi ${await evaluate('typeof WebAssembly.Suspending === "function"')}`);
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(error.stack || error);
    process.exitCode = 1;
});
