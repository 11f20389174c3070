// The page's worker: runs the converter's WebAssembly on the picture and the answers it is
// sent, and sends back the design's files and the converter's messages.
//
// Message in: { id, picture, answers: [14 numbers], photo (8 numbers, or null: none of the
// photo options), fileName, label }; the picture is
// { kind: 'bmp', bytes } (the file) or { kind: 'pixels', bytes, width, height } (R G B A).
// Message out: { id, exitCode, message, advice, summary, figures, dst, colourList, preview (empty when
// not asked for), playerPage, json, ms }, or { id, exitCode: -1, message } when the module
// itself failed.
//
// The home machines' files are made only when asked for: { id, kind: 'home', dst, colourList,
// dstName } gives { id, kind: 'home', files: [{ name, bytes }] (PES, JEF, EXP, VP3; none when a
// writer refused the design), fault }, or { id, kind: 'home', exitCode: -1, message }.
'use strict';

let converter = null;
let starting = null;

function start() {
  if (!starting) {
    starting = new Promise((resolve, reject) => {
      NitovkaConverter({ onStartFailed: reject, printErr: () => {}, print: () => {} })
        .then((m) => { converter = m; resolve(m); }, reject);
    });
  }
  return starting;
}

// Bytes copied into the module's memory; the caller frees them.
function place(m, bytes) {
  const at = m._nitovka_alloc(bytes.length);
  m.HEAPU8.set(bytes, at);
  return at;
}

function copyOut(m, at, size) {
  return size > 0 ? m.HEAPU8.slice(at, at + size) : new Uint8Array(0);
}

function convert(m, request) {
  const answers = new Uint8Array(Int32Array.from(request.answers).buffer);
  const answersAt = place(m, answers);
  const picture = request.picture;
  const pictureAt = place(m, new Uint8Array(picture.bytes));
  const nameAt = place(m, new TextEncoder().encode(request.fileName + '\0'));
  const labelAt = place(m, new TextEncoder().encode(request.label + '\0'));
  const photoAt = request.photo ? place(m, new Uint8Array(Int32Array.from(request.photo).buffer)) : 0;
  let exitCode;
  try {
    if (photoAt) {
      const pixels = picture.kind === 'bmp' ? [0, 0] : [picture.width, picture.height];
      exitCode = m._nitovka_convert_photo(nameAt, labelAt, pictureAt, picture.bytes.byteLength,
        pixels[0], pixels[1], answersAt, photoAt);
    } else {
      exitCode = picture.kind === 'bmp'
        ? m._nitovka_convert_bmp(nameAt, labelAt, pictureAt, picture.bytes.byteLength, answersAt)
        : m._nitovka_convert_pixels(nameAt, labelAt, pictureAt, picture.width, picture.height,
          answersAt);
    }
  } finally {
    if (photoAt) m._nitovka_free(photoAt);
    m._nitovka_free(labelAt);
    m._nitovka_free(nameAt);
    m._nitovka_free(pictureAt);
    m._nitovka_free(answersAt);
  }
  const figuresAt = m._nitovka_figures() >> 2;
  const out = {
    id: request.id,
    exitCode,
    message: m.UTF8ToString(m._nitovka_message()),
    advice: m.UTF8ToString(m._nitovka_advice()),
    summary: m.UTF8ToString(m._nitovka_summary()),
    figures: Array.from(m.HEAP32.subarray(figuresAt, figuresAt + 7)),
  };
  if (exitCode === 0) {
    out.dst = copyOut(m, m._nitovka_dst(), m._nitovka_dst_size());
    out.colourList = copyOut(m, m._nitovka_colour_list(), m._nitovka_colour_list_size());
    out.preview = copyOut(m, m._nitovka_preview(), m._nitovka_preview_size());
    out.playerPage = m.UTF8ToString(m._nitovka_player_page());
    out.json = m.UTF8ToString(m._nitovka_json());
  }
  return out;
}

function homeFiles(m, request) {
  const dstAt = place(m, new Uint8Array(request.dst));
  const listAt = place(m, new Uint8Array(request.colourList));
  const nameAt = place(m, new TextEncoder().encode(request.dstName + '\0'));
  let count;
  try {
    count = m._nitovka_make_home_files(dstAt, request.dst.byteLength, listAt,
      request.colourList.byteLength, nameAt);
  } finally {
    m._nitovka_free(nameAt);
    m._nitovka_free(listAt);
    m._nitovka_free(dstAt);
  }
  const out = { id: request.id, kind: 'home', fault: m.UTF8ToString(m._nitovka_home_fault()),
    files: [] };
  for (let i = 0; i < count; i++) {
    out.files.push({ name: m.UTF8ToString(m._nitovka_home_name(i)),
      bytes: copyOut(m, m._nitovka_home_file(i), m._nitovka_home_size(i)) });
  }
  return out;
}

self.onmessage = (e) => {
  const request = e.data;
  start().then((m) => {
    const began = performance.now();
    let out;
    try {
      out = request.kind === 'home' ? homeFiles(m, request) : convert(m, request);
    } catch (error) {
      // A trap leaves the module unusable: the next request starts a new one.
      converter = null;
      starting = null;
      out = { id: request.id, kind: request.kind, exitCode: -1,
        message: String(error && error.message || error) };
    }
    out.ms = performance.now() - began;
    const transfer = [out.dst, out.colourList, out.preview, ...(out.files || []).map((f) => f.bytes)]
      .filter(Boolean).map((b) => b.buffer);
    self.postMessage(out, transfer);
  }, (error) => {
    starting = null;
    self.postMessage({ id: request.id, kind: request.kind, exitCode: -1,
      message: String(error && error.message || error) });
  });
};
