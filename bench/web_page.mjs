// The browser page (nitovka.html) in headless Chromium beside the native command line, run by
// hand:
//   node bench/web_page.mjs build/web/nitovka.html build/nitovka [RUNS]
// It prints the page's size; the time from choosing the bundled example to its preview drawn;
// the time from changing an option (the stitch type) to the new preview drawn for a 200 x 200
// picture; and for 2048 x 2048 worst cases (many small islands in 8 colours; 16-colour noise)
// the conversion's time in the page's worker and from choosing the file to the preview drawn,
// beside the command line's time for the same picture and options (best of RUNS, default 3).
// Goals: 300 ms for the first two, the page's conversion within 3x the command line's, the
// downloads offered within 2x and the preview drawn within 4x.
// Figures on the development machine (loaded by other work), the islands' 167,853 records:
// command line 32 ms; the worker's conversion 57 -> 21 ms, the downloads offered 89 -> 46 ms
// (1.44x), the preview drawn 264 -> 184 ms (5.75x). With the drawing workers kept from design
// to design (median of three sittings of RUNS 5, the same hour): the preview drawn 200 -> 151
// ms (6.1x -> 4.5x) for the soft shapes, 185 -> 142 ms (4.9x -> 3.7x) for the islands and
// 171 -> 132 ms (5.1x -> 3.8x) for the noise.
// With one player frame kept and handed each new design (median of three sittings of RUNS 5,
// the same hour): the preview drawn 149 -> 120 ms (4.7x -> 3.8x) for the soft shapes, 144 ->
// 105 ms (3.8x -> 2.9x) for the islands and 129 -> 107 ms (4.0x -> 3.2x) for the noise; a
// 200 x 200 picture's stitch type changed to its new preview 75 -> 42 ms.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser, findChromium } from '../tests/draw/chromium_cdp.mjs';

const PALETTE = [[220, 30, 40], [250, 210, 0], [30, 140, 40], [40, 70, 200], [120, 60, 160],
  [240, 130, 20], [20, 160, 170], [90, 50, 20], [200, 90, 150], [10, 10, 10], [150, 150, 150],
  [100, 200, 60], [0, 90, 120], [230, 190, 150], [170, 0, 60], [60, 60, 120]];
const WHITE = [255, 255, 255];

// A 24-bit BMP, bottom row first; `pixel(x, y)` gives [r, g, b] with y = 0 at the top.
function bmpFile(width, height, pixel) {
  const row = Math.ceil(width * 3 / 4) * 4;
  const file = Buffer.alloc(54 + row * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  file.writeUInt32LE(row * height, 34);
  for (let y = 0; y < height; y++) {
    const at = 54 + (height - 1 - y) * row;
    for (let x = 0; x < width; x++) {
      const [r, g, b] = pixel(x, y);
      file[at + 3 * x] = b;
      file[at + 3 * x + 1] = g;
      file[at + 3 * x + 2] = r;
    }
  }
  return file;
}

function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s;
  };
}

// 2 x 2 islands on a grid (rows 65 apart, columns 32), 8 bands of one colour each, within the
// stitch limit: the search for the next island zigzags from row to row.
const islands = (x, y) => {
  const gy = (y - 1) % 65;
  const gx = (x - 1) % 32;
  const inside = x >= 1 && y >= 1 && x - gx + 2 < 2048 && y - gy + 2 < 2048;
  return inside && gy < 2 && gx < 2 ? PALETTE[Math.floor((y - gy) / 256)] : WHITE;
};

function noise(side) {
  const next = random(16);
  const from = (2048 - side) / 2;
  const cells = new Uint8Array(side * side).map(() => next() % 16);
  return (x, y) => (x >= from && x < from + side && y >= from && y < from + side
    ? PALETTE[cells[(y - from) * side + (x - from)]] : WHITE);
}

// Soft shapes of the 16 colours in a square of 2 x `half` pixels in the middle, on white.
function softShapes(half) {
  return (x, y) => {
    if (Math.abs(x - 1024) >= half || Math.abs(y - 1024) >= half) return WHITE;
    const v = Math.floor((Math.sin(x / 37) + Math.cos(y / 53) + Math.sin((x + y) / 71) + 3) / 6 * 16);
    return PALETTE[Math.max(0, Math.min(15, v))];
  };
}

const best = (values) => Math.min(...values);

