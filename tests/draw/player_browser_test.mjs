// The player page in a real browser: the page of a scenario design, opened at #record=N for a
// few N, is checked by its screenshot (thread before N, fabric where only later stitches go and
// away from the design), by its read-out against the design's records decoded here on their
// own, by a few keys, and by a console that stays silent.
//
// node player_browser_test.mjs VIEW_BINARY SOURCE_DIR
// Exit 0 passed, 1 failed, 77 skipped (no browser).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser, canvasPixels, decodePng, findChromium, pixelsUnlike } from './chromium_cdp.mjs';
import { designFile, fillDesign, record } from './dst_writer.mjs';

const SKIPPED = 77;
const [viewBinary, sourceDir] = process.argv.slice(2);
const scenario = path.join(sourceDir, 'tests/scenarios/example-profi/expected');
const FABRIC = [0xf3, 0xec, 0xdc];
const WIDTH = 1000;
const HEIGHT = 700;

// ---- The design, decoded here from the bytes (x: bits 0-3 of bytes 0 and 1, bits 2-3 of
// byte 2; y: bits 4-7 likewise), independent of the page's script ----

function decodeDst(file) {
  const w = [[1, -1, 9, -9], [3, -3, 27, -27], [0, 0, 81, -81]];
  const records = [];
  let x = 0;
  let y = 0;
  for (let at = 512; at + 3 <= file.length; at += 3) {
    const b = file.subarray(at, at + 3);
    const end = (b[2] & 0xf3) === 0xf3;
    if (!end) {
      for (let k = 0; k < 3; k++) {
        for (let bit = 0; bit < 4; bit++) {
          if (b[k] & (1 << bit)) x += w[k][bit];
        }
        // y bits 7, 6, 5, 4 carry +1, -1, +9, -9 in the first byte's weights.
        if (b[k] & 0x80) y += w[k][0];
        if (b[k] & 0x40) y += w[k][1];
        if (b[k] & 0x20) y += w[k][2];
        if (b[k] & 0x10) y += w[k][3];
      }
    }
    const jump = (b[2] & 0x80) !== 0;
    const stop = (b[2] & 0x40) !== 0;
    const kind = end ? 'end' : jump && stop ? 'change' : jump ? 'jump' : 'stitch';
    records.push({ x, y, kind });
    if (end) break;
  }
  let block = 0;
  let px = 0;
  let py = 0;
  for (const r of records) {
    r.block = block;
    r.fromX = px;
    r.fromY = py;
    px = r.x;
    py = r.y;
    if (r.kind === 'change') block++;
  }
  return records;
}

function colourList(text) {
  return text.split(/\r?\n/).filter((l) => l.trim()).map((l) => {
    const m = /R=(\d+) G=(\d+) B=(\d+)/.exec(l);
    return [Number(m[1]), Number(m[2]), Number(m[3])];
  });
}

// Distance from point p to the segment a-b.
function segmentDistance(px, py, ax, ay, bx, by) {
  const dx = bx - ax;
  const dy = by - ay;
  const len2 = dx * dx + dy * dy;
  const t = len2 === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / len2));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Distance in RGB from `c` to the nearest colour between `a` and `b`.
function toneDistance(c, a, b) {
  const d = a.map((v, i) => b[i] - v);
  const len2 = d.reduce((sum, v) => sum + v * v, 0);
  const t = len2 === 0 ? 0 :
    Math.max(0, Math.min(1, d.reduce((sum, v, i) => sum + v * (c[i] - a[i]), 0) / len2));
  return Math.hypot(...c.map((v, i) => v - (a[i] + t * d[i])));
}

const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
const digits = (text) => Number(text.replace(/[^\d]/g, ''));

