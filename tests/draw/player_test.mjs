// The player page's drawing part: decoding the embedded records, the running counts, the time.
// node --test tests/draw/player_test.mjs
// With NITOVKA_VIEW_BINARY set, the counts are also compared with the program's own summary
// on every scenario design.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const player = createRequire(import.meta.url)(path.join(source, 'src/draw/player_drawing.js'));
const { KIND } = player;
// The time allowances as the program writes them into the page's rules.
const RULES = { trimSeconds: 6, changeSeconds: 15 };

test('base64 decodes what node encodes, at every padding, and refuses other text', () => {
  const bytes = Buffer.from([0, 1, 2, 250, 251, 252, 253, 254, 255, 62, 63, 64, 191]);
  for (let n = 0; n <= bytes.length; n++) {
    const part = bytes.subarray(0, n);
    assert.deepEqual(Buffer.from(player.decodeBase64(part.toString('base64'))), part, 'n=' + n);
  }
  for (const bad of ['AAA', 'AA-A', 'A=AA', 'AAAA====', 'ÿAAA', 'AAAA    AAAA']) {
    assert.throws(() => player.decodeBase64(bad), /base64/, bad);
  }
});

test('each displacement bit and each kind of record', () => {
  // [bytes, dx, dy, kind, jump bit]
  const table = [
    [[0x01, 0, 0x03], 1, 0, KIND.STITCH, 0],
    [[0x02, 0, 0x03], -1, 0, KIND.STITCH, 0],
    [[0x04, 0, 0x03], 9, 0, KIND.STITCH, 0],
    [[0x08, 0, 0x03], -9, 0, KIND.STITCH, 0],
    [[0x10, 0, 0x03], 0, -9, KIND.STITCH, 0],
    [[0x20, 0, 0x03], 0, 9, KIND.STITCH, 0],
    [[0x40, 0, 0x03], 0, -1, KIND.STITCH, 0],
    [[0x80, 0, 0x03], 0, 1, KIND.STITCH, 0],
    [[0, 0x01, 0x03], 3, 0, KIND.STITCH, 0],
    [[0, 0x02, 0x03], -3, 0, KIND.STITCH, 0],
    [[0, 0x04, 0x03], 27, 0, KIND.STITCH, 0],
    [[0, 0x08, 0x03], -27, 0, KIND.STITCH, 0],
    [[0, 0x10, 0x03], 0, -27, KIND.STITCH, 0],
    [[0, 0x20, 0x03], 0, 27, KIND.STITCH, 0],
    [[0, 0x40, 0x03], 0, -3, KIND.STITCH, 0],
    [[0, 0x80, 0x03], 0, 3, KIND.STITCH, 0],
    [[0, 0, 0x07], 81, 0, KIND.STITCH, 0],
    [[0, 0, 0x0b], -81, 0, KIND.STITCH, 0],
    [[0, 0, 0x13], 0, -81, KIND.STITCH, 0],
    [[0, 0, 0x23], 0, 81, KIND.STITCH, 0],
    [[0xff, 0xff, 0x3f], 0, 0, KIND.STITCH, 0],  // every plus with its minus
    [[0x05, 0x05, 0x07], 121, 0, KIND.STITCH, 0],  // the largest step
    [[0x01, 0, 0x83], 1, 0, KIND.JUMP, 1],
    [[0, 0x80, 0xc3], 0, 3, KIND.CHANGE, 1],
    [[0x01, 0, 0x43], 1, 0, KIND.OTHER, 0],
    [[0x01, 0x01, 0xf3], 0, 0, KIND.END, 1],  // the end moves nothing
    [[0x01, 0, 0x00], 1, 0, KIND.STITCH, 0],  // set bits missing: still a stitch
  ];
  for (const [bytes, dx, dy, kind, jump] of table) {
    // After a first stitch to (10, 20), so that positions are seen to add up.
    const r = player.decodeRecords(Uint8Array.from([0x55, 0xa0, 0x03, ...bytes]));
    assert.deepEqual([r.x[0], r.y[0]], [10, 20]);
    const got = [r.x[1] - 10, r.y[1] - 20, r.kind[1], r.jumpBit[1]];
    assert.deepEqual(got, [dx, dy, kind, jump], 'bytes ' + bytes.map((b) => b.toString(16)));
  }
  assert.equal(player.decodeRecords(Uint8Array.from([1, 0, 3, 1, 0])).count, 1, 'part record');
});

