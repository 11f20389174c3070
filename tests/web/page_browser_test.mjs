// The browser page (nitovka.html) in headless Chromium: its DST and colour list against the
// converter's own files for a table of scenarios, and against the command line's for PNG and
// JPEG pictures (decoded by the browser, by libpng and libjpeg natively); its JSON, player page
// and home machines' files (PES, JEF, EXP, VP3) against the programs'; the options shown only where the dialogue asks them, a change of
// an option redrawing the preview, refused pictures keeping the last preview, every control
// labelled, a phone's width kept, no request but the page and its blob: workers, and a silent
// console.
//
// node page_browser_test.mjs PAGE_HTML SOURCE_DIR NITOVKA [NITOVKA_VIEW]
// Exit 0 passed, 1 failed, 77 skipped (no browser).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Browser, canvasPixels, findChromium, pixelsUnlike } from '../draw/chromium_cdp.mjs';
import { pngFile } from './picture_files.mjs';

const SKIPPED = 77;
const [pageHtml, sourceDir, nitovka, nitovkaView] =
  process.argv.slice(2).map((p) => (p ? path.resolve(p) : ''));
const scenarios = path.join(sourceDir, 'tests/scenarios');

// Scenario folders with the dialogue's answers (from their keys) as the page's controls take
// them; the page must write the scenario's expected DST and colour list byte for byte.
const CONVERTED = [
  { scenario: 'example-profi', answers: { needles: 5, compensation: 3 } },
  { scenario: 'chair-largest-moves', answers: { cell: 4, stitch: 3, fullTracing: 0,
    compensation: 9, fullEndLock: 0, trimAfter: 9 } },
  { scenario: 'crosses-full-tracing-route', answers: { economical: 0, trimAfter: 3 } },
  { scenario: 'economical-crosses-row-by-row', answers: { cell: 3, fullTracing: 0,
    compensation: 5, lock: 1, trimAfter: 0 } },
  { scenario: 'eleven-needles', answers: { cell: 4, stitch: 3, needles: 11, compensation: 4,
    lock: 1, trimAfter: 3 } },
  { scenario: 'shrink-by-4', answers: { stitch: 4, shrink: 4, fullTracing: 0, needles: 6,
    lock: 3, trimAfter: 2 } },
  { scenario: 'isolated-removed', answers: { economical: 0, fullTracing: 0, isolated: 79,
    compensation: 2, lock: 3, trimAfter: 2 } },
  { scenario: 'shades-and-both-previews', answers: { economical: 0, fullTracing: 0,
    reduceShades: 1, compensation: 2, lock: 3, trimAfter: 1 } },
  { scenario: 'satin-thin-thread', answers: { cell: 1, stitch: 1, compensation: 9, lock: 2,
    fullEndLock: 0, trimAfter: 5 } },
];

// Pictures the converter refuses, with the start of its message.
const REFUSED = [
  { scenario: 'damaged-row', message: 'Chyba při čtení z disku. Soubor POSKOZENY.BMP je poškozen?' },
  { scenario: 'too-large', message: 'Příliš velké rozměry obrázku (max. 2048x2048)' },
  { scenario: 'not-24-bit', message: 'Soubor BARVY32.BMP není platný 24 bitový BMP verze Microsoft!' },
];

const DEFAULTS = { cell: 2, stitch: 0, economical: 1, shrink: 1, fullTracing: 1,
  reduceShades: 0, isolated: 78, needles: 16, compensation: 0, colourPreview: 0, lock: 0,
  fullEndLock: 1, optimalRoute: 1, trimAfter: 1,
  // From a photo: none of its options.
  widthMm: '', heightMm: '', fit: '', quantize: -1, background: -1, backgroundColour: '#ffffff' };
const CHARTS = ['brother', 'janome', 'janome-sew', 'husqvarna', 'husqvarna-shv'];

function inputPicture(scenario) {
  const dir = path.join(scenarios, scenario, 'input');
  return path.join(dir, fs.readdirSync(dir).find((f) => /\.bmp$/i.test(f)));
}

function expectedFile(scenario, ext) {
  const dir = path.join(scenarios, scenario, 'expected');
  const name = fs.readdirSync(dir).find((f) => f.endsWith(ext));
  return name ? fs.readFileSync(path.join(dir, name)) : null;
}

// The command line's options for the page's answers.
function commandLine(answers) {
  const a = { ...DEFAULTS, ...answers };
  const args = ['--cell', a.cell, '--stitch', ['cross', 'satin', 'mini', 'chair', 'v'][a.stitch],
    '--shrink', a.shrink, '--tracing', a.fullTracing ? 'full' : 'rows',
    '--isolated', { 78: 'leave', 66: 'replace', 79: 'remove' }[a.isolated],
    '--needles', a.needles, '--compensation', a.compensation,
    '--lock', ['both', 'start', 'end', 'none'][a.lock],
    '--route', a.optimalRoute ? 'optimal' : 'plain', '--trim-after', a.trimAfter];
  if (!a.economical) args.push('--no-economical');
  if (a.reduceShades) args.push('--reduce-shades');
  if (!a.fullEndLock) args.push('--no-full-end-lock');
  if (a.widthMm !== '') args.push('--width', a.widthMm);
  if (a.heightMm !== '') args.push('--height', a.heightMm);
  if (a.fit !== '') args.push('--fit', '--hoop', a.fit);
  if (a.quantize >= 0) args.push('--quantize');
  if (a.quantize >= 1) args.push('--threads', CHARTS[a.quantize - 1]);
  if (a.background === 1) args.push('--background', 'none');
  if (a.background === 2) args.push('--background', a.backgroundColour);
  return args.map(String);
}

