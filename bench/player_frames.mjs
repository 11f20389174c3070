// The player page on a large design in headless Chromium, run by hand:
//   node bench/player_frames.mjs build/nitovka-view [DESIGN.DST]
// Without a design it writes one of about 300,000 records: 16 colour blocks of fill rows in a
// 4 x 4 grid, about 400 x 400 mm. It prints the page's size, the time from opening the page to
// its first picture, the frame times while the whole design plays at 10,000 stitches/s, and
// the time of moving back with the slider, of zooming and of a full redraw.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser, findChromium } from '../tests/draw/chromium_cdp.mjs';

// One record moving (dx, dy), each within -121 .. 121, with the third byte's flags.
function record(dx, dy, flags) {
  const b = [0, 0, 0x03 | flags];
  const bits = [  // [byte, plus, minus] for weights 1, 3, 9, 27, 81
    [[0, 0x01, 0x02], [1, 0x01, 0x02], [0, 0x04, 0x08], [1, 0x04, 0x08], [2, 0x04, 0x08]],
    [[0, 0x80, 0x40], [1, 0x80, 0x40], [0, 0x20, 0x10], [1, 0x20, 0x10], [2, 0x20, 0x10]],
  ];
  [dx, dy].forEach((v, axis) => {
    for (let w = 0; w < 5; w++) {
      let r = ((v % 3) + 3) % 3;
      if (r === 2) r = -1;
      const [byte, plus, minus] = bits[axis][w];
      if (r === 1) b[byte] |= plus;
      if (r === -1) b[byte] |= minus;
      v = (v - r) / 3;
    }
  });
  return b;
}

function largeDesign() {
  const out = [];
  let x = 0;
  let y = 0;
  const moveTo = (tx, ty, flags) => {
    // Jumps go in steps of at most 12.1 mm.
    do {
      const dx = Math.max(-121, Math.min(121, tx - x));
      const dy = Math.max(-121, Math.min(121, ty - y));
      out.push(record(dx, dy, flags));
      x += dx;
      y += dy;
    } while (x !== tx || y !== ty);
  };
  const cell = 920;  // 92 mm, 8 mm apart
  for (let b = 0; b < 16; b++) {
    if (b > 0) out.push(record(0, 0, 0xc0));
    const left = -2000 + (b % 4) * 1000 + 40;
    const bottom = -2000 + Math.floor(b / 4) * 1000 + 40;
    moveTo(left, bottom, 0x80);
    for (let row = 0; row * 3 <= cell; row++) {
      const ty = bottom + row * 3;
      const forward = row % 2 === 0;
      const shift = (row % 3) * 5;  // the stitch ends move along from row to row
      moveTo(x, ty, 0);
      for (let s = 0; s <= cell / 15; s++) {
        const tx = forward ? Math.min(left + cell, left + shift + s * 15)
          : Math.max(left, left + cell - shift - s * 15);
        if (tx !== x) moveTo(tx, ty, 0);
      }
    }
  }
  moveTo(0, 0, 0x80);
  out.push([0, 0, 0xf3]);
  const header = Buffer.alloc(512, 0x20);
  const fields = 'LA:VELKY           \rST:' + String(out.length).padStart(7) + '\rCO: 15\r';
  header.write(fields, 0, 'latin1');
  header[fields.length] = 0x1a;
  return Buffer.concat([header, Buffer.from(out.flat()), Buffer.from([0x1a])]);
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = values.reduce((s, v) => s + v, 0) / values.length;
  return `mean ${mean.toFixed(2)}, median ${at(0.5).toFixed(2)}, 95% ${at(0.95).toFixed(2)}, ` +
    `99% ${at(0.99).toFixed(2)}, max ${sorted[sorted.length - 1].toFixed(2)} ms`;
};

async function main() {
  const [viewBinary, given] = process.argv.slice(2);
  const chromium = findChromium();
  if (!viewBinary || !chromium) {
    console.error('usage: node bench/player_frames.mjs NITOVKA_VIEW [DESIGN.DST] (needs chromium)');
    process.exit(2);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-player-bench-'));
  const design = given || path.join(dir, 'VELKY.DST');
  if (!given) fs.writeFileSync(design, largeDesign());
  const html = path.join(dir, 'player.html');
  try {
    execFileSync(viewBinary, ['--html', html, design], { stdio: 'ignore' });
  } catch (e) {
    if (e.status !== 3) throw e;  // drawn with warnings is fine here
  }
  console.log(`page: ${(fs.statSync(html).size / 1e6).toFixed(2)} MB`);

  const browser = await Browser.launch(chromium);
  try {
    for (const [width, height] of [[1280, 800], [1920, 1080]]) {
      const page = await browser.newPage(width, height);
      await page.open(pathToFileURL(html).href);
      await page.evaluate('window.nitovkaPlayer.drawn()');
      const first = await page.evaluate(
        'performance.getEntriesByName("nitovka-first-picture")[0].startTime');
      const records = await page.evaluate('window.nitovkaPlayer.record()');
      console.log(`${width}x${height}: ${records} records, first picture ${first.toFixed(0)} ms ` +
        'after the page was opened');

      // Moving back with the slider, to 200 places spread over the design.
      const back = await page.evaluate(`(() => {
        const s = document.getElementById('slider');
        const times = [];
        for (let i = 0; i < 200; i++) {
          s.value = String(Math.floor(${records} * ((i * 0.618) % 1)));
          const t = performance.now();
          s.dispatchEvent(new Event('input'));
          times.push(performance.now() - t);
        }
        return times;
      })()`);
      console.log(`  slider moves (200, back and forth): ${stats(back)}`);
      const redraw = await page.evaluate(`(async () => {
        const times = [];
        for (const id of ['end', 'zoom-in', 'zoom-out', 'zoom-fit']) {
          const t = performance.now();
          document.getElementById(id).click();
          await window.nitovkaPlayer.drawn();
          times.push(performance.now() - t);
        }
        return times.map((t) => t.toFixed(0)).join(', ');
      })()`);
      console.log(`  to the end, zoom in, zoom out, fit (a full redraw each): ${redraw} ms`);

      // The whole design at 10,000 stitches/s, each frame's work timed.
      const played = await page.evaluate(`new Promise((resolve) => {
        const raf = window.requestAnimationFrame.bind(window);
        const frames = [];
        window.requestAnimationFrame = (cb) => raf((t) => {
          const s = performance.now();
          cb(t);
          frames.push([t, performance.now() - s, window.nitovkaPlayer.record()]);
        });
        document.getElementById('home').click();
        document.getElementById('speed').value = '10000';
        const start = performance.now();
        document.getElementById('play').click();
        const wait = () => window.nitovkaPlayer.playing() ? setTimeout(wait, 100)
          : resolve({ frames, seconds: (performance.now() - start) / 1000 });
        wait();
      })`);
      const work = played.frames.map((f) => f[1]);
      const gaps = played.frames.slice(1).map((f, i) => f[0] - played.frames[i][0]);
      const steps = played.frames.slice(1).map((f, i) => f[2] - played.frames[i][2]);
      console.log(`  playing at 10,000/s: ${played.seconds.toFixed(1)} s for ${records} records ` +
        `(${(records / played.seconds).toFixed(0)}/s), ${played.frames.length} frames`);
      console.log(`  work per frame: ${stats(work)}`);
      console.log(`  time between frames: ${stats(gaps)}`);
      console.log(`  records per frame: max ${Math.max(...steps)}`);
      if (page.messages.length) console.log('  console: ' + page.messages.join(' | '));
      await page.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
