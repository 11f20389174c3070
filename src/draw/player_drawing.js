// The player's drawing: decoding a design's records, the running counts and times, and the
// drawing of stitches, jumps and marks onto a canvas it is handed. It looks nothing up in a
// document: everything comes in as arguments, the drawing rules in the page's data (`rules`,
// written by the program so that the page draws as its pictures do). Under node it is a module;
// in a browser it defines `NitovkaDrawing` for the page's controls or any other page.
'use strict';

(function (root) {
  const KIND = Object.freeze({ STITCH: 0, JUMP: 1, CHANGE: 2, OTHER: 3, END: 4 });

  const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const BASE64_VALUE = (() => {
    const table = new Int16Array(128).fill(-1);
    for (let i = 0; i < 64; i++) table[BASE64.charCodeAt(i)] = i;
    return table;
  })();

  // Standard base64 with padding to bytes. Throws on any other character or a bad length.
  // The browser's own decoder where it has one (much faster on a large design), else this one.
  function decodeBase64(text) {
    if (text.length % 4 !== 0) throw new Error('base64: length not a multiple of 4');
    let pad = 0;
    if (text.endsWith('==')) pad = 2;
    else if (text.endsWith('=')) pad = 1;
    const size = (text.length / 4) * 3 - pad;
    if (typeof Uint8Array.fromBase64 === 'function') {
      // It passes over spaces, which this decoder refuses: then fewer bytes come out.
      try {
        const fast = Uint8Array.fromBase64(text, { lastChunkHandling: 'strict' });
        if (fast.length === size) return fast;
      } catch (e) {
        // the text goes through the decoder below, which says where it is wrong
      }
    }
    const out = new Uint8Array(size);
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

  // Room for the records of `bytes`, none decoded yet.
  function recordsOf(bytes) {
    const count = Math.floor(bytes.length / 3);
    return { count, kind: new Uint8Array(count), jumpBit: new Uint8Array(count),
      x: new Int32Array(count), y: new Int32Array(count) };
  }

  // Records from their raw bytes: kind, jump bit and the needle position after each (0.1 mm,
  // x right, y up, from the origin). Flags of the third byte: bit 7 alone a jump, bits 7 and 6
  // a colour change, bit 6 alone another kind (drawn as a stitch); (byte & 0xF3) == 0xF3 ends
  // the design and moves nothing. A trailing part record is ignored.
  function decodeRecords(bytes) {
    const records = recordsOf(bytes);
    decodeRange(bytes, records, 0, records.count, 0, 0);
    return records;
  }

  // Records from .. to-1 decoded into `records` (see recordsOf), the needle at (px, py) after
  // record from-1 (kept there too): what a decoding from the start gives them, for a drawing
  // worker that needs no more.
  function decodeRange(bytes, records, from, to, px, py) {
    const { kind, jumpBit, x, y } = records;
    if (from > 0) {
      x[from - 1] = px;
      y[from - 1] = py;
    }
    for (let i = from; i < to; i++) {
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
  }

  function isStitch(kind) {
    return kind === KIND.STITCH || kind === KIND.OTHER;
  }

  // Running counts: element n of each array counts records 0 .. n-1 (n from 0 to count).
  // Stitches: kinds Stitch and Other. Trims: maximal runs of records with the jump bit set, a
  // colour change included and the end record excluded, counted at a run's first record
  // (trimStart lists those records). Colour blocks: a new one starts after each colour change;
  // blockStart[b] is its first record.
  function tally(records) {
    const n = records.count;
    const stitches = new Int32Array(n + 1);
    const jumps = new Int32Array(n + 1);
    const trims = new Int32Array(n + 1);
    const changes = new Int32Array(n + 1);
    const blockStart = [0];
    const blockStitches = [0];
    const trimStart = [];
    let inTravel = false;
    for (let i = 0; i < n; i++) {
      const k = records.kind[i];
      const stitch = isStitch(k);
      const travel = records.jumpBit[i] === 1 && k !== KIND.END;
      stitches[i + 1] = stitches[i] + (stitch ? 1 : 0);
      jumps[i + 1] = jumps[i] + (k === KIND.JUMP ? 1 : 0);
      changes[i + 1] = changes[i] + (k === KIND.CHANGE ? 1 : 0);
      const trim = travel && !inTravel;
      trims[i + 1] = trims[i] + (trim ? 1 : 0);
      if (trim) trimStart.push(i);
      inTravel = travel;
      if (stitch) blockStitches[blockStitches.length - 1]++;
      if (k === KIND.CHANGE) {
        blockStart.push(i + 1);
        blockStitches.push(0);
      }
    }
    return { count: n, stitches, jumps, trims, changes, blockStart, blockStitches, trimStart };
  }

  // The first index of the sorted `list` whose value is above n (list.length when none).
  function firstAbove(list, n) {
    let lo = 0;
    let hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (list[mid] <= n) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // The colour block the needle is in with n records sewn: the one holding record n (the next
  // to sew), the last one when all are sewn.
  function blockAt(counts, n) {
    return Math.max(0, firstAbove(counts.blockStart, n) - 1);
  }

  // The nearest value of the sorted `list` after n (`end` when none), before n (`start`).
  function nextOf(list, n, end) {
    const i = firstAbove(list, n);
    return i < list.length ? list[i] : end;
  }
  function previousOf(list, n, start) {
    const i = firstAbove(list, n - 1) - 1;
    return i >= 0 ? list[i] : start;
  }

  // Where "next colour" and "previous colour" go from n: a block's first record. Where "next
  // trim" and "previous trim" go: the record before a trim's first, so that the trim is next.
  function nextChange(counts, n) {
    return nextOf(counts.blockStart, n, counts.count);
  }
  function previousChange(counts, n) {
    return previousOf(counts.blockStart, n, 0);
  }
  function nextTrim(counts, n) {
    return nextOf(counts.trimStart, n, counts.count);
  }
  function previousTrim(counts, n) {
    return previousOf(counts.trimStart, n, 0);
  }

  // Estimated machine time in minutes: stitches and jumps at `perMinute`, the rules' seconds for
  // each trim and each colour change.
  function sewingMinutes(stitches, jumps, trims, changes, perMinute, rules) {
    const sewing = perMinute > 0 ? (stitches + jumps) / perMinute : 0;
    return sewing + (trims * rules.trimSeconds + changes * rules.changeSeconds) / 60;
  }

  // The figures with n records sewn.
  function countsAt(counts, n, perMinute, rules) {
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
      perMinute, rules);
    return result;
  }

  // What record n-1 (the last one sewn with n records sewn) is, in Czech.
  function recordKindText(records, counts, n) {
    if (n <= 0) return 'začátek';
    const i = Math.min(records.count, n) - 1;
    switch (records.kind[i]) {
      case KIND.STITCH: return 'steh';
      case KIND.OTHER: return 'steh (jiný druh záznamu)';
      case KIND.CHANGE: return 'výměna barvy';
      case KIND.END: return 'konec';
      default: return counts.trims[i + 1] > counts.trims[i] ? 'skok, začátek odstřihu' : 'skok';
    }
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

  // A sewing time: "12,5 min" under an hour, "7 h 33 min" (whole minutes) from an hour on.
  function timeText(minutes) {
    if (!(minutes >= 60)) return czechNumber(Math.max(0, minutes), 1) + ' min';
    const whole = Math.round(minutes);
    return czechNumber(Math.floor(whole / 60), 0) + ' h ' + (whole % 60) + ' min';
  }

  function rgbOf(hex) {
    const v = parseInt(hex.slice(1), 16);
    return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
  }
  const css = (c) => 'rgb(' + c.join(',') + ')';

  // The two tones of a thread: a darker edge under a lighter middle.
  function shadesOf(hex, rules) {
    const rgb = rgbOf(hex);
    const edge = rgb.map((c) => Math.round(c * rules.edgeShade));
    const middle = rgb.map((c) => Math.round(c + (255 - c) * rules.middleLift));
    return { edge: css(edge), middle: css(middle) };
  }

  function isDarkFabric(hex, rules) {
    const [r, g, b] = rgbOf(hex);
    const [wr, wg, wb] = rules.lumaWeights;
    return wr * r + wg * g + wb * b < rules.darkFabricLuma;
  }

  // The jumps' colour on a fabric (null: a transparent one, drawn as on a light fabric).
  function jumpColour(fabricHex, rules) {
    const j = rules.jump;
    const grey = Math.round(255 * (fabricHex && isDarkFabric(fabricHex, rules) ? j.greyOnDark
      : j.greyOnLight));
    return 'rgba(' + grey + ',' + grey + ',' + grey + ',' + j.alpha + ')';
  }

  // The view fitting the design's box and margin into w x h px, centred below `top` px kept
  // free: px per 0.1 mm and the origin's place.
  function fitView(bounds, marginUnits, w, h, top = 0) {
    const free = Math.max(1, h - top);
    const bw = bounds.maxX - bounds.minX + 2 * marginUnits;
    const bh = bounds.maxY - bounds.minY + 2 * marginUnits;
    const k = Math.max(1e-6, Math.min(w / Math.max(bw, 1), free / Math.max(bh, 1)));
    const ox = w / 2 - ((bounds.minX + bounds.maxX) / 2) * k;
    const oy = top + free / 2 + ((bounds.minY + bounds.maxY) / 2) * k;
    return { k, ox, oy };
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

  // Threads narrower than BATCH_BELOW px are stroked up to BATCH stitches at a time: their
  // edges in one path, then their middles in another. At that size a stitch's middle lying over
  // the next one's edge where they meet shows no more than a pixel's shade, and one path of many
  // stitches takes a fraction of the time of a stroke each. Wider threads are stroked a stitch
  // at a time, edge then middle, as the pictures draw them.
  const BATCH_BELOW = 2;
  const BATCH = 48;

  // Strokes the stitches of records from .. to-1 onto `ctx`, each as the edge and then the
  // middle (`middle` of the width `w`), in sewing order; `block` is the colour block of record
  // `from`, tones[b] the tones of block b (null: the block is hidden). Stitches wholly outside
  // the width x height canvas are skipped.
  function strokeStitches(ctx, rec, from, to, block, tones, view, w, middle, width, height) {
    const { k, ox, oy } = view;
    const wm = w * middle;
    const pad = w;
    const right = width + pad;
    const bottom = height + pad;
    const xs = rec.x;
    const ys = rec.y;
    const kinds = rec.kind;
    const most = w < BATCH_BELOW ? BATCH : 1;
    const ends = new Float64Array(4 * most);
    let held = 0;
    let tone = tones[block];
    // One path stroked twice: the edge, then the middle.
    const flush = () => {
      ctx.beginPath();
      for (let j = 0; j < 4 * held; j += 4) {
        ctx.moveTo(ends[j], ends[j + 1]);
        ctx.lineTo(ends[j + 2], ends[j + 3]);
      }
      ctx.strokeStyle = tone.edge;
      ctx.lineWidth = w;
      ctx.stroke();
      ctx.strokeStyle = tone.middle;
      ctx.lineWidth = wm;
      ctx.stroke();
      held = 0;
    };
    let px = from === 0 ? 0 : xs[from - 1];
    let py = from === 0 ? 0 : ys[from - 1];
    ctx.lineCap = 'round';
    for (let i = from; i < to; i++) {
      const kind = kinds[i];
      const nx = xs[i];
      const ny = ys[i];
      if ((kind === 0 || kind === 3) && tone) {  // a stitch or another kind, drawn as a stitch
        const x0 = ox + px * k;
        const y0 = oy - py * k;
        const x1 = ox + nx * k;
        const y1 = oy - ny * k;
        if (!((x0 < -pad && x1 < -pad) || (x0 > right && x1 > right) ||
              (y0 < -pad && y1 < -pad) || (y0 > bottom && y1 > bottom))) {
          const j = 4 * held++;
          ends[j] = x0;
          ends[j + 1] = y0;
          ends[j + 2] = x1;
          ends[j + 3] = y1;
          if (held === most) flush();
        }
      } else if (kind === 2) {  // a colour change
        if (held > 0) flush();
        block = Math.min(tones.length - 1, block + 1);
        tone = tones[block];
      }
      px = nx;
      py = ny;
    }
    if (held > 0) flush();
  }

  // The source text of a drawing worker, given this module's own source text: it takes the
  // records' raw bytes once, then draws lists of pieces, each (from, to, block, and the needle's
  // place x, y before `from`) onto a transparent canvas of its own, sent back as bitmaps with
  // the list's generation and pass. It decodes the records of each piece itself (beside the
  // page, which decodes its own), and no others.
  function workerSource(moduleSource) {
    return moduleSource + '\n' +
      'const D = self.NitovkaDrawing;\n' +
      'let bytes = null;\n' +
      'let rec = null;\n' +
      'let canvas = null;\n' +
      'onmessage = (e) => {\n' +
      '  const m = e.data;\n' +
      '  if (m.recordBytes) {\n' +
      '    bytes = m.recordBytes;\n' +
      '    rec = D.recordsOf(bytes);\n' +
      '    return;\n' +
      '  }\n' +
      '  if (!canvas || canvas.width !== m.width || canvas.height !== m.height) {\n' +
      '    canvas = new OffscreenCanvas(m.width, m.height);\n' +
      '  }\n' +
      '  const ctx = canvas.getContext("2d");\n' +
      '  for (const piece of m.pieces) {\n' +
      '    D.decodeRange(bytes, rec, piece.from, piece.to, piece.x, piece.y);\n' +
      '    D.strokeStitches(ctx, rec, piece.from, piece.to, piece.block, m.tones, m.view,\n' +
      '      m.threadWidth, m.middle, m.width, m.height);\n' +
      '    const bitmap = canvas.transferToImageBitmap();\n' +
      '    postMessage({ generation: m.generation, pass: m.pass, index: piece.index, bitmap },\n' +
      '      [bitmap]);\n' +
      '  }\n' +
      '};\n';
  }

  // The records that move the needle without thread, in order (jumps and moving colour
  // changes), for the dashed lines.
  function travelsOf(records) {
    const travels = [];
    for (let i = 0; i < records.count; i++) {
      const k = records.kind[i];
      if (k !== KIND.JUMP && k !== KIND.CHANGE) continue;
      const fx = i === 0 ? 0 : records.x[i - 1];
      const fy = i === 0 ? 0 : records.y[i - 1];
      if (fx !== records.x[i] || fy !== records.y[i]) travels.push(i);
    }
    return travels;
  }

  // Travels from .. to-1 (indices into `travels`) as dashed lines of `lineWidth` px in `style`.
  function strokeTravels(ctx, records, travels, from, to, view, lineWidth, style, rules) {
    const { k, ox, oy } = view;
    ctx.lineWidth = lineWidth;
    ctx.lineCap = 'butt';
    ctx.setLineDash([lineWidth * rules.jump.dash, lineWidth * rules.jump.gap]);
    ctx.strokeStyle = style;
    ctx.beginPath();
    for (let t = from; t < to; t++) {
      const i = travels[t];
      const fx = i === 0 ? 0 : records.x[i - 1];
      const fy = i === 0 ? 0 : records.y[i - 1];
      ctx.moveTo(ox + fx * k, oy - fy * k);
      ctx.lineTo(ox + records.x[i] * k, oy - records.y[i] * k);
    }
    ctx.stroke();
    ctx.setLineDash([]);
  }

  // Lines with a light outline under a coloured line, so that they show on any thread.
  function outlinedLines(ctx, segments, line, colour) {
    for (let pass = 0; pass < 2; pass++) {
      ctx.lineWidth = pass === 0 ? line * 3 : line;
      ctx.strokeStyle = pass === 0 ? '#ffffff' : colour;
      ctx.beginPath();
      for (const [x0, y0, x1, y1] of segments) {
        ctx.moveTo(x0, y0);
        ctx.lineTo(x1, y1);
      }
      ctx.stroke();
    }
  }

  const NEEDLE_COLOUR = '#d4000b';

  // The origin cross as the pictures draw it (black, its size at the view's scale, no larger
  // than at 10 px/mm), and the needle at (nx, ny) (0.1 mm): a red ring with four arms around a
  // gap that leaves the stitch under it visible. `d` is device px per CSS px.
  function drawMarks(ctx, view, nx, ny, d, rules) {
    const { k, ox, oy } = view;
    ctx.lineCap = 'square';
    const arm = Math.min(rules.cross.armMm * 10 * d, Math.max(rules.cross.armMinPx * d,
      rules.cross.armMm * 10 * k));
    outlinedLines(ctx, [[ox - arm, oy, ox + arm, oy], [ox, oy - arm, ox, oy + arm]],
      Math.min(1.5 * d, Math.max(d, rules.cross.lineMm * 10 * k)), '#000000');
    const cx = ox + nx * k;
    const cy = oy - ny * k;
    const gap = 5 * d;
    const reach = 16 * d;
    ctx.lineCap = 'butt';
    outlinedLines(ctx, [
      [cx - reach, cy, cx - gap, cy], [cx + gap, cy, cx + reach, cy],
      [cx, cy - reach, cx, cy - gap], [cx, cy + gap, cx, cy + reach],
    ], 1.5 * d, NEEDLE_COLOUR);
    for (let pass = 0; pass < 2; pass++) {
      ctx.lineWidth = pass === 0 ? 4 * d : 1.5 * d;
      ctx.strokeStyle = pass === 0 ? '#ffffff' : NEEDLE_COLOUR;
      ctx.beginPath();
      ctx.arc(cx, cy, 10 * d, 0, 2 * Math.PI);
      ctx.stroke();
    }
  }

  // A design from the page's data (its records' bytes when decoded already): its records
  // decoded and counted, the colour and tones of each block (the rules' palette past the given
  // colours), its box and travels.
  function prepare(data, bytes = decodeBase64(data.records)) {
    const records = decodeRecords(bytes);
    const counts = tally(records);
    const blocks = counts.blockStart.length;
    const palette = data.rules.palette;
    const colours = [];
    for (let b = 0; b < blocks; b++) colours.push(data.colours[b] || palette[b % palette.length]);
    return {
      records, counts, blocks, colours,
      tones: colours.map((c) => shadesOf(c, data.rules)),
      bounds: boundsOf(records),
      travels: travelsOf(records),
    };
  }

  // Widths in px at a view: the thread (at least 0.6 px, so that it shows) and the jumps (at
  // least one CSS px, `d` px).
  function threadWidthPx(data, view) {
    return Math.max(0.6, data.threadMm * 10 * view.k);
  }
  function jumpWidthPx(rules, view, d) {
    return Math.max(d, rules.jump.widthMm * 10 * view.k);
  }

  // The whole picture of a prepared design (see prepare) with `upTo` records sewn onto `ctx`,
  // a canvas of width x height px cleared first: the stitches, the jumps when asked (in the
  // grey for `fabric`, a "#rrggbb" or null for none) and the marks, in the view (px per 0.1 mm
  // and the origin's place; fitView gives one). `d` is px per CSS px.
  function paintDesign(ctx, design, data, view, width, height,
    { upTo = design.records.count, jumps = false, fabric = data.fabric, d = 1 } = {}) {
    const rules = data.rules;
    const { records, counts, travels } = design;
    ctx.clearRect(0, 0, width, height);
    strokeStitches(ctx, records, 0, upTo, 0, design.tones, view, threadWidthPx(data, view),
      rules.middleWidth, width, height);
    if (jumps) {
      let shown = 0;
      while (shown < travels.length && travels[shown] < upTo) shown++;
      strokeTravels(ctx, records, travels, 0, shown, view, jumpWidthPx(rules, view, d),
        jumpColour(fabric, rules), rules);
    }
    const n = Math.max(0, Math.min(counts.count, upTo));
    const [nx, ny] = n === 0 ? [0, 0] : [records.x[n - 1], records.y[n - 1]];
    drawMarks(ctx, view, nx, ny, d, rules);
  }

  const api = {
    KIND, decodeBase64, recordsOf, decodeRecords, decodeRange, tally, blockAt, nextChange, previousChange, nextTrim,
    previousTrim, sewingMinutes, countsAt, recordKindText, recordFromHash, czechNumber, timeText,
    shadesOf, isDarkFabric, jumpColour, fitView, boundsOf, strokeStitches, workerSource,
    travelsOf, strokeTravels, drawMarks, prepare, threadWidthPx, jumpWidthPx, paintDesign,
    NEEDLE_COLOUR,
  };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.NitovkaDrawing = Object.freeze(api);
})(typeof globalThis === 'object' ? globalThis : this);