// Each check opens pages of its own; all run, and the failures are listed at the end.
async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIPPED: no Chromium (set NITOVKA_CHROMIUM or put chromium on PATH)');
    return SKIPPED;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-player-'));
  try {
    for (const name of ['KVET.DST', 'KVET.TXT']) {
      fs.copyFileSync(path.join(scenario, name), path.join(dir, name));
    }
    const html = path.join(dir, 'kvet.html');
    execFileSync(viewBinary, ['--html', html, path.join(dir, 'KVET.DST')], { stdio: 'pipe' });
    const records = decodeDst(fs.readFileSync(path.join(dir, 'KVET.DST')));
    const kvet = {
      chromium, dir, html, url: pathToFileURL(html).href, records, total: records.length,
      colours: colourList(fs.readFileSync(path.join(dir, 'KVET.TXT'), 'latin1')),
      blocks: records.filter((r) => r.kind === 'change').length + 1,
      firstOfBlock2: records.findIndex((r) => r.kind === 'change') + 1,
    };

    const browser = await Browser.launch(chromium);
    const silent = [];
    const failed = [];
    const checks = [
      ['records by screenshot and read-out', checkRecords],
      ['keys, playing, wheel and drag', checkKeysAndPointer],
      ['the needle at the first, second, a middle and the last record', checkNeedle],
      ['keys go to the focused control first', checkFocusedControls],
      ['panning and zooming from the keyboard', checkKeyboardView],
      ['a phone: pinch, one-finger pan, sizes of the controls', checkPhone],
      ['long names never widen the page', checkLongNames],
      ['the zoom buttons cover nothing of the fitted design', checkZoomBarClear],
      ['jumps in the pictures\' colours on a light and a dark fabric', checkJumpColours],
      ['no fabric shows as a checkerboard, and says so', checkNoFabric],
      ['the design\'s facts, totals, time left and record kind', checkFacts],
      ['moving by block, trim, 1000 and a tenth; hiding a block', checkMoving],
      ['the address follows the record; screen readers hear the steps', checkAddressAndAnnounce],
      ['printing shows the picture and the figures without the controls', checkPrint],
      ['a large design: workers, checkpoints, a zoom then the slider, memory', checkLarge],
      ['at 3 device px per CSS px a first sight, then the full resolution', checkDeviceScale],
      ['the browser\'s own base64 decoding takes and refuses what the page\'s does', checkBase64],
    ];
    try {
      for (const [name, check] of checks) {
        const messages = [];
        try {
          await check(browser, kvet, messages);
          console.log('ok: ' + name);
        } catch (e) {
          console.log('FAILED: ' + name + '\n  ' + (e.stack || String(e)).split('\n').slice(0, 4)
            .join('\n  '));
          failed.push(name);
        }
        silent.push(...messages);
      }
    } finally {
      await browser.close();
    }
    // The benchmark's read-backs are not the page's own; the page logs nothing.
    assert.deepEqual(silent, [], 'the console stays silent');
    if (failed.length) {
      console.log(failed.length + ' of ' + checks.length + ' checks failed');
      return 1;
    }
    console.log('passed: ' + checks.length + ' checks');
    return 0;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A page of `url` at width x height; `messages` collects what it logs once it is closed.
async function withPage(browser, messages, url, fn, { width = WIDTH, height = HEIGHT,
  mobile = false } = {}) {
  const page = await browser.newPage(width, height);
  try {
    if (mobile) {
      await page.send('Emulation.setDeviceMetricsOverride',
        { width, height, deviceScaleFactor: 1, mobile: true });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    await page.open(url);
    await page.evaluate('window.nitovkaPlayer.drawn()');
    return await fn(page);
  } finally {
    messages.push(...page.messages);
    await page.close();
  }
}

const text = (page, id) =>
  page.evaluate(`document.getElementById(${JSON.stringify(id)}).textContent`);
const shownRecord = async (page) => digits((await text(page, 'ro-record')).split('/')[0]);
const click = (page, id) => page.evaluate(
  `document.getElementById(${JSON.stringify(id)}).click(); window.nitovkaPlayer.drawn()`);
const focus = (page, selector) =>
  page.evaluate(`document.querySelector(${JSON.stringify(selector)}).focus()`);
const where = (page, x, y) => page.evaluate(`window.nitovkaPlayer.toClient(${x}, ${y})`);
const rectOf = (page, selector) => page.evaluate(`(() => {
  const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
    height: r.height };
})()`);
const pause = (page, ms) => page.evaluate(`new Promise((r) => setTimeout(r, ${ms}))`);
const SPACE = { keyCode: 32 };
const ENTER = { keyCode: 13 };

// A Czech number ("−1 234,5") as a number.
const czech = (t) => parseFloat(t.replace(/\u2212/g, '-').replace(/[\s\u00a0]/g, '').replace(',', '.'));

async function checkRecords(browser, kvet, messages) {
  const { total, firstOfBlock2 } = kvet;
  for (const n of [Math.round(total * 0.15), firstOfBlock2, Math.round(total * 0.7), total]) {
    await withPage(browser, messages, kvet.url + '#record=' + n,
      (page) => checkAt(page, n, kvet.records, kvet.colours, total, kvet.blocks));
  }
  // Past the end: the page opens at the end, and the address comes to say so.
  await withPage(browser, messages, kvet.url + '#record=' + (total + 5000), async (page) => {
    assert.equal(await shownRecord(page), total, 'past the end');
    const hash = await page.evaluate(`new Promise((resolve) => {
      const until = performance.now() + 5000;
      const wait = () => location.hash === '#record=${total}' || performance.now() > until
        ? resolve(location.hash) : setTimeout(wait, 20);
      wait();
    })`);
    assert.equal(hash, '#record=' + total, 'the address past the end');
  });
}

// Where the browser decodes base64 itself, the records' bytes are the same, and every text
// the page's own decoder refuses (spaces too, which the browser's passes over) is refused.
async function checkBase64(browser, kvet, messages) {
  await withPage(browser, messages, kvet.url, async (page) => {
    const got = await page.evaluate(`(() => {
      const D = window.NitovkaDrawing;
      const bytes = Uint8Array.from({ length: 3001 }, (_, i) => (i * 7919) % 256);
      const same = [0, 1, 2, 3, 3001].every((n) => {
        const part = bytes.subarray(0, n);
        const text = btoa(String.fromCharCode(...part));
        return D.decodeBase64(text).join() === part.join();
      });
      const refused = ['AAA', 'AA-A', 'A=AA', 'AAAA====', '\\u00ffAAA', 'AAAA    AAAA', 'AA\\nA']
        .filter((bad) => {
          try {
            D.decodeBase64(bad);
            return false;
          } catch (e) {
            return /base64/.test(e.message);
          }
        });
      return { same, refused: refused.length };
    })()`);
    assert.deepEqual(got, { same: true, refused: 7 });
  });
}

async function checkKeysAndPointer(browser, kvet, messages) {
  const { total, firstOfBlock2 } = kvet;
  await withPage(browser, messages, kvet.url + '#record=100', async (page) => {
    const keys = [['ArrowRight', 101], ['ArrowUp', 201], ['ArrowDown', 101], ['ArrowLeft', 100],
      ['End', total], ['Home', 0]];
    for (const [key, expected] of keys) {
      await page.key(key);
      assert.equal(await shownRecord(page), expected, 'after ' + key);
    }
    // Next colour goes to the first record of the next block.
    await click(page, 'next-colour');
    assert.equal(await shownRecord(page), firstOfBlock2, 'next colour');
    // Space plays, and the record moves on.
    await page.evaluate('document.getElementById("speed").value = "2000"');
    await page.key(' ', 'Space', SPACE);
    await page.evaluate(`new Promise((resolve) => {
      const until = performance.now() + 10000;
      const wait = () => window.nitovkaPlayer.record() > ${firstOfBlock2} + 10 ||
        performance.now() > until ? resolve() : setTimeout(wait, 20);
      wait();
    })`);
    await page.key(' ', 'Space', SPACE);
    const played = await page.evaluate('window.nitovkaPlayer.record()');
    assert.ok(played > firstOfBlock2, 'playing moved from ' + firstOfBlock2 + ' to ' + played);
    assert.equal(await page.evaluate('window.nitovkaPlayer.playing()'), false);
    await checkWheelAndDrag(page);
  });
}

// The read-out's needle and the red crosshair on the screen are at the position after record
// n-1 (the origin for n = 0), not one record ahead, at the start, a middle record and the end.
async function checkNeedle(browser, kvet, messages) {
  const { records, total } = kvet;
  const at = (n) => (n === 0 ? [0, 0] : [records[n - 1].x, records[n - 1].y]);
  // A middle record whose next position is well apart on the screen.
  let middle = Math.round(total / 2);
  while (Math.hypot(at(middle + 1)[0] - at(middle)[0], at(middle + 1)[1] - at(middle)[1]) < 20) {
    middle++;
  }
  for (const n of [0, 1, middle, total]) {
    await withPage(browser, messages, kvet.url + '#record=' + n, async (page) => {
      const readout = await text(page, 'ro-needle');
      assert.ok(!/NaN/.test(readout), 'a number in ' + readout);
      const m = /x (\S+) mm, y (\S+) mm/.exec(readout);
      assert.ok(m, readout);
      const [x, y] = at(n);
      assert.deepEqual([czech(m[1]), czech(m[2])], [x / 10, y / 10], 'needle read-out at ' + n);
      const [ex, ey] = await where(page, x, y);
      const shot = await page.screenshot();
      // The centre of the crosshair's red pixels around the expected place.
      let sx = 0;
      let sy = 0;
      let count = 0;
      for (let py = Math.round(ey) - 30; py <= ey + 30; py++) {
        for (let px = Math.round(ex) - 30; px <= ex + 30; px++) {
          const [r, g, b] = shot.pixel(px, py);
          if (r > 190 && r < 235 && g < 30 && b < 40) {  // the needle's red, #d4000b
            sx += px;
            sy += py;
            count++;
          }
        }
      }
      assert.ok(count > 40, 'the needle\'s red crosshair near ' + [ex, ey] + ' at ' + n);
      const [cx, cy] = [sx / count, sy / count];
      assert.ok(Math.hypot(cx - ex, cy - ey) < 1.5,
        `crosshair at (${cx}, ${cy}), needle at (${ex}, ${ey}) with ${n} sewn`);
      if (n < total) {
        const [ax, ay] = await where(page, ...at(n + 1));
        if (Math.hypot(ax - ex, ay - ey) > 4) {
          assert.ok(Math.hypot(cx - ax, cy - ay) > 2, 'not at the next record\'s place');
        }
      }
    });
  }
}

// Space and Enter act on a focused box or button, not as the page's play key.
async function checkFocusedControls(browser, kvet, messages) {
  await withPage(browser, messages, kvet.url + '#record=100', async (page) => {
    const checked = (id) => page.evaluate(`document.getElementById('${id}').checked`);
    const playing = () => page.evaluate('window.nitovkaPlayer.playing()');
    for (const id of ['show-jumps', 'show-legend']) {
      const before = await checked(id);
      await focus(page, '#' + id);
      await page.key(' ', 'Space', SPACE);
      assert.equal(await checked(id), !before, 'a space toggles ' + id);
      assert.equal(await playing(), false, 'a space on ' + id + ' does not play');
      await page.key('Enter', 'Enter', ENTER);
      assert.equal(await checked(id), before, 'Enter toggles ' + id);
    }
    await focus(page, '#fwd-1');
    await page.key(' ', 'Space', SPACE);
    assert.equal(await playing(), false, 'a space on +1 does not play');
    assert.equal(await shownRecord(page), 101, 'a space presses +1');
    await page.key('Enter', 'Enter', ENTER);
    assert.equal(await shownRecord(page), 102, 'Enter presses +1');
    // Nothing focused: the space plays.
    await page.evaluate('document.activeElement.blur()');
    await page.key(' ', 'Space', SPACE);
    assert.equal(await playing(), true, 'a space with nothing focused plays');
    await page.key(' ', 'Space', SPACE);
  });
}

// Arrows on the focused stage, or with Shift anywhere, pan; + and - zoom about the centre.
async function checkKeyboardView(browser, kvet, messages) {
  await withPage(browser, messages, kvet.url, async (page) => {
    const stage = await rectOf(page, '#stage');
    const centre = [(stage.left + stage.right) / 2, (stage.top + stage.bottom) / 2];
    // The design's point under the stage's centre, in 0.1 mm, from two mapped points.
    const underCentre = async () => {
      const [ox, oy] = await where(page, 0, 0);
      const [ux] = await where(page, 100, 0);
      const k = (ux - ox) / 100;
      return [(centre[0] - ox) / k, (oy - centre[1]) / k, k];
    };
    const [x0, y0, k0] = await underCentre();
    await page.key('+', 'Equal', { keyCode: 187 });
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const [x1, y1, k1] = await underCentre();
    assert.ok(k1 > k0 * 1.3, 'the + key zoomed in');
    assert.ok(Math.hypot(x1 - x0, y1 - y0) < 1, 'about the centre');
    await focus(page, '#stage');
    const [ox1, oy1] = await where(page, 0, 0);
    await page.key('ArrowRight', 'ArrowRight', { keyCode: 39 });
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const [ox2, oy2] = await where(page, 0, 0);
    assert.ok(ox2 < ox1 - 20 && Math.abs(oy2 - oy1) < 0.5, 'ArrowRight on the stage pans');
    assert.equal(await shownRecord(page), kvet.total, 'and moves no record');
    await page.evaluate('document.activeElement.blur()');
    await page.key('ArrowDown', 'ArrowDown', { keyCode: 40, modifiers: 8 });
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const [, oy3] = await where(page, 0, 0);
    assert.ok(oy3 < oy2 - 20, 'Shift+ArrowDown pans from anywhere');
    // Zoomed in far, the pan keys reach the design's left edge.
    for (let i = 0; i < 4; i++) await page.key('+', 'Equal', { keyCode: 187 });
    const minX = Math.min(...kvet.records.map((r) => r.x));
    for (let i = 0; i < 200; i++) {
      const [left] = await where(page, minX, 0);
      if (left > stage.left + 10) break;
      await page.key('ArrowLeft', 'ArrowLeft', { keyCode: 37, modifiers: 8 });
    }
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const [left] = await where(page, minX, 0);
    assert.ok(left > stage.left + 10, 'the left edge reached from the keyboard');
  });
}

async function touch(page, type, points) {
  await page.send('Input.dispatchTouchEvent', { type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}

async function checkPhone(browser, kvet, messages) {
  await withPage(browser, messages, kvet.url, async (page) => {
    // Every control at least 44 x 44 px, the slider too.
    const small = await page.evaluate(`[...document.querySelectorAll('button, #slider')]
      .map((b) => [b.id || b.textContent, b.getBoundingClientRect()])
      .filter(([, r]) => r.width > 0 && (r.width < 44 || r.height < 44))
      .map(([n, r]) => n + ' ' + r.width.toFixed(0) + 'x' + r.height.toFixed(0))`);
    assert.deepEqual(small, [], 'controls smaller than 44 x 44 px');
    // Only the panel scrolls: nothing (the hidden live region neither) makes the page taller
    // than the screen, with the panel scrolled to its end too.
    await page.evaluate(`document.getElementById('panel').scrollTop = 1e6`);
    const tall = await page.evaluate(`[document.documentElement.scrollHeight,
      document.documentElement.scrollWidth]`);
    assert.ok(tall[0] <= 844 && tall[1] <= 390, `the page is ${tall[0]} x ${tall[1]} px`);
    // Two fingers spread apart zoom about their middle.
    const stage = await rectOf(page, '#stage');
    const mid = [stage.left + stage.width / 2 + 20, stage.top + stage.height / 2 + 10];
    const scaleAt = async () => {
      const [ox, oy] = await where(page, 0, 0);
      const [ux] = await where(page, 100, 0);
      return { k: (ux - ox) / 100, ox, oy };
    };
    const v0 = await scaleAt();
    await touch(page, 'touchStart', [[mid[0] - 40, mid[1]], [mid[0] + 40, mid[1]]]);
    for (let s = 1; s <= 5; s++) {
      await touch(page, 'touchMove', [[mid[0] - 40 - 16 * s, mid[1]], [mid[0] + 40 + 16 * s, mid[1]]]);
    }
    await touch(page, 'touchEnd', []);
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const v1 = await scaleAt();
    const zoom = v1.k / v0.k;
    assert.ok(Math.abs(zoom - 3) < 0.05, 'a pinch from 80 to 240 px zooms three times: ' + zoom);
    // The design's point under the fingers' middle stays there.
    assert.ok(Math.abs((mid[0] - v1.ox) / zoom - (mid[0] - v0.ox)) < 1, 'x under the fingers');
    assert.ok(Math.abs((mid[1] - v1.oy) / zoom - (mid[1] - v0.oy)) < 1, 'y under the fingers');
    // One finger pans.
    await touch(page, 'touchStart', [[mid[0], mid[1]]]);
    await touch(page, 'touchMove', [[mid[0] + 30, mid[1] + 20]]);
    await touch(page, 'touchMove', [[mid[0] + 60, mid[1] + 40]]);
    await touch(page, 'touchEnd', []);
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const v2 = await scaleAt();
    assert.ok(Math.abs(v2.k - v1.k) < 1e-9, 'one finger does not zoom');
    assert.ok(Math.abs(v2.ox - v1.ox - 60) < 1 && Math.abs(v2.oy - v1.oy - 40) < 1,
      `one finger panned by (${v2.ox - v1.ox}, ${v2.oy - v1.oy})`);
  }, { width: 390, height: 844, mobile: true });
}

async function checkLongNames(browser, kvet, messages) {
  const name = 'N'.repeat(46) + '.DST';  // 50 characters
  const design = path.join(kvet.dir, name);
  const header = 'Dlouhé jméno vzoru '.repeat(11).slice(0, 200);
  fs.writeFileSync(design, designFile([record(20, 20, 0), record(-20, 10, 0)], header));
  const html = path.join(kvet.dir, 'long.html');
  runView(['--html', html, design]);
  for (const [width, height, mobile] of [[390, 844, true], [1280, 800, false]]) {
    await withPage(browser, messages, pathToFileURL(html).href, async (page) => {
      const wide = await page.evaluate('document.documentElement.scrollWidth');
      assert.ok(wide <= width, `the page is ${wide} px wide on a ${width} px screen`);
      assert.ok((await text(page, 'title')).startsWith('Dlouhé'), 'the header name shown');
    }, { width, height, mobile });
  }
}

// At "Celé" the design's box lies clear of the zoom buttons, on a desktop and a phone.
async function checkZoomBarClear(browser, kvet, messages) {
  const xs = kvet.records.map((r) => r.x);
  const ys = kvet.records.map((r) => r.y);
  const box = [Math.min(0, ...xs), Math.min(0, ...ys), Math.max(0, ...xs), Math.max(0, ...ys)];
  for (const [width, height, mobile] of [[1280, 800, false], [390, 844, true], [1000, 300, false]]) {
    await withPage(browser, messages, kvet.url, async (page) => {
      await click(page, 'zoom-in');
      await click(page, 'zoom-fit');
      const [left, bottom] = await where(page, box[0], box[1]);
      const [right, top] = await where(page, box[2], box[3]);
      const bar = await rectOf(page, '#zoom-bar');
      const apart = right < bar.left || left > bar.right || bottom < bar.top || top > bar.bottom;
      assert.ok(apart, `the design (${left}, ${top})-(${right}, ${bottom}) under the zoom ` +
        `buttons (${bar.left}, ${bar.top})-(${bar.right}, ${bar.bottom}) at ${width}x${height}`);
    }, { width, height, mobile });
  }
}

function runView(args) {
  try {
    execFileSync(viewBinary, args, { stdio: 'pipe' });
  } catch (e) {
    if (e.status !== 3) throw e;  // drawn with the reader's warnings
  }
}

const hexRgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

// Of the pixels on rows y-2 .. y+2 between x0 and x1, the one farthest from `fabric`.
function strongest(shot, fabric, x0, x1, y) {
  const f = hexRgb(fabric);
  let best = f;
  let bestDistance = -1;
  for (let py = Math.round(y) - 2; py <= Math.round(y) + 2; py++) {
    for (let px = Math.round(x0); px <= x1; px++) {
      const c = shot.pixel(px, py);
      const d = Math.hypot(...c.map((v, i) => v - f[i]));
      if (d > bestDistance) {
        bestDistance = d;
        best = c;
      }
    }
  }
  return best;
}

// A design with one long jump along y = 0 from x = 9 mm to 49 mm, drawn as a PNG and as the
// page with jumps on a light and a dark fabric: the jump's strongest pixel is the same colour in
// both, and stands out from the fabric.
async function checkJumpColours(browser, kvet, messages) {
  const rows = [];
  for (let i = 0; i < 6; i++) rows.push(record(15, 0, 0));
  for (let i = 0; i < 4; i++) rows.push(record(100, 0, 0x80));
  for (let i = 0; i < 6; i++) rows.push(record(15, 40 * (i % 2 ? 1 : -1), 0));
  const design = path.join(kvet.dir, 'SKOK.DST');
  fs.writeFileSync(design, designFile(rows, 'SKOK'));
  for (const fabric of ['#f3ecdc', '#1a1a2e']) {
    const png = path.join(kvet.dir, 'skok.png');
    const html = path.join(kvet.dir, 'skok.html');
    // 30 px/mm: jumps 3 px wide. The picture's origin is 5 mm in from its left and top (the
    // design's top is y = 0).
    runView(['--jumps', '--fabric', fabric, '--scale', '30', '--png', png, '--html', html, design]);
    const picture = decodePng(fs.readFileSync(png));
    const want = strongest(picture, fabric, 150 + 200 * 3, 150 + 400 * 3, 150);
    const got = await withPage(browser, messages, pathToFileURL(html).href, async (page) => {
      for (let i = 0; i < 3; i++) await click(page, 'zoom-in');  // jumps at least 2 px wide
      const stage = await rectOf(page, '#stage');
      const [x0, y] = await where(page, 200, 0);
      const [x1] = await where(page, 400, 0);
      return strongest(await page.screenshot(), fabric, Math.max(x0, stage.left + 2),
        Math.min(x1, stage.right - 2), y);
    });
    assert.ok(near(got, want, 14), `jump on ${fabric}: page ${got}, picture ${want}`);
    const f = hexRgb(fabric);
    assert.ok(Math.hypot(...got.map((v, i) => v - f[i])) > 150, `jump stands out on ${fabric}`);
  }
}

// The wheel zooms about the pointer: the design's point under it stays there. Dragging moves the
// design with the pointer.
async function checkWheelAndDrag(page) {
  const where = (x, y) => page.evaluate(`window.nitovkaPlayer.toClient(${x}, ${y})`);
  const [ox0, oy0] = await where(0, 0);
  const [ux0] = await where(100, 0);
  const pointer = [ox0 + 60, oy0 - 40];
  await page.send('Input.dispatchMouseEvent',
    { type: 'mouseWheel', x: pointer[0], y: pointer[1], deltaX: 0, deltaY: -300 });
  await page.evaluate('new Promise((r) => setTimeout(r, 400))');  // the wheel rests
  await page.evaluate('window.nitovkaPlayer.drawn()');
  const [ox1, oy1] = await where(0, 0);
  const [ux1] = await where(100, 0);
  const zoom = (ux1 - ox1) / (ux0 - ox0);
  assert.ok(zoom > 1.2, 'the wheel zoomed in: ' + zoom);
  // The point under the pointer: (pointer - origin) / scale is the same before and after.
  assert.ok(Math.abs((pointer[0] - ox1) / zoom - (pointer[0] - ox0)) < 0.5, 'x under the pointer');
  assert.ok(Math.abs((pointer[1] - oy1) / zoom - (pointer[1] - oy0)) < 0.5, 'y under the pointer');
  const drag = [[200, 300], [230, 310], [280, 340]];
  for (const [i, [x, y]] of drag.entries()) {
    const type = i === 0 ? 'mousePressed' : 'mouseMoved';
    await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: 1,
      clickCount: 1 });
  }
  await page.send('Input.dispatchMouseEvent',
    { type: 'mouseReleased', x: 280, y: 340, button: 'left', buttons: 0, clickCount: 1 });
  await page.evaluate('window.nitovkaPlayer.drawn()');
  const [ox2, oy2] = await where(0, 0);
  assert.ok(Math.abs(ox2 - ox1 - 80) < 0.5 && Math.abs(oy2 - oy1 - 40) < 0.5,
    `dragged by (80, 40): the origin moved by (${ox2 - ox1}, ${oy2 - oy1})`);
}

// The page of `bytes` written as NAME.DST in a folder of its own (no colour list beside it).
function pageOf(kvet, name, bytes, args = []) {
  const folder = fs.mkdtempSync(path.join(kvet.dir, 'p-'));
  const design = path.join(folder, name + '.DST');
  fs.writeFileSync(design, bytes);
  const html = path.join(folder, name + '.html');
  runView(['--html', html, ...args, design]);
  return pathToFileURL(html).href;
}

async function checkNoFabric(browser, kvet, messages) {
  const url = pageOf(kvet, 'BEZLATKY', fs.readFileSync(path.join(kvet.dir, 'KVET.DST')),
    ['--fabric', 'none']);
  await withPage(browser, messages, url, async (page) => {
    const note = await page.evaluate(`(() => { const n = document.getElementById('fabric-note');
      return n.hidden ? '' : n.textContent; })()`);
    assert.match(note, /průhledn/, 'the page says there is no fabric');
    const shot = await page.screenshot();
    const stage = await rectOf(page, '#stage');
    // Two squares of the checkerboard in the margin below the note, left of the design.
    const [ox] = await where(page, -200, 0);
    const x = Math.max(stage.left + 4, Math.min(ox, stage.left + 40));
    const y = stage.top + 120;
    const a = shot.pixel(x, y);
    const b = shot.pixel(x + 8, y);
    assert.ok(!near(a, b, 10), `a checkerboard: ${a} beside ${b}`);
  });
}

async function checkFacts(browser, kvet, messages) {
  const summary = JSON.parse(execFileSync(viewBinary, ['--json', path.join(kvet.dir, 'KVET.DST')],
    { encoding: 'utf8' }));
  await withPage(browser, messages, kvet.url + '#record=100', async (page) => {
    assert.equal(await text(page, 'fact-size'),
      `${String(summary.width_mm).replace('.', ',')} \u00d7 ${String(summary.height_mm)
        .replace('.', ',')} mm`);
    // 30.6 x 58.6 mm fits the 100 x 100 mm hoop and every larger one.
    assert.match(await text(page, 'fact-hoops'), /^100x100, 130x180, /);
    const [sewn, all] = (await text(page, 'ro-stitches')).split('/').map(digits);
    assert.deepEqual([sewn, all], [kvet.records.slice(0, 100).filter((r) => r.kind === 'stitch')
      .length, summary.stitches]);
    assert.equal(digits((await text(page, 'ro-trims')).split('/')[1]), summary.trims);
    assert.equal(digits((await text(page, 'ro-changes')).split('/')[1]), summary.colour_changes);
    const time = await text(page, 'ro-time');
    const [so, whole] = time.split(' při ')[0].split(' / ').map(czech.bind(null));
    assert.ok(Math.abs(whole - summary.time_min) < 0.06, time);
    assert.ok(Math.abs(czech((await text(page, 'ro-left'))) - (whole - so)) < 0.11, 'time left');
    assert.equal(await text(page, 'ro-done'), '4,0 %');
    assert.equal(await text(page, 'ro-kind'), kvet.records[99].kind === 'stitch' ? 'steh' : 'skok');
    const legend = await page.evaluate(
      '[...document.querySelectorAll("#legend button")].map((b) => b.textContent)');
    legend.forEach((t, b) => {
      assert.match(t, new RegExp(String(summary.colours[b].thread_m).replace('.', ',') + '\u00a0m'),
        'thread of block ' + (b + 1));
      assert.doesNotMatch(t, /z palety/, 'listed colour ' + (b + 1));
    });
    await page.key('End', 'End', { keyCode: 35 });
    assert.equal(await text(page, 'ro-kind'), 'konec');
  });
  // At 10 stitches a minute it takes hours.
  const slow = pageOf(kvet, 'POMALU', fs.readFileSync(path.join(kvet.dir, 'KVET.DST')),
    ['--speed', '10']);
  await withPage(browser, messages, slow, async (page) => {
    assert.match(await text(page, 'ro-time'), /^\d+ h \d+ min \/ \d+ h \d+ min při 10 st\.\/min$/);
  });
  // With --threads: each block's thread (code, name, ΔE and its own colour) in the legend, and
  // the current block's in the read-out.
  const threads = JSON.parse(execFileSync(viewBinary, ['--json', '--threads', 'brother',
    path.join(kvet.dir, 'KVET.DST')], { stdio: ['ignore', 'pipe', 'ignore'] }).toString());
  const named = pathToFileURL(path.join(kvet.dir, 'NITE.html')).href;
  runView(['--html', path.join(kvet.dir, 'NITE.html'), '--threads', 'brother',
    path.join(kvet.dir, 'KVET.DST')]);
  await withPage(browser, messages, named + '#record=1', async (page) => {
    const items = await page.evaluate(`[...document.querySelectorAll('#legend button')].map((b) => {
      const spool = b.querySelector('.spool');
      return { text: b.textContent, spool: spool ? getComputedStyle(spool).backgroundColor : '' };
    })`);
    assert.equal(items.length, threads.colours.length);
    items.forEach((item, b) => {
      const t = threads.colours[b].thread;
      assert.ok(item.text.includes(t.code + ' ' + t.name + ' (ΔE '), item.text);
      const [r, g, bl] = [1, 3, 5].map((i) => parseInt(t.rgb.substr(i, 2), 16));
      assert.equal(item.spool, `rgb(${r}, ${g}, ${bl})`, 'the thread\'s own colour');
    });
    const first = threads.colours[0].thread;
    assert.match(await text(page, 'ro-block'),
      new RegExp('^1 / \\d+ \\(#[0-9a-f]{6}, cívka ' + first.code + ' ' + first.name + '\\)$'));
  });
  // A cut file without a colour list: the reader's warning, the palette's note and mark.
  const kvetBytes = fs.readFileSync(path.join(kvet.dir, 'KVET.DST'));
  const cut = pageOf(kvet, 'USEKNUTY', kvetBytes.subarray(0, kvetBytes.length - 3));
  await withPage(browser, messages, cut, async (page) => {
    const notices = await text(page, 'notices');
    assert.match(notices, /varování: bajt \d+: /, notices);
    assert.match(notices, /poznámka: seznam barev vedle vzoru chybí/, notices);
    const marks = await page.evaluate(
      '[...document.querySelectorAll("#legend button")].map((b) => /z palety/.test(b.textContent))');
    assert.deepEqual(marks, marks.map(() => true), 'every colour from the palette');
  });
}

// Trims as the program counts them: runs of records with the jump bit, at their first record.
function trimStarts(records) {
  const starts = [];
  records.forEach((r, i) => {
    const travel = r.kind === 'jump' || r.kind === 'change';
    const before = i > 0 && (records[i - 1].kind === 'jump' || records[i - 1].kind === 'change');
    if (travel && !before) starts.push(i);
  });
  return starts;
}

async function checkMoving(browser, kvet, messages) {
  const { records, total } = kvet;
  const trims = trimStarts(records);
  await withPage(browser, messages, kvet.url + '#record=100', async (page) => {
    const tenth = Math.round(total / 10);
    const nextTrim = (n) => trims.find((t) => t > n) ?? total;
    const previousTrim = (n) => [...trims].reverse().find((t) => t < n) ?? 0;
    const clamp = (n) => Math.max(0, Math.min(total, n));
    const steps = [['fwd-1000', (n) => clamp(n + 1000)], ['back-1000', (n) => clamp(n - 1000)],
      ['fwd-tenth', (n) => clamp(n + tenth)], ['back-tenth', (n) => clamp(n - tenth)],
      ['next-trim', nextTrim], ['next-trim', nextTrim], ['next-trim', nextTrim],
      ['prev-trim', previousTrim], ['back-tenth', (n) => clamp(n - tenth)],
      ['back-1000', (n) => clamp(n - 1000)], ['end', () => total], ['fwd-1000', () => total],
      ['prev-trim', previousTrim]];
    let n = 100;
    for (const [id, next] of steps) {
      await click(page, id);
      n = next(n);
      assert.equal(await shownRecord(page), n, 'after ' + id);
    }
    await click(page, 'end');
    // Hiding the first colour: where only it was sewn, the fabric shows.
    await page.evaluate('document.querySelector("#legend .block-shown").click()');
    await page.evaluate('window.nitovkaPlayer.drawn()');
    const shot = await page.screenshot();
    let checked = 0;
    for (let i = 1; i < total && checked < 20; i += 7) {
      const r = records[i];
      if (r.kind !== 'stitch' || r.block !== 0 || Math.hypot(r.x - r.fromX, r.y - r.fromY) < 10) {
        continue;
      }
      const mx = (r.x + r.fromX) / 2;
      const my = (r.y + r.fromY) / 2;
      const other = records.some((t) => t.kind === 'stitch' && t.block !== 0 &&
        segmentDistance(mx, my, t.fromX, t.fromY, t.x, t.y) < 12);
      if (other) continue;
      const p = await where(page, mx, my);
      assert.ok(near(shot.pixel(...p), FABRIC, 3), `hidden block 1 at record ${i}: ` +
        shot.pixel(...p));
      checked++;
    }
    assert.ok(checked >= 5, 'enough stitches of block 1 checked: ' + checked);
  });
  // With many blocks the legend scrolls the current one into its view.
  const url = pageOf(kvet, 'BLOKY', fillDesign({ blocks: 40, cell: 60, rowStep: 20, columns: 8 }));
  await withPage(browser, messages, url + '#record=0', async (page) => {
    await page.key('End', 'End', { keyCode: 35 });
    const current = await rectOf(page, '#legend button.current');
    const legend = await rectOf(page, '#legend');
    assert.ok(current.top >= legend.top - 1 && current.bottom <= legend.bottom + 1,
      'the current block in the legend\'s view');
    assert.equal(await page.evaluate('window.scrollY'), 0, 'the page itself did not move');
  });
}

async function checkAddressAndAnnounce(browser, kvet, messages) {
  await withPage(browser, messages, kvet.url + '#record=100', async (page) => {
    const length = await page.evaluate('history.length');
    for (let i = 0; i < 3; i++) await page.key('ArrowRight', 'ArrowRight', { keyCode: 39 });
    await pause(page, 500);
    assert.equal(await page.evaluate('location.hash'), '#record=103');
    assert.equal(await page.evaluate('history.length'), length, 'no history entries added');
    assert.match(await text(page, 'announce'), /^Záznam 103 z \d+, /);
    // Playing says nothing until it stops.
    await page.evaluate('document.getElementById("speed").value = "500"');
    await page.key(' ', 'Space', SPACE);
    await pause(page, 600);
    assert.match(await text(page, 'announce'), /^Záznam 103 z /, 'quiet while playing');
    assert.notEqual(await page.evaluate('location.hash'), '#record=103', 'the address follows');
    await page.key(' ', 'Space', SPACE);
    await pause(page, 400);
    const stopped = await page.evaluate('window.nitovkaPlayer.record()');
    assert.match(await text(page, 'announce'), new RegExp('^Záznam ' + stopped + ' z '));
    assert.equal(await page.evaluate('location.hash'), '#record=' + stopped);
  });
}

async function checkPrint(browser, kvet, messages) {
  await withPage(browser, messages, kvet.url, async (page) => {
    await page.send('Emulation.setEmulatedMedia', { media: 'print' });
    const shown = await page.evaluate(`['play', 'slider', 'zoom-in', 'speed', 'thread', 'ro-record',
      'fact-size', 'legend'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return r.width > 0 && r.height > 0;
      })`);
    assert.deepEqual(shown, [false, false, false, false, true, true, true, true]);
    // The legend's swatches and thread circles print in their colours.
    const adjusted = await page.evaluate(`[...document.querySelectorAll('.swatch')]
      .map((e) => getComputedStyle(e).printColorAdjust)`);
    assert.ok(adjusted.length > 0 && adjusted.every((v) => v === 'exact'), String(adjusted));
  });
  // Every button's accessible name holds its visible text, as speech input expects.
  await withPage(browser, messages, kvet.url, async (page) => {
    const differ = await page.evaluate(`[...document.querySelectorAll('.transport button[aria-label], .zoom button[aria-label]')]
      .map((b) => [b.textContent.trim(), b.getAttribute('aria-label')])
      .filter(([shown, name]) => shown && !name.toLowerCase().includes(shown.toLowerCase()))`);
    assert.deepEqual(differ, [], 'names that do not hold the visible text');
  });
}

// A design large enough to be drawn in layers on worker threads, zoomed in on the corners of
// its four blocks (each zoom a view drawn anew), then moved back with the slider (from a
// checkpoint); the slider moved right after a zoom; 60 zooms that do not pile up memory.
// The page of a design large enough for the drawing workers, made once.
function largePage(kvet) {
  if (kvet.large) return kvet.large;
  const dir = kvet.dir;
  const design = path.join(dir, 'VELKY.DST');
  fs.writeFileSync(design, fillDesign({ blocks: 4, cell: 900, rowStep: 6, columns: 2 }));
  const colours = [[200, 30, 40], [30, 120, 200], [40, 150, 60], [120, 60, 160]];
  const hex = (c) => c.map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  fs.writeFileSync(path.join(dir, 'VELKY.TXT'), colours.map((c) =>
    `R=${String(c[0]).padStart(3, '0')} G=${String(c[1]).padStart(3, '0')} ` +
    `B=${String(c[2]).padStart(3, '0')}  ${hex(c)}\r\n`).join(''));
  const html = path.join(dir, 'velky.html');
  runView(['--html', html, design]);
  const records = decodeDst(fs.readFileSync(design));
  assert.ok(records.length > 30000, 'large enough for the workers: ' + records.length);
  kvet.large = { html, records, colours, total: records.length };
  return kvet.large;
}

async function checkLarge(browser, kvet, messages) {
  const { html, records, colours, total } = largePage(kvet);
  const third = records.findIndex((r) => r.block === 2);
  const slide = (n) => `(() => { const s = document.getElementById('slider');
    s.value = '${n}'; s.dispatchEvent(new Event('input')); })()`;
  await withPage(browser, messages, pathToFileURL(html).href + '#record=' + (third + 4500),
    async (page) => {
      for (let i = 0; i < 3; i++) await click(page, 'zoom-in');
      await checkAt(page, third + 4500, records, colours, total, 4, true);
      await page.evaluate(slide(third + 1500));
      await checkAt(page, third + 1500, records, colours, total, 4, true);
      // Zoomed out and the slider moved at once, before the workers are done.
      await page.evaluate(`document.getElementById('zoom-out').click(); ${slide(third - 3000)}`);
      await checkAt(page, third - 3000, records, colours, total, 4, true);
      await page.evaluate(`document.getElementById('zoom-fit').click(); ${slide(total - 2500)}`);
      await checkAt(page, total - 2500, records, colours, total, 4);
    });
  // Opened at the end, then back: from the checkpoints made of the layers once drawn.
  await withPage(browser, messages, pathToFileURL(html).href, async (page) => {
    await checkAt(page, total, records, colours, total, 4);
    for (const n of [third + 1500, total - 2500]) {
      await page.evaluate(slide(n));
      await checkAt(page, n, records, colours, total, 4);
    }
  });
  // The memory in a browser of its own, so that no other page's processes come and go.
  const own = await Browser.launch(kvet.chromium);
  try {
    await withPage(own, messages, pathToFileURL(html).href, async (page) => {
      const before = await page.rendererMegabytes();
      for (let i = 0; i < 60; i++) await click(page, i % 2 ? 'zoom-out' : 'zoom-in');
      const after = await page.rendererMegabytes();
      assert.ok(after - before < 100,
        `renderer memory ${before.toFixed(0)} MB -> ${after.toFixed(0)} MB after 60 zooms`);
      await checkAt(page, total, records, colours, total, 4, true);
    });
  } finally {
    await own.close();
  }
}

// On a phone at 3 device px per CSS px, the large design's first picture is drawn at one
// device px per CSS px and then at the full resolution; once drawn, the thread is the one the
// same view gives drawn again at the full resolution alone (the fitted view drawn anew), also
// when the slider moves at once (the first sight, of the record the page opened at, is then
// not shown).
async function checkDeviceScale(browser, kvet, messages) {
  const { html, total } = largePage(kvet);
  const [width, height] = [390, 844];
  // The thread canvas's pixels.
  const threadData = `(${canvasPixels})(document.getElementById('thread'))`;
  const keep = `window.keptThread = ${threadData}, undefined`;
  // The share of the thread's colour values unlike the kept ones.
  const unlike = `(${pixelsUnlike})(window.keptThread, ${threadData})`;
  const mark = (name) => `(performance.getEntriesByName('${name}')[0] || {}).startTime`;
  // [case, the record the slider takes at once (null: none), a first sight shown (null: not
  // asked, as the slider may come too late)]
  const cases = [['opened at the end', null, true], ['the slider moved at once', 20000, null]];
  for (const [name, slideTo, rough] of cases) {
    const page = await browser.newPage(width, height);
    try {
      await page.send('Emulation.setDeviceMetricsOverride',
        { width, height, deviceScaleFactor: 3, mobile: true });
      await page.open(pathToFileURL(html).href);
      if (slideTo !== null) {
        await page.evaluate(`(() => { const s = document.getElementById('slider');
          s.value = '${slideTo}'; s.dispatchEvent(new Event('input')); })()`);
      }
      await page.evaluate('window.nitovkaPlayer.drawn()');
      const [first, sharp] = [await page.evaluate(mark('nitovka-first-picture')),
        await page.evaluate(mark('nitovka-sharp-picture'))];
      assert.ok(first > 0 && sharp >= first, `${name}: pictures at ${first} and ${sharp} ms`);
      if (rough !== null) {
        assert.equal(sharp > first, rough, `${name}: a first sight before the full resolution`);
      }
      const [canvasWidth, cssWidth] = await page.evaluate(
        '[document.getElementById("thread").width, document.getElementById("stage").clientWidth]');
      assert.equal(canvasWidth, 3 * cssWidth, `${name}: the canvas at the device's resolution`);
      assert.equal(await shownRecord(page), slideTo === null ? total : slideTo, name);
      await page.evaluate(keep);
      await click(page, 'zoom-fit');
      const share = await page.evaluate(unlike);
      assert.ok(share >= 0 && share < 0.001, `${name}: the thread as drawn anew: ${share}`);
      await page.evaluate('delete window.keptThread');
    } finally {
      messages.push(...page.messages);
      await page.close();
    }
  }
}

async function checkAt(page, n, records, colours, total, blocks, zoomed = false) {
  await page.evaluate('window.nitovkaPlayer.drawn()');
  const text = (id) => page.evaluate(`document.getElementById(${JSON.stringify(id)}).textContent`);
  const [shownRecord, shownTotal] = (await text('ro-record')).split('/').map(digits);
  assert.equal(shownRecord, n, 'record at #record=' + n);
  assert.equal(shownTotal, total, 'records in all');
  const block = n < total ? records[n].block : records[total - 1].block;
  const [shownBlock, shownBlocks] = (await text('ro-block')).split('(')[0].split('/').map(digits);
  assert.equal(shownBlock, block + 1, 'colour block at ' + n);
  assert.equal(shownBlocks, blocks, 'colour blocks');
  const sewnStitches = records.slice(0, n).filter((r) => r.kind === 'stitch').length;
  assert.equal(digits((await text('ro-stitches')).split('/')[0]), sewnStitches,
    'stitches before ' + n);

  // Where positions land on the screen: the page's mapping, checked for being a scale and a
  // shift with y up.
  const [ox, oy, ux, uy] = await page.evaluate(
    '[...window.nitovkaPlayer.toClient(0, 0), ...window.nitovkaPlayer.toClient(100, 100)]');
  const k = (ux - ox) / 100;  // CSS px per 0.1 mm
  assert.ok(k > 0 && Math.abs((oy - uy) / 100 - k) < 1e-9, 'a uniform scale, y up');
  const screen = (x, y) => [ox + x * k, oy - y * k];
  const threadPx = 4 * k;  // 0.4 mm
  const needle = n === 0 ? [0, 0] : [records[n - 1].x, records[n - 1].y];
  const [nx, ny] = screen(...needle);
  const stage = await page.evaluate(
    '(() => { const r = document.getElementById("stage").getBoundingClientRect();' +
    ' return [r.left, r.top, r.right, r.bottom]; })()');
  const clearOfMarks = ([x, y]) => Math.hypot(x - nx, y - ny) > 24 &&
    Math.hypot(x - ox, y - oy) > Math.max(8, 30 * k) && x > stage[0] + 2 && y > stage[1] + 2 &&
    x < stage[2] - 2 && y < stage[3] - 2 && !(x > stage[2] - 200 && y < stage[1] + 50);

  const shot = await page.screenshot();
  const stitches = records.map((r, i) => ({ ...r, i })).filter((r) => r.kind === 'stitch');
  const firstAfter = stitches.findIndex((t) => t.i >= n);
  const split = firstAfter < 0 ? stitches.length : firstAfter;
  const middleOf = (t) => [(t.x + t.fromX) / 2, (t.y + t.fromY) / 2];

  // Up to `wanted` stitches among stitches[from, to) whose middle is on the stage, clear of the
  // marks, spread evenly over them.
  const spread = (from, to, wanted) => {
    const onStage = [];
    for (let j = from; j < to; j++) {
      const t = stitches[j];
      if (Math.hypot(t.x - t.fromX, t.y - t.fromY) >= 10 && clearOfMarks(screen(...middleOf(t)))) {
        onStage.push(j);
      }
    }
    const step = Math.max(1, onStage.length / wanted);
    const picked = [];
    for (let q = 0; q < onStage.length && picked.length < wanted; q += step) {
      picked.push(onStage[Math.floor(q)]);
    }
    return picked;
  };

  // Thread: the middle of stitches before n not crossed by a later stitch of another colour,
  // spread over all that is sewn (drawn from layers, checkpoints and on the page).
  let threadChecked = 0;
  for (const j of spread(0, split, 40)) {
    const s = stitches[j];
    const [mx, my] = middleOf(s);
    let crossed = false;
    for (let q = j + 1; q < split && !crossed; q++) {
      const t = stitches[q];
      crossed = t.block !== s.block &&
        segmentDistance(mx, my, t.fromX, t.fromY, t.x, t.y) < 4 + 3 / k;
    }
    if (crossed) continue;
    const c = colours[s.block];
    const edge = c.map((v) => Math.round(v * 0.6));
    const middle = c.map((v) => Math.round(v + (255 - v) * 0.15));
    const p = screen(mx, my);
    const got = shot.pixel(...p);
    // The edge, the middle or a blend of the two (where later stitches' edges lie over it).
    assert.ok(toneDistance(got, edge, middle) < 30,
      `thread of block ${s.block + 1} at record ${s.i} (${p}) with ${n} sewn: got ${got}`);
    threadChecked++;
  }
  if (n > 0) assert.ok(threadChecked >= 6, 'enough stitches before ' + n + ' to check');

  // Fabric: the middle of stitches from n on, far from every stitch before n.
  let fabricChecked = 0;
  for (const j of spread(split, stitches.length, 40)) {
    const [mx, my] = middleOf(stitches[j]);
    const reach = threadPx / 2 + 3;
    let close = false;
    for (let q = 0; q < split && !close; q++) {
      const t = stitches[q];
      close = segmentDistance(mx, my, t.fromX, t.fromY, t.x, t.y) * k < reach;
    }
    if (close) continue;
    const p = screen(mx, my);
    const got = shot.pixel(...p);
    assert.ok(near(got, FABRIC, 3),
      `fabric where record ${stitches[j].i} will go, ${n} sewn: got ${got}`);
    fabricChecked++;
  }
  if (n < total * 0.5) assert.ok(fabricChecked >= 3, 'enough stitches after ' + n + ' to check');

  // Fabric away from the design: in the margin left of its box, halfway up.
  const xs = records.map((r) => r.x);
  const ys = records.map((r) => r.y);
  const away = screen(Math.min(0, ...xs) - 25, (Math.min(0, ...ys) + Math.max(0, ...ys)) / 2);
  if (clearOfMarks(away) || !zoomed) {
    assert.ok(near(shot.pixel(...away), FABRIC, 3), `fabric away from the design at ${away}`);
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
