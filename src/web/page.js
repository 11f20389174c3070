// The page's controller: the picture and the options in, a conversion in the worker on every
// change, the result shown (preview, figures, colour table) and offered for download.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  // ---- The options: the command line's, in the order the dialogue asks them ----
  // Each has the dialogue's question as its label, a short explanation, the command line's
  // default (PROFI's choice), and when the dialogue asks it at all.
  const range = (from, to, name = (v) => String(v)) =>
    Array.from({ length: to - from + 1 }, (_, i) => [from + i, name(from + i)]);
  const OPTIONS = [
    { key: 'cell', label: 'Velikost křížku v mm', type: 'select', values: range(1, 4), initial: 2,
      help: 'Strana jednoho bodu obrázku na látce. Při 1 mm použijte slabou nit.' },
    { key: 'stitch', label: 'Typ stehů', type: 'select', initial: 0,
      values: [[0, 'křížky'], [1, 'satén'], [2, 'mini'], [3, 'židle'], [4, 'V']],
      help: 'Jak se vyšije každý bod obrázku.' },
    { key: 'economical', label: 'Použít úsporné křížky', type: 'check', initial: 1,
      help: 'Křížky s menším počtem stehů.', shown: (a) => a.stitch === 0 },
    { key: 'shrink', label: 'Zmenšit', type: 'select', initial: 1,
      values: [[1, 'ne'], [2, '2x'], [4, '4x'], [8, '8x']],
      help: 'Z každého čtverce bodů obrázku zůstane jeden.' },
    { key: 'fullTracing', label: 'Použít plný režim trasování', type: 'check', initial: 1,
      help: 'Šije plochy jedné barvy v celku; jinak po řádcích.' },
    { key: 'reduceShades', label: 'Snížit 32x počet odstínů', type: 'check', initial: 0,
      help: 'Sloučí blízké odstíny (pro fotografie a přechody).' },
    { key: 'isolated', label: 'Operace s osamocenými body', type: 'select', initial: 78,
      values: [[78, 'nechat'], [66, 'nahradit'], [79, 'odstranit']],
      help: 'Bod, jehož barvu nemá žádný soused.' },
    { key: 'needles', label: 'Max. počet jehel', type: 'select', values: range(1, 16), initial: 16,
      help: 'Kolik barev (jehel) smí výšivka mít; další se sloučí s nejbližšími.' },
    { key: 'compensation', label: 'Kompenzace v 0.1 mm', type: 'select', initial: 0,
      values: range(0, 9, (v) => (v === 0 ? '0 (žádná)' : `0,${v} mm`)),
      help: 'O kolik se stehy prodlouží proti stažení látky.' },
    { key: 'colourPreview', label: 'Uložit náhled barev', type: 'check', initial: 0,
      help: 'Obrázek v barvách jehel ke stažení jako BMP.' },
    { key: 'lock', label: 'Zapošívat', type: 'select', initial: 0,
      values: [[0, 'ano (začátek i konec)'], [1, 'jen začátek'], [2, 'jen konec'], [3, 'ne']],
      help: 'Zajištění nitě na začátku a konci každého dílu.' },
    { key: 'fullEndLock', label: 'Použít plné koncové zapošití', type: 'check', initial: 1,
      help: 'Delší zajištění na konci dílu.', shown: (a) => a.lock === 0 || a.lock === 2 },
    { key: 'optimalRoute', label: 'Hledat optimální trasu', type: 'check', initial: 1,
      help: 'Kratší přejezdy mezi díly.', shown: (a) => a.fullTracing === 1 },
    { key: 'trimAfter', label: 'Stříhat vždy po zapošití', type: 'select', initial: 1,
      values: range(0, 9, (v) => (v === 0 ? '0 (vždy)' : String(v))),
      help: 'Odstřih po zapošití: 0 vždy, jinak až po tolika přejezdech.' },
  ];

  // The order in which the converter takes the answers.
  const ORDER = ['cell', 'stitch', 'economical', 'shrink', 'fullTracing', 'reduceShades',
    'isolated', 'needles', 'compensation', 'lock', 'fullEndLock', 'optimalRoute', 'trimAfter',
    'colourPreview'];

  const form = $('options');
  const fields = new Map();
  for (const option of OPTIONS) {
    const field = document.createElement('div');
    field.className = option.type === 'check' ? 'field check' : 'field';
    field.id = `field-${option.key}`;
    const id = `opt-${option.key}`;
    const help = document.createElement('p');
    help.className = 'help';
    help.id = `${id}-help`;
    help.textContent = option.help;
    const label = document.createElement('label');
    label.htmlFor = id;
    let control;
    if (option.type === 'check') {
      control = document.createElement('input');
      control.type = 'checkbox';
      control.checked = option.initial === 1;
      label.append(control, document.createTextNode(option.label));
      field.append(label, help);
    } else {
      control = document.createElement('select');
      for (const [value, name] of option.values) control.add(new Option(name, String(value)));
      control.value = String(option.initial);
      label.textContent = option.label;
      field.append(label, control, help);
    }
    control.id = id;
    control.setAttribute('aria-describedby', help.id);
    control.addEventListener('change', () => changed());
    fields.set(option.key, { option, field, control, label });
    form.append(field);
  }
  // The design's name in the DST header, as --label gives it; empty keeps the dialogue's.
  const labelField = document.createElement('div');
  labelField.className = 'field';
  labelField.id = 'field-label';
  labelField.innerHTML = '<label for="opt-label">Jméno vzoru v hlavičce DST</label>' +
    '<input type="text" id="opt-label" maxlength="16" autocomplete="off" spellcheck="false" ' +
    'aria-describedby="opt-label-help">' +
    '<p class="help" id="opt-label-help">Až 16 znaků bez diakritiky; prázdné pole dá jméno, ' +
    'které píše dialog.</p>';
  form.append(labelField);
  $('opt-label').addEventListener('change', () => changed());
  // From a photo: the command line's --width, --height, --fit, --quantize (with --threads) and
  // --background. Any of them set sends the photo numbers (page_conversion.h's order).
  const HOOPS = ['100x100', '130x180', '160x260', '200x200', '200x300', '240x150', '360x200'];
  const CHARTS = ['brother', 'janome', 'janome-sew', 'husqvarna', 'husqvarna-shv'];
  const photoField = document.createElement('fieldset');
  photoField.className = 'field';
  photoField.id = 'field-photo';
  photoField.innerHTML = '<legend>Z fotky</legend>' +
    '<label for="opt-widthMm">Šířka vzoru v mm</label>' +
    '<input type="number" id="opt-widthMm" min="1" max="2000" step="1" inputmode="numeric">' +
    '<label for="opt-heightMm">Výška vzoru v mm</label>' +
    '<input type="number" id="opt-heightMm" min="1" max="2000" step="1" inputmode="numeric">' +
    '<label for="opt-fit">Vejít do mého rámečku</label><select id="opt-fit">' +
    '<option value="">ne</option>' + HOOPS.map((h) => `<option value="${h}">${h} mm</option>`).join('') +
    '</select>' +
    '<label for="opt-quantize">Vybrat barvy</label><select id="opt-quantize">' +
    '<option value="-1">ne</option><option value="0">okem</option>' +
    CHARTS.map((c, i) => `<option value="${i + 1}">z tabulky nití ${c}</option>`).join('') +
    '</select>' +
    '<label for="opt-background">Pozadí</label><select id="opt-background">' +
    '<option value="-1">barva vlevo nahoře</option><option value="1">žádné (šít vše)</option>' +
    '<option value="2">barva</option></select>' +
    '<div id="photo-colour" hidden><label for="opt-backgroundColour">Barva pozadí</label>' +
    '<input type="color" id="opt-backgroundColour" value="#ffffff"></div>' +
    '<p class="help" id="opt-photo-help">Velikost v mm převzorkuje obrázek na křížky; barvy ' +
    'okem vybere jehly s nejmenším rozdílem barev (CIEDE2000).</p>' +
    '<p class="help" id="opt-photo-advice" role="status"></p>';
  form.prepend(photoField);
  for (const id of ['opt-widthMm', 'opt-heightMm', 'opt-fit', 'opt-quantize', 'opt-background',
    'opt-backgroundColour']) $(id).addEventListener('change', () => changed());
  // The colour is asked for only when the background is a colour.
  $('opt-background').addEventListener('change', () => {
    $('photo-colour').hidden = $('opt-background').value !== '2';
  });

  // The photo numbers, or null when none of the photo options is set.
  function photo() {
    const mm = (id) => Math.max(0, Math.min(2000, Math.floor(Number($(id).value) || 0)));
    const fit = $('opt-fit').value ? $('opt-fit').value.split('x').map(Number) : [0, 0];
    const numbers = [fit[0] ? 0 : mm('opt-widthMm'), fit[0] ? 0 : mm('opt-heightMm'), fit[0], fit[1],
      Number($('opt-quantize').value), Number($('opt-background').value),
      parseInt($('opt-backgroundColour').value.slice(1), 16) || 0, 0];
    const active = numbers[0] || numbers[1] || numbers[2] || numbers[4] >= 0 || numbers[5] >= 0;
    return active ? numbers : null;
  }
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    changed();
  });

  function answers() {
    const a = {};
    for (const [key, { option, control }] of fields) {
      a[key] = option.type === 'check' ? (control.checked ? 1 : 0) : Number(control.value);
    }
    return a;
  }

  // Shows only the options that the dialogue would ask for these answers; the label of the
  // shrinking says the design's size as the dialogue does.
  function updateFields(a) {
    for (const { option, field } of fields.values()) {
      field.hidden = option.shown ? !option.shown(a) : false;
    }
    // The dialogue's question gives the size before shrinking; the explanation the size after.
    const shrink = fields.get('shrink');
    const help = $('opt-shrink-help');
    if (picture) {
      const mm = (side, f) => Math.floor(side / f) * a.cell;
      shrink.label.textContent =
        `Rozměry výšivky budou ${mm(picture.width, 1)}x${mm(picture.height, 1)} mm. Zmenšit?`;
      help.textContent = `${shrink.option.help} Po zmenšení ${mm(picture.width, a.shrink)}x` +
        `${mm(picture.height, a.shrink)} mm.`;
    } else {
      shrink.label.textContent = shrink.option.label;
      help.textContent = shrink.option.help;
    }
  }

  // ---- The picture ----

  let picture = null;  // { name, bytes, width, height }

  // The widest picture that a shrink by 8 brings into the converter's 2048 x 2048.
  const MAX_SIDE = 8 * 2048 + 7;

  function readLE32(bytes, at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  }

  // A BMP goes to the converter's own loader as it is; any other picture is decoded by the
  // browser with no colour management, so that the pixels are the file's stored values.
  async function choose(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      // The browser's own reason is in English and names no file.
      throw new Error(`${file.name}: soubor nelze přečíst.`);
    }
    if (bytes.length >= 2 && bytes[0] === 0x42 && bytes[1] === 0x4d) {
      const sized = bytes.length >= 26;
      return { name: file.name, kind: 'bmp', bytes, width: sized ? readLE32(bytes, 18) : 0,
        height: sized ? Math.abs(readLE32(bytes, 22)) : 0 };
    }
    // A PNG that no shrink brings into the converter's picture is not decoded at all: its size
    // alone goes to the converter, which refuses it with its own message.
    const type = typeOf(bytes);
    if (type === 'image/png' && bytes.length >= 24) {
      const side = (at) => (bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
        bytes[at + 3]) >>> 0;
      const width = side(16);
      const height = side(20);
      if (width > MAX_SIDE || height > MAX_SIDE) {
        return { name: file.name, kind: 'pixels', bytes: new Uint8Array(0), width, height };
      }
    }
    const decoded = await decodedExactly(bytes, type || file.type) ||
      await decodedOnCanvas(bytes, file.name);
    return { name: file.name, kind: 'pixels', ...decoded };
  }

  // The picture's type by its first bytes, for the browser's decoders.
  function typeOf(b) {
    const starts = (...values) => values.every((v, i) => b[i] === v);
    if (starts(0x89, 0x50, 0x4e, 0x47)) return 'image/png';
    if (starts(0xff, 0xd8, 0xff)) return 'image/jpeg';
    if (starts(0x47, 0x49, 0x46, 0x38)) return 'image/gif';
    if (starts(0x52, 0x49, 0x46, 0x46) && b[8] === 0x57 && b[9] === 0x45) return 'image/webp';
    return '';
  }

  // The decoder's own pixels where the browser hands them over as RGBA or BGRA, unpremultiplied
  // (a canvas would premultiply them, changing semi-transparent colours); null otherwise.
  async function decodedExactly(bytes, type) {
    if (typeof ImageDecoder !== 'function' || !type) return null;
    let decoder = null;
    let image = null;
    try {
      if (!(await ImageDecoder.isTypeSupported(type))) return null;
      decoder = new ImageDecoder({ data: bytes, type, colorSpaceConversion: 'none',
        premultiplyAlpha: 'none' });
      image = (await decoder.decode()).image;
      const format = image.format;
      if (!['RGBA', 'RGBX', 'BGRA', 'BGRX'].includes(format)) return null;
      const rect = image.visibleRect;
      const width = rect.width;
      const height = rect.height;
      const raw = new Uint8Array(image.allocationSize({ rect }));
      const [{ offset, stride }] = await image.copyTo(raw, { rect });
      const pixels = new Uint8Array(width * height * 4);
      const blueFirst = format[0] === 'B';
      const opaque = format[3] === 'X';
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          const from = offset + y * stride + 4 * x;
          const to = 4 * (y * width + x);
          pixels[to] = raw[from + (blueFirst ? 2 : 0)];
          pixels[to + 1] = raw[from + 1];
          pixels[to + 2] = raw[from + (blueFirst ? 0 : 2)];
          pixels[to + 3] = opaque ? 255 : raw[from + 3];
        }
      }
      return { bytes: pixels, width, height };
    } catch {
      return null;
    } finally {
      if (image) image.close();
      if (decoder) decoder.close();
    }
  }

  // Any picture the browser decodes, drawn on a canvas: exact for opaque pixels.
  async function decodedOnCanvas(bytes, name) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([bytes]),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    } catch {
      throw new Error(`${name}: soubor není obrázek, který umím přečíst (BMP, PNG, JPEG).`);
    }
    const { width, height } = bitmap;
    const canvas = new OffscreenCanvas(width, height);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    return { bytes: new Uint8Array(ctx.getImageData(0, 0, width, height).data.buffer), width,
      height };
  }

  async function pictureChosen(file) {
    if (!file) return;
    busy = true;
    try {
      const next = await choose(file);
      picture = next;
      $('picture-info').textContent = `${next.name}: ${next.width} x ${next.height} bodů`;
      changed();
    } catch (error) {
      refused(error.message);
    }
  }

  $('picture').addEventListener('change', (e) => {
    pictureChosen(e.target.files[0]);
    e.target.value = '';  // the same file chosen again (changed on disk) is read again
  });
  const drop = $('drop');
  drop.addEventListener('dragover', (e) => {
    e.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    pictureChosen(e.dataTransfer.files[0]);
  });

  // ---- Converting ----

  const workerUrl = URL.createObjectURL(new Blob([$('worker-source').textContent],
    { type: 'text/javascript' }));
  let worker = null;
  let requestId = 0;
  let running = null;  // the request in the worker
  let waiting = null;  // the newest change while one runs
  let busy = false;  // from a choice or change until its result is shown (or refused)
  const settled = [];  // resolvers waiting for the page to settle

  function startWorker() {
    worker = new Worker(workerUrl);
    worker.onmessage = (e) => (e.data.kind === 'home' ? homeMade(e.data) : finished(e.data));
    worker.onerror = (e) => {
      e.preventDefault();
      worker.terminate();
      worker = null;
      for (const [, wait] of homeWaits) wait.reject(new Error('převodník selhal'));
      homeWaits.clear();
      const request = running;
      running = null;
      if (request) finished({ id: request.id, exitCode: -1, message: 'převodník selhal' });
    };
  }
  startWorker();

  function changed() {
    const a = answers();
    updateFields(a);
    if (!picture) return;
    busy = true;
    const order = ORDER.map((key) => a[key]);
    waiting = { id: ++requestId, picture: { kind: picture.kind, width: picture.width,
      height: picture.height, bytes: picture.bytes.slice().buffer },
      answers: order, photo: photo(), fileName: picture.name, label: $('opt-label').value };
    if (!running) send();
  }

  function send() {
    if (!waiting) return;
    if (!worker) startWorker();
    running = waiting;
    waiting = null;
    showMessage('Převádím…', 'busy');
    worker.postMessage(running, [running.picture.bytes]);
  }

  let current = null;  // the last good result
  const downloads = [];

  // ---- The home machines' files: made by the worker when first asked for ----

  const HOME_FORMATS = ['pes', 'jef', 'exp', 'vp3'];
  const homeWaits = new Map();  // request id -> { resolve, reject }

  function homeMade(reply) {
    const wait = homeWaits.get(reply.id);
    homeWaits.delete(reply.id);
    if (!wait) return;
    if (reply.exitCode === -1) wait.reject(new Error(reply.message));
    else wait.resolve({ files: reply.files, fault: reply.fault });
  }

  // The shown result's PES, JEF, EXP and VP3 ({ files, fault }), asked of the worker once.
  function homeFiles() {
    if (!current) return Promise.resolve({ files: [], fault: '' });
    if (!current.home) {
      const { result, summary } = current;
      const id = ++requestId;
      current.home = new Promise((resolve, reject) => homeWaits.set(id, { resolve, reject }));
      if (!worker) startWorker();
      const dst = result.dst.slice();
      const colourList = result.colourList.slice();
      worker.postMessage({ id, kind: 'home', dst: dst.buffer, colourList: colourList.buffer,
        dstName: summary.outputs[0] }, [dst.buffer, colourList.buffer]);
      // A failed making may be asked again.
      const shown = current;
      current.home.catch(() => { shown.home = null; });
    }
    return current.home;
  }

  // A home file's button: the first press has the files made, then downloads as a link does.
  for (const format of HOME_FORMATS) {
    $(`get-${format}`).addEventListener('click', async (e) => {
      const a = e.currentTarget;
      if (a.dataset.made) return;
      e.preventDefault();
      const shown = current;
      let made;
      try {
        made = await homeFiles();
      } catch (error) {
        showMessage(`${a.download}: ${error.message}`, 'error');
        return;
      }
      if (current !== shown) return;
      if (made.fault) {
        showMessage(made.fault, 'error');
        return;
      }
      for (const other of HOME_FORMATS) {
        const file = made.files.find((f) => f.name.endsWith(`.${other.toUpperCase()}`));
        if (!file) continue;
        link(`get-${other}`, file.name, file.bytes, 'application/octet-stream');
        $(`get-${other}`).dataset.made = '1';
      }
      if (a.dataset.made) a.click();
    });
  }

  function finished(result) {
    const request = running;
    running = null;
    if (waiting) {
      send();
      return;
    }
    $('opt-photo-advice').textContent = result.advice || '';
    if (result.exitCode === 0) {
      show(result, request);
      showMessage('', '');
      Preview.drawn().then(() => settle());
    } else {
      const why = result.message.trim() || `převod skončil s kódem ${result.exitCode}`;
      refused(result.advice ? `${why} ${result.advice}.` : why);
    }
  }

  // A picture or a conversion that failed: the reason in the page, the last good result kept.
  function refused(why) {
    showMessage(current ? `${why} Náhled ukazuje poslední povedený převod.` : why, 'error');
    settle();
  }

  let outcomes = 0;  // results shown and refusals so far

  function settle() {
    busy = false;
    outcomes++;
    for (const check of settled.splice(0)) check();
  }

  function showMessage(text, kind) {
    const box = $('message');
    box.textContent = text;
    box.className = kind;
  }

  function czech(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u00a0');
  }

  function link(id, name, bytes, type) {
    const a = $(id);
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    downloads.push(url);
    a.href = url;
    a.download = name;
  }

  function show(result, request) {
    const summary = JSON.parse(result.json);
    const listed = new TextDecoder().decode(result.colourList).split('\r\n').filter(Boolean);
    current = { result, request, summary };
    const [widthMm, heightMm, stitches, needles, trims] = result.figures;
    $('fig-size').textContent = `${widthMm} x ${heightMm} mm`;
    $('fig-stitches').textContent = czech(stitches);
    $('fig-needles').textContent = String(needles);
    $('fig-trims').textContent = czech(trims);
    $('figures').hidden = false;

    const rows = listed.map((line, i) => {
      const tr = document.createElement('tr');
      const hex = line.slice(-6);
      const block = summary.colours[i];
      const cells = [String(i + 1), '', line.slice(0, 17), block ? czech(block.stitches) : ''];
      for (const text of cells) {
        const td = document.createElement('td');
        td.textContent = text;
        tr.append(td);
      }
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.backgroundColor = `#${hex}`;
      const code = document.createElement('span');
      code.className = 'hex';
      code.textContent = hex;
      tr.children[1].append(swatch, code);
      return tr;
    });
    $('colours').tBodies[0].replaceChildren(...rows);
    $('colours').hidden = false;

    for (const url of downloads.splice(0)) URL.revokeObjectURL(url);
    // The outputs' names as the converter made them; the others after the DST's.
    const [dstName, listName] = summary.outputs;
    const stem = dstName.replace(/\.DST$/, '');
    link('get-dst', dstName, result.dst, 'application/octet-stream');
    // The home machines' files, named as the command line names them (KVET.PES, ...), made
    // when first pressed.
    for (const format of HOME_FORMATS) {
      const a = $(`get-${format}`);
      a.href = '#';
      a.download = `${stem}.${format.toUpperCase()}`;
      delete a.dataset.made;
    }
    link('get-txt', listName, result.colourList, 'text/plain');
    link('get-json', `${stem}.json`, result.json, 'application/json');
    link('get-player', `${stem}.html`, result.playerPage, 'text/html');
    $('get-preview').hidden = result.preview.length === 0;
    if (result.preview.length) link('get-preview', `${stem}_NAHLED.BMP`, result.preview, 'image/bmp');
    $('downloads').hidden = false;
    Preview.show($('preview-box'), result);
  }

  // ---- Printing: a sheet like the production sheet's first page ----

  function fillSheet() {
    if (!current) return;
    const { request, summary, result } = current;
    $('sheet-title').textContent = summary.outputs[0];
    Preview.paint($('sheet-picture'));
    const [widthMm, heightMm, stitches, needles, trims] = result.figures;
    const facts = [['Velikost', `${widthMm} x ${heightMm} mm`], ['Stehů', czech(stitches)],
      ['Jehel', String(needles)], ['Odstřihů', czech(trims)],
      ['Čas šití', `${String(summary.time_min).replace('.', ',')} min`],
      ['Obrázek', `${request.fileName}`]];
    $('sheet-figures').replaceChildren(...facts.flatMap(([term, value]) => {
      const dt = document.createElement('dt');
      dt.textContent = term;
      const dd = document.createElement('dd');
      dd.textContent = value;
      return [dt, dd];
    }));
    $('sheet-colours').tBodies[0].replaceChildren(
      ...$('colours').tBodies[0].cloneNode(true).children);
  }
  window.addEventListener('beforeprint', fillSheet);
  $('print').addEventListener('click', () => {
    fillSheet();
    window.print();
  });

  updateFields(answers());

  // For tests and tools: the last good result and a promise for the page at rest.
  window.nitovkaPage = Object.freeze({
    // Resolves once more than `after` outcomes are in and nothing is under way.
    settled: (after = -1) => new Promise((resolve) => {
      const check = () => {
        if (!busy && outcomes > after) resolve(outcomes);
        else settled.push(check);
      };
      check();
    }),
    outcomes: () => outcomes,
    result: () => current && current.result,
    // The shown result's home machines' files, as their buttons download them.
    homeFiles,
    answers,
  });
})();