async function main() {
  const [page, native, runsText] = process.argv.slice(2);
  const chromium = findChromium();
  if (!page || !native || !chromium) {
    console.error('usage: node bench/web_page.mjs NITOVKA_HTML NITOVKA [RUNS] (needs chromium)');
    process.exit(2);
  }
  const runs = Number(runsText || 3);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-web-bench-'));
  const browser = await Browser.launch(chromium);
  const url = pathToFileURL(path.resolve(page)).href;
  console.log(`page: ${fs.statSync(page).size} bytes`);

  const open = async () => {
    const tab = await browser.newPage(1280, 800);
    await tab.open(url);
    const { root } = await tab.send('DOM.getDocument');
    const { nodeId } = await tab.send('DOM.querySelector',
      { nodeId: root.nodeId, selector: '#picture' });
    // Resolves with the milliseconds from choosing `file` to its preview drawn; tab.ready then
    // holds those to its downloads offered (the DST's link set).
    tab.choose = async (file) => {
      const before = await tab.evaluate('window.nitovkaPage.outcomes()');
      await tab.evaluate(`(() => {
        const a = document.getElementById('get-dst');
        const old = a.getAttribute('href');
        window.benchReady = new Promise((resolve) => {
          const watch = new MutationObserver(() => {
            if (a.getAttribute('href') && a.getAttribute('href') !== old) {
              watch.disconnect();
              resolve(performance.now());
            }
          });
          watch.observe(a, { attributes: true });
        });
        window.benchStart = performance.now();
      })()`);
      const start = performance.now();
      await tab.send('DOM.setFileInputFiles', { nodeId, files: [file] });
      await tab.evaluate(`window.nitovkaPage.settled(${before})`);
      const end = performance.now() - start;
      tab.ready = await tab.evaluate('window.benchReady.then((t) => t - window.benchStart)');
      return end;
    };
    tab.change = async (key, value) => {
      const before = await tab.evaluate('window.nitovkaPage.outcomes()');
      const start = performance.now();
      await tab.evaluate(`(() => { const c = document.getElementById('opt-${key}');
        c.value = '${value}'; c.dispatchEvent(new Event('change')); })()`);
      await tab.evaluate(`window.nitovkaPage.settled(${before})`);
      return performance.now() - start;
    };
    return tab;
  };

  // The example, each time in a fresh tab (the worker started as the page opens).
  const example = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../examples/kvet.bmp');
  const firsts = [];
  for (let i = 0; i < runs; i++) {
    const tab = await open();
    firsts.push(await tab.choose(example));
    await tab.close();
  }
  console.log(`example preview after choosing: best ${best(firsts).toFixed(0)} ms ` +
    `(all: ${firsts.map((t) => t.toFixed(0)).join(', ')})`);

  // A change of the stitch type on a 200 x 200 picture: a third of it in blocks of 16 colours.
  const small = path.join(dir, 'MALY.BMP');
  fs.writeFileSync(small, bmpFile(200, 200, (x, y) => {
    const bx = Math.floor(x / 20);
    const by = Math.floor(y / 25);
    return x < 10 || y < 10 || (bx + by) % 3 !== 0 ? WHITE : PALETTE[(bx + by * 3) % 16];
  }));
  const tab = await open();
  await tab.choose(small);
  const refused = await tab.evaluate('document.getElementById("message").textContent');
  if (refused) throw new Error(`the 200 x 200 picture: ${refused}`);
  const changes = [];
  const converting = [];
  for (let i = 0; i < runs * 2; i++) {
    changes.push(await tab.change('stitch', i % 2 ? 0 : 1));
    converting.push(await tab.evaluate('window.nitovkaPage.result().ms'));
  }
  console.log(`200 x 200, stitch type changed to the new preview: best ${best(changes).toFixed(0)}` +
    ` ms (all: ${changes.map((t) => t.toFixed(0)).join(', ')}; converting in the worker: ` +
    `${converting.map((t) => t.toFixed(0)).join(', ')})`);

  // The worst cases beside the command line.
  const cases = [
    ['soft shapes of 16 colours 140 x 140, the defaults (about 164,000 records)', 'TVARY.BMP',
      softShapes(70), [], {}],
    ['islands, crosses, shades, isolated replaced', 'OSTROVY.BMP', islands,
      ['--reduce-shades', '--isolated', 'replace', '--compensation', '2'],
      { reduceShades: 1, isolated: 66, compensation: 2 }],
    ['16-colour noise 220 x 220, V cells, no locks', 'SUM.BMP', noise(220),
      ['--stitch', 'v', '--isolated', 'replace', '--compensation', '2', '--lock', 'none',
        '--trim-after', '2'],
      { stitch: 4, isolated: 66, compensation: 2, lock: 3, trimAfter: 2 }],
  ];
  for (const [name, fileName, pixel, args, answers] of cases) {
    const file = path.join(dir, fileName);
    fs.writeFileSync(file, bmpFile(2048, 2048, pixel));
    const nativeTimes = [];
    for (let i = 0; i < runs; i++) {
      const start = performance.now();
      execFileSync(native, [...args, '-q', '--dst', path.join(dir, 'N.DST'), '--colours',
        path.join(dir, 'N.TXT'), file], { stdio: 'pipe' });
      nativeTimes.push(performance.now() - start);
    }
    const worst = await open();
    await worst.evaluate(`(() => { const a = ${JSON.stringify(answers)};
      for (const [k, v] of Object.entries(a)) document.getElementById('opt-' + k).value = String(v);
      document.getElementById('opt-reduceShades').checked = a.reduceShades === 1; })()`);
    const pageTimes = [];
    const workerTimes = [];
    const readyTimes = [];
    for (let i = 0; i < runs; i++) {
      pageTimes.push(await worst.choose(file));
      readyTimes.push(worst.ready);
      workerTimes.push(await worst.evaluate('window.nitovkaPage.result().ms'));
    }
    const records = Math.floor((await worst.evaluate("window.nitovkaPage.result().dst.length") - 512) / 3);
    const same = Buffer.from(await worst.evaluate('Array.from(window.nitovkaPage.result().dst)'))
      .equals(fs.readFileSync(path.join(dir, 'N.DST')));
    await worst.close();
    const ratio = (t) => `${best(t).toFixed(0)} ms (${(best(t) / best(nativeTimes)).toFixed(2)}x)`;
    console.log(`2048 x 2048 ${name}, ${records} records: command line ` +
      `${best(nativeTimes).toFixed(0)} ms, page's worker ${ratio(workerTimes)}, choice to the ` +
      `downloads ${ratio(readyTimes)}, choice to the preview drawn ${ratio(pageTimes)}; ` +
      `the same DST: ${same}`);
  }
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