// Pictures that the browser decodes: a PNG with transparent, barely transparent, barely opaque
// and half transparent pixels around an opaque ring, an opaque PNG (its top-left colour the
// background) and a JPEG; with the answers to convert them with. The colour preview (the
// prepared picture) shows the decoded pixels as the converter took them.
const RING = (x, y) => {
  const d = Math.hypot(x - 20, y - 15);
  if (d > 13) return [10, 200, 30, (x + y) % 3 ? 0 : 127];
  if (d > 11) return [200, 40, 40, 128 + (x % 2) * 72];
  if (d > 6) return [30, 60, 220, 255];
  return [250, 250, 250, 255];
};
const DECODED = [
  { file: 'prstenec.png', bytes: () => pngFile(40, 30, RING, true),
    answers: { colourPreview: 1 } },
  { file: 'Pruhy.PNG', answers: { stitch: 1, needles: 3, lock: 1, colourPreview: 1 },
    bytes: () => pngFile(33, 21, (x, y) => (y < 4 ? [255, 255, 255] : [x * 7, 120, y * 11])) },
  { file: 'foto.jpg', jpeg: true, answers: { cell: 3, needles: 16, colourPreview: 1 } },
  { file: 'foto2.jpg', jpeg: true, answers: { cell: 3, reduceShades: 1, needles: 8 },
    label: 'Kvetina 2' },
  // From a photo: sized in mm, the colours chosen by eye or from a chart, the background chosen.
  { file: 'krajina.png', answers: { widthMm: 50, quantize: 0, needles: 6, background: 1 },
    bytes: () => pngFile(90, 60, (x, y) => [40 + x * 2, 90 + y, 200 - x, 255]) },
  { file: 'krajina2.png', answers: { heightMm: 40, quantize: 1, needles: 5, background: 2,
    backgroundColour: '#f0f0f0', colourPreview: 1 },
    bytes: () => pngFile(60, 60, (x, y) => (Math.hypot(x - 30, y - 30) < 20 ? [200, 30, 40, 255]
      : [240, 240, 240, 255])) },
  { file: 'ramecek.png', answers: { fit: '100x100', quantize: 0, needles: 4 },
    bytes: () => pngFile(50, 40, (x, y) => (x < 25 ? [250, 250, 250, 255] : [x * 4, 60, y * 5, 255])) },
];

class PageUnderTest {
  constructor(page) {
    this.page = page;
  }

  // Sets the controls without a conversion (the next choice of a picture takes them).
  async setQuietly(answers) {
    await this.page.evaluate(`(() => {
      const a = ${JSON.stringify(answers)};
      for (const [key, value] of Object.entries(a)) {
        const c = document.getElementById('opt-' + key);
        if (c.type === 'checkbox') c.checked = value === 1; else c.value = String(value);
      }
    })()`);
  }

  // Changes one control as a user does; resolves when its outcome is in.
  async change(key, value) {
    const before = await this.page.evaluate('window.nitovkaPage.outcomes()');
    await this.page.evaluate(`(() => {
      const c = document.getElementById('opt-${key}');
      const value = ${JSON.stringify(value)};
      if (c.type === 'checkbox') c.checked = value === 1; else c.value = String(value);
      c.dispatchEvent(new Event('change'));
    })()`);
    await this.page.evaluate(`window.nitovkaPage.settled(${before})`);
  }

  async choose(file) {
    const before = await this.page.evaluate('window.nitovkaPage.outcomes()');
    const { root } = await this.page.send('DOM.getDocument');
    const { nodeId } = await this.page.send('DOM.querySelector',
      { nodeId: root.nodeId, selector: '#picture' });
    await this.page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
    await this.page.evaluate(`window.nitovkaPage.settled(${before})`);
  }

  // The last good result with its home files (made as a press of their button makes them);
  // the JEF's date of writing (bytes 8 to 21) is zeroed, so that two conversions of one
  // picture compare equal.
  async result() {
    return this.page.evaluate(`(async () => {
      const r = window.nitovkaPage.result();
      if (!r) return null;
      const home = await window.nitovkaPage.homeFiles();
      return { dst: Array.from(r.dst), colourList: Array.from(r.colourList),
        preview: Array.from(r.preview), figures: r.figures, json: r.json,
        playerPage: r.playerPage, oxs: r.oxs, oxsName: r.oxsName,
        homeFaults: home.files.map((f) => f.fault),
        homeFiles: home.files.map((f) => ({ name: f.name,
          bytes: Array.from(f.bytes, (b, i) => (f.name.endsWith('.JEF') && i >= 8 && i < 22 ? 0 : b)) })) };
    })()`);
  }

  // A JPEG that the browser's own encoder makes of a small drawing.
  async jpeg() {
    const data = await this.page.evaluate(`(() => {
      const c = document.createElement('canvas');
      c.width = 36;
      c.height = 24;
      const ctx = c.getContext('2d');
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(0, 0, 36, 24);
      ctx.fillStyle = '#c01020';
      ctx.fillRect(4, 4, 14, 16);
      ctx.fillStyle = '#2040d0';
      ctx.beginPath();
      ctx.arc(26, 12, 7, 0, 7);
      ctx.fill();
      return c.toDataURL('image/jpeg', 0.92).split(',')[1];
    })()`);
    return Buffer.from(data, 'base64');
  }

  text(id) {
    return this.page.evaluate(`document.getElementById(${JSON.stringify(id)}).textContent`);
  }

  shown(key) {
    return this.page.evaluate(`!document.getElementById('field-${key}').hidden`);
  }

  // A fingerprint of the preview's thread pixels (0 when nothing is drawn).
  threadPixels() {
    return this.page.evaluate(`(() => {
      const frame = document.querySelector('#preview-box iframe');
      const c = frame && frame.contentDocument.getElementById('thread');
      if (!c) return 0;
      const d = (${canvasPixels})(c);
      let h = 0;
      for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] * 7 + d[i + 1] * 3 + d[i + 2]) >>> 0;
      return h;
    })()`);
  }
}

// On a desktop the preview stays in view while the options scroll to their last.
async function checkPreviewInView(ui) {
  await ui.setQuietly(DEFAULTS);
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  const seen = await ui.page.evaluate(`(() => {
    document.getElementById('field-label').scrollIntoView({ block: 'end' });
    const field = document.getElementById('field-label').getBoundingClientRect();
    const preview = document.getElementById('preview-box').getBoundingClientRect();
    return { scrolled: window.scrollY, field: [field.top, field.bottom],
      preview: [preview.top, preview.bottom], height: innerHeight };
  })()`);
  assert.ok(seen.scrolled > 0, 'the options scroll the page');
  assert.ok(seen.field[1] <= seen.height + 1 && seen.preview[0] >= 0 &&
    seen.preview[1] <= seen.height, `the last option and the preview both in view: ${JSON.stringify(seen)}`);
  await ui.page.evaluate('window.scrollTo(0, 0)');
}

