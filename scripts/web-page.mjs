// Assembles the browser page: src/web/page.html with its style, the worker (the converter's
// module and src/web/worker.js) as a text for a blob: worker, the page's scripts, and the page's
// options as the converter's module gives them (JSON, in a data element). The page carries glyphs
// of DejaVu Sans for its chart PDFs, so it carries their licence too, as THIRD_PARTY.md gives it.
//
// Usage: node scripts/web-page.mjs WEB_SOURCE_DIR CONVERTER_JS OUTPUT_HTML OPTIONS_JSON
import { readFileSync, writeFileSync, renameSync } from 'node:fs';
import { join } from 'node:path';

const [web, converter, output, options] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
// A script's text inside the page: "</" would end the element early; "<\/" means the same in
// JavaScript wherever it can stand (strings, regular expressions, comments).
const inScript = (text) => text.replaceAll('</', '<\\/');

const worker = read(converter) + '\n' + read(join(web, 'worker.js'));
const page = read(join(web, 'preview.js')) + '\n' + read(join(web, 'page.js'));
let html = read(join(web, 'page.html'));
const notices = read(join(web, '..', '..', 'THIRD_PARTY.md'));
const fontLicence = /## DejaVu Sans in the browser page\n[^]*?```\n([^]*?)```/.exec(notices);
if (!fontLicence || fontLicence[1].includes('--')) throw new Error('THIRD_PARTY.md: DejaVu licence');
html = html.replace('<head>\n', () => `<head>\n<!--\nDejaVu Sans, in this page's chart PDFs:\n${fontLicence[1]}-->\n`);
const parts = {
  '<!--style-->': `<style>\n${read(join(web, 'page.css'))}</style>`,
  '<!--scripts-->': `<script type="application/json" id="page-options">` +
    `${inScript(JSON.stringify(JSON.parse(read(options))))}</script>\n` +
    `<script type="text/plain" id="worker-source">${inScript(worker)}</script>\n` +
    `<script>\n${inScript(page)}</script>`,
};
for (const [mark, text] of Object.entries(parts)) {
  if (!html.includes(mark)) throw new Error(`page.html: ${mark} missing`);
  html = html.replace(mark, () => text);
}
writeFileSync(`${output}.tmp`, html);
renameSync(`${output}.tmp`, output);
