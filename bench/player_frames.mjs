// The player page on a large design in headless Chromium, run by hand:
//   node bench/player_frames.mjs [--first-only] [--runs=N] VIEW [VIEW ...] [DESIGN.DST]
// Without a design it writes one of about 300,000 records: 16 colour blocks of fill rows in a
// 4 x 4 grid, about 400 x 400 mm. It prints the page's size, the time from opening the page to
// its first picture in a fresh browser (N browsers, 5 unless told, each started for it) on a
// desktop (1280 x 800) and a phone (390 x 844, touch) at 1 device px per CSS px, the desktop at
// 2 and the phone at 3, with the time to the first picture at the full device resolution where
// the first came at a lower one; then the frame times while the whole design plays at 10,000
// stitches/s, the time of moving back with the slider, of zooming and of a full redraw, and the
// renderer's memory over 60 zooms (--first-only: the first pictures alone). Given several
// programs (builds before and after a change), their pages' first pictures are measured in
// turn, run by run, in the same sitting, and the rest with the last program's page.
//
// Figures on the development machine (15 cores shared with other work, Debian's Chromium,
// software drawing), the design of 306,421 records, before and after the page's rework:
// first picture in a fresh browser at 1280 x 800, median of 5: 388 ms -> 296 ms (max 335 ms;
// goal under 500 ms); a slider move, median: 7.0 ms -> 2.2 ms; a full redraw (zoom): about
// 220 ms -> 105 ms; renderer memory after 60 zooms: +389 MB -> +23 MB.
// With the first drawing in layers of up to four intervals (the machine shared with other
// work, load average about 9), first picture, median of 5 fresh browsers, before -> after in the
// same runs: 1280 x 800: 292 -> 255 ms; 390 x 844: 256 -> 257 ms (at 3 device px per CSS px:
// 343 -> 350 ms); a slider move, median 2.3 ms. Goal: under 250 ms at both sizes.
// With the workers decoding the records' bytes themselves (the browser's own base64) and two
// equal rounds of layers for every worker, before -> after in the same runs (load average
// about 1 to 3), median of 7 fresh browsers: 1280 x 800: 234 -> 196 ms; 390 x 844: 207 ->
// 182 ms; at 3 device px per CSS px on the phone (5 browsers): 285 -> 288 ms, unchanged.
// With the first picture at 1.5 device px per CSS px or more drawn first at one device px per
// CSS px (then at the full resolution), each worker decoding only its layers' records, a batch
// of thin stitches one path stroked twice, and the first view's layers kept until it is shown
// (its checkpoints made of them then, not copied on the way): before -> after, the two builds
// in turn in one sitting, median of 3 fresh browsers, in two sittings (load average 1.5 -> 4.1
// and 4.1 -> 4.4): 1280 x 800: 201 -> 153 and 192 -> 154 ms; 390 x 844: 190 -> 144 and 174 ->
// 145 ms; 1280 x 800 at 2 device px per CSS px: 322 -> 161 and 327 -> 170 ms (the full
// resolution 310 and 321 ms); 390 x 844 at 3: 293 -> 158 and 270 -> 169 ms (the full resolution
// 244 and 248 ms). Without the lower resolution first (the rest as after), median of 3: 390 x
// 844 at 3: 205 ms, 1280 x 800 at 2: 293 ms. The rest unchanged (one run each): a slider move,
// median 2.3 -> 2.2 ms; zoom in, out, fit at 1280 x 800: 77, 57, 63 -> 66, 70, 55 ms; renderer
// memory over 60 zooms: +29 -> +19 MB (1280 x 800), +17 -> +27 MB (1920 x 1080).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser, findChromium } from '../tests/draw/chromium_cdp.mjs';
import { fillDesign } from '../tests/draw/dst_writer.mjs';

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = values.reduce((s, v) => s + v, 0) / values.length;
  return `mean ${mean.toFixed(2)}, median ${at(0.5).toFixed(2)}, 95% ${at(0.95).toFixed(2)}, ` +
    `99% ${at(0.99).toFixed(2)}, max ${sorted[sorted.length - 1].toFixed(2)} ms`;
};

// The resident memory of the browser's renderer and GPU processes in MB, before and after
// `zooms` zooms in and out, each drawn in full.
async function rendererMemory(page, zooms) {
  const measure = () => page.rendererMegabytes();
  await page.evaluate('window.nitovkaPlayer.drawn()');
  const before = await measure();
  for (let i = 0; i < zooms; i++) {
    await page.evaluate(`document.getElementById('${i % 2 ? 'zoom-out' : 'zoom-in'}').click();
      window.nitovkaPlayer.drawn()`);
  }
  return [before, await measure()];
}