async function checkConversions(ui) {
  for (const { scenario, answers } of CONVERTED) {
    await ui.setQuietly({ ...DEFAULTS, ...answers });
    await ui.choose(inputPicture(scenario));
    assert.equal(await ui.text('message'), '', `${scenario}: no message`);
    const r = await ui.result();
    assert.ok(Buffer.from(r.dst).equals(expectedFile(scenario, '.DST')), `${scenario}: DST`);
    assert.ok(Buffer.from(r.colourList).equals(expectedFile(scenario, '.TXT')),
      `${scenario}: colour list`);
    const name = path.basename(inputPicture(scenario)).split('.')[0].toUpperCase();
    assert.equal(await ui.page.evaluate('document.getElementById("get-dst").download'),
      `${name}.DST`, `${scenario}: the DST's file name`);
    assert.equal(await ui.page.evaluate('document.getElementById("get-txt").download'),
      `${name}.TXT`, `${scenario}: the colour list's file name`);
    await checkHomeDownloads(ui, r, name, scenario);
  }
}

// The page-side source of an async function (id) -> the download link `id` once pressed and
// its file made.
const pressDownload = `async (id) => {
  const a = document.getElementById(id);
  const made = new Promise((resolve) => {
    const check = () => (a.dataset.made ? resolve() : setTimeout(check, 5));
    check();
  });
  a.click();
  await made;
  return a;
}`;

// The home machines' downloads beside the DST: named as the command line names them, each
// offered, the PES a version 1 file.
async function checkHomeDownloads(ui, r, stem, what) {
  const names = ['PES', 'JEF', 'EXP', 'VP3'].map((ext) => `${stem}.${ext}`);
  assert.deepEqual(r.homeFiles.map((f) => f.name), names, `${what}: the home files`);
  for (const [i, format] of ['pes', 'jef', 'exp', 'vp3'].entries()) {
    assert.equal(await ui.page.evaluate(`(() => {
      const a = document.getElementById('get-${format}');
      return a.hidden ? '' : a.download;
    })()`), names[i], `${what}: the ${format} download`);
    assert.ok(r.homeFiles[i].bytes.length > 0, `${what}: ${names[i]} has bytes`);
  }
  // A press of a home file's button makes the files and downloads the one pressed: each
  // button then holds its file.
  const links = await ui.page.evaluate(`(async () => {
    await (${pressDownload})('get-jef');
    return ['pes', 'jef', 'exp', 'vp3'].map((f) => document.getElementById('get-' + f).href);
  })()`);
  for (const href of links) assert.match(href, /^blob:/, `${what}: a home file's link after a press`);
  assert.equal(Buffer.from(r.homeFiles[0].bytes.slice(0, 8)).toString('latin1'), '#PES0001',
    `${what}: the PES download is PES version 1`);
}

// A PDF's words with their boxes as pdftotext -bbox reads them (a chart reader's view), page by
// page.
function pdfWords(file) {
  const xml = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const entities = { '&lt;': '<', '&gt;': '>', '&quot;': '"', '&apos;': "'", '&amp;': '&' };
  return xml.split('<page ').slice(1).map((page) => [...page.matchAll(
    /<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)<\/word>/g)]
    .map((m) => ({ box: m.slice(1, 5).map(Number),
      text: m[5].replace(/&(lt|gt|quot|apos|amp);/g, (e) => entities[e]) })));
}

function have(program) {
  try {
    execFileSync('sh', ['-c', `command -v ${program}`], { stdio: 'pipe' });
    return true;
  } catch {
    return false;
  }
}

// A chart page's words with the runs of one symbol in neighbouring cells joined: a reader
// joins them into one word or not by the gap between them, which a rounding may tip.
function joinedRuns(words) {
  const sorted = [...words].sort((a, b) => a.box[1] - b.box[1] || a.box[0] - b.box[0]);
  const joined = [];
  for (const word of sorted) {
    const last = joined[joined.length - 1];
    const chars = [...word.text];
    if (last && chars.every((c) => c === chars[0]) && [...last.text].every((c) => c === chars[0]) &&
      Math.abs(last.box[1] - word.box[1]) <= 0.25 && word.box[0] - last.box[2] < 2 &&
      word.box[0] > last.box[2]) {
      last.text += word.text;
      last.box[2] = word.box[2];
    } else {
      joined.push({ text: word.text, box: [...word.box] });
    }
  }
  return joined;
}

// The page's chart PDF (pressed for, made by the module's own PDF writer) against the command
// line's --chart (drawn with Cairo) for the same picture and answers: a file that outside readers
// take, its fonts embedded, the same pages and the same words at the same places (within a
// fifth of a point, as Cairo's file rounds its text's advances).
async function checkChartPdf(ui, commandArgs, picture, dir, stem, what) {
  const name = `${stem}-chart.pdf`;
  assert.equal(await ui.page.evaluate('document.getElementById("get-chart").download'), name,
    `${what}: the chart PDF's download`);
  const made = await ui.page.evaluate(`(async () => {
    const a = await (${pressDownload})('get-chart');
    const chart = await window.nitovkaPage.chartPdf();
    return { href: a.href, name: chart.name, bytes: Array.from(chart.bytes) };
  })()`);
  assert.match(made.href, /^blob:/, `${what}: the chart PDF's link after a press`);
  assert.equal(made.name, name, `${what}: the chart PDF's name`);
  const pageFile = path.join(dir, `page-${name}`);
  fs.writeFileSync(pageFile, Buffer.from(made.bytes));
  assert.equal(Buffer.from(made.bytes.slice(0, 8)).toString('latin1'), '%PDF-1.4', `${what}: a PDF`);
  if (!have('pdftotext')) return;
  execFileSync(nitovka, [...commandArgs, '-q', '--no-dst', '--chart', picture], { stdio: 'pipe' });
  const cairoFile = path.join(dir, name);
  if (have('qpdf')) execFileSync('qpdf', ['--check', pageFile], { stdio: 'pipe' });
  const info = execFileSync('pdfinfo', [pageFile], { encoding: 'utf8' });
  assert.match(info, new RegExp(`^Title: +${stem.toLowerCase()}$`, 'mi'), `${what}: ${info}`);
  const fonts = execFileSync('pdffonts', [pageFile], { encoding: 'utf8' });
  for (const font of ['DejaVuSans', 'DejaVuSans-Bold']) {
    assert.match(fonts, new RegExp(`\\+${font} +CID TrueType +Identity-H +yes yes yes`),
      `${what}: ${font} embedded, a subset, with its characters: ${fonts}`);
  }
  const ours = pdfWords(pageFile).map(joinedRuns);
  const cairo = pdfWords(cairoFile).map(joinedRuns);
  assert.equal(ours.length, cairo.length, `${what}: the chart's pages`);
  cairo.forEach((words, p) => {
    assert.equal(ours[p].length, words.length, `${what}: page ${p + 1}'s words`);
    const left = [...ours[p]];
    for (const word of words) {
      const at = left.findIndex((w) => w.text === word.text &&
        w.box.every((v, i) => Math.abs(v - word.box[i]) <= 0.25));
      assert.ok(at >= 0, `${what}: page ${p + 1}: "${word.text}" at ${word.box} not in the page's chart`);
      left.splice(at, 1);
    }
  });
}

