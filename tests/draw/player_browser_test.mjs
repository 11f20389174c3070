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

import { Browser, findChromium } from './chromium_cdp.mjs';
import { fillDesign } from './dst_writer.mjs';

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
    const colours = colourList(fs.readFileSync(path.join(dir, 'KVET.TXT'), 'latin1'));
    const total = records.length;
    const blocks = records.filter((r) => r.kind === 'change').length + 1;
    const firstOfBlock2 = records.findIndex((r) => r.kind === 'change') + 1;
    const cases = [Math.round(total * 0.15), firstOfBlock2, Math.round(total * 0.7), total];

    const browser = await Browser.launch(chromium);
    const silent = [];
    try {
      for (const n of cases) {
        const page = await browser.newPage(WIDTH, HEIGHT);
        await page.open(pathToFileURL(html).href + '#record=' + n);
        await checkAt(page, n, records, colours, total, blocks);
        silent.push(...page.messages);
        await page.close();
      }
      // Keys from a record given in the address.
      const page = await browser.newPage(WIDTH, HEIGHT);
      await page.open(pathToFileURL(html).href + '#record=100');
      const shown = () => page.evaluate('document.getElementById("ro-record").textContent');
      const keys = [['ArrowRight', 101], ['ArrowUp', 201], ['ArrowDown', 101], ['ArrowLeft', 100],
        ['End', total], ['Home', 0]];
      for (const [key, expected] of keys) {
        await page.key(key);
        assert.equal(digits((await shown()).split('/')[0]), expected, 'after ' + key);
      }
      // Next colour change goes to the first record of the next block.
      await page.evaluate('document.getElementById("next-colour").click()');
      assert.equal(digits((await shown()).split('/')[0]), firstOfBlock2, 'next colour change');
      // Space plays, and the record moves on.
      await page.evaluate('document.getElementById("speed").value = "2000"');
      await page.key(' ', 'Space');
      await page.evaluate(`new Promise((resolve) => {
        const until = performance.now() + 10000;
        const wait = () => window.nitovkaPlayer.record() > ${firstOfBlock2} + 10 ||
          performance.now() > until ? resolve() : setTimeout(wait, 20);
        wait();
      })`);
      await page.key(' ', 'Space');
      const played = await page.evaluate('window.nitovkaPlayer.record()');
      assert.ok(played > firstOfBlock2, 'playing moved from ' + firstOfBlock2 + ' to ' + played);
      assert.equal(await page.evaluate('window.nitovkaPlayer.playing()'), false);
      await checkWheelAndDrag(page);
      silent.push(...page.messages);
      await page.close();
      await checkLarge(browser, dir, silent);
    } finally {
      await browser.close();
    }
    assert.deepEqual(silent, [], 'the console stays silent');
    console.log('passed: ' + (cases.length + 2) + ' records checked by screenshot and read-out');
    return 0;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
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

// A design large enough to be drawn in layers on worker threads, zoomed in on the corners of
// its four blocks (each zoom a view drawn anew), then moved back with the slider (from a
// checkpoint).
async function checkLarge(browser, dir, silent) {
  const design = path.join(dir, 'VELKY.DST');
  fs.writeFileSync(design, fillDesign({ blocks: 4, cell: 900, rowStep: 6, columns: 2 }));
  const colours = [[200, 30, 40], [30, 120, 200], [40, 150, 60], [120, 60, 160]];
  const hex = (c) => c.map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  fs.writeFileSync(path.join(dir, 'VELKY.TXT'), colours.map((c) =>
    `R=${String(c[0]).padStart(3, '0')} G=${String(c[1]).padStart(3, '0')} ` +
    `B=${String(c[2]).padStart(3, '0')}  ${hex(c)}\r\n`).join(''));
  const html = path.join(dir, 'velky.html');
  try {
    execFileSync(viewBinary, ['--html', html, design], { stdio: 'pipe' });
  } catch (e) {
    if (e.status !== 3) throw e;  // the written header has no extents: drawn with warnings
  }
  const records = decodeDst(fs.readFileSync(design));
  const total = records.length;
  assert.ok(total > 30000, 'large enough for the workers: ' + total);
  const third = records.findIndex((r) => r.block === 2);
  const page = await browser.newPage(WIDTH, HEIGHT);
  await page.open(pathToFileURL(html).href + '#record=' + (third + 4500));
  await page.evaluate('window.nitovkaPlayer.drawn()');
  for (let i = 0; i < 3; i++) {
    await page.evaluate('document.getElementById("zoom-in").click(); window.nitovkaPlayer.drawn()');
  }
  await checkAt(page, third + 4500, records, colours, total, 4, true);
  await page.evaluate(`(() => { const s = document.getElementById('slider');
    s.value = '${third + 1500}'; s.dispatchEvent(new Event('input')); })()`);
  await checkAt(page, third + 1500, records, colours, total, 4, true);
  silent.push(...page.messages);
  await page.close();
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
  assert.equal(digits(await text('ro-stitches')), sewnStitches, 'stitches before ' + n);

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