// A small design's bytes: s = stitch, j = jump, c = colour change, o = other, e = end.
function designBytes(letters) {
  const bytes = {
    s: [0x01, 0, 0x03], j: [0x04, 0, 0x83], c: [0, 0, 0xc3], o: [0x80, 0, 0x43], e: [0, 0, 0xf3],
  };
  return Uint8Array.from([...letters].flatMap((l) => bytes[l]));
}
const design = (letters) => player.decodeRecords(designBytes(letters));

test('a range of records decoded from the needle\'s place before it, as from the start', () => {
  const bytes = designBytes('ssjjsocjjsscsjess');
  const whole = player.decodeRecords(bytes);
  // [from, to]: the first record, a range from a jump, one over the end record, a single
  // record, the last, none.
  for (const [from, to] of [[0, 5], [2, 9], [12, 17], [6, 7], [16, 17], [9, 9]]) {
    const part = player.recordsOf(bytes);
    const [x, y] = from === 0 ? [0, 0] : [whole.x[from - 1], whole.y[from - 1]];
    player.decodeRange(bytes, part, from, to, x, y);
    for (let i = Math.max(0, from - 1); i < to; i++) {
      const got = [part.x[i], part.y[i]];
      assert.deepEqual(got, [whole.x[i], whole.y[i]], `position ${i} of ${from}..${to}`);
      if (i >= from) {
        assert.deepEqual([part.kind[i], part.jumpBit[i]], [whole.kind[i], whole.jumpBit[i]],
          `kind ${i} of ${from}..${to}`);
      }
    }
  }
});

test('running counts: stitches, jumps, trims, colour changes and blocks before each record', () => {
  // Trims are runs of jump-bit records: "jj", "jcj" (one run with its colour change) and
  // "c" alone count one each; the end record closes no run of its own.
  const r = design('ssjjsocjjsscsje');
  const t = player.tally(r);
  const row = (a) => Array.from(a).join(',');
  //                       n: 0 1 2 3 4 5 6 7 8 9 101112131415
  assert.equal(row(t.stitches), '0,1,2,2,2,3,4,4,4,4,5,6,6,7,7,7');
  assert.equal(row(t.jumps), '0,0,0,1,2,2,2,2,3,4,4,4,4,4,5,5');
  assert.equal(row(t.trims), '0,0,0,1,1,1,1,2,2,2,2,2,3,3,4,4');
  assert.equal(row(t.changes), '0,0,0,0,0,0,0,1,1,1,1,1,2,2,2,2');
  assert.deepEqual(t.blockStart, [0, 7, 12]);
  assert.deepEqual(t.blockStitches, [4, 2, 1]);
  const blockAt = [];
  for (let n = 0; n <= r.count; n++) blockAt.push(player.blockAt(t, n));
  assert.equal(blockAt.join(','), '0,0,0,0,0,0,0,1,1,1,1,1,2,2,2,2');
  // [from, next colour change, previous colour change]
  for (const [n, next, previous] of [[0, 7, 0], [6, 7, 0], [7, 12, 0], [8, 12, 7], [12, 15, 7],
    [15, 15, 12]]) {
    assert.equal(player.nextChange(t, n), next, 'next from ' + n);
    assert.equal(player.previousChange(t, n), previous, 'previous from ' + n);
  }
  // Trims start at records 2, 6, 11 and 13: [from, next trim, previous trim]
  assert.deepEqual(t.trimStart, [2, 6, 11, 13]);
  for (const [n, next, previous] of [[0, 2, 0], [2, 6, 0], [3, 6, 2], [6, 11, 2], [12, 13, 11],
    [13, 15, 11], [15, 15, 13]]) {
    assert.equal(player.nextTrim(t, n), next, 'next trim from ' + n);
    assert.equal(player.previousTrim(t, n), previous, 'previous trim from ' + n);
  }
  const c = player.countsAt(t, 8, 800, RULES);
  assert.deepEqual([c.record, c.stitches, c.jumps, c.trims, c.changes, c.block], [8, 4, 3, 2, 1, 1]);
  assert.equal(player.countsAt(t, 99, 800, RULES).record, 15, 'clamped to the records');
  // What the last record sewn is: [n, text]
  for (const [n, text] of [[0, 'začátek'], [1, 'steh'], [3, 'skok, začátek odstřihu'], [4, 'skok'],
    [6, 'steh (jiný druh záznamu)'], [7, 'výměna barvy'], [15, 'konec']]) {
    assert.equal(player.recordKindText(r, t, n), text, 'record kind at ' + n);
  }
});