// The same home files as nitovka --pes --jef --exp --vp3 writes for the picture and answers
// (the JEF's date of writing aside).
function checkHomeFilesAsTheCommandLine(r, commandArgs, picture, dir, what) {
  execFileSync(nitovka, [...commandArgs, '-q', '--pes', '--jef', '--exp', '--vp3', picture],
    { stdio: 'pipe' });
  for (const file of r.homeFiles) {
    const written = fs.readFileSync(path.join(dir, file.name));
    const page = Buffer.from(file.bytes);
    // Bytes 8 to 21 of a JEF: the date and time of writing, YYYYMMDDhhmmss (zeroed by result()).
    if (file.name.endsWith('.JEF')) written.fill(0, 8, 22);
    assert.ok(page.equals(written), `${what}: ${file.name} as the command line writes it`);
  }
}

// Pictures decoded by the browser give the command line's design for the same file and
// answers; the JSON and the player page are the programs' own for the design.
async function checkDecoded(ui, dir) {
  for (const { file, bytes, jpeg, answers, label = '' } of DECODED) {
    const picture = path.join(dir, file);
    fs.writeFileSync(picture, jpeg ? await ui.jpeg() : bytes());
    await ui.setQuietly({ ...DEFAULTS, ...answers, label });
    await ui.choose(picture);
    assert.equal(await ui.text('message'), '', `${file}: no message`);
    const stem = file.split('.')[0].toUpperCase();
    const dst = path.join(dir, `${stem}.DST`);
    const list = path.join(dir, `${stem}.TXT`);
    const labelled = label ? ['--label', label] : [];
    const preview = path.join(dir, 'nahled.bmp');
    fs.rmSync(preview, { force: true });
    const previewed = answers.colourPreview ? ['--preview', preview] : [];
    const json = JSON.parse(execFileSync(nitovka,
      [...commandLine(answers), ...labelled, ...previewed, '--json', picture],
      { encoding: 'utf8' }));
    const r = await ui.result();
    assert.ok(Buffer.from(r.dst).equals(fs.readFileSync(dst)), `${file}: the command line's DST`);
    assert.ok(Buffer.from(r.colourList).equals(fs.readFileSync(list)),
      `${file}: the command line's colour list`);
    if (answers.colourPreview) {
      assert.ok(Buffer.from(r.preview).equals(fs.readFileSync(preview)),
        `${file}: the command line's colour preview`);
    } else {
      assert.equal(r.preview.length, 0, `${file}: no colour preview unless asked for`);
    }
    assert.equal(await ui.page.evaluate('document.getElementById("get-preview").hidden'),
      !answers.colourPreview, `${file}: the colour preview's download`);
    // The same figures, the picture's file and the outputs named without the folder.
    json.picture.file = file;
    json.outputs = [`${stem}.DST`, `${stem}.TXT`, ...(answers.colourPreview ? [`${stem}_NAHLED.BMP`] : [])];
    // The page checks no hoop: the command line's --fit needs one, whose checks it reports.
    if (answers.fit) delete json.checks;
    // Nor does its JSON name threads; the colour list does, as the command line's.
    if (answers.quantize >= 1) {
      for (const colour of json.colours) delete colour.thread;
      delete json.thread_warnings;
    }
    assert.deepEqual(JSON.parse(r.json), json, `${file}: the command line's JSON`);
    // The cross-stitch chart's OXS as --oxs writes it beside the picture.
    execFileSync(nitovka, [...commandLine(answers), '-q', '--no-dst', '--oxs', picture]);
    assert.equal(r.oxsName, `${stem}.oxs`, `${file}: the OXS file's name`);
    assert.equal(r.oxs, fs.readFileSync(path.join(dir, `${stem}.oxs`), 'utf8'),
      `${file}: the command line's OXS`);
    await checkHomeDownloads(ui, r, stem, file);
    checkHomeFilesAsTheCommandLine(r, [...commandLine(answers), ...labelled], picture, dir, file);
    await checkChartPdf(ui, commandLine(answers), picture, dir, stem, file);
    if (nitovkaView) {
      execFileSync(nitovkaView, ['--html', path.join(dir, 'player.html'), dst], { stdio: 'pipe' });
      assert.equal(r.playerPage, fs.readFileSync(path.join(dir, 'player.html'), 'utf8'),
        `${file}: nitovka-view's player page`);
    }
  }
}

// A design larger than the hoop chosen for parts: one download for each part's file, the files
// those of nitovka --split --pes --jef --exp --vp3; without a hoop, no parts.
async function checkSplit(ui, dir) {
  const file = 'pasy.png';
  const picture = path.join(dir, file);
  fs.writeFileSync(picture, pngFile(120, 90, (x, y) => {
    if ((Math.floor(x / 9) + Math.floor(y / 7)) % 3 === 0) return [255, 255, 255];
    return Math.floor(x / 9) % 2 ? [200, 0, 0] : [0, 0, 200];
  }));
  await ui.setQuietly({ ...DEFAULTS, label: '', split: '100x100' });
  await ui.choose(picture);
  assert.equal(await ui.text('message'), '', `${file}: no message`);
  const parts = await ui.page.evaluate(`window.nitovkaPage.result().parts.map((f) => ({
    name: f.name, bytes: Array.from(f.bytes) }))`);
  const names = [];
  for (let k = 1; k <= 9; k++) {
    for (const ext of ['DST', 'PES', 'JEF', 'EXP', 'VP3']) names.push(`PASY-${k}.${ext}`);
  }
  assert.deepEqual(parts.map((f) => f.name), names, `${file}: the parts' files`);
  assert.deepEqual(await ui.page.evaluate(`Array.from(
    document.querySelectorAll('#part-downloads a'), (a) => a.download)`), names,
  `${file}: a download for each part's file`);
  execFileSync(nitovka, [...commandLine({}), '--split', '--hoop', '100x100', '--pes', '--jef',
    '--exp', '--vp3', '-q', picture], { stdio: 'pipe' });
  for (const part of parts) {
    const written = fs.readFileSync(path.join(dir, part.name));
    const page = Buffer.from(part.bytes);
    if (part.name.endsWith('.JEF')) {
      written.fill(0, 8, 22);
      page.fill(0, 8, 22);
    }
    assert.ok(page.equals(written), `${file}: ${part.name} as the command line writes it`);
  }
  await ui.change('split', '');
  assert.equal((await ui.page.evaluate('window.nitovkaPage.result().parts')).length, 0,
    `${file}: no parts without a hoop`);
  assert.ok(await ui.page.evaluate('document.getElementById("part-downloads").hidden'),
    `${file}: no part downloads without a hoop`);
}

