// DST files for the player page's tests and benchmark, written from records.

// One record moving (dx, dy), each within -121 .. 121, with the third byte's flags.
export function record(dx, dy, flags) {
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

// A design of `blocks` colour blocks, each a square of fill rows `cell` units wide (0.1 mm),
// `rowStep` apart, stitches of 1.5 mm, in a grid of `columns` around the origin; jumps
// between the squares, back to the origin at the end.
export function fillDesign({ blocks, cell, rowStep, columns = 4 }) {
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
  const pitch = cell + 80;
  const rows = Math.ceil(blocks / columns);
  for (let b = 0; b < blocks; b++) {
    if (b > 0) out.push(record(0, 0, 0xc0));
    const left = Math.round(-columns / 2 * pitch) + (b % columns) * pitch + 40;
    const bottom = Math.round(-rows / 2 * pitch) + Math.floor(b / columns) * pitch + 40;
    moveTo(left, bottom, 0x80);
    for (let row = 0; row * rowStep <= cell; row++) {
      const ty = bottom + row * rowStep;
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
  return designFile(out, 'VELKY');
}

// A DST file of `records` (3 bytes each) and an end record, with the header's name and record
// count (no extents).
export function designFile(records, name) {
  const out = [...records, [0, 0, 0xf3]];
  const header = Buffer.alloc(512, 0x20);
  const fields = 'LA:' + name.padEnd(16) + '\rST:' + String(out.length).padStart(7) + '\rCO: 15\r';
  header.write(fields, 0, 'utf8');
  header[Buffer.byteLength(fields)] = 0x1a;
  return Buffer.concat([header, Buffer.from(out.flat()), Buffer.from([0x1a])]);
}
