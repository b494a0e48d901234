// Drives Debian's chromium over the DevTools protocol on a pipe (--remote-debugging-pipe), with
// the small part of Playwright's API that the browser tests use: launch, contexts, pages,
// evaluate, waiting, touch taps, screenshots, init scripts and raw protocol sessions. It needs
// nothing beyond Node.js 18 and the browser, so the tests run where no package registry is
// reachable.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const BROWSER_FLAGS = [
  '--headless', '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check',
  // The machine's network is closed: the browser's own background traffic would only fail.
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-extensions', '--hide-scrollbars',
  // Timers of a page in the background must run as in the foreground for a stepped test.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

// One protocol connection: messages are JSON texts ended by a NUL byte, on fd 3 (to the
// browser) and fd 4 (from it). Sessions of pages are flat: every message names its session.
class Connection {
  constructor(process) {
    this.process = process;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Map();  // sessionId ('' for the browser) -> Set of handlers
    this.closed = false;
    let buffered = '';
    process.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const text = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.Dispatch(JSON.parse(text));
      }
    });
    process.on('exit', () => {
      this.closed = true;
      for (const { reject, method } of this.pending.values()) {
        reject(new Error(`browser exited during ${method}`));
      }
      this.pending.clear();
    });
  }

  Dispatch(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const handler of this.listeners.get(message.sessionId || '') || []) {
      handler(message.method, message.params);
    }
  }

  Send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`browser closed before ${method}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.process.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  Listen(sessionId, handler) {
    if (!this.listeners.has(sessionId)) this.listeners.set(sessionId, new Set());
    this.listeners.get(sessionId).add(handler);
    return () => this.listeners.get(sessionId).delete(handler);
  }
}

// A raw protocol session on one page, as Playwright's CDPSession.
class Session {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
  }
  send(method, params = {}) { return this.connection.Send(method, params, this.sessionId); }
  on(method, handler) {
    return this.connection.Listen(this.sessionId, (m, p) => { if (m === method) handler(p); });
  }
}

function ScriptSource(script, arg) {
  if (typeof script === 'function') return `(${script})(${JSON.stringify(arg)})`;
  if (typeof script === 'string') return script;
  if (script && typeof script.content === 'string') return script.content;
  throw new Error('addInitScript: a function, a string or { content }');
}

function Sleep(ms) { return new Promise((ok) => setTimeout(ok, ms)); }

// A plain HTTP request from the test itself, outside the browser, as Playwright's APIRequest.
const request = {
  get(url) {
    return new Promise((ok, fail) => {
      get(url, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => ok({
          status: () => res.statusCode,
          headers: () => res.headers,
          body: async () => Buffer.concat(chunks),
        }));
      }).on('error', fail);
    });
  },
};

class Page {
  constructor(context, session, options) {
    this.browserContext = context;
    this.session = session;
    this.options = options;
    this.handlers = { console: [], pageerror: [], response: [] };
    this.loadWaiters = [];
    this.touchscreen = {
      tap: async (x, y) => {
        await this.session.send('Input.dispatchTouchEvent',
                                { type: 'touchStart', touchPoints: [{ x, y }] });
        await this.session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      },
    };
    session.connection.Listen(session.sessionId, (method, params) => this.OnEvent(method, params));
  }

  async Setup() {
    const s = this.session;
    await Promise.all([s.send('Page.enable'), s.send('Runtime.enable'), s.send('Network.enable'),
                       s.send('Log.enable')]);
    if (this.options.viewport) await this.setViewportSize(this.options.viewport);
    if (this.options.hasTouch) {
      await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    for (const source of this.browserContext.initScripts) await this.AddInitScript(source);
  }

  AddInitScript(source) {
    return this.session.send('Page.addScriptToEvaluateOnNewDocument', { source });
  }

  OnEvent(method, params) {
    const emit = (name, value) => {
      for (const h of [...this.handlers[name], ...this.browserContext.handlers[name]]) h(value);
    };
    if (method === 'Page.loadEventFired') {
      const waiters = this.loadWaiters;
      this.loadWaiters = [];
      for (const ok of waiters) ok();
    } else if (method === 'Runtime.consoleAPICalled') {
      const text = params.args.map((a) => ('value' in a ? String(a.value) : a.description || ''))
                       .join(' ');
      const type = params.type === 'warning' ? 'warning' : params.type;
      emit('console', { type: () => type, text: () => text });
    } else if (method === 'Log.entryAdded') {
      const { level, text } = params.entry;
      if (level === 'error') emit('console', { type: () => 'error', text: () => text });
    } else if (method === 'Runtime.exceptionThrown') {
      const d = params.exceptionDetails;
      emit('pageerror', { message: (d.exception && d.exception.description) || d.text });
    } else if (method === 'Network.responseReceived') {
      const { status, url } = params.response;
      emit('response', { status: () => status, url: () => url });
    }
  }

  on(name, handler) {
    if (!this.handlers[name]) throw new Error(`page.on: no event '${name}' here`);
    this.handlers[name].push(handler);
  }

  context() { return this.browserContext; }

  async Navigate(start, timeout = 60000) {
    const loaded = new Promise((ok) => this.loadWaiters.push(ok));
    const result = await start();
    if (result && result.errorText) throw new Error(`navigation failed: ${result.errorText}`);
    let timer;
    await Promise.race([loaded, new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(`no load event within ${timeout} ms`)), timeout);
    })]).finally(() => clearTimeout(timer));
  }

  goto(url, { timeout } = {}) {
    return this.Navigate(() => this.session.send('Page.navigate', { url }), timeout);
  }

  reload({ timeout } = {}) {
    return this.Navigate(() => this.session.send('Page.reload', {}), timeout);
  }

  async evaluate(fn, arg) {
    const expression = typeof fn === 'function' ? `(${fn})(${JSON.stringify(arg)})` : String(fn);
    const r = await this.session.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true, userGesture: true,
    });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`evaluate: ${(d.exception && d.exception.description) || d.text}`);
    }
    return r.result.value;
  }

  async waitForFunction(fn, arg, { timeout = 30000, polling = 100 } = {}) {
    const deadline = Date.now() + timeout;
    let last = null;
    for (;;) {
      try {
        const value = await this.evaluate(fn, arg);
        if (value) return value;
      } catch (e) {
        last = e;  // the page may be between documents; try again
      }
      if (Date.now() > deadline) {
        throw new Error(`timeout of ${timeout} ms waiting for ${String(fn).slice(0, 120)}` +
                        (last ? ` (last error: ${last.message})` : ''));
      }
      await Sleep(typeof polling === 'number' ? polling : 16);
    }
  }

  waitForTimeout(ms) { return Sleep(ms); }

  async setViewportSize({ width, height }) {
    this.options.viewport = { width, height };
    await this.session.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: this.options.deviceScaleFactor || 1,
      mobile: !!this.options.isMobile,
    });
  }

  async screenshot({ path } = {}) {
    const { data } = await this.session.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    if (path) writeFileSync(path, png);
    return png;
  }

  close() { return this.session.connection.Send('Target.closeTarget', { targetId: this.targetId }); }
}

class Context {
  constructor(browser, contextId, options, onClose) {
    this.browser = browser;
    this.contextId = contextId;  // undefined: the browser's own profile on disk
    this.options = options;
    this.onClose = onClose;
    this.initScripts = [];
    this.pages = [];
    this.request = request;
    this.handlers = { console: [], pageerror: [], response: [] };  // for each of its pages
  }

  on(name, handler) {
    if (!this.handlers[name]) throw new Error(`context.on: no event '${name}' here`);
    this.handlers[name].push(handler);
  }

  async newPage() {
    const c = this.browser.connection;
    const params = { url: 'about:blank' };
    if (this.contextId) params.browserContextId = this.contextId;
    const { targetId } = await c.Send('Target.createTarget', params);
    const { sessionId } = await c.Send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, new Session(c, sessionId), { ...this.options });
    page.targetId = targetId;
    await page.Setup();
    this.pages.push(page);
    return page;
  }

  async addInitScript(script, arg) {
    const source = ScriptSource(script, arg);
    this.initScripts.push(source);
    for (const page of this.pages) await page.AddInitScript(source);
  }

  async newCDPSession(page) { return page.session; }

  async close() {
    if (this.contextId) {
      await this.browser.connection.Send('Target.disposeBrowserContext',
                                         { browserContextId: this.contextId });
    }
    this.pages = [];
    if (this.onClose) await this.onClose();
  }
}

class Browser {
  constructor(process, profile, ownsProfile) {
    this.process = process;
    this.connection = new Connection(process);
    this.profile = profile;
    this.ownsProfile = ownsProfile;
    this.stderr = '';
    process.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
  }

  // A fresh profile that leaves nothing behind, as a private window.
  async newContext(options = {}) {
    const { browserContextId } = await this.connection.Send('Target.createBrowserContext');
    return new Context(this, browserContextId, options);
  }

  async close() {
    if (!this.connection.closed) {
      const exited = new Promise((ok) => this.process.once('exit', ok));
      this.connection.Send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.process.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    if (this.ownsProfile) rmSync(this.profile, { recursive: true, force: true });
  }
}

async function Start(executablePath, args, profile, ownsProfile) {
  const child = spawn(executablePath, [...BROWSER_FLAGS, ...args, `--user-data-dir=${profile}`,
                                       'about:blank'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  await new Promise((ok, fail) => {
    child.once('spawn', ok);
    child.once('error', fail);
  });
  const browser = new Browser(child, profile, ownsProfile);
  try {
    await browser.connection.Send('Browser.getVersion');
  } catch (e) {
    throw new Error(`${executablePath} did not start: ${e.message}\n${browser.stderr}`);
  }
  return browser;
}

export const chromium = {
  // `chromiumSandbox: false` (or running as root) adds --no-sandbox, which Chromium needs as root.
  async launch({ executablePath, args = [], chromiumSandbox = true } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'shatterloop-chromium-'));
    const extra = chromiumSandbox ? args : [...args, '--no-sandbox'];
    return Start(executablePath, extra, profile, true);
  },
  // The browser's own profile in `dir`, as a phone's is; closing the context ends the browser.
  async launchPersistentContext(dir, { executablePath, args = [], chromiumSandbox = true,
                                       ...options } = {}) {
    const extra = chromiumSandbox ? args : [...args, '--no-sandbox'];
    const browser = await Start(executablePath, extra, dir, false);
    return new Context(browser, undefined, options, () => browser.close());
  },
};