// Printing gives one A4 page like the production sheet's first: the design's name, the picture,
// the figures and the colour table, without the controls.
async function checkPrint(ui, dir) {
  await ui.setQuietly({ ...DEFAULTS, needles: 5, compensation: 3 });
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  const { data } = await ui.page.send('Page.printToPDF', { preferCSSPageSize: true });
  const pdf = path.join(dir, 'tisk.pdf');
  fs.writeFileSync(pdf, Buffer.from(data, 'base64'));
  let info;
  let text;
  try {
    info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
    text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  } catch {
    console.log('print view: pdfinfo or pdftotext missing, not checked');
    return;
  }
  assert.match(info, /Pages:\s+1\n/, 'one page');
  assert.match(info, /Page size:.*\(A4\)/, 'A4');
  for (const expected of ['KVET.DST', 'Velikost', '30 x 58 mm', 'Stehů', '2 500', 'Odstřihů',
    'DC1E28', 'R=220 G=030 B=040', '1 224']) {
    assert.ok(text.includes(expected), `the printed sheet shows ${expected}:\n${text}`);
  }
  for (const control of ['Vybrat obrázek', 'Typ stehů', 'Stáhnout DST', 'Přehrát']) {
    assert.ok(!text.includes(control), `the printed sheet has no control ${control}`);
  }
  // The whole design at 300 ppi in the sheet's room (30 x 58 mm fitted into 186 x 118 mm).
  const sheet = await ui.page.evaluate(`(() => {
    const c = document.getElementById('sheet-picture');
    const d = (${canvasPixels})(c);
    // The thread's box: pixels far from the fabric.
    const fabric = [d[0], d[1], d[2]];
    let top = c.height, bottom = -1;
    for (let y = 0; y < c.height; y++) {
      for (let x = 0; x < c.width; x++) {
        const i = 4 * (y * c.width + x);
        if (Math.abs(d[i] - fabric[0]) + Math.abs(d[i + 1] - fabric[1]) + Math.abs(d[i + 2] - fabric[2]) > 90) {
          top = Math.min(top, y);
          bottom = Math.max(bottom, y);
        }
      }
    }
    return { width: c.width, height: c.height, top, bottom };
  })()`);
  assert.equal(sheet.height, Math.round(118 / 25.4 * 300), 'the picture at 300 ppi');
  assert.ok(Math.abs(sheet.width - Math.round(30 * 118 / 58 / 25.4 * 300)) <= 1, `width ${sheet.width}`);
  assert.ok(sheet.bottom - sheet.top > 0.7 * sheet.height,
    `the whole design fills the picture: rows ${sheet.top}..${sheet.bottom} of ${sheet.height}`);

  // Sixteen needles' colours on the one page.
  const bands = path.join(dir, 'pruhy16.png');
  const colours = Array.from({ length: 16 }, (_, i) => [(i * 53) % 256, (i * 97 + 40) % 256, (i * 151 + 20) % 256]);
  // The top rows white: the top-left colour is the background, not sewn.
  fs.writeFileSync(bands, pngFile(64, 40, (x, y) => (y < 2 ? [255, 255, 255] : colours[x >> 2])));
  await ui.setQuietly(DEFAULTS);
  await ui.choose(bands);
  assert.equal(await ui.text('fig-needles'), '16');
  const sixteen = await ui.page.send('Page.printToPDF', { preferCSSPageSize: true });
  fs.writeFileSync(pdf, Buffer.from(sixteen.data, 'base64'));
  assert.match(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }), /Pages:\s+1\n/,
    'sixteen needles on one page');
  const rows = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' })
    .split('\n').filter((line) => /R=\d{3} G=\d{3} B=\d{3}/.test(line));
  assert.equal(rows.length, 16, rows.join('\n'));
}

// Every control has a label; a phone's width holds the page; the keyboard reaches the picture,
// every option and the downloads.
async function checkAccess(browser) {
  const page = await browser.newPage(390, 844);
  await page.open(pathToFileURL(pageHtml).href);
  const unlabelled = await page.evaluate(`[...document.querySelectorAll('input, select')]
    .filter((c) => !c.labels || c.labels.length === 0 || !c.labels[0].textContent.trim())
    .map((c) => c.id)`);
  assert.deepEqual(unlabelled, [], 'every control has a label');
  const ui = new PageUnderTest(page);
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  assert.ok(await page.evaluate('document.documentElement.scrollWidth <= 390'),
    'nothing wider than a phone');
  // On a phone: the picture, its preview, the options, then the downloads.
  const order = await page.evaluate(`['drop', 'preview-box', 'field-cell', 'field-label',
    'downloads'].map((id) => document.getElementById(id).getBoundingClientRect().top)`);
  assert.deepEqual([...order].sort((x, y) => x - y), order, `the phone's order: ${order}`);
  const reached = [];
  for (let i = 0; i < 120; i++) {
    await page.key('Tab', 'Tab', { keyCode: 9 });
    reached.push(await page.evaluate('document.activeElement.id'));
  }
  for (const id of ['picture', 'opt-cell', 'opt-stitch', 'opt-trimAfter', 'get-dst', 'print']) {
    assert.ok(reached.includes(id), `the keyboard reaches ${id}: ${reached.join(' ')}`);
  }
  const messages = page.messages;
  await page.close();
  return messages;
}

