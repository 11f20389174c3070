// The live preview: the converted design sewn as thread by the player page of nitovka-view,
// shown in a frame of this page. The rest of the page talks to the preview only through
// `Preview`, so that it can move onto another drawing without changing the page.
'use strict';

const Preview = (() => {
  let frame = null;
  let shell = null;  // the shown frame's page without its title and design
  let loaded = Promise.resolve();

  // A player page's title, its design's JSON and the rest (the same for every design of one
  // build); null for a page not of that shape.
  const DESIGN_OPEN = '<script type="application/json" id="design">';
  function partsOf(page) {
    const titleFrom = page.indexOf('<title>');
    const titleTo = page.indexOf('</title>');
    const from = page.indexOf(DESIGN_OPEN);
    const to = from < 0 ? -1 : page.indexOf('</script>', from);
    if (titleFrom < 0 || titleTo < titleFrom || from < titleTo || to < 0) return null;
    const title = page.slice(titleFrom + 7, titleTo).replace(/&lt;/g, '<').replace(/&gt;/g, '>')
      .replace(/&amp;/g, '&');
    return { title, design: page.slice(from + DESIGN_OPEN.length, to),
      shell: page.slice(0, titleFrom) + page.slice(titleTo, from) + page.slice(to) };
  }

  // Shows `result` (a conversion's result with its player page) in `box` in place of the last,
  // which stays on screen until the new one is drawn. A frame already showing a player takes
  // the new design itself, which spares loading and laying out a new page.
  function show(box, result) {
    const parts = partsOf(result.playerPage);
    const win = frame && frame.contentWindow;
    const player = win && win.nitovkaPlayer;
    if (parts && player && player.show && parts.shell === shell) {
      try {
        frame.contentDocument.title = parts.title;
        player.show(parts.design);
        loaded = Promise.all([loaded, win.nitovkaPlayer.drawn()]).then(() => {}, () => {});
        return loaded;
      } catch (e) {
        // a design the shown player refuses: a new frame tries it as a page of its own
      }
    }
    const old = frame;
    const next = document.createElement('iframe');
    next.title = 'Náhled výšivky (přehrávač)';
    next.style.opacity = '0';
    loaded = new Promise((resolve) => {
      next.addEventListener('load', () => {
        const shown = next.contentWindow && next.contentWindow.nitovkaPlayer;
        (shown ? shown.drawn() : Promise.resolve()).then(resolve, resolve);
      }, { once: true });
    }).then(() => {
      next.style.opacity = '';
      if (old) old.remove();
    });
    next.srcdoc = result.playerPage;
    if (!old) box.replaceChildren();
    box.append(next);
    frame = next;
    shell = parts ? parts.shell : null;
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
