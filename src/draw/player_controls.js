// The player page's controls: sews the design in <script id="design"> stitch by stitch on the
// page's canvases with NitovkaDrawing (player_drawing.js, embedded before this script), and
// keeps the read-out, the legend, the address and the view in step with the record shown.
//
// Drawing: the thread canvas keeps what is sewn; moving forward strokes only the new stitches.
// Copies of it (checkpoints) are kept every `interval` records, so that moving back restores the
// nearest checkpoint at or before the target and sews on from there. A change of the view (zoom,
// pan, size, a block hidden) draws the thread anew, on worker threads for a large design. Jumps
// and the marks (origin cross, needle) have canvases of their own above the thread, as the
// picture draws them last. Canvases are reused from view to view, so that the memory does not
// grow with each zoom.
'use strict';

(function () {
  const D = window.NitovkaDrawing;
  const doc = document;
  const $ = (id) => doc.getElementById(id);
  // Ends the design shown (its listeners, timers and playing) before another takes the page.
  let stopShown = null;

  // Shows the design of `text` (the JSON of <script id="design">); `fromAddress`: at the record
  // the address names, as the page opens.
  function play(text, fromAddress) {
    if (stopShown) stopShown();
    const session = new AbortController();
    const on = (target, type, listener, options = {}) =>
      target.addEventListener(type, listener, { ...options, signal: session.signal });
    const data = JSON.parse(text);
    const rules = data.rules;
    // The workers start first (a thread takes a while to start), and take the records' bytes
    // (a third of the decoded arrays to copy) to decode beside the page.
    const WORKERS_FROM = 30000;  // records; fewer are drawn at once on the page
    let workers = [];
    let lease = null;  // workers lent by the page around the frame
    startWorkers(data.records.length / 4);
    const recordBytes = D.decodeBase64(data.records);
    for (const worker of workers) worker.postMessage({ recordBytes });
    const design = D.prepare(data, recordBytes);
    const { records, counts, blocks, colours, bounds, travels } = design;
    const total = records.count;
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
    const zoomBar = $('zoom-bar');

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
      generation: lease ? lease.generation : 0,
      pending: null,  // the layers of a view being drawn by the workers
      carry: 0,
      lastTime: 0,
      fabric: data.transparent ? null : data.fabric,  // null: no fabric (transparent)
      tones: design.tones.slice(),  // null for a hidden block
    };

    // ---- The page's fixed texts ----

    // Long names are cut to two lines by the style; the whole name is in the tooltip.
    $('title').textContent = $('title').title = data.name || data.file;
    $('file').textContent = $('file').title = data.file;
    $('file').hidden = !data.name;  // the heading names the file already
    slider.max = String(total);
    showJumps.checked = !!data.jumps;
    fabricInput.value = data.fabric;
    $('fact-size').textContent = D.czechNumber(data.widthMm, 1) + ' \u00d7 ' +
      D.czechNumber(data.heightMm, 1) + ' mm';
    const fits = data.hoops.filter((h) => h.fits).map((h) => h.label);
    const misses = data.hoops.filter((h) => !h.fits).map((h) => h.label);
    $('fact-hoops').textContent = (fits.length ? fits.join(', ') : 'žádný') +
      (misses.length ? '; nevejde se do ' + misses.join(', ') : '');
    const threadTotal = data.threadM.reduce((s, m) => s + m, 0);
    $('fact-thread').textContent = D.czechNumber(threadTotal, 2) + ' m';
    const notices = $('notices');
    notices.replaceChildren();
    for (const [kind, texts] of [['varování', data.warnings], ['poznámka', data.notes]]) {
      for (const text of texts) {
        const item = doc.createElement('li');
        item.className = kind === 'varování' ? 'warning' : 'note';
        item.textContent = kind + ': ' + text;
        notices.append(item);
      }
    }
    notices.hidden = notices.children.length === 0;

    function showFabric() {
      stage.classList.toggle('see-through', state.fabric === null);
      stage.style.backgroundColor = state.fabric === null ? '' : state.fabric;
      $('fabric-note').hidden = state.fabric !== null;
    }
    showFabric();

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

    // ---- Drawing ----

    function threadWidth() {
      return D.threadWidthPx(data, state.view);
    }

    function sewRange(from, to) {
      D.strokeStitches(thread, records, from, to, D.blockAt(counts, from), state.tones, state.view,
        threadWidth(), rules.middleWidth, state.width, state.height);
    }

    // Canvases of the view's size, kept for the next view instead of left to the collector.
    const spare = [];
    function canvasOfView() {
      const c = spare.pop() || doc.createElement('canvas');
      if (c.width !== state.width || c.height !== state.height) {
        c.width = state.width;
        c.height = state.height;
      } else {
        c.getContext('2d').clearRect(0, 0, c.width, c.height);
      }
      return c;
    }
    function dropCheckpoints() {
      for (const c of state.checkpoints.values()) spare.push(c);
      state.checkpoints.clear();
    }

    function takeCheckpoint(at, from = threadCanvas) {
      let copy = state.checkpoints.get(at);
      if (copy) copy.getContext('2d').clearRect(0, 0, copy.width, copy.height);
      else copy = canvasOfView();
      copy.getContext('2d').drawImage(from, 0, 0);
      state.checkpoints.set(at, copy);
    }

    // Brings the thread canvas to `target` records sewn, from the nearest checkpoint at or before
    // it when that is closer than what is drawn (or when moving back).
    function sewTo(target) {
      settleKept();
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

    function jumpLine() {
      return D.jumpWidthPx(rules, state.view, state.dpr);
    }

    function clearJumps() {
      jumpsCtx.clearRect(0, 0, state.width, state.height);
      state.jumpsDrawn = 0;
    }

    function drawTravels(target) {
      if (!showJumps.checked) return;
      const wanted = travelsBefore(target);
      if (wanted < state.jumpsDrawn) {
        clearJumps();
      }
      if (wanted > state.jumpsDrawn) {
        D.strokeTravels(jumpsCtx, records, travels, state.jumpsDrawn, wanted, state.view, jumpLine(),
          D.jumpColour(state.fabric, rules), rules);
      }
      state.jumpsDrawn = wanted;
    }

    function needlePosition(n) {
      return n === 0 ? [0, 0] : [records.x[n - 1], records.y[n - 1]];
    }

    function drawMarks() {
      const [nx, ny] = needlePosition(state.record);
      marks.clearRect(0, 0, state.width, state.height);
      D.drawMarks(marks, state.view, nx, ny, state.dpr, rules);
    }

    // ---- Read-out ----

    const readout = {
      record: $('ro-record'), kind: $('ro-kind'), needle: $('ro-needle'), block: $('ro-block'),
      stitches: $('ro-stitches'), trims: $('ro-trims'), changes: $('ro-changes'),
      time: $('ro-time'), left: $('ro-left'), done: $('ro-done'),
    };
    const all = D.countsAt(counts, total, data.speed, rules);
    const legendItems = [];
    let currentLegend = -1;

    // Block b's thread as the page names it ("5 Red"), or '' where none is named.
    function threadLabel(b) {
      const t = data.threads && data.threads[b];
      return t ? [t.code, t.name].filter((part) => part).join(' ') : '';
    }

    function showReadout() {
      const c = D.countsAt(counts, state.record, data.speed, rules);
      const [nx, ny] = needlePosition(state.record);
      const of = (a, b) => D.czechNumber(a, 0) + ' / ' + D.czechNumber(b, 0);
      readout.record.textContent = of(c.record, total);
      readout.kind.textContent = D.recordKindText(records, counts, state.record);
      readout.needle.textContent =
        'x ' + D.czechNumber(nx / 10, 1) + ' mm, y ' + D.czechNumber(ny / 10, 1) + ' mm';
      const spool = threadLabel(c.block);
      readout.block.textContent = (c.block + 1) + ' / ' + blocks + ' (' + colours[c.block] +
        (spool ? ', cívka ' + spool : '') + ')';
      readout.stitches.textContent = of(c.stitches, all.stitches);
      readout.trims.textContent = of(c.trims, all.trims);
      readout.changes.textContent = of(c.changes, all.changes);
      readout.time.textContent = D.timeText(c.minutes) + ' / ' + D.timeText(all.minutes) + ' při ' +
        D.czechNumber(data.speed, 0) + ' st./min';
      readout.left.textContent = D.timeText(all.minutes - c.minutes);
      readout.done.textContent = D.czechNumber(total ? (100 * c.record) / total : 100, 1) + ' %';
      slider.value = String(state.record);
      slider.setAttribute('aria-valuetext', 'záznam ' + c.record + ' z ' + total);
      if (currentLegend !== c.block) {
        if (legendItems[currentLegend]) legendItems[currentLegend].classList.remove('current');
        const item = legendItems[c.block];
        if (item) {
          item.classList.add('current');
          // Within the legend's own scrolling, so that the page itself does not move.
          const top = item.parentElement.offsetTop;
          const bottom = top + item.parentElement.offsetHeight;
          if (top < legend.scrollTop || bottom > legend.scrollTop + legend.clientHeight) {
            legend.scrollTop = Math.max(0, top - legend.clientHeight / 3);
          }
        }
        currentLegend = c.block;
      }
      followAddress();
    }

    // The address follows the record, replacing the history entry, at most every 300 ms.
    let addressTimer = 0;
    function followAddress() {
      if (addressTimer) return;
      addressTimer = setTimeout(() => {
        addressTimer = 0;
        const hash = '#record=' + state.record;
        if (location.hash !== hash) {
          try {
            history.replaceState(history.state, '', hash);
          } catch (e) {
            // an address that cannot be replaced (a sandboxed frame) keeps its own
          }
        }
      }, 300);
    }

    // Said to screen readers after a step (not while playing).
    let announceTimer = 0;
    function announce() {
      clearTimeout(announceTimer);
      announceTimer = setTimeout(() => {
        const c = D.countsAt(counts, state.record, data.speed, rules);
        $('announce').textContent = 'Záznam ' + c.record + ' z ' + total + ', ' +
          D.recordKindText(records, counts, state.record) + ', barva ' + (c.block + 1) + ' z ' +
          blocks + '.';
      }, 150);
    }

    // ---- State changes ----

    let firstPicture = false;
    const drawnWaiters = [];
    // Gestures whose picture is only a preview until they end (the wheel resting, a pinch).
    let previews = 0;

    function settled() {
      return !state.pending && previews === 0;
    }
    function resolveWaiters() {
      if (settled()) for (const resolve of drawnWaiters.splice(0)) resolve();
    }

    // The first whole picture of the design on screen (at first sight, perhaps one of the
    // lower resolution), and the first at the full device resolution.
    let sharpPicture = false;
    function pictureShown(sharp) {
      const at = { startTime: performance.now() };
      if (!firstPicture && performance.mark) performance.mark('nitovka-first-picture', at);
      firstPicture = true;
      if (sharp && !sharpPicture && performance.mark) performance.mark('nitovka-sharp-picture', at);
      sharpPicture = sharpPicture || sharp;
    }

    // The picture of the record shown. While the workers draw a new view, the old one stays
    // until the new one reaches the record within one interval: from then on the page sews the
    // rest itself. Before that, a first sight drawn at a lower resolution stands in for it when
    // it is ready and of the record shown.
    function render() {
      const p = state.pending;
      if (p && !p.shown && state.record <= (p.next + 1) * p.step) {
        p.shown = true;
        keptToCheckpoints(p);
        clearView();
        state.drawn = 0;
      }
      if (!p || p.shown) {
        sewTo(p ? Math.min(state.record, (p.next + 1) * p.step) : state.record);
        drawTravels(state.record);
        drawMarks();
        if (!p) pictureShown(true);
      } else if (p.rough && !p.rough.shown && p.rough.next === p.rough.count &&
                 state.record === p.rough.upTo) {
        p.rough.shown = true;
        clearView();
        const r = p.rough;
        thread.drawImage(r.canvas, 0, 0, r.canvas.width, r.canvas.height,
          0, 0, r.canvas.width / r.scale, r.canvas.height / r.scale);
        drawTravels(state.record);
        drawMarks();
        pictureShown(false);
      }
      showReadout();
      resolveWaiters();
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
    function startWorkers(records) {
      if (records < WORKERS_FROM || typeof Worker !== 'function' ||
          typeof OffscreenCanvas !== 'function') return;
      try {
        const source = D.workerSource($('drawing-script').textContent);
        const n = Math.max(1, Math.min(8, (navigator.hardwareConcurrency || 2) - 1));
        const lent = lentWorkers(source, n);
        if (lent) {
          workers = lent.workers;
          lease = lent;
        } else {
          const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
          for (let i = 0; i < n; i++) workers.push(new Worker(url));
        }
        for (const worker of workers) {
          worker.onmessage = layerArrived;
          worker.onerror = (e) => {
            e.preventDefault();
            workersFailed();
          };
        }
      } catch (e) {
        dropWorkers();
      }
    }

    // A page that shows the player in a frame of its own origin may keep drawing workers from
    // design to design (window.nitovkaDrawingWorkers), so that a new design does not wait for new
    // threads to start. Its lease gives the workers and a first generation above any the
    // workers drew for an earlier frame, whose late layers are then ignored.
    function lentWorkers(source, n) {
      let lend = null;
      try {
        lend = window.frameElement && window.parent.nitovkaDrawingWorkers;
      } catch (e) {
        return null;
      }
      return typeof lend === 'function' ? lend(source, n) : null;
    }

    function dropWorkers() {
      if (lease) lease.drop();
      else for (const worker of workers) worker.terminate();
      lease = null;
      workers = [];
    }

    function workersFailed() {
      dropWorkers();
      if (state.pending) {
        dropKept();
        state.pending = null;
        redrawAll();
      }
    }

    // The new view takes the place of the old one: previews undone, canvases cleared.
    function clearView() {
      canvasesMoved(0, 0, 1, 0, 0);
      thread.setTransform(1, 0, 0, 1, 0, 0);
      thread.clearRect(0, 0, state.width, state.height);
      clearJumps();
    }

    // Layers are summed in order as they arrive, each sum kept as a checkpoint, while the
    // workers draw the next ones.
    let sumCanvas = null;
    function layerArrived(e) {
      const m = e.data;
      const p = state.pending;
      if (!p || m.generation !== p.generation || (m.pass === 'rough' && !p.rough)) {
        m.bitmap.close();
        return;
      }
      if (m.pass === 'rough') {
        roughLayerArrived(p, m);
        return;
      }
      p.layers[m.index] = m.bitmap;
      const count = p.layers.length;
      const before = p.next;
      while (p.next < count && p.layers[p.next]) {
        p.sumCtx.drawImage(p.layers[p.next], 0, 0);
        const keep = p.keep && !p.shown;
        if (keep) p.kept.push(p.layers[p.next]);
        else p.layers[p.next].close();
        p.layers[p.next] = null;
        p.next++;
        if (p.next < count && !keep) takeCheckpoint(p.next * p.step, sumCanvas);
      }
      if (p.next === before) return;
      if (p.next < count) {
        // The new view takes over once its layers reach the record shown.
        if (p.shown || state.record <= (p.next + 1) * p.step) render();
        return;
      }
      state.pending = null;
      if (!p.shown) {
        clearView();
        thread.drawImage(sumCanvas, 0, 0);
        state.drawn = total;
      }
      render();
      if (p.kept.length) {
        // The checkpoints once the picture is on screen, unless the page sews before.
        unsettled = p;
        requestAnimationFrame(() => setTimeout(settleKept, 0));
      }
    }

    // Until the page's first full picture is on screen, the layers are kept instead of copying
    // each sum as a checkpoint on the way (a copy of the whole canvas each, which the picture
    // would wait for); the checkpoints are made of them when the view is shown, or when the
    // page sews first. The same sums: each checkpoint the one before with the next layer over
    // it. Later views copy the sums on the way: layers and checkpoints both held at each of
    // many redraws would raise the renderer's memory.
    let unsettled = null;  // a view drawn whose kept layers are not checkpoints yet
    function keptToCheckpoints(p) {
      let before = null;
      p.kept.forEach((layer, i) => {
        if (i + 1 < p.layers.length) {
          const at = (i + 1) * p.step;
          const copy = state.checkpoints.get(at) || canvasOfView();
          const ctx = copy.getContext('2d');
          ctx.clearRect(0, 0, copy.width, copy.height);
          if (before) ctx.drawImage(before, 0, 0);
          ctx.drawImage(layer, 0, 0);
          state.checkpoints.set(at, copy);
          before = copy;
        }
        layer.close();
      });
      p.kept = [];
    }
    function settleKept() {
      if (unsettled) keptToCheckpoints(unsettled);
      unsettled = null;
    }
    // The kept layers of a view given up.
    function dropKept() {
      for (const p of [state.pending, unsettled]) {
        if (!p) continue;
        for (const layer of p.kept) layer.close();
        p.kept = [];
      }
      unsettled = null;
    }

    // The first sight's layers, summed in order; shown when all are in, unless the full view is
    // on screen by then.
    function roughLayerArrived(p, m) {
      const r = p.rough;
      r.layers[m.index] = m.bitmap;
      while (r.next < r.count && r.layers[r.next]) {
        r.ctx.drawImage(r.layers[r.next], 0, 0);
        r.layers[r.next].close();
        r.layers[r.next] = null;
        r.next++;
      }
      if (r.next === r.count && !p.shown) render();
    }

    // Layer `index` of a worker's list: records from .. to-1, the colour block and the needle's
    // place where they start.
    function pieceOf(index, from, to) {
      const [x, y] = needlePosition(from);
      return { index, from, to, block: D.blockAt(counts, from), x, y };
    }

    // From this many device px per CSS px on, the page's first picture of a large design comes
    // first at one device px per CSS px (a ninth of the pixels at three), drawn by the workers
    // before the full view and shown stretched until the full view takes its place.
    const ROUGH_FROM_DPR = 1.5;
    let roughCanvas = null;

    // The first sight's pass: one layer of the records sewn per worker, at 1/dpr of the view's
    // scale. Null where the page's first picture is not to wait for it.
    function roughPass() {
      const n = workers.length;
      if (firstPicture || state.dpr < ROUGH_FROM_DPR || n === 0 || state.record === 0) return null;
      const scale = 1 / state.dpr;
      if (!roughCanvas) roughCanvas = doc.createElement('canvas');
      roughCanvas.width = Math.max(1, Math.ceil(state.width * scale));
      roughCanvas.height = Math.max(1, Math.ceil(state.height * scale));
      const ctx = roughCanvas.getContext('2d');
      const upTo = state.record;
      const each = Math.ceil(upTo / n);
      const count = Math.ceil(upTo / each);
      const v = state.view;
      const view = { k: v.k * scale, ox: v.ox * scale, oy: v.oy * scale };
      const message = (w) => ({ generation: state.generation, pass: 'rough',
        pieces: [pieceOf(w, w * each, Math.min(upTo, (w + 1) * each))],
        tones: state.tones, view, threadWidth: D.threadWidthPx(data, view),
        middle: rules.middleWidth, width: roughCanvas.width, height: roughCanvas.height });
      return { scale, canvas: roughCanvas, ctx, upTo, count, next: 0, shown: false,
        layers: new Array(count).fill(null), message };
    }

    // Everything drawn again after the view changed.
    const LAYER_ROUNDS = 2;
    function redrawAll() {
      state.generation++;
      dropKept();
      dropCheckpoints();
      state.drawn = 0;
      // Checkpoints within about 96 MB, at least every 2,000 records.
      const perCopy = Math.max(1, state.width * state.height * 4);
      const copies = Math.max(1, Math.floor((96 << 20) / perCopy));
      const step = Math.max(2000, Math.ceil(total / copies));
      state.interval = step;
      // No more spare canvases than checkpoints can take.
      spare.length = Math.min(spare.length, copies);
      if (workers.length === 0) {
        state.pending = null;
        clearView();
        render();
        return;
      }
      // Two layers for each worker: fewer, larger layers bring the first picture sooner (each is a
      // canvas sent, summed and copied on this thread), and a second round lets this thread sum
      // the first while the workers draw on. Each layer is a whole number of intervals (the
      // interval stretched a little to make it so), and no worker draws one layer more while the
      // others wait. The sums at their ends are the checkpoints; the page's sewing adds those
      // between.
      const intervals = Math.ceil(total / step);
      const layers = workers.length * LAYER_ROUNDS;
      const perLayer = Math.max(1, Math.floor(intervals / layers));
      state.interval = Math.max(step, Math.ceil(total / (layers * perLayer)));
      const layerStep = state.interval * perLayer;
      const count = Math.ceil(total / layerStep);
      if (!sumCanvas) sumCanvas = doc.createElement('canvas');
      if (sumCanvas.width !== state.width || sumCanvas.height !== state.height) {
        sumCanvas.width = state.width;
        sumCanvas.height = state.height;
      }
      const sumCtx = sumCanvas.getContext('2d');
      sumCtx.clearRect(0, 0, state.width, state.height);
      const rough = roughPass();
      state.pending = { generation: state.generation, layers: new Array(count).fill(null),
        next: 0, sumCtx, shown: false, step: layerStep, rough, keep: !sharpPicture, kept: [] };
      // Layer m goes to worker m modulo their number, so that the layers come in about in order;
      // a worker draws its part of the first sight before them.
      workers.forEach((worker, w) => {
        if (rough && w < rough.count) worker.postMessage(rough.message(w));
        const pieces = [];
        for (let m = w; m < count; m += workers.length) {
          pieces.push(pieceOf(m, m * layerStep, Math.min(total, (m + 1) * layerStep)));
        }
        if (pieces.length === 0) return;
        worker.postMessage({ generation: state.generation, pass: 'full', pieces,
          tones: state.tones, view: state.view, threadWidth: threadWidth(),
          middle: rules.middleWidth, width: state.width, height: state.height });
      });
      render();
    }

    // The room the zoom buttons take at the stage's top, in device px, kept free by the fitted
    // view so that they cover nothing of the design.
    function zoomBarRoom() {
      return Math.round((zoomBar.offsetTop * 2 + zoomBar.offsetHeight) * state.dpr);
    }

    function fittedView() {
      return D.fitView(bounds, data.marginMm * 10, state.width, state.height, zoomBarRoom());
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
      // A canvas already of the size keeps its picture (the design before, on screen until the
      // new view takes its place).
      for (const c of [threadCanvas, jumpCanvas, markCanvas]) {
        if (c.width === w && c.height === h) continue;
        c.width = w;
        c.height = h;
      }
      if (state.fitted) state.view = fittedView();
      return true;
    }

    function fit() {
      state.fitted = true;
      state.view = fittedView();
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

    // Moves the view by (dx, dy) device px.
    function pan(dx, dy) {
      state.view = { k: state.view.k, ox: state.view.ox + dx, oy: state.view.oy + dy };
      state.fitted = false;
      redrawAll();
    }

    // ---- Playing ----

    function setPlaying(on) {
      if (state.playing && !on) announce();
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

    function moveTo(n) {
      setPlaying(false);
      goTo(n);
      announce();
    }
    const stepBy = (n) => moveTo(state.record + n);
    const tenth = () => Math.max(1, Math.round(total / 10));
    const actions = {
      'home': () => moveTo(0),
      'end': () => moveTo(total),
      'back-1': () => stepBy(-1),
      'fwd-1': () => stepBy(1),
      'back-100': () => stepBy(-100),
      'fwd-100': () => stepBy(100),
      'back-1000': () => stepBy(-1000),
      'fwd-1000': () => stepBy(1000),
      'back-tenth': () => stepBy(-tenth()),
      'fwd-tenth': () => stepBy(tenth()),
      'prev-colour': () => moveTo(D.previousChange(counts, state.record)),
      'next-colour': () => moveTo(D.nextChange(counts, state.record)),
      'prev-trim': () => moveTo(D.previousTrim(counts, state.record)),
      'next-trim': () => moveTo(D.nextTrim(counts, state.record)),
      'play': () => setPlaying(!state.playing),
      'zoom-in': () => zoomCentre(1.5),
      'zoom-out': () => zoomCentre(1 / 1.5),
      'zoom-fit': fit,
      'zoom-1': oneToOne,
    };
    for (const [id, action] of Object.entries(actions)) on($(id), 'click', action);

    on(slider, 'input', () => {
      setPlaying(false);
      goTo(Number(slider.value));
      announce();
    });
    on(showJumps, 'change', () => {
      jumpCanvas.hidden = !showJumps.checked;
      clearJumps();
      drawTravels(state.record);
    });
    on(fabricInput, 'input', () => {
      state.fabric = fabricInput.value;
      showFabric();
      // The jumps' grey follows the fabric's lightness.
      clearJumps();
      const p = state.pending;
      if (!p || p.shown || (p.rough && p.rough.shown)) drawTravels(state.record);
    });
    on($('show-legend'), 'change', (e) => {
      $('legend').hidden = !e.target.checked;
    });

    // A key goes to the focused control when that control uses it (a space or Enter on a button
    // or a box, arrows on the slider, anything in a number field); the page's own keys apply
    // otherwise. On the focused stage, arrows pan; with Shift they pan anywhere.
    const SLIDER_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End',
      'PageUp', 'PageDown']);
    function controlTakes(t, key) {
      if (!t || t === doc.body || t === stage || t === doc.documentElement) return false;
      const tag = t.tagName;
      if (tag === 'INPUT') {
        if (t.type === 'checkbox' || t.type === 'color') return key === ' ' || key === 'Enter';
        if (t.type === 'range') return SLIDER_KEYS.has(key);
        return true;
      }
      if (tag === 'BUTTON' || tag === 'A' || tag === 'SUMMARY') return key === ' ' || key === 'Enter';
      return tag === 'SELECT' || tag === 'TEXTAREA' || t.isContentEditable;
    }
    const PAN = { ArrowLeft: [1, 0], ArrowRight: [-1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
    const keys = {
      ' ': actions.play,
      'ArrowLeft': actions['back-1'],
      'ArrowRight': actions['fwd-1'],
      'ArrowDown': actions['back-100'],
      'ArrowUp': actions['fwd-100'],
      'PageDown': actions['back-1000'],
      'PageUp': actions['fwd-1000'],
      'Home': actions.home,
      'End': actions.end,
      '+': actions['zoom-in'],
      '=': actions['zoom-in'],
      '-': actions['zoom-out'],
      '0': fit,
    };
    on(doc, 'keydown', (e) => {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      const t = e.target;
      if (e.key === 'Enter' && t && t.tagName === 'INPUT' && t.type === 'checkbox') {
        e.preventDefault();
        t.click();
        return;
      }
      if (controlTakes(t, e.key)) return;
      const panBy = PAN[e.key];
      if (panBy && (e.shiftKey || t === stage)) {
        e.preventDefault();
        const along = Math.round(Math.min(state.width, state.height) * 0.15);
        pan(panBy[0] * along, panBy[1] * along);
        return;
      }
      const action = keys[e.key];
      if (!action) return;
      e.preventDefault();
      action();
    });

    // Pointers: one drags the view, two pinch it (zoom about the fingers, moving with them). The
    // canvases move as pictures during the gesture and are drawn anew when it ends.
    const pointers = new Map();
    let gesture = null;
    function canvasesMoved(dx, dy, scale, cx, cy) {
      const t = dx !== 0 || dy !== 0 || scale !== 1
        ? 'translate(' + dx + 'px,' + dy + 'px) ' +
          (scale !== 1 ? 'translate(' + cx + 'px,' + cy + 'px) scale(' + scale + ') translate(' +
            -cx + 'px,' + -cy + 'px)' : '')
        : '';
      for (const c of [threadCanvas, jumpCanvas, markCanvas]) c.style.transform = t;
    }
    function stagePoint(e) {
      const rect = stage.getBoundingClientRect();
      return [e.clientX - rect.left, e.clientY - rect.top];
    }
    function pinchOf() {
      const [a, b] = [...pointers.values()];
      return { mid: [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2],
        span: Math.max(1, Math.hypot(a[0] - b[0], a[1] - b[1])) };
    }
    function gestureStart() {
      if (gesture) gestureEnd();
      if (pointers.size === 1) {
        const [p] = pointers.values();
        gesture = { kind: 'drag', from: p, dx: 0, dy: 0, scale: 1, at: p };
      } else if (pointers.size === 2) {
        const p = pinchOf();
        gesture = { kind: 'pinch', mid: p.mid, span: p.span, dx: 0, dy: 0, scale: 1, at: p.mid };
      } else {
        return;
      }
      previews++;
    }
    function gestureMove() {
      if (!gesture) return;
      if (gesture.kind === 'drag') {
        const [p] = pointers.values();
        gesture.dx = p[0] - gesture.from[0];
        gesture.dy = p[1] - gesture.from[1];
      } else if (pointers.size >= 2) {
        const p = pinchOf();
        gesture.dx = p.mid[0] - gesture.mid[0];
        gesture.dy = p.mid[1] - gesture.mid[1];
        gesture.scale = Math.min(p.span / gesture.span, 2000 / state.view.k);
      }
      canvasesMoved(gesture.dx, gesture.dy, gesture.scale, gesture.at[0], gesture.at[1]);
    }
    function gestureEnd() {
      const g = gesture;
      gesture = null;
      previews--;
      stage.classList.remove('dragging');
      const d = state.dpr;
      if (g.scale !== 1) zoomAbout(g.scale, g.at[0] * d, g.at[1] * d);
      if (g.scale !== 1 || g.dx !== 0 || g.dy !== 0) {
        state.view = { k: state.view.k, ox: state.view.ox + g.dx * d, oy: state.view.oy + g.dy * d };
        state.fitted = false;
        redrawAll();
      } else {
        resolveWaiters();
      }
    }
    on(stage, 'pointerdown', (e) => {
      if (e.button !== 0 || e.target.closest('button')) return;
      pointers.set(e.pointerId, stagePoint(e));
      stage.setPointerCapture(e.pointerId);
      stage.classList.add('dragging');
      // A second finger turns the drag into a pinch; a third is ignored.
      if (pointers.size <= 2) gestureStart();
    });
    on(stage, 'pointermove', (e) => {
      if (!pointers.has(e.pointerId)) return;
      pointers.set(e.pointerId, stagePoint(e));
      gestureMove();
    });
    function pointerGone(e) {
      if (!pointers.has(e.pointerId)) return;
      pointers.delete(e.pointerId);
      // The gesture ends with its first finger lifted; the rest start nothing until all are up.
      if (gesture) gestureEnd();
    }
    // A click or drag leaves the focus where it was: the stage takes it from the keyboard only,
    // where its arrows pan instead of stepping.
    on(stage, 'mousedown', (e) => {
      if (!e.target.closest('button')) e.preventDefault();
    });
    on(stage, 'pointerup', pointerGone);
    on(stage, 'pointercancel', pointerGone);

    // The wheel zooms about the pointer: at once as a picture, then drawn anew when it rests.
    let wheel = null;
    on(stage, 'wheel', (e) => {
      e.preventDefault();
      const [cx, cy] = stagePoint(e);
      if (!wheel) {
        wheel = { factor: 1, cx, cy, timer: 0 };
        previews++;
      }
      wheel.factor *= Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.0015));
      wheel.factor = Math.min(wheel.factor, 2000 / state.view.k);
      canvasesMoved(0, 0, wheel.factor, wheel.cx, wheel.cy);
      clearTimeout(wheel.timer);
      wheel.timer = setTimeout(() => {
        const w = wheel;
        wheel = null;
        previews--;
        zoomAbout(w.factor, w.cx * state.dpr, w.cy * state.dpr);
        redrawAll();
      }, 150);
    }, { passive: false });

    // ---- Legend ----

    const legend = $('legend');
    legend.replaceChildren();
    for (let b = 0; b < blocks; b++) {
      const item = doc.createElement('li');
      const shown = doc.createElement('input');
      shown.type = 'checkbox';
      shown.checked = true;
      shown.className = 'block-shown';
      shown.setAttribute('aria-label', 'Ukázat barvu ' + (b + 1));
      on(shown, 'change', () => {
        state.tones[b] = shown.checked ? design.tones[b] : null;
        redrawAll();
      });
      const button = doc.createElement('button');
      button.type = 'button';
      const swatch = doc.createElement('span');
      swatch.className = 'swatch';
      swatch.style.backgroundColor = colours[b];
      const label = doc.createElement('span');
      label.textContent = (b + 1) + '.';
      const hex = doc.createElement('span');
      hex.className = 'hex';
      hex.textContent = colours[b] + (data.fromPalette[b] ? ' (z palety)' : '');
      const figures = doc.createElement('span');
      figures.className = 'count';
      const metres = data.threadM[b] === undefined ? '' : ', ' + D.czechNumber(data.threadM[b], 2) +
        '\u00a0m';
      figures.textContent = D.czechNumber(counts.blockStitches[b], 0) + '\u00a0st.' + metres;
      button.append(label, swatch, hex, figures);
      // The thread, on a line of its own below: a chart's with its own colour and ΔE, else the one the design names.
      const t = data.threads && data.threads[b];
      const spool = threadLabel(b);
      if (t) {
        const thread = doc.createElement('span');
        thread.className = 'thread';
        if (t.deltaE !== null) {
          const own = doc.createElement('span');
          own.className = 'swatch spool';
          own.style.backgroundColor = t.rgb;
          own.title = 'Barva nitě ' + t.rgb;
          thread.append(own);
        }
        const text = doc.createElement('span');
        text.textContent = spool + (t.deltaE !== null ? ' (ΔE ' + D.czechNumber(t.deltaE, 1) + ')' : '');
        thread.append(text);
        button.append(thread);
      }
      button.setAttribute('aria-label', 'Barva ' + (b + 1) + ', ' + colours[b] +
        (data.fromPalette[b] ? ' z palety' : '') + (spool ? ', cívka ' + spool : '') + ', ' +
        counts.blockStitches[b] + ' stehů: přejít na začátek');
      on(button, 'click', () => moveTo(counts.blockStart[b]));
      item.append(shown, button);
      legend.append(item);
      legendItems.push(button);
    }

    // ---- Start ----

    const fromHash = fromAddress ? D.recordFromHash(location.hash, total) : null;
    state.record = fromHash === null ? total : fromHash;
    // A record past the end opens at the end, and the address says which.
    if (fromHash !== null) followAddress();
    jumpCanvas.hidden = !showJumps.checked;
    resize();
    redrawAll();

    on(window, 'hashchange', () => {
      const n = D.recordFromHash(location.hash, total);
      if (n !== null && n !== state.record) moveTo(n);
      else if (n !== null) followAddress();
    });
    let resizePending = false;
    on(window, 'resize', () => {
      if (resizePending) return;
      resizePending = true;
      requestAnimationFrame(() => {
        resizePending = false;
        if (resize()) redrawAll();
      });
    });

    // For tests and tools: where a needle position (0.1 mm) is in CSS px of the viewport, and the
    // record shown.
    // Another design shown on this page ends this one: its listeners go with the session, the
    // controls it changed return to the page's own, and the workers pass on (lent ones stay with
    // the page, which lends them again under a later generation).
    stopShown = () => {
      session.abort();
      state.playing = false;
      dropKept();
      state.pending = null;
      playButton.setAttribute('aria-pressed', 'false');
      playButton.textContent = 'Přehrát';
      for (const timer of [addressTimer, announceTimer, wheel && wheel.timer]) clearTimeout(timer);
      speedInput.value = speedInput.defaultValue;
      $('show-legend').checked = $('show-legend').defaultChecked;
      legend.hidden = false;
      stage.classList.remove('dragging');
      if (!lease) for (const worker of workers) worker.terminate();
      for (const worker of workers) worker.onmessage = worker.onerror = null;
      dropCheckpoints();
      if (location.hash) {
        try {
          history.replaceState(history.state, '', location.href.split('#')[0]);
        } catch (e) {
          // a sandboxed frame keeps its address
        }
      }
    };

    window.nitovkaPlayer = Object.freeze({
      // Shows another design (the JSON of a player page's <script id="design">) in place of this
      // one, as a page opened anew would, without loading the page again.
      show: (next) => play(next, false),
      toClient(x, y) {
        const rect = stage.getBoundingClientRect();
        const { k, ox, oy } = state.view;
        return [rect.left + (ox + x * k) / state.dpr, rect.top + (oy - y * k) / state.dpr];
      },
      record: () => state.record,
      // Resolves when the picture of the current view and record is drawn.
      drawn: () => new Promise((resolve) => {
        drawnWaiters.push(resolve);
        resolveWaiters();
      }),
      playing: () => state.playing,
      // Draws the whole design, every record sewn, fitted onto `canvas` at its own size on the
      // fabric (none: left clear), without the needle's marks: the picture of a printed sheet.
      paintWhole(canvas) {
        const ctx = canvas.getContext('2d');
        const view = D.fitView(bounds, data.marginMm * 10, canvas.width, canvas.height);
        ctx.clearRect(0, 0, canvas.width, canvas.height);
        if (state.fabric !== null) {
          ctx.fillStyle = state.fabric;
          ctx.fillRect(0, 0, canvas.width, canvas.height);
        }
        D.strokeStitches(ctx, records, 0, total, 0, design.tones, view, D.threadWidthPx(data, view),
          rules.middleWidth, canvas.width, canvas.height);
      },
    });
  }

  play($('design').textContent, true);
})();