// The time from opening `html` to its first picture in a browser of its own, started for it,
// at width x height CSS px and `scale` device px each; with the first picture at the full
// device resolution (the same one where no lower one came first).
async function firstPicture(chromium, html, [width, height, scale, mobile]) {
  const fresh = await Browser.launch(chromium);
  try {
    const page = await fresh.newPage(width, height);
    await page.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: scale, mobile });
    await page.open(pathToFileURL(html).href);
    await page.evaluate('window.nitovkaPlayer.drawn()');
    return await page.evaluate(`(() => {
      const at = (name) => (performance.getEntriesByName(name)[0] || {}).startTime;
      const first = at('nitovka-first-picture');
      return [first, at('nitovka-sharp-picture') ?? first];
    })()`);
  } finally {
    await fresh.close();
  }
}

async function main() {
  const args = process.argv.slice(2);
  const firstOnly = args.includes('--first-only');
  const runsArg = args.find((a) => a.startsWith('--runs='));
  const runs = runsArg ? Math.max(1, Number(runsArg.slice(7)) || 5) : 5;
  const plain = args.filter((a) => !a.startsWith('--'));
  const given = plain.find((a) => /\.dst$/i.test(a));
  const viewBinaries = plain.filter((a) => a !== given);
  const chromium = findChromium();
  if (viewBinaries.length === 0 || !chromium) {
    console.error('usage: node bench/player_frames.mjs [--first-only] [--runs=N] NITOVKA_VIEW ' +
      '[NITOVKA_VIEW ...] [DESIGN.DST] (needs chromium)');
    process.exit(2);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-player-bench-'));
  const design = given || path.join(dir, 'VELKY.DST');
  if (!given) fs.writeFileSync(design, fillDesign({ blocks: 16, cell: 920, rowStep: 3 }));
  const pages = viewBinaries.map((viewBinary, i) => {
    const html = path.join(dir, `player-${i}.html`);
    try {
      execFileSync(viewBinary, ['--html', html, design], { stdio: 'ignore' });
    } catch (e) {
      if (e.status !== 3) throw e;  // drawn with warnings is fine here
    }
    console.log(`page of ${viewBinary}: ${(fs.statSync(html).size / 1e6).toFixed(2)} MB`);
    return html;
  });
  const html = pages[pages.length - 1];

  // The first picture on a desktop and a phone, at 1 device px per CSS px and at 2 and 3.
  const load = () => os.loadavg().map((l) => l.toFixed(2)).join(', ');
  console.log(`load average before: ${load()}`);
  const sizes = [[1280, 800, 1, false], [390, 844, 1, true], [1280, 800, 2, false],
    [390, 844, 3, true]];
  const times = sizes.map(() => pages.map(() => ({ first: [], sharp: [] })));
  for (let run = 0; run < runs; run++) {
    for (const [s, size] of sizes.entries()) {
      for (const [p, page] of pages.entries()) {
        const [first, sharp] = await firstPicture(chromium, page, size);
        times[s][p].first.push(first);
        times[s][p].sharp.push(sharp);
      }
    }
  }
  for (const [s, [width, height, scale]] of sizes.entries()) {
    for (const [p, viewBinary] of viewBinaries.entries()) {
      const { first, sharp } = times[s][p];
      console.log(`first picture in a fresh browser at ${width}x${height} x${scale}, ${runs} runs` +
        (pages.length > 1 ? ` (${viewBinary})` : '') + `: ${stats(first)}`);
      if (sharp.some((t, i) => t !== first[i])) {
        console.log(`  at the full device resolution: ${stats(sharp)}`);
      }
    }
  }
  console.log(`load average after: ${load()}`);
  if (firstOnly) {
    fs.rmSync(dir, { recursive: true, force: true });
    return;
  }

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
        const thread = document.getElementById('thread').getContext('2d');
        const times = [];
        for (let i = 0; i < 200; i++) {
          s.value = String(Math.floor(${records} * ((i * 0.618) % 1)));
          const t = performance.now();
          s.dispatchEvent(new Event('input'));
          thread.getImageData(0, 0, 1, 1);  // the drawing done, not only queued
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
      const memory = await rendererMemory(page, 60);
      console.log(`  renderer memory: ${memory.map((m) => m.toFixed(0)).join(' -> ')} MB ` +
        '(before, after 60 zooms)');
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
