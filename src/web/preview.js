// The live preview: the converted design sewn as thread by the player page of nitovka-view,
// shown in a frame of this page. The rest of the page talks to the preview only through
// `Preview`, so that it can move onto another drawing without changing the page.
'use strict';

const Preview = (() => {
  let frame = null;
  let loaded = Promise.resolve();

  // Shows `result` (a conversion's result with its player page) in `box` in place of the last,
  // which stays on screen until the new one is drawn.
  function show(box, result) {
    const old = frame;
    const next = document.createElement('iframe');
    next.title = 'Náhled výšivky (přehrávač)';
    next.style.opacity = '0';
    loaded = new Promise((resolve) => {
      next.addEventListener('load', () => {
        const player = next.contentWindow && next.contentWindow.nitovkaPlayer;
        (player ? player.drawn() : Promise.resolve()).then(resolve, resolve);
      }, { once: true });
    }).then(() => {
      next.style.opacity = '';
      if (old) old.remove();
    });
    next.srcdoc = result.playerPage;
    if (!old) box.replaceChildren();
    box.append(next);
    frame = next;
    return loaded;
  }

  // The player's drawing workers, kept from frame to frame: a new design's frame borrows them
  // instead of starting threads of its own (each frame's generations above the last's, so that
  // the layers a worker still sends for an old frame are ignored by the new one).
  let pool = null;
  window.nitovkaDrawingWorkers = (source, count) => {
    if (!pool || pool.source !== source || pool.workers.length !== count) {
      if (pool) for (const worker of pool.workers) worker.terminate();
      const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      const workers = [];
      for (let i = 0; i < count; i++) workers.push(new Worker(url));
      pool = { source, workers, leases: 0 };
    }
    const lent = pool;
    lent.leases++;
    return {
      workers: lent.workers.slice(),
      generation: lent.leases * 1e9,
      // After a worker failed: none of these workers is lent again.
      drop() {
        for (const worker of lent.workers) worker.terminate();
        if (pool === lent) pool = null;
      },
    };
  };

  // Resolves when the shown design is drawn.
  function drawn() { return loaded; }

  // The thread canvas of the shown design (null when none is shown).
  function threadCanvas() {
    const doc = frame && frame.contentDocument;
    return doc ? doc.getElementById('thread') : null;
  }

  // Draws the whole design, every record sewn, fitted onto `canvas` at its own size (for
  // printing at the printer's resolution); false when nothing is shown.
  function paintWhole(canvas) {
    const player = frame && frame.contentWindow && frame.contentWindow.nitovkaPlayer;
    if (!player) return false;
    player.paintWhole(canvas);
    return true;
  }

  return Object.freeze({ show, drawn, threadCanvas, paintWhole });
})();
