// Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe: the
// browser reads commands on fd 3 and writes replies and events on fd 4, each a JSON text ended
// by a NUL). Nothing is downloaded: node's own modules and the installed browser only.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

// The browser: $NITOVKA_CHROMIUM, else chromium or chromium-browser on PATH; null when none.
export function findChromium() {
  const chosen = process.env.NITOVKA_CHROMIUM;
  if (chosen) return fs.existsSync(chosen) ? chosen : null;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir || '.', name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

export class Browser {
  // `extra`: more command-line switches for the browser.
  static async launch(binary, extra = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--hide-scrollbars', '--mute-audio', `--user-data-dir=${profile}`,
      '--remote-debugging-pipe', ...extra, 'about:blank',
    ];
    // The sandbox cannot start as root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.send('Target.getTargets');
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    child.stderr.on('data', (d) => { this.stderr += d; });
    let buffer = '';
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error('the browser exited'));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(waiting.method + ': ' + message.error.message));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A new tab of width x height CSS px at one device px each.
  async newPage(width, height) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: 1, mobile: false });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch {
      // it is gone already
    }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.messages = [];  // everything the page logged: console calls, exceptions, log entries
    this.events = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      this.events.push(m);
      if (m.method === 'Runtime.consoleAPICalled') {
        this.messages.push('console.' + m.params.type + ': ' +
          m.params.args.map((a) => a.value ?? a.description).join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.messages.push('exception: ' + (d.exception?.description || d.text));
      } else if (m.method === 'Log.entryAdded') {
        this.messages.push('log.' + m.params.entry.level + ': ' + m.params.entry.text);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitFor(method, timeoutMs = 20000) {
    const seen = this.events.find((e) => e.method === method);
    if (seen) return Promise.resolve(seen.params);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no ' + method + ' in time')), timeoutMs);
      this.browser.listeners.push((m) => {
        if (m.sessionId === this.sessionId && m.method === method) {
          clearTimeout(timer);
          resolve(m.params);
        }
      });
    });
  }

  async open(url) {
    this.events = [];
    await this.send('Page.navigate', { url });
    await this.waitFor('Page.loadEventFired');
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) {
      throw new Error('in the page: ' +
        (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    }
    return r.result.value;
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return decodePng(Buffer.from(data, 'base64'));
  }

  // A key pressed and released: `key` and `code` as the DOM names them, `keyCode` the Windows
  // virtual key code (which a button needs to take a space), modifiers 8 for Shift.
  async key(key, code = key, { keyCode = 0, modifiers = 0 } = {}) {
    const text = key.length === 1 ? key : key === 'Enter' ? '\r' : undefined;
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type: type === 'keyDown' && text ? 'keyDown'
        : type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode,
      modifiers, text: type === 'keyDown' ? text : undefined });
    }
  }

  // Resident memory of the browser's renderer and GPU processes in MB (Linux: from /proc), the
  // page's drawing included wherever the browser keeps it.
  async rendererMegabytes() {
    const { processInfo } = await this.browser.send('SystemInfo.getProcessInfo');
    let kilobytes = 0;
    for (const p of processInfo) {
      if (p.type !== 'renderer' && p.type !== 'GPU') continue;
      try {
        const status = fs.readFileSync(`/proc/${p.id}/status`, 'utf8');
        kilobytes += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] || 0);
      } catch {
        // the process has ended
      }
    }
    return kilobytes / 1024;
  }

  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

// The page-side source of a function (canvas) -> its RGBA bytes, read from a copy: a player's
// canvas is not read back itself (the browser would warn).
export const canvasPixels = `(c) => {
  const copy = document.createElement('canvas');
  copy.width = c.width;
  copy.height = c.height;
  const ctx = copy.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(c, 0, 0);
  return ctx.getImageData(0, 0, c.width, c.height).data;
}`;

// The page-side source of a function (was, now) -> the share of two canvases' colour values
// that differ by more than 48, -1 where their sizes differ (a player's sewing of its last layer
// may shade an edge differently from the summed layers).
export const pixelsUnlike = `(was, now) => {
  if (was.length !== now.length) return -1;
  let n = 0;
  for (let i = 0; i < now.length; i++) if (Math.abs(now[i] - was[i]) > 48) n++;
  return n / now.length;
}`;

// An 8-bit RGB or RGBA PNG (not interlaced) as { width, height, pixel(x, y) -> [r, g, b] }.
export function decodePng(file) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      const colourType = body[9];
      if (depth !== 8 || (colourType !== 2 && colourType !== 6) || body[12] !== 0) {
        throw new Error('PNG: only 8-bit RGB or RGBA, not interlaced');
      }
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  return {
    width,
    height,
    pixel(x, y) {
      const i = Math.round(y) * stride + Math.round(x) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}