// The options that the dialogue asks only for some answers come and go with them.
async function checkConditionalOptions(ui) {
  await ui.setQuietly(DEFAULTS);
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  const cases = [
    ['economical', 'stitch', 0, true], ['economical', 'stitch', 1, false],
    ['fullEndLock', 'lock', 1, false], ['fullEndLock', 'lock', 2, true],
    ['fullEndLock', 'lock', 3, false], ['fullEndLock', 'lock', 0, true],
    ['optimalRoute', 'fullTracing', 0, false], ['optimalRoute', 'fullTracing', 1, true],
  ];
  for (const [shownKey, key, value, shown] of cases) {
    await ui.change(key, value);
    assert.equal(await ui.shown(shownKey), shown, `${shownKey} with ${key}=${value}`);
  }
  await ui.change('stitch', 0);
  assert.match(await ui.page.evaluate(
    'document.querySelector("label[for=opt-shrink]").textContent'),
  /Rozměry výšivky budou 96x64 mm/, 'the size in mm beside the shrinking');
  await ui.change('shrink', 2);
  assert.match(await ui.text('opt-shrink-help'), /Po zmenšení 48x32 mm\./,
    'the size after shrinking');
  await ui.change('cell', 3);
  assert.match(await ui.page.evaluate(
    'document.querySelector("label[for=opt-shrink]").textContent'),
  /Rozměry výšivky budou 144x96 mm/, 'the size follows the cell size');
  assert.match(await ui.text('opt-shrink-help'), /Po zmenšení 72x48 mm\./);
  await ui.change('cell', 2);
  await ui.change('shrink', 1);
}

async function checkPreviewFollows(ui) {
  await ui.setQuietly(DEFAULTS);
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  const crosses = await ui.threadPixels();
  // A picture dropped on the page converts as one chosen.
  const chosen = await ui.result();
  const dropped = fs.readFileSync(inputPicture('satin-thin-thread'));
  const before = await ui.page.evaluate('window.nitovkaPage.outcomes()');
  await ui.page.evaluate(`(() => {
    const bytes = Uint8Array.from(atob('${dropped.toString('base64')}'), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'motiv.bmp'));
    document.getElementById('drop').dispatchEvent(
      new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  })()`);
  await ui.page.evaluate(`window.nitovkaPage.settled(${before})`);
  assert.equal(await ui.text('message'), '', 'the dropped picture converts');
  assert.notDeepEqual(await ui.result(), chosen, 'the dropped picture is converted');
  assert.equal(await ui.page.evaluate('document.getElementById("get-dst").download'), 'MOTIV.DST');
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  assert.notEqual(crosses, 0, 'the preview draws thread');
  await ui.change('stitch', 1);
  const satin = await ui.threadPixels();
  assert.notEqual(satin, crosses, 'satin stitches draw other thread than crosses');
  await ui.change('stitch', 0);
  assert.equal(await ui.threadPixels(), crosses, 'back to crosses, the same thread');
}

// A design large enough for the player's drawing workers: each new design's preview borrows
// the workers the page keeps instead of starting its own, and draws its own design with them
// (nothing of the design before it).
async function checkPreviewWorkersKept(ui, dir) {
  await ui.setQuietly(DEFAULTS);
  const file = path.join(dir, 'velky.png');
  const colours = [[200, 30, 40], [30, 140, 40], [40, 70, 200], [240, 200, 0]];
  fs.writeFileSync(file, pngFile(180, 180, (x, y) => (x < 4 || y % 2 ? [255, 255, 255]
    : colours[(Math.floor(x / 9) + Math.floor(y / 14)) % 4])));
  await ui.page.evaluate(`(() => {
    const Own = window.Worker;
    window.workersStarted = 0;
    window.Worker = class extends Own {
      constructor(...args) { super(...args); window.workersStarted++; }
    };
  })()`);
  await ui.choose(file);
  assert.equal(await ui.text('message'), '', 'the large picture converts');
  const records = (await ui.page.evaluate('window.nitovkaPage.result().dst.length') - 512) / 3;
  assert.ok(records >= 30000, `enough records for the drawing workers: ${records}`);
  // The thread canvas kept, to compare the design drawn again with: the summed layers may
  // differ from it by the edges' shading where the page sews the last layer itself.
  const keepThread = `(${canvasPixels})(
    document.querySelector('#preview-box iframe').contentDocument.getElementById('thread'))`;
  await ui.page.evaluate(`window.keptThread = ${keepThread}`);
  const crosses = await ui.threadPixels();
  assert.notEqual(crosses, 0, 'the large design drawn');
  const started = await ui.page.evaluate('window.workersStarted');
  assert.ok(started > 0, 'the page keeps the preview\'s drawing workers');
  await ui.change('stitch', 1);
  const satin = await ui.threadPixels();
  assert.notEqual(satin, crosses, 'the next design drawn by the same workers');
  // While the workers draw a new design, the one before stays on screen.
  const stays = await ui.page.evaluate(`(() => {
    Preview.show(document.getElementById('preview-box'), window.nitovkaPage.result());
    return ${keepThread}.some((v) => v !== 0);
  })()`);
  await ui.page.evaluate('Preview.drawn()');
  assert.equal(stays, true, 'the design before on screen until the new one is drawn');
  await ui.change('stitch', 0);
  const unlike = await ui.page.evaluate(`(${pixelsUnlike})(window.keptThread, ${keepThread})`);
  assert.ok(unlike >= 0 && unlike < 0.001,
    `back to crosses, the same thread (nothing of the satin left): ${unlike}`);
  assert.equal(await ui.page.evaluate('window.workersStarted'), started,
    'no new drawing workers for a new design');
  await ui.page.evaluate('window.Worker = Object.getPrototypeOf(window.Worker); delete window.keptThread');
}