test('sewing time: stitches and jumps at the speed, 6 s a trim, 15 s a colour change', () => {
  // [stitches, jumps, trims, changes, per minute, minutes]
  for (const [s, j, tr, ch, speed, minutes] of [
    [800, 0, 0, 0, 800, 1], [600, 200, 0, 0, 800, 1], [0, 0, 10, 0, 800, 1],
    [0, 0, 0, 4, 800, 1], [1000, 0, 5, 2, 500, 2 + 0.5 + 0.5], [10, 0, 0, 0, 0, 0],
  ]) {
    assert.ok(Math.abs(player.sewingMinutes(s, j, tr, ch, speed, RULES) - minutes) < 1e-12,
      [s, j, tr, ch, speed].join(' '));
  }
});

test('times: minutes with a decimal under an hour, hours and whole minutes from an hour on', () => {
  for (const [minutes, text] of [[0, '0,0 min'], [12.54, '12,5 min'], [59.9, '59,9 min'],
    [60, '1 h 0 min'], [453.2, '7 h 33 min'], [119.6, '2 h 0 min'], [6000, '100 h 0 min'],
    [-0.001, '0,0 min']]) {
    assert.equal(player.timeText(minutes), text, String(minutes));
  }
});

test('the record in the address and Czech numbers', () => {
  for (const [hash, expected] of [['#record=5', 5], ['#x=1&record=7', 7], ['#record=7&x=1', 7],
    ['#record=99999', 100], ['#record=0', 0], ['', null], ['#record=', null], ['#record=-3', null],
    ['#records=3', null], ['#xrecord=3', null]]) {
    assert.equal(player.recordFromHash(hash, 100), expected, hash);
  }
  for (const [value, decimals, text] of [[1234567, 0, '1\u00a0234\u00a0567'], [999, 0, '999'],
    [-12.34, 1, '\u221212,3'], [-0.04, 1, '0,0'], [2.5, 1, '2,5'], [1000.25, 2, '1\u00a0000,25']]) {
    assert.equal(player.czechNumber(value, decimals), text, String(value));
  }
});

test('the fitted view holds the box and its margin, centred, y up', () => {
  const v = player.fitView({ minX: -100, minY: -50, maxX: 300, maxY: 150 }, 50, 1000, 400);
  // The box with margins is 500 x 300 units: the height limits, 400 / 300 px a unit.
  assert.ok(Math.abs(v.k - 4 / 3) < 1e-12);
  assert.ok(Math.abs(v.ox - 150 * v.k - (500 - 250 * v.k)) < 1e-9, 'centred across');
  assert.ok(Math.abs(v.oy - 150 * v.k - 50 * v.k) < 1e-9, 'the top margin above maxY');
});

