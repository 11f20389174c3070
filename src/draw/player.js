// The player page's script: sews a design stitch by stitch on a canvas.
//
// The page holds the design as JSON in <script id="design">: the raw 3-byte records in base64,
// the block colours, the header's name, the machine speed and the look of the thread. The pure
// parts (decoding, counting, time) are exported when the file is loaded as a module under node,
// so that they are tested apart from the page; in a browser the file starts the player.
//
// Drawing: the thread canvas keeps what is sewn; moving forward strokes only the new stitches.
// Copies of it (checkpoints) are kept every `interval` records, so that moving back restores the
// nearest checkpoint at or before the target and sews on from there. A change of the view (zoom,
// pan, size) draws the thread anew. Jumps and the marks (origin cross, needle) have canvases of
// their own above the thread, as the picture draws them last.
'use strict';

(function () {
  // ---- Pure parts ----

  const KIND = Object.freeze({ STITCH: 0, JUMP: 1, CHANGE: 2, OTHER: 3, END: 4 });

  const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const BASE64_VALUE = (() => {
    const table = new Int16Array(128).fill(-1);
    for (let i = 0; i < 64; i++) table[BASE64.charCodeAt(i)] = i;
    return table;
  })();

  // Standard base64 with padding to bytes. Throws on any other character or a bad length.
  function decodeBase64(text) {
    if (text.length % 4 !== 0) throw new Error('base64: length not a multiple of 4');
    let pad = 0;
    if (text.endsWith('==')) pad = 2;
    else if (text.endsWith('=')) pad = 1;
    const out = new Uint8Array((text.length / 4) * 3 - pad);
    let o = 0;
    for (let i = 0; i < text.length; i += 4) {
      let v = 0;
      for (let k = 0; k < 4; k++) {
        const c = text.charCodeAt(i + k);
        let d = c < 128 ? BASE64_VALUE[c] : -1;
        if (c === 61 && i + 4 === text.length && k >= 4 - pad) d = 0;  // '=' padding
        if (d < 0) throw new Error('base64: bad character at ' + (i + k));
        v = (v << 6) | d;
      }
      out[o++] = v >> 16;
      if (o < out.length) out[o++] = (v >> 8) & 255;
      if (o < out.length) out[o++] = v & 255;
    }
    return out;
  }

  // Displacements of the bits of a record's first byte: x+1 x-1 x+9 x-9 y-9 y+9 y-1 y+1 (bit 0
  // first). The second byte has the same layout at three times the weight; the third byte's
  // bits 2 to 5 are x+81 x-81 y-81 y+81, the first byte's bits 2 to 5 at nine times the weight.
  const STEP_X = new Int8Array(256);
  const STEP_Y = new Int8Array(256);
  for (let v = 0; v < 256; v++) {
    STEP_X[v] = (v & 1 ? 1 : 0) - (v & 2 ? 1 : 0) + (v & 4 ? 9 : 0) - (v & 8 ? 9 : 0);
    STEP_Y[v] = (v & 128 ? 1 : 0) - (v & 64 ? 1 : 0) + (v & 32 ? 9 : 0) - (v & 16 ? 9 : 0);
  }

  // Records from their raw bytes: kind, jump bit and the needle position after each (0.1 mm,
  // x right, y up, from the origin). Flags of the third byte: bit 7 alone a jump, bits 7 and 6
  // a colour change, bit 6 alone another kind (drawn as a stitch); (byte & 0xF3) == 0xF3 ends
  // the design and moves nothing. A trailing part record is ignored.
  function decodeRecords(bytes) {
    const count = Math.floor(bytes.length / 3);
    const kind = new Uint8Array(count);
    const jumpBit = new Uint8Array(count);
    const x = new Int32Array(count);
    const y = new Int32Array(count);
    let px = 0;
    let py = 0;
    for (let i = 0; i < count; i++) {
      const b0 = bytes[3 * i];
      const b1 = bytes[3 * i + 1];
      const b2 = bytes[3 * i + 2];
      const jump = (b2 & 0x80) !== 0;
      const stop = (b2 & 0x40) !== 0;
      jumpBit[i] = jump ? 1 : 0;
      if ((b2 & 0xf3) === 0xf3) {
        kind[i] = KIND.END;
      } else {
        px += STEP_X[b0] + 3 * STEP_X[b1] + 9 * STEP_X[b2 & 0x3c];
        py += STEP_Y[b0] + 3 * STEP_Y[b1] + 9 * STEP_Y[b2 & 0x3c];
        kind[i] = jump && stop ? KIND.CHANGE : jump ? KIND.JUMP : stop ? KIND.OTHER : KIND.STITCH;
      }
      x[i] = px;
      y[i] = py;
    }
    return { count, kind, jumpBit, x, y };
  }

  function isStitch(kind) {
    return kind === KIND.STITCH || kind === KIND.OTHER;
  }

  // Running counts: element n of each array counts records 0 .. n-1 (n from 0 to count).
  // Stitches: kinds Stitch and Other. Trims: maximal runs of records with the jump bit set, a
  // colour change included and the end record excluded, counted at a run's first record.
  // Colour blocks: a new one starts after each colour change; blockStart[b] is its first record.
  function tally(records) {
    const n = records.count;
    const stitches = new Int32Array(n + 1);
    const jumps = new Int32Array(n + 1);
    const trims = new Int32Array(n + 1);
    const changes = new Int32Array(n + 1);
    const blockStart = [0];
    const blockStitches = [0];
    let inTravel = false;
    for (let i = 0; i < n; i++) {
      const k = records.kind[i];
      const stitch = isStitch(k);
      const travel = records.jumpBit[i] === 1 && k !== KIND.END;
      stitches[i + 1] = stitches[i] + (stitch ? 1 : 0);
      jumps[i + 1] = jumps[i] + (k === KIND.JUMP ? 1 : 0);
      changes[i + 1] = changes[i] + (k === KIND.CHANGE ? 1 : 0);
      trims[i + 1] = trims[i] + (travel && !inTravel ? 1 : 0);
      inTravel = travel;
      if (stitch) blockStitches[blockStitches.length - 1]++;
      if (k === KIND.CHANGE) {
        blockStart.push(i + 1);
        blockStitches.push(0);
      }
    }
    return { count: n, stitches, jumps, trims, changes, blockStart, blockStitches };
  }

  // The colour block the needle is in with n records sewn: the one holding record n (the next
  // to sew), the last one when all are sewn.
  function blockAt(counts, n) {
    const starts = counts.blockStart;
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= n) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  // Where "next colour change" and "previous colour change" go from n: a block's first record.
  function nextChange(counts, n) {
    for (const s of counts.blockStart) if (s > n) return s;
    return counts.count;
  }
  function previousChange(counts, n) {
    let best = 0;
    for (const s of counts.blockStart) if (s < n) best = s;
    return best;
  }

  // Estimated machine time in minutes: stitches and jumps at `perMinute`, 6 s for each trim,
  // 15 s for each colour change.
  const TRIM_SECONDS = 6;
  const CHANGE_SECONDS = 15;
  function sewingMinutes(stitches, jumps, trims, changes, perMinute) {
    const sewing = perMinute > 0 ? (stitches + jumps) / perMinute : 0;
    return sewing + (trims * TRIM_SECONDS + changes * CHANGE_SECONDS) / 60;
  }

  // The figures with n records sewn.
  function countsAt(counts, n, perMinute) {
    const m = Math.max(0, Math.min(counts.count, n));
    const result = {
      record: m,
      stitches: counts.stitches[m],
      jumps: counts.jumps[m],
      trims: counts.trims[m],
      changes: counts.changes[m],
      block: blockAt(counts, m),
    };
    result.minutes = sewingMinutes(result.stitches, result.jumps, result.trims, result.changes,
      perMinute);
    return result;
  }

  // "#record=N" (among other "&"-separated pieces) to N within 0 .. total; null when absent.
  function recordFromHash(hash, total) {
    const match = /(?:^#?|&)record=(\d+)(?:&|$)/.exec(hash || '');
    if (!match) return null;
    return Math.min(total, Number(match[1]));
  }

  // Czech number formatting: a decimal comma, a no-break space between groups of three digits,
  // a true minus sign.
  function czechNumber(value, decimals) {
    const fixed = Math.abs(value).toFixed(decimals);
    const [whole, fraction] = fixed.split('.');
    const grouped = whole.replace(/\B(?=(\d{3})+$)/g, '\u00a0');
    const negative = value < 0 && Number(fixed) !== 0;
    return (negative ? '\u2212' : '') + grouped + (fraction ? ',' + fraction : '');
  }

  // The two tones of a thread, as the picture draws them: a darker edge under a lighter middle
  // 0.55 of the thread's width.
  function shadesOf(hex) {
    const v = parseInt(hex.slice(1), 16);
    const rgb = [(v >> 16) & 255, (v >> 8) & 255, v & 255];
    const edge = rgb.map((c) => Math.round(c * 0.6));
    const middle = rgb.map((c) => Math.round(c + (255 - c) * 0.15));
    const css = (c) => 'rgb(' + c.join(',') + ')';
    return { edge: css(edge), middle: css(middle) };
  }

  // The view fitting the design's box and margin into w x h px, centred: px per 0.1 mm and the
  // origin's place.
  function fitView(bounds, marginUnits, w, h) {
    const bw = bounds.maxX - bounds.minX + 2 * marginUnits;
    const bh = bounds.maxY - bounds.minY + 2 * marginUnits;
    const k = Math.max(1e-6, Math.min(w / Math.max(bw, 1), h / Math.max(bh, 1)));
    const ox = w / 2 - ((bounds.minX + bounds.maxX) / 2) * k;
    const oy = h / 2 + ((bounds.minY + bounds.maxY) / 2) * k;
    return { k, ox, oy };
  }

  // Strokes the stitches of records from .. to-1 onto `ctx`, each as the edge and then the
  // middle (0.55 of the width), in sewing order; `block` is the colour block of record `from`.
  // Stitches wholly outside the width x height canvas are skipped. The function uses nothing but
  // its arguments, as it is also the source of the drawing workers.
  // One straight stroke in one tone and width; a stitch is its edge stroke under its middle.
  function strokeLine(ctx, style, lineWidth, x0, y0, x1, y1) {
    ctx.strokeStyle = style;
    ctx.lineWidth = lineWidth;
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    ctx.lineTo(x1, y1);
    ctx.stroke();
  }

  function strokeStitches(ctx, rec, from, to, block, tones, view, w, width, height) {
    const { k, ox, oy } = view;
    const wm = w * 0.55;
    const pad = w;
    const right = width + pad;
    const bottom = height + pad;
    const xs = rec.x;
    const ys = rec.y;
    const kinds = rec.kind;
    let tone = tones[block];
    let px = from === 0 ? 0 : xs[from - 1];
    let py = from === 0 ? 0 : ys[from - 1];
    ctx.lineCap = 'round';
    for (let i = from; i < to; i++) {
      const kind = kinds[i];
      const nx = xs[i];
      const ny = ys[i];
      if (kind === 0 || kind === 3) {  // a stitch or another kind, drawn as a stitch
        const x0 = ox + px * k;
        const y0 = oy - py * k;
        const x1 = ox + nx * k;
        const y1 = oy - ny * k;
        if (!((x0 < -pad && x1 < -pad) || (x0 > right && x1 > right) ||
              (y0 < -pad && y1 < -pad) || (y0 > bottom && y1 > bottom))) {
          strokeLine(ctx, tone.edge, w, x0, y0, x1, y1);
          strokeLine(ctx, tone.middle, wm, x0, y0, x1, y1);
        }
      } else if (kind === 2) {  // a colour change
        block = Math.min(tones.length - 1, block + 1);
        tone = tones[block];
      }
      px = nx;
      py = ny;
    }
  }

  function boundsOf(records) {
    const b = { minX: 0, minY: 0, maxX: 0, maxY: 0 };
    for (let i = 0; i < records.count; i++) {
      if (records.x[i] < b.minX) b.minX = records.x[i];
      if (records.x[i] > b.maxX) b.maxX = records.x[i];
      if (records.y[i] < b.minY) b.minY = records.y[i];
      if (records.y[i] > b.maxY) b.maxY = records.y[i];
    }
    return b;
  }

  const pure = {
    KIND, decodeBase64, decodeRecords, tally, blockAt, nextChange, previousChange,
    sewingMinutes, countsAt, recordFromHash, czechNumber, shadesOf, fitView, boundsOf,
    strokeStitches,
  };

  if (typeof module === 'object' && module.exports) {
    module.exports = pure;
    return;
  }

  // ---- The page ----

  const doc = document;
  const $ = (id) => doc.getElementById(id);
  const data = JSON.parse($('design').textContent);
  const records = decodeRecords(decodeBase64(data.records));
  const counts = tally(records);
  const total = records.count;
  const bounds = boundsOf(records);
  const blocks = counts.blockStart.length;
  const colours = [];
  for (let b = 0; b < blocks; b++) colours.push(data.colours[b] || data.colours[b % 16] || '#808080');
  const shades = colours.map(shadesOf);
  const MM_CSS_1TO1 = 96 / 25.4;  // CSS px per mm at the screen's nominal 96 dpi

  const stage = $('stage');
  const threadCanvas = $('thread');
  const jumpCanvas = $('jumps');
  const markCanvas = $('marks');
  const thread = threadCanvas.getContext('2d');
  const jumpsCtx = jumpCanvas.getContext('2d');
  const marks = markCanvas.getContext('2d');
  const slider = $('slider');
  const speedInput = $('speed');
  const playButton = $('play');
  const showJumps = $('show-jumps');
  const fabricInput = $('fabric');

  $('title').textContent = data.name || data.file;
  $('file').textContent = data.file;
  slider.max = String(total);
  showJumps.checked = !!data.jumps;
  fabricInput.value = data.fabric;
  stage.style.backgroundColor = data.fabric;

  // The records that move the needle without thread, in order (jumps and moving colour
  // changes), for the dashed lines.
  const travels = [];
  for (let i = 0; i < total; i++) {
    const k = records.kind[i];
    if (k !== KIND.JUMP && k !== KIND.CHANGE) continue;
    const fx = i === 0 ? 0 : records.x[i - 1];
    const fy = i === 0 ? 0 : records.y[i - 1];
    if (fx !== records.x[i] || fy !== records.y[i]) travels.push(i);
  }
  // Count of travels among records 0 .. n-1.
  function travelsBefore(n) {
    let lo = 0;
    let hi = travels.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (travels[mid] < n) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  const state = {
    record: total,
    dpr: 1,
    width: 1,   // canvas size in device px
    height: 1,
    view: { k: 1, ox: 0, oy: 0 },  // device px per 0.1 mm, the origin in device px
    fitted: true,  // the view follows the stage's size until the user zooms or pans
    drawn: 0,      // records whose stitches are on the thread canvas
    jumpsDrawn: 0, // travels on the jump canvas
    checkpoints: new Map(),  // record index -> canvas holding the stitches of records before it
    interval: 4096,
    playing: false,
    generation: 0,
    pending: null,  // the layers of a view being drawn by the workers
    carry: 0,
    lastTime: 0,
  };

  // ---- Drawing ----

  function threadWidth() {
    return Math.max(0.6, data.threadMm * 10 * state.view.k);
  }

  function sewRange(from, to) {
    strokeStitches(thread, records, from, to, blockAt(counts, from), shades, state.view,
      threadWidth(), state.width, state.height);
  }

  function takeCheckpoint(at, from = threadCanvas) {
    const copy = doc.createElement('canvas');
    copy.width = state.width;
    copy.height = state.height;
    copy.getContext('2d').drawImage(from, 0, 0);
    state.checkpoints.set(at, copy);
  }

  // Brings the thread canvas to `target` records sewn, from the nearest checkpoint at or before
  // it when that is closer than what is drawn (or when moving back).
  function sewTo(target) {
    let at = Math.floor(target / state.interval) * state.interval;
    while (at > 0 && !state.checkpoints.has(at)) at -= state.interval;
    if (target < state.drawn || at > state.drawn) {
      thread.clearRect(0, 0, state.width, state.height);
      if (at > 0) thread.drawImage(state.checkpoints.get(at), 0, 0);
      state.drawn = at;
    }
    while (state.drawn < target) {
      const next = Math.min(target, (Math.floor(state.drawn / state.interval) + 1) * state.interval);
      sewRange(state.drawn, next);
      state.drawn = next;
      if (next % state.interval === 0 && !state.checkpoints.has(next)) takeCheckpoint(next);
    }
  }

  function strokeTravels(from, to) {
    const { k, ox, oy } = state.view;
    const lw = Math.max(state.dpr, k);  // 0.1 mm, at least one CSS px
    jumpsCtx.lineWidth = lw;
    jumpsCtx.lineCap = 'butt';
    jumpsCtx.setLineDash([lw * 6, lw * 4]);
    jumpsCtx.strokeStyle = 'rgba(51,51,51,0.85)';
    jumpsCtx.beginPath();
    for (let t = from; t < to; t++) {
      const i = travels[t];
      const fx = i === 0 ? 0 : records.x[i - 1];
      const fy = i === 0 ? 0 : records.y[i - 1];
      jumpsCtx.moveTo(ox + fx * k, oy - fy * k);
      jumpsCtx.lineTo(ox + records.x[i] * k, oy - records.y[i] * k);
    }
    jumpsCtx.stroke();
  }

  function drawTravels(target) {
    if (!showJumps.checked) return;
    const wanted = travelsBefore(target);
    if (wanted < state.jumpsDrawn) {
      jumpsCtx.clearRect(0, 0, state.width, state.height);
      state.jumpsDrawn = 0;
    }
    if (wanted > state.jumpsDrawn) strokeTravels(state.jumpsDrawn, wanted);
    state.jumpsDrawn = wanted;
  }

  // A cross with a light outline under a dark line.
  function outlinedLines(ctx, segments, line) {
    for (let pass = 0; pass < 2; pass++) {
      ctx.lineWidth = pass === 0 ? line * 3 : line;
      ctx.strokeStyle = pass === 0 ? '#ffffff' : '#000000';
      ctx.beginPath();
      for (const [x0, y0, x1, y1] of segments) {
        ctx.moveTo(x0, y0);
        ctx.lineTo(x1, y1);
      }
      ctx.stroke();
    }
  }

  function needlePosition(n) {
    return n === 0 ? [0, 0] : [records.x[n - 1], records.y[n - 1]];
  }

  // The origin cross, and the needle's crosshair: four arms around a gap that leaves the stitch
  // under it visible.
  function drawMarks() {
    const { k, ox, oy } = state.view;
    const d = state.dpr;
    marks.clearRect(0, 0, state.width, state.height);
    marks.lineCap = 'square';
    // As the picture draws it at its scale, and no larger than at the picture's 10 px/mm.
    const arm = Math.min(25 * d, Math.max(6 * d, 25 * k));
    outlinedLines(marks, [[ox - arm, oy, ox + arm, oy], [ox, oy - arm, ox, oy + arm]],
      Math.min(1.5 * d, Math.max(d, 1.5 * k)));
    const [nx, ny] = needlePosition(state.record);
    const cx = ox + nx * k;
    const cy = oy - ny * k;
    const gap = 5 * d;
    const reach = 16 * d;
    marks.lineCap = 'butt';
    outlinedLines(marks, [
      [cx - reach, cy, cx - gap, cy], [cx + gap, cy, cx + reach, cy],
      [cx, cy - reach, cx, cy - gap], [cx, cy + gap, cx, cy + reach],
    ], 1.5 * d);
  }

  // ---- Read-out ----

  const readout = {
    record: $('ro-record'), needle: $('ro-needle'), block: $('ro-block'),
    stitches: $('ro-stitches'), trims: $('ro-trims'), changes: $('ro-changes'), time: $('ro-time'),
  };
  const legendItems = [];
  let currentLegend = -1;

  function showReadout() {
    const c = countsAt(counts, state.record, data.speed);
    const [nx, ny] = needlePosition(state.record);
    readout.record.textContent = czechNumber(c.record, 0) + ' / ' + czechNumber(total, 0);
    readout.needle.textContent =
      'x ' + czechNumber(nx / 10, 1) + ' mm, y ' + czechNumber(ny / 10, 1) + ' mm';
    readout.block.textContent = (c.block + 1) + ' / ' + blocks + ' (' + colours[c.block] + ')';
    readout.stitches.textContent = czechNumber(c.stitches, 0);
    readout.trims.textContent = czechNumber(c.trims, 0);
    readout.changes.textContent = czechNumber(c.changes, 0);
    readout.time.textContent =
      czechNumber(c.minutes, 1) + ' min při ' + czechNumber(data.speed, 0) + ' st./min';
    slider.value = String(state.record);
    slider.setAttribute('aria-valuetext', 'záznam ' + c.record + ' z ' + total);
    if (currentLegend !== c.block) {
      if (legendItems[currentLegend]) legendItems[currentLegend].classList.remove('current');
      if (legendItems[c.block]) legendItems[c.block].classList.add('current');
      currentLegend = c.block;
    }
  }

  // ---- State changes ----

  let firstPicture = false;
  const drawnWaiters = [];
  function render() {
    if (!state.pending) {
      sewTo(state.record);
      drawTravels(state.record);
      drawMarks();
      if (!firstPicture && performance.mark) performance.mark('nitovka-first-picture');
      firstPicture = true;
      for (const resolve of drawnWaiters.splice(0)) resolve();
    }
    showReadout();
  }

  function goTo(n) {
    state.record = Math.max(0, Math.min(total, Math.round(n)));
    render();
  }

  // ---- Drawing workers ----
  // The thread of a new view is drawn in layers of `interval` records on worker threads, each
  // layer on a transparent canvas of its own: laid over each other in order they give the same
  // picture as one pass, and the page keeps the sums as checkpoints. Without workers, for a
  // small design, or when a worker fails, the page draws the thread itself.
  const WORKER_SOURCE = 'const strokeLine = ' + strokeLine.toString() + ';\n' +
    'const strokeStitches = ' + strokeStitches.toString() + ';\n' +
    'let rec = null;\n' +
    'onmessage = (e) => {\n' +
    '  const m = e.data;\n' +
    '  if (m.records) { rec = m.records; return; }\n' +
    '  const canvas = new OffscreenCanvas(m.width, m.height);\n' +
    '  const ctx = canvas.getContext("2d");\n' +
    '  for (const layer of m.layers) {\n' +
    '    strokeStitches(ctx, rec, layer.from, layer.to, layer.block, m.tones, m.view,\n' +
    '      m.threadWidth, m.width, m.height);\n' +
    '    const bitmap = canvas.transferToImageBitmap();\n' +
    '    postMessage({ generation: m.generation, index: layer.index, bitmap }, [bitmap]);\n' +
    '  }\n' +
    '};\n';
  const WORKERS_FROM = 30000;  // records; fewer are drawn at once on the page
  let workers = [];

  function startWorkers() {
    if (total < WORKERS_FROM || typeof Worker !== 'function' ||
        typeof OffscreenCanvas !== 'function') return;
    try {
      const url = URL.createObjectURL(new Blob([WORKER_SOURCE], { type: 'text/javascript' }));
      const n = Math.max(1, Math.min(8, (navigator.hardwareConcurrency || 2) - 1));
      for (let i = 0; i < n; i++) {
        const worker = new Worker(url);
        worker.onmessage = layerArrived;
        worker.onerror = (e) => {
          e.preventDefault();
          workersFailed();
        };
        worker.postMessage({ records: { x: records.x, y: records.y, kind: records.kind } });
        workers.push(worker);
      }
    } catch (e) {
      workersFailed();
    }
  }

  function workersFailed() {
    for (const worker of workers) worker.terminate();
    workers = [];
    if (state.pending) {
      state.pending = null;
      redrawAll();
    }
  }

  // The new view takes the place of the old one: previews undone, canvases cleared.
  function clearView() {
    canvasesMoved(0, 0, 1, 0, 0);
    thread.setTransform(1, 0, 0, 1, 0, 0);
    thread.clearRect(0, 0, state.width, state.height);
    jumpsCtx.clearRect(0, 0, state.width, state.height);
  }

  // Layers are summed in order as they arrive, each sum kept as a checkpoint, while the
  // workers draw the next ones; the old view stays on screen until the last layer is in.
  function layerArrived(e) {
    const m = e.data;
    const p = state.pending;
    if (!p || m.generation !== p.generation) {
      m.bitmap.close();
      return;
    }
    p.layers[m.index] = m.bitmap;
    const count = p.layers.length;
    while (p.next < count && p.layers[p.next]) {
      p.sumCtx.drawImage(p.layers[p.next], 0, 0);
      p.layers[p.next].close();
      p.layers[p.next] = null;
      p.next++;
      if (p.next < count) takeCheckpoint(p.next * state.interval, p.sum);
    }
    if (p.next < count) return;
    state.pending = null;
    clearView();
    thread.drawImage(p.sum, 0, 0);
    state.drawn = total;
    render();
  }

  // Everything drawn again after the view changed.
  function redrawAll() {
    state.generation++;
    state.checkpoints.clear();
    state.drawn = 0;
    state.jumpsDrawn = 0;
    // Checkpoints within about 96 MB, at least every 2,000 records.
    const perCopy = Math.max(1, state.width * state.height * 4);
    const copies = Math.max(1, Math.floor((96 << 20) / perCopy));
    const step = Math.max(2000, Math.ceil(total / copies));
    state.interval = step;
    if (workers.length === 0) {
      state.pending = null;
      clearView();
      render();
      return;
    }
    const count = Math.ceil(total / step);
    const sum = doc.createElement('canvas');
    sum.width = state.width;
    sum.height = state.height;
    state.pending = { generation: state.generation, layers: new Array(count).fill(null),
      next: 0, sum, sumCtx: sum.getContext('2d') };
    // Layer m goes to worker m modulo their number, so that the layers come in about in order.
    workers.forEach((worker, w) => {
      const layers = [];
      for (let m = w; m < count; m += workers.length) {
        layers.push({ index: m, from: m * step, to: Math.min(total, (m + 1) * step),
          block: blockAt(counts, m * step) });
      }
      if (layers.length === 0) return;
      worker.postMessage({ generation: state.generation, layers, tones: shades, view: state.view,
        threadWidth: threadWidth(), width: state.width, height: state.height });
    });
    render();
  }

  function resize() {
    const d = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(stage.clientWidth * d));
    const h = Math.max(1, Math.round(stage.clientHeight * d));
    if (w === state.width && h === state.height && d === state.dpr) return false;
    if (!state.fitted && state.width > 1) {
      // Keep the place under the stage's centre.
      state.view.ox += (w - state.width) / 2;
      state.view.oy += (h - state.height) / 2;
      state.view.k *= d / state.dpr;
    }
    state.dpr = d;
    state.width = w;
    state.height = h;
    for (const c of [threadCanvas, jumpCanvas, markCanvas]) {
      c.width = w;
      c.height = h;
    }
    if (state.fitted) state.view = fitView(bounds, data.marginMm * 10, w, h);
    return true;
  }

  function fit() {
    state.fitted = true;
    state.view = fitView(bounds, data.marginMm * 10, state.width, state.height);
    redrawAll();
  }

  // Zoom by `factor` about the device px (cx, cy).
  function zoomAbout(factor, cx, cy) {
    const v = state.view;
    const k = Math.min(2000, Math.max(0.0005, v.k * factor));
    const f = k / v.k;
    state.view = { k, ox: cx - (cx - v.ox) * f, oy: cy - (cy - v.oy) * f };
    state.fitted = false;
  }

  function zoomCentre(factor) {
    zoomAbout(factor, state.width / 2, state.height / 2);
    redrawAll();
  }

  function oneToOne() {
    const k = (MM_CSS_1TO1 * state.dpr) / 10;
    zoomAbout(k / state.view.k, state.width / 2, state.height / 2);
    redrawAll();
  }

  // ---- Playing ----

  function setPlaying(on) {
    state.playing = on;
    playButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    playButton.textContent = on ? 'Zastavit' : 'Přehrát';
    if (on) {
      if (state.record >= total) goTo(0);
      state.carry = 0;
      state.lastTime = performance.now();
      requestAnimationFrame(frame);
    }
  }

  function speed() {
    const v = Number(speedInput.value);
    return Number.isFinite(v) && v > 0 ? Math.min(100000, v) : 1;
  }

  function frame(time) {
    if (!state.playing) return;
    // A long pause (a hidden tab) does not leap: at most a quarter of a second of sewing.
    const dt = Math.min(250, Math.max(0, time - state.lastTime));
    state.lastTime = time;
    state.carry += (speed() * dt) / 1000;
    const step = Math.floor(state.carry);
    state.carry -= step;
    if (step > 0) goTo(state.record + step);
    if (state.record >= total) {
      setPlaying(false);
      return;
    }
    requestAnimationFrame(frame);
  }

  // ---- Controls ----

  function stepBy(n) {
    setPlaying(false);
    goTo(state.record + n);
  }
  const actions = {
    'home': () => { setPlaying(false); goTo(0); },
    'end': () => { setPlaying(false); goTo(total); },
    'back-1': () => stepBy(-1),
    'fwd-1': () => stepBy(1),
    'back-100': () => stepBy(-100),
    'fwd-100': () => stepBy(100),
    'prev-colour': () => { setPlaying(false); goTo(previousChange(counts, state.record)); },
    'next-colour': () => { setPlaying(false); goTo(nextChange(counts, state.record)); },
    'play': () => setPlaying(!state.playing),
    'zoom-in': () => zoomCentre(1.5),
    'zoom-out': () => zoomCentre(1 / 1.5),
    'zoom-fit': fit,
    'zoom-1': oneToOne,
  };
  for (const [id, action] of Object.entries(actions)) $(id).addEventListener('click', action);

  slider.addEventListener('input', () => {
    setPlaying(false);
    goTo(Number(slider.value));
  });
  showJumps.addEventListener('change', () => {
    jumpCanvas.hidden = !showJumps.checked;
    jumpsCtx.clearRect(0, 0, state.width, state.height);
    state.jumpsDrawn = 0;
    drawTravels(state.record);
  });
  fabricInput.addEventListener('input', () => {
    stage.style.backgroundColor = fabricInput.value;
  });
  $('show-legend').addEventListener('change', (e) => {
    $('legend').hidden = !e.target.checked;
  });

  const keys = {
    ' ': () => setPlaying(!state.playing),
    'ArrowLeft': () => stepBy(-1),
    'ArrowRight': () => stepBy(1),
    'ArrowDown': () => stepBy(-100),
    'ArrowUp': () => stepBy(100),
    'Home': actions.home,
    'End': actions.end,
  };
  doc.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    const t = e.target;
    // Typing a speed keeps its own keys.
    if (t && t.tagName === 'INPUT' && t.type === 'number') return;
    const action = keys[e.key];
    if (!action) return;
    e.preventDefault();
    action();
  });
  // A space released on a focused button would press it as well.
  doc.addEventListener('keyup', (e) => {
    if (e.key === ' ' && e.target && e.target.tagName === 'BUTTON') e.preventDefault();
  });

  // Dragging pans: the canvases move as pictures while dragging, and are drawn anew on release.
  let drag = null;
  function canvasesMoved(dx, dy, scale, cx, cy) {
    const t = drag || scale !== 1
      ? 'translate(' + dx + 'px,' + dy + 'px) ' +
        (scale !== 1 ? 'translate(' + cx + 'px,' + cy + 'px) scale(' + scale + ') translate(' +
          -cx + 'px,' + -cy + 'px)' : '')
      : '';
    for (const c of [threadCanvas, jumpCanvas, markCanvas]) c.style.transform = t;
  }
  stage.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || e.target.tagName === 'BUTTON') return;
    drag = { x: e.clientX, y: e.clientY, dx: 0, dy: 0, id: e.pointerId };
    stage.setPointerCapture(e.pointerId);
    stage.classList.add('dragging');
  });
  stage.addEventListener('pointermove', (e) => {
    if (!drag || e.pointerId !== drag.id) return;
    drag.dx = e.clientX - drag.x;
    drag.dy = e.clientY - drag.y;
    canvasesMoved(drag.dx, drag.dy, 1, 0, 0);
  });
  function endDrag(e) {
    if (!drag || e.pointerId !== drag.id) return;
    const { dx, dy } = drag;
    drag = null;
    stage.classList.remove('dragging');
    if (dx !== 0 || dy !== 0) {
      state.view.ox += dx * state.dpr;
      state.view.oy += dy * state.dpr;
      state.fitted = false;
      redrawAll();
    }
  }
  stage.addEventListener('pointerup', endDrag);
  stage.addEventListener('pointercancel', endDrag);

  // The wheel zooms about the pointer: at once as a picture, then drawn anew when it rests.
  let wheel = null;
  stage.addEventListener('wheel', (e) => {
    e.preventDefault();
    const rect = stage.getBoundingClientRect();
    const cx = e.clientX - rect.left;
    const cy = e.clientY - rect.top;
    if (!wheel) wheel = { factor: 1, cx, cy, timer: 0 };
    wheel.factor *= Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.0015));
    wheel.factor = Math.min(wheel.factor, 2000 / state.view.k);
    canvasesMoved(0, 0, wheel.factor, wheel.cx, wheel.cy);
    clearTimeout(wheel.timer);
    wheel.timer = setTimeout(() => {
      const w = wheel;
      wheel = null;
      zoomAbout(w.factor, w.cx * state.dpr, w.cy * state.dpr);
      redrawAll();
    }, 150);
  }, { passive: false });

  // ---- Legend ----

  const legend = $('legend');
  for (let b = 0; b < blocks; b++) {
    const item = doc.createElement('li');
    const button = doc.createElement('button');
    button.type = 'button';
    const swatch = doc.createElement('span');
    swatch.className = 'swatch';
    swatch.style.backgroundColor = colours[b];
    const label = doc.createElement('span');
    label.textContent = (b + 1) + '.';
    const hex = doc.createElement('span');
    hex.className = 'hex';
    hex.textContent = colours[b];
    const stitches = doc.createElement('span');
    stitches.className = 'count';
    stitches.textContent = czechNumber(counts.blockStitches[b], 0) + ' st.';
    button.append(label, swatch, hex, stitches);
    button.setAttribute('aria-label', 'Barva ' + (b + 1) + ', ' + colours[b] + ', ' +
      counts.blockStitches[b] + ' stehů: přejít na začátek');
    button.addEventListener('click', () => {
      setPlaying(false);
      goTo(counts.blockStart[b]);
    });
    item.append(button);
    legend.append(item);
    legendItems.push(button);
  }

  // ---- Start ----

  const fromHash = recordFromHash(location.hash, total);
  state.record = fromHash === null ? total : fromHash;
  jumpCanvas.hidden = !showJumps.checked;
  resize();
  startWorkers();
  redrawAll();

  window.addEventListener('hashchange', () => {
    const n = recordFromHash(location.hash, total);
    if (n !== null) {
      setPlaying(false);
      goTo(n);
    }
  });
  let resizePending = false;
  window.addEventListener('resize', () => {
    if (resizePending) return;
    resizePending = true;
    requestAnimationFrame(() => {
      resizePending = false;
      if (resize()) redrawAll();
    });
  });

  // For tests and tools: where a needle position (0.1 mm) is in CSS px of the viewport, and the
  // record shown.
  window.nitovkaPlayer = Object.freeze({
    toClient(x, y) {
      const rect = stage.getBoundingClientRect();
      const { k, ox, oy } = state.view;
      return [rect.left + (ox + x * k) / state.dpr, rect.top + (oy - y * k) / state.dpr];
    },
    record: () => state.record,
    // Resolves when the picture of the current view is drawn.
    drawn: () => new Promise((resolve) => {
      if (state.pending) drawnWaiters.push(resolve);
      else resolve();
    }),
    playing: () => state.playing,
  });
})();