// A new design goes to the frame already showing the player: the same frame, the new design's
// legend and notices in place of the last's, each control acting once (its listeners not added
// again), and the controls a user changed back as on a page opened anew.
async function checkFrameTakesNewDesign(ui) {
  await ui.setQuietly(DEFAULTS);
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  const inFrame = (expr) => ui.page.evaluate(`(() => {
    const w = document.querySelector('#preview-box iframe').contentWindow;
    const $ = (id) => w.document.getElementById(id);
    return ${expr};
  })()`);
  const sewnAt100 = async () => {
    await inFrame(`(() => { $('home').click(); $('fwd-100').click(); })()`);
    await inFrame('w.nitovkaPlayer.drawn()');
    return ui.threadPixels();
  };
  // The satin's 100 first records in a frame of its own, to compare with.
  await ui.page.evaluate(`document.querySelector('#preview-box iframe').remove()`);
  await ui.change('stitch', 1);
  const fresh = await sewnAt100();
  await ui.change('stitch', 0);
  await ui.page.evaluate(`window.keptFrame = document.querySelector('#preview-box iframe')`);
  await inFrame(`(() => { $('speed').value = '5000'; $('show-legend').click(); })()`);
  const legendBefore = await inFrame(`$('legend').children.length`);
  await ui.change('stitch', 1);
  assert.equal(await ui.page.evaluate(
    `document.querySelectorAll('#preview-box iframe').length === 1 &&
     document.querySelector('#preview-box iframe') === window.keptFrame`), true,
  'the frame showing the player takes the new design');
  assert.deepEqual(await inFrame(`[$('speed').value, $('show-legend').checked, $('legend').hidden]`),
    ['200', true, false], 'the controls as on a page opened anew');
  // The designs before would sew themselves over this one if their listeners still acted.
  assert.equal(await sewnAt100(), fresh, 'only the new design sewn on the thread');
  const steps = await inFrame(`(() => {
    const p = w.nitovkaPlayer;
    $('home').click();
    const from = p.record();
    $('fwd-1').click();
    $('fwd-100').click();
    return p.record() - from;
  })()`);
  assert.equal(steps, 101, 'each button acts once');
  assert.equal(await inFrame(`w.document.title.endsWith('nitovka-view')`), true, 'the title kept');
  await ui.change('stitch', 0);
  assert.equal(await inFrame(`$('legend').children.length`), legendBefore,
    'the legend of the design shown only');
  await ui.page.evaluate('delete window.keptFrame');
}

// Two pictures chosen one right after the other: the last one is converted, even where the
// first takes longer to read.
async function checkLastChoiceWins(ui, dir) {
  await ui.setQuietly(DEFAULTS);
  const slow = path.join(dir, 'pomaly.png');
  fs.writeFileSync(slow, pngFile(1600, 1600, (x, y) => [x & 255, y & 255, (x ^ y) & 255]));
  const before = await ui.page.evaluate('window.nitovkaPage.outcomes()');
  const { root } = await ui.page.send('DOM.getDocument');
  const { nodeId } = await ui.page.send('DOM.querySelector',
    { nodeId: root.nodeId, selector: '#picture' });
  await ui.page.send('DOM.setFileInputFiles', { nodeId, files: [slow] });
  await ui.page.send('DOM.setFileInputFiles', { nodeId, files: [path.join(sourceDir, 'examples/kvet.bmp')] });
  await ui.page.evaluate(`window.nitovkaPage.settled(${before})`);
  // Long enough for the first picture to have been read and converted, had it not been dropped.
  await ui.page.evaluate('new Promise((r) => setTimeout(r, 3000))');
  await ui.page.evaluate('window.nitovkaPage.settled()');
  assert.equal(await ui.page.evaluate('document.getElementById("get-dst").download'), 'KVET.DST',
    'the last choice is converted');
  assert.match(await ui.text('picture-info'), /^kvet\.bmp: 48 x 32/);
}

