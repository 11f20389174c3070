// The page's worker: runs the converter's WebAssembly on the picture and the answers it is
// sent, and sends back the design's files and the converter's messages.
//
// Message in: { id, picture, answers: [14 numbers], photo (8 numbers, or null: none of the
// photo options), fileName, label, split }; the picture is
// { kind: 'bmp', serial, bytes } (the file) or { kind: 'pixels', serial, bytes, width, height }
// (R G B A). The worker keeps the last picture: `bytes` may be left out when `serial` is its.
// `split` ({ width, height, marks } or null) asks for a design larger than that hoop in parts.
// Message out: { id, exitCode, message, advice, summary, figures, names (the DST's, the colour
// list's and the colour preview's), dst, colourList, preview (empty when not asked for), oxs (the
// cross-stitch chart), oxsName, chartName (its PDF's, made when asked for), parts, partsJson,
// partsFault, ms } as soon as the design is
// converted, then { id, kind: 'pages', playerPage, json, playerPageFile, jsonFile (the two as
// Blobs), ms }; or { id, exitCode: -1, message } when the module itself failed.
// `parts` are the parts' files [{ name, bytes }], none where the design fits the hoop.
//
// The home machines' files are made only when asked for, from the design the module kept of a
// good conversion: { id, kind: 'home', of: the conversion's id } gives { id, kind: 'home', files:
// [{ name, bytes, fault }] (PES, JEF, EXP, VP3, each checked on its own: no bytes where `fault`
// says why), notes: [the machine check's lines] }.
// The cross-stitch chart PDF is made only when asked for too: { id, kind: 'chart', of } gives
// { id, kind: 'chart', name ("KVET-chart.pdf"), bytes }.
// { id, kind: 'cut-short', bytes } gives { id, kind, fault }: the converter's fault for a PNG or
// JPEG cut short, "" for any other. A failed module gives { id, kind, exitCode: -1, message }.
'use strict';

let converter = null;
let starting = null;
// The ids of the last two good conversions, newest first: the module keeps their designs.
let keptIds = [];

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

// The picture of the last conversion, kept in the module's memory for the next: { serial, at,
// size }.
let kept = null;

function keepPicture(m, picture) {
  if (picture.bytes) {
    if (kept) m._nitovka_free(kept.at);
    const bytes = new Uint8Array(picture.bytes);
    kept = { serial: picture.serial, at: place(m, bytes), size: bytes.length };
  }
  if (!kept || kept.serial !== picture.serial) throw new Error('obrázek chybí');
  return kept;
}

function convert(m, request) {
  const answers = new Uint8Array(Int32Array.from(request.answers).buffer);
  const picture = request.picture;
  const { at: pictureAt, size: pictureSize } = keepPicture(m, picture);
  const answersAt = place(m, answers);
  const nameAt = place(m, new TextEncoder().encode(request.fileName + '\0'));
  const labelAt = place(m, new TextEncoder().encode(request.label + '\0'));
  const photoAt = request.photo ? place(m, new Uint8Array(Int32Array.from(request.photo).buffer)) : 0;
  let exitCode;
  const split = request.split || { width: 0, height: 0, marks: true };
  m._nitovka_set_split(split.width, split.height, split.marks ? 1 : 0);
  try {
    if (photoAt) {
      const pixels = picture.kind === 'bmp' ? [0, 0] : [picture.width, picture.height];
      exitCode = m._nitovka_convert_photo(nameAt, labelAt, pictureAt, pictureSize,
        pixels[0], pixels[1], answersAt, photoAt);
    } else {
      exitCode = picture.kind === 'bmp'
        ? m._nitovka_convert_bmp(nameAt, labelAt, pictureAt, pictureSize, answersAt)
        : m._nitovka_convert_pixels(nameAt, labelAt, pictureAt, picture.width, picture.height,
          answersAt);
    }
  } finally {
    if (photoAt) m._nitovka_free(photoAt);
    m._nitovka_free(labelAt);
    m._nitovka_free(nameAt);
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
    keptIds = [request.id, keptIds[0]];
    out.dst = copyOut(m, m._nitovka_dst(), m._nitovka_dst_size());
    out.colourList = copyOut(m, m._nitovka_colour_list(), m._nitovka_colour_list_size());
    out.preview = copyOut(m, m._nitovka_preview(), m._nitovka_preview_size());
    out.names = m.UTF8ToString(m._nitovka_output_names()).split('\n');
    out.oxs = m.UTF8ToString(m._nitovka_oxs());
    out.oxsName = m.UTF8ToString(m._nitovka_oxs_name());
    out.chartName = m.UTF8ToString(m._nitovka_chart_name(0));
    out.parts = [];
    for (let i = 0; i < m._nitovka_part_file_count(); i++) {
      out.parts.push({ name: m.UTF8ToString(m._nitovka_part_file_name(i)),
        bytes: copyOut(m, m._nitovka_part_file(i), m._nitovka_part_file_size(i)) });
    }
    out.partsJson = m.UTF8ToString(m._nitovka_parts_json());
    out.partsFault = m.UTF8ToString(m._nitovka_parts_fault());
  }
  return out;
}

