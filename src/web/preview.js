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