// Refused pictures: the converter's message in the page, the last good result kept.
async function checkRefused(ui, dir) {
  await ui.setQuietly(DEFAULTS);
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  const good = await ui.result();
  const goodPixels = await ui.threadPixels();
  const notAPicture = path.join(dir, 'pozvanka.txt');
  fs.writeFileSync(notAPicture, 'Zveme vás na výstavu výšivek.\n');
  // A PNG whose header alone says that no shrink fits (its pixels are never decoded).
  const huge = path.join(dir, 'obri.png');
  const header = pngFile(1, 1, () => [0, 0, 0]);
  header.writeUInt32BE(20000, 16);
  header.writeUInt32BE(300, 20);
  fs.writeFileSync(huge, header);
  const cut = path.join(dir, 'useknuty.png');
  const whole = pngFile(40, 30, (x, y) => [x * 6, y * 8, 90]);
  const cutBytes = whole.length - 20;
  fs.writeFileSync(cut, whole.subarray(0, cutBytes));
  const native = (() => {
    try {
      execFileSync(nitovka, ['-q', cut], { stdio: 'pipe', encoding: 'utf8' });
      return '';
    } catch (e) {
      return e.stderr;
    }
  })();
  assert.ok(native.includes(`Soubor PNG je zkrácený: data končí po ${cutBytes} bajtech`), native);
  const cases = [...REFUSED.map(({ scenario, message }) => [inputPicture(scenario), message]),
    [notAPicture, 'pozvanka.txt: '],
    // Chosen, then gone before it was read: the page's own words, not the browser's.
    [path.join(dir, 'zmizel.png'), 'zmizel.png: soubor nelze přečíst.'],
    [huge, 'Příliš velké rozměry obrázku 20000x300 (max. 2048x2048'],
    // Cut short: the converter's own words, as the command line says them.
    [cut, `Soubor PNG je zkrácený: data končí po ${cutBytes} bajtech.`],
  ];
  for (const [file, message] of cases) {
    await ui.choose(file);
    await checkRefusedNow(file, message);
  }

  async function checkRefusedNow(file, message) {
    const shown = await ui.text('message');
    assert.ok(shown.startsWith(message), `${path.basename(file)}: message "${shown}"`);
    assert.match(shown, /Náhled ukazuje poslední povedený převod\./);
    assert.deepEqual(await ui.result(), good, `${path.basename(file)}: the last result kept`);
    assert.equal(await ui.threadPixels(), goodPixels, `${path.basename(file)}: preview kept`);
  }
  // The next good picture converts again.
  await ui.choose(path.join(sourceDir, 'examples/kvet.bmp'));
  assert.equal(await ui.text('message'), '');
  // A design's name that the DST header cannot take: refused at its field, which is marked and
  // announces why, in view where it was typed; no file of the old name stays offered.
  await ui.change('label', 'Květina');
  const field = await ui.page.evaluate(`(() => {
    const input = document.getElementById('opt-label');
    const error = document.getElementById('opt-label-error');
    const r = error.getBoundingClientRect();
    return { invalid: input.getAttribute('aria-invalid'), error: error.textContent,
      role: error.getAttribute('role'), describes: input.getAttribute('aria-describedby'),
      inField: document.getElementById('field-label').contains(error), height: r.height,
      downloads: document.getElementById('downloads').hidden,
      links: [...document.querySelectorAll('#downloads a[href]')].length };
  })()`);
  assert.deepEqual(field, { invalid: 'true',
    error: 'Jméno vzoru musí mít 1 až 16 tisknutelných znaků ASCII.', role: 'alert',
    describes: 'opt-label-error opt-label-help', inField: true, height: field.height,
    downloads: true, links: 0 }, 'the refused name at its field');
  assert.ok(field.height > 0, 'the field\'s message shows');
  assert.equal(await ui.threadPixels(), goodPixels, 'the preview kept');
  await ui.change('label', 'KVETINA 2');
  assert.equal(await ui.page.evaluate(`[document.getElementById('opt-label').hasAttribute('aria-invalid'),
    document.getElementById('opt-label-error').textContent,
    document.getElementById('downloads').hidden,
    document.getElementById('get-json').download]`).then(JSON.stringify),
  JSON.stringify([false, '', false, 'KVET.json']), 'a good name converts and offers the files again');
  await ui.change('label', '');
  assert.equal(await ui.text('message'), '', 'the dialogue\'s name again');

  // An option whose change the converter refuses (no shrinking: past the stitch limit) says why
  // at its field; the files come back with the next good change.
  const many = path.join(dir, 'mnoho.png');
  fs.writeFileSync(many, pngFile(200, 200, (x, y) => {
    const v = Math.floor((Math.sin(x / 7) + Math.cos(y / 9) + Math.sin((x + y) / 13) + 3) / 6 * 8);
    return [[220, 30, 40], [250, 210, 0], [30, 140, 40], [40, 70, 200], [120, 60, 160],
      [240, 130, 20], [20, 160, 170], [10, 10, 10]][Math.max(0, Math.min(7, v))];
  }));
  await ui.setQuietly({ ...DEFAULTS, shrink: 2 });
  await ui.choose(many);
  assert.equal(await ui.text('message'), '', 'shrunk by 2, within the stitch limit');
  await ui.change('shrink', 1);
  const shrink = await ui.page.evaluate(`[document.getElementById('opt-shrink').getAttribute('aria-invalid'),
    document.getElementById('opt-shrink-error').textContent,
    document.getElementById('opt-shrink').getAttribute('aria-describedby'),
    document.getElementById('downloads').hidden]`);
  // With the converter's advice, which names the shrink that fits beside its control too.
  assert.deepEqual(shrink, ['true', 'Překročen max. počet 300000 stehů! Vzor by potřeboval asi '
    + '453000 záznamů (nejvíc 300000); vejde se s volbou --shrink 2.',
  'opt-shrink-error opt-shrink-help opt-shrink-advice', true], 'the refused change at its field');
  assert.equal(await ui.page.evaluate(`document.querySelector('#opt-shrink-advice button').textContent`),
    'Použít: 2x', 'the advised shrink offered at its control');
  await ui.change('shrink', 2);
  assert.deepEqual(await ui.page.evaluate(`[document.getElementById('opt-shrink').hasAttribute('aria-invalid'),
    document.getElementById('opt-shrink-error').textContent, document.getElementById('downloads').hidden]`),
  [false, '', false], 'converted again');

  // A picture of more colours than the converter takes: the advice stands beside each control it
  // names, with a button that takes it; taken, the picture converts.
  const soft = path.join(dir, 'prechod.png');
  fs.writeFileSync(soft, pngFile(200, 150, (x, y) =>
    [Math.floor(x * 255 / 200), Math.floor(y * 255 / 150), (x + y) % 256, 255]));
  await ui.setQuietly(DEFAULTS);
  await ui.choose(soft);
  const hints = await ui.page.evaluate(`Array.from(document.querySelectorAll('.field-advice'),
    (h) => [h.previousElementSibling.id, h.id, h.querySelector('button').textContent,
      h.previousElementSibling.getAttribute('aria-describedby').split(' ').includes(h.id)])`);
  assert.ok(hints.some(([id]) => id === 'opt-quantize'), `the colour choice advised: ${JSON.stringify(hints)}`);
  assert.ok(hints.every(([, , , described]) => described), 'each hint describes its control');
  for (const [control] of hints) {
    const before = await ui.page.evaluate('window.nitovkaPage.outcomes()');
    await ui.page.evaluate(`document.querySelector('#${control} + .field-advice button').click()`);
    await ui.page.evaluate(`window.nitovkaPage.settled(${before})`);
  }
  assert.equal(await ui.text('message'), '', 'the advice taken converts');
  assert.equal(await ui.page.evaluate(`document.querySelectorAll('.field-advice').length`), 0,
    'no advice once it converts');
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIPPED: no chromium found (set NITOVKA_CHROMIUM)');
    return SKIPPED;
  }
  assert.ok(fs.existsSync(pageHtml), `${pageHtml} built`);
  const size = fs.statSync(pageHtml).size;
  assert.ok(size < 1.5 * 1024 * 1024, `the page under 1.5 MB: ${size} bytes`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nitovka-web-'));
  const browser = await Browser.launch(chromium);
  try {
    const page = await browser.newPage(1280, 800);
    await page.send('Network.enable');
    const requests = [];
    browser.listeners.push((m) => {
      if (m.sessionId === page.sessionId && m.method === 'Network.requestWillBeSent') {
        requests.push(m.params.request.url);
      }
    });
    const url = pathToFileURL(pageHtml).href;
    await page.open(url);
    const ui = new PageUnderTest(page);
    await checkConversions(ui);
    await checkDecoded(ui, dir);
    await checkConditionalOptions(ui);
    await checkPreviewFollows(ui);
    await checkPreviewWorkersKept(ui, dir);
    await checkFrameTakesNewDesign(ui);
    await checkLastChoiceWins(ui, dir);
    await checkPreviewInView(ui);
    await checkRefused(ui, dir);
    await checkSplit(ui, dir);
    await checkPrint(ui, dir);
    for (const r of requests) {
      assert.ok(r === url || r.startsWith('blob:'),
        `a request of the page's own only: ${r.slice(0, 80)}`);
    }
    assert.deepEqual(page.messages, [], 'a silent console');
    assert.deepEqual(await checkAccess(browser), [], 'a silent console on a phone');
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log('web page: all checks passed');
  return 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