test('the counts agree with the program\'s summary on every scenario design', (t) => {
  const binary = process.env.NITOVKA_VIEW_BINARY;
  if (!binary) {
    t.skip('NITOVKA_VIEW_BINARY not set');
    return;
  }
  const scenarios = path.join(source, 'tests/scenarios');
  let seen = 0;
  for (const name of fs.readdirSync(scenarios)) {
    const expected = path.join(scenarios, name, 'expected');
    if (!fs.existsSync(expected)) continue;
    for (const file of fs.readdirSync(expected).filter((f) => /\.dst$/i.test(f))) {
      const dst = path.join(expected, file);
      const summary = JSON.parse(execFileSync(binary, ['--json', dst], { encoding: 'utf8' }));
      const r = player.decodeRecords(fs.readFileSync(dst).subarray(512));
      // The records end at the end record.
      let count = r.count;
      for (let i = 0; i < r.count; i++) {
        if (r.kind[i] === KIND.END) {
          count = i + 1;
          break;
        }
      }
      const c = player.countsAt(player.tally({ ...r, count }), count, 800, RULES);
      const got = { records: count, stitches: c.stitches, jumps: c.jumps, trims: c.trims,
        colour_changes: c.changes };
      const want = { records: summary.records, stitches: summary.stitches, jumps: summary.jumps,
        trims: summary.trims, colour_changes: summary.colour_changes };
      assert.deepEqual(got, want, dst);
      assert.ok(Math.abs(c.minutes - summary.time_min) < 0.01, dst + ': time');
      const blocks = player.tally({ ...r, count }).blockStitches;
      assert.deepEqual(blocks, summary.colours.map((k) => k.stitches), dst + ': blocks');
      seen++;
    }
  }
  assert.ok(seen >= 10, 'scenario designs found: ' + seen);
});

// A canvas context that records each stroke's colour and width.
function recordingContext() {
  const strokes = [];
  const ctx = {
    strokes, lineWidth: 1, strokeStyle: '', lineCap: 'butt',
    clearRect() { strokes.length = 0; }, beginPath() {}, moveTo() {}, lineTo() {}, arc() {},
    setLineDash() {},
    stroke() { strokes.push([this.strokeStyle, this.lineWidth]); },
  };
  return ctx;
}

test('a whole design painted onto a given canvas from the page\'s data alone', (t) => {
  const binary = process.env.NITOVKA_VIEW_BINARY;
  if (!binary) {
    t.skip('NITOVKA_VIEW_BINARY not set');
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-paint-'));
  try {
    const dst = path.join(source, 'tests/scenarios/example-profi/expected/KVET.DST');
    const html = path.join(dir, 'kvet.html');
    execFileSync(binary, ['--html', html, '--fabric', '#1a1a2e', dst], { stdio: 'pipe' });
    const page = fs.readFileSync(html, 'utf8');
    const json = /<script type="application\/json" id="design">(.*?)<\/script>/s.exec(page)[1];
    const data = JSON.parse(json);
    const design = player.prepare(data);
    const view = player.fitView(design.bounds, 50, 4000, 4000);
    const ctx = recordingContext();
    player.paintDesign(ctx, design, data, view, 4000, 4000, { jumps: true });
    const threadWidth = data.threadMm * 10 * view.k;
    const edges = ctx.strokes.filter(([, w]) => w === threadWidth);
    const middles = ctx.strokes.filter(([, w]) => w === threadWidth * data.rules.middleWidth);
    const stitches = design.counts.stitches[design.records.count];
    assert.equal(edges.length, stitches, 'an edge for each stitch');
    assert.equal(middles.length, stitches, 'a middle for each stitch');
    // The first block's tones, as the program's rules make them.
    assert.equal(edges[0][0], player.shadesOf(design.colours[0], data.rules).edge);
    // Jumps in the light grey of a dark fabric: one stroke of all travels.
    const grey = Math.round(255 * data.rules.jump.greyOnDark);
    assert.ok(ctx.strokes.some(([s]) => s === `rgba(${grey},${grey},${grey},${data.rules.jump.alpha})`));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