// The shown design's player page and JSON, after its files.
function pages(m, request) {
  const out = { id: request.id, kind: 'pages', exitCode: m._nitovka_make_pages() };
  if (out.exitCode === 0) {
    out.playerPage = m.UTF8ToString(m._nitovka_player_page());
    out.json = m.UTF8ToString(m._nitovka_json());
    // Their downloads' files made here, beside the page's drawing of the preview.
    out.playerPageFile = new Blob([out.playerPage], { type: 'text/html' });
    out.jsonFile = new Blob([out.json], { type: 'application/json' });
  }
  return out;
}

// The answer to a request for the files of a conversion whose design the module no longer keeps.
function forgotten(request) {
  return { id: request.id, kind: request.kind, exitCode: -1,
    message: 'vzor už převodník nemá; převeďte obrázek znovu' };
}

function homeFiles(m, request) {
  const which = keptIds.indexOf(request.of);
  if (which < 0) return forgotten(request);
  const count = m._nitovka_make_home_files(which);
  const out = { id: request.id, kind: 'home', files: [],
    notes: m.UTF8ToString(m._nitovka_home_notes()).split('\n').filter(Boolean) };
  for (let i = 0; i < count; i++) {
    out.files.push({ name: m.UTF8ToString(m._nitovka_home_name(i)),
      bytes: copyOut(m, m._nitovka_home_file(i), m._nitovka_home_size(i)),
      fault: m.UTF8ToString(m._nitovka_home_fault(i)) });
  }
  return out;
}

function chartPdf(m, request) {
  const which = keptIds.indexOf(request.of);
  if (which < 0) return forgotten(request);
  const size = m._nitovka_make_chart(which);
  if (size === 0) {
    return { id: request.id, kind: 'chart', exitCode: -1,
      message: 'předlohu PDF se nepodařilo vytvořit' };
  }
  return { id: request.id, kind: 'chart', name: m.UTF8ToString(m._nitovka_chart_name(which)),
    bytes: copyOut(m, m._nitovka_chart(), size) };
}

function cutShort(m, request) {
  const at = place(m, new Uint8Array(request.bytes));
  try {
    return { id: request.id, kind: request.kind,
      fault: m.UTF8ToString(m._nitovka_cut_short(at, request.bytes.byteLength)) };
  } finally {
    m._nitovka_free(at);
  }
}

// Runs `work` on the module and posts its answer, which it returns.
function answer(m, request, work) {
  const began = performance.now();
  let out;
  try {
    out = work(m, request);
  } catch (error) {
    // A trap leaves the module unusable: the next request starts a new one.
    converter = null;
    starting = null;
    kept = null;
    keptIds = [];
    out = { id: request.id, kind: request.kind, exitCode: -1,
      message: String(error && error.message || error) };
  }
  out.ms = performance.now() - began;
  const transfer = [out.dst, out.colourList, out.preview, out.kind === 'chart' && out.bytes,
    ...(out.files || []).map((f) => f.bytes), ...(out.parts || []).map((f) => f.bytes)]
    .filter(Boolean).map((b) => b.buffer);
  self.postMessage(out, transfer);
  return out;
}

self.onmessage = (e) => {
  const request = e.data;
  start().then((m) => {
    if (request.kind === 'home') answer(m, request, homeFiles);
    else if (request.kind === 'chart') answer(m, request, chartPdf);
    else if (request.kind === 'cut-short') answer(m, request, cutShort);
    else if (answer(m, request, convert).exitCode === 0) answer(m, request, pages);
  }, (error) => {
    starting = null;
    self.postMessage({ id: request.id, kind: request.kind, exitCode: -1,
      message: String(error && error.message || error) });
  });
};
