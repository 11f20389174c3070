// The page's WebAssembly module in node, for what the page cannot be shown a picture for: each
// home format checked on its own (a design of 256 colour blocks: VP3's machine refuses it, PES,
// JEF and EXP take it) with the machine check's findings as the command line prints them, and
// the bytes of each file as `nitovka-view --pes` ... writes them for the same DST.
//
// node page_module_test.mjs CONVERTER_JS NITOVKA_VIEW
// Exit 0 passed, 1 failed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { designFile, record } from '../draw/dst_writer.mjs';

const [converterJs, nitovkaView] = process.argv.slice(2).map((p) => path.resolve(p));
const require = createRequire(import.meta.url);
const m = await require(converterJs)({ print: () => {}, printErr: () => {} });

function place(bytes) {
  const at = m._nitovka_alloc(bytes.length);
  m.HEAPU8.set(bytes, at);
  return at;
}

// 256 blocks of a square of stitches each, a stitch of 0.2 mm in the first.
const records = [record(20, 0, 0), record(2, 0, 0)];
for (let b = 0; b < 256; b++) {
  if (b > 0) records.push(record(0, 0, 0xc0));
  for (const [dx, dy] of [[20, 0], [0, 20], [-20, 0], [0, -20]]) records.push(record(dx, dy, 0));
}
const dst = designFile(records, 'BLOKY');
const list = Buffer.from(Array.from({ length: 256 }, (_, i) =>
  `R=${String(i).padStart(3, '0')} G=000 B=000  ${i.toString(16).padStart(2, '0').toUpperCase()}0000\r\n`)
  .join(''), 'latin1');

const dstAt = place(dst);
const listAt = place(list);
const nameAt = place(Buffer.from('BLOKY.DST\0'));
const count = m._nitovka_make_home_files(dstAt, dst.length, listAt, list.length, nameAt);
assert.equal(count, 4, 'one file for each home format');
const files = Array.from({ length: count }, (_, i) => ({
  name: m.UTF8ToString(m._nitovka_home_name(i)),
  fault: m.UTF8ToString(m._nitovka_home_fault(i)),
  bytes: Buffer.from(m.HEAPU8.slice(m._nitovka_home_file(i),
    m._nitovka_home_file(i) + m._nitovka_home_size(i))),
}));
const notes = m.UTF8ToString(m._nitovka_home_notes()).split('\n').filter(Boolean);
assert.deepEqual(files.map((f) => f.name), ['BLOKY.PES', 'BLOKY.JEF', 'BLOKY.EXP', 'BLOKY.VP3']);
assert.deepEqual(files.map((f) => Boolean(f.fault)), [false, false, false, true],
  `only VP3 refused: ${JSON.stringify(files.map((f) => f.fault))}`);
assert.equal(files[3].fault, 'BLOKY.VP3: nezapsáno, stroj by soubor odmítl');
assert.equal(files[3].bytes.length, 0, 'no VP3 bytes');
assert.ok(notes.includes('BLOKY.VP3: odmítnuto: Vzor má 256 barevných bloků, VP3 jich pojme nejvýš 255.'),
  notes.join('\n'));
for (const name of ['PES', 'JEF', 'EXP', 'VP3']) {
  assert.ok(notes.some((n) => n.startsWith(`BLOKY.${name}: varování: 1 steh je kratší`)),
    `${name}'s short stitch: ${notes.join('\n')}`);
}

// The bytes the viewer's own conversion writes from the same DST and colour list.
if (nitovkaView) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-module-'));
  try {
    fs.writeFileSync(path.join(dir, 'BLOKY.DST'), dst);
    fs.writeFileSync(path.join(dir, 'BLOKY.TXT'), list);
    for (const file of files.slice(0, 3)) {
      const out = path.join(dir, 'out.' + file.name.slice(-3).toLowerCase());
      try {
        execFileSync(nitovkaView, ['--' + file.name.slice(-3).toLowerCase(), out,
          path.join(dir, 'BLOKY.DST')], { stdio: 'pipe' });
      } catch (e) {
        if (e.status !== 3) throw e;  // written, with the check's warnings
      }
      const written = fs.readFileSync(out);
      const made = Buffer.from(file.bytes);
      if (file.name.endsWith('.JEF')) { written.fill(0, 8, 22); made.fill(0, 8, 22); }
      assert.ok(made.equals(written), `${file.name} as nitovka-view writes it`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
console.log('page module: all checks passed');
