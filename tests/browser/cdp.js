// A small client of Chromium's DevTools protocol, over the pipe that
// Chromium opens to its parent (--remote-debugging-pipe: messages in JSON,
// each ended by a NUL byte, written to its descriptor 3 and read from its
// 4), so that it needs no WebSocket and no package.
//   const browser = await launch(); const tab = await browser.tab();
//   await tab.send('Page.navigate', {url}); tab.on('Fetch.requestPaused', ...)
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// The first of Debian's names for Chromium on the PATH, or null.
function findChromium() {
    const names = ['chromium', 'chromium-browser', 'google-chrome'];
    for (const folder of (process.env.PATH || '').split(':')) {
        for (const name of names) {
            const file = path.join(folder, name);
            try {
                fs.accessSync(file, fs.constants.X_OK);
                return file;
            } catch {
                // not here
            }
        }
    }
    return null;
}

class Session {
    constructor(browser, id) {
        this.browser = browser;
        this.id = id;
        this.handlers = new Map();
    }

    send(method, params = {}) {
        return this.browser.call(method, params, this.id);
    }

    on(method, handler) {
        this.handlers.set(method, handler);
    }

    dispatch(method, params) {
        const handler = this.handlers.get(method);
        if (handler) {
            handler(params);
        }
    }
}

class Browser {
    constructor(child, profile) {
        this.child = child;
        this.profile = profile;
        this.next = 1;
        this.pending = new Map();
        this.sessions = new Map();
        this.root = new Session(this, undefined);
        this.exited = new Promise((resolve) => child.once('exit', resolve));
        this.closed = false;
        let buffered = '';
        child.stdio[4].setEncoding('utf8');
        child.stdio[4].on('data', (text) => {
            buffered += text;
            let end;
            while ((end = buffered.indexOf('\0')) >= 0) {
                this.receive(JSON.parse(buffered.slice(0, end)));
                buffered = buffered.slice(end + 1);
            }
        });
        this.exited.then(() => {
            for (const { reject } of this.pending.values()) {
                reject(new Error('Chromium has ended'));
            }
            this.pending.clear();
        });
    }

    call(method, params, sessionId) {
        const id = this.next++;
        const message = { id, method, params };
        if (sessionId) {
            message.sessionId = sessionId;
        }
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.child.stdio[3].write(`${JSON.stringify(message)}\0`);
        });
    }

    receive(message) {
        if (message.id !== undefined) {
            const call = this.pending.get(message.id);
            if (!call) {
                return;
            }
            this.pending.delete(message.id);
            if (message.error) {
                call.reject(new Error(`${call.method}: ${message.error.message}`));
            } else {
                call.resolve(message.result);
            }
            return;
        }
        const session = message.sessionId ? this.sessions.get(message.sessionId) : this.root;
        if (session) {
            session.dispatch(message.method, message.params);
        }
    }

    // A new tab, blank, with a session of its own.
    async tab() {
        const { targetId } = await this.root.send('Target.createTarget', { url: 'about:blank' });
        const { sessionId } = await this.root.send('Target.attachToTarget', { targetId, flatten: true });
        const session = new Session(this, sessionId);
        this.sessions.set(sessionId, session);
        return session;
    }

    async close() {
        if (!this.closed) {
            this.closed = true;
            this.root.send('Browser.close').catch(() => {});
            const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
            await this.exited;
            clearTimeout(timer);
        }
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// Starts headless Chromium with a fresh profile, none of its own network
// traffic (updates, sync, field trials) and, as root, without its sandbox,
// which needs an ordinary user.
async function launch(chromium = findChromium()) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'minimum-chromium-'));
    const flags = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-default-apps', '--disable-extensions', '--mute-audio',
        `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank',
    ];
    if (process.getuid?.() === 0) {
        flags.unshift('--no-sandbox');
    }
    const child = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let errors = '';
    child.stdio[2].setEncoding('utf8');
    child.stdio[2].on('data', (text) => {
        errors = (errors + text).slice(-4000);
    });
    const browser = new Browser(child, profile);
    try {
        await Promise.race([
            browser.root.send('Browser.getVersion'),
            browser.exited.then(() => {
                throw new Error(`Chromium ended at its start: ${errors}`);
            }),
        ]);
    } catch (error) {
        await browser.close();
        throw error;
    }
    return browser;
}

module.exports = { findChromium, launch };
