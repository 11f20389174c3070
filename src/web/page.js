// The page's controller: the picture and the options in, a conversion in the worker on every
// change, the result shown (preview, figures, colour table) and offered for download.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  // ---- The options: the command line's, in the order the dialogue asks them ----
  // The converter's own data (page_options.cpp): each option's label (the dialogue's
  // question), explanation, values, default (PROFI's choice) and when the dialogue asks it.
  const DATA = JSON.parse($('page-options').textContent);

  const form = $('options');
  const fields = new Map();
  let lastChanged = '';  // the option changed last, where a refusal of the options is shown
  for (const option of DATA.options) {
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
    // Where a change of this option does not convert, why (announced).
    const error = document.createElement('p');
    error.className = 'field-error';
    error.id = `${id}-error`;
    error.setAttribute('role', 'alert');
    field.insertBefore(error, help);
    control.setAttribute('aria-describedby', `${error.id} ${help.id}`);
    control.addEventListener('change', () => {
      lastChanged = option.key;
      changed();
    });
    fields.set(option.key, { option, field, control, label });
    form.append(field);
  }
  // A field of its own: its label, `control` (whose id names the help), `extra` and the help.
  function plainField(fieldId, control, text, helpText, extra) {
    const field = document.createElement('div');
    field.className = 'field';
    field.id = fieldId;
    const label = document.createElement('label');
    label.htmlFor = control.id;
    label.textContent = text;
    const help = document.createElement('p');
    help.className = 'help';
    help.id = `${control.id}-help`;
    help.textContent = helpText;
    field.append(label, control, ...extra, help);
    return field;
  }
  // The design's name in the DST header and on a home machine's screen, as --label gives it;
  // empty keeps the dialogue's in the DST and gives the home files the picture's name. A name
  // the header cannot take is refused at the field, which says why.
  const labelData = DATA.label;
  const labelInput = document.createElement('input');
  Object.assign(labelInput, { type: 'text', id: 'opt-label', maxLength: labelData.maxLength,
    autocomplete: 'off', spellcheck: false, pattern: labelData.pattern });
  labelInput.setAttribute('aria-describedby', 'opt-label-error opt-label-help');
  const labelError = document.createElement('p');
  labelError.className = 'field-error';
  labelError.id = 'opt-label-error';
  labelError.setAttribute('role', 'alert');
  const labelField =
    plainField('field-label', labelInput, labelData.label, labelData.help, [labelError]);
  form.append(labelField);
  // From a photo: the command line's --width, --height, --fit, --quantize (with --threads) and
  // --background, their texts and values the converter's data. Any of them set sends the photo
  // numbers (page_conversion.h's order).
  const photoData = DATA.photo;
  const photoField = document.createElement('fieldset');
  photoField.className = 'field';
  photoField.id = 'field-photo';
  const legend = document.createElement('legend');
  legend.textContent = photoData.legend;
  photoField.append(legend);
  // A labelled control of the photo's field, within `parent`.
  const photoControl = (parent, id, text, control) => {
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = text;
    control.id = id;
    parent.append(label, control);
    control.addEventListener('change', () => changed());
    return control;
  };
  const millimetres = () => Object.assign(document.createElement('input'),
    { type: 'number', min: 1, max: photoData.maxMm, step: 1, inputMode: 'numeric' });
  const choice = (values) => {
    const select = document.createElement('select');
    for (const [value, name] of values) select.add(new Option(name, String(value)));
    return select;
  };
  photoControl(photoField, 'opt-widthMm', photoData.width, millimetres());
  photoControl(photoField, 'opt-heightMm', photoData.height, millimetres());
  photoControl(photoField, 'opt-fit', photoData.fit.label, choice([['', photoData.fit.none],
    ...photoData.fit.hoops.map(([w, h]) => [`${w}x${h}`, `${w}x${h} mm`])]));
  photoControl(photoField, 'opt-quantize', photoData.colours.label,
    choice(photoData.colours.values));
  const background = photoControl(photoField, 'opt-background', photoData.background.label,
    choice(photoData.background.values));
  const photoColour = document.createElement('div');
  photoColour.id = 'photo-colour';
  photoColour.hidden = true;
  photoControl(photoColour, 'opt-backgroundColour', photoData.background.colourLabel,
    Object.assign(document.createElement('input'), { type: 'color', value: '#ffffff' }));
  const photoHelp = document.createElement('p');
  photoHelp.className = 'help';
  photoHelp.id = 'opt-photo-help';
  photoHelp.textContent = photoData.help;
  const photoAdvice = document.createElement('p');
  photoAdvice.className = 'help';
  photoAdvice.id = 'opt-photo-advice';
  photoAdvice.setAttribute('role', 'status');
  photoField.append(photoColour, photoHelp, photoAdvice);
  form.prepend(photoField);
  // The colour is asked for only when the background is a colour.
  background.addEventListener('change', () => {
    photoColour.hidden = background.value !== String(photoData.background.colour);
  });

  // The photo numbers, or null when none of the photo options is set.
  function photo() {
    const mm = (id) => Math.max(0, Math.min(photoData.maxMm, Math.floor(Number($(id).value) || 0)));
    const fit = $('opt-fit').value ? $('opt-fit').value.split('x').map(Number) : [0, 0];
    const numbers = [fit[0] ? 0 : mm('opt-widthMm'), fit[0] ? 0 : mm('opt-heightMm'), fit[0], fit[1],
      Number($('opt-quantize').value), Number(background.value),
      parseInt($('opt-backgroundColour').value.slice(1), 16) || 0, 0];
    const active = numbers[0] || numbers[1] || numbers[2] || numbers[4] >= 0 || numbers[5] >= 0;
    return active ? numbers : null;
  }

  labelInput.addEventListener('change', () => changed());
  // A design larger than the hoop in parts, as --split with --hoop gives them; "" none. The
  // hoops and the texts are the converter's data.
  const splitData = DATA.split;
  const splitSelect = document.createElement('select');
  splitSelect.id = 'opt-split';
  splitSelect.setAttribute('aria-describedby', 'opt-split-help');
  splitSelect.add(new Option(splitData.none, ''));
  for (const [width, height] of splitData.hoops)
    splitSelect.add(new Option(`${width} × ${height} mm`, `${width}x${height}`));
  const marksLabel = document.createElement('label');
  marksLabel.className = 'check';
  const marksBox = document.createElement('input');
  Object.assign(marksBox, { type: 'checkbox', id: 'opt-split-marks', checked: true });
  marksLabel.append(marksBox, document.createTextNode(splitData.marks));
  form.append(plainField('field-split', splitSelect, splitData.label, splitData.help, [marksLabel]));
  splitSelect.addEventListener('change', () => changed());
  marksBox.addEventListener('change', () => changed());

  // The hoop to split for, as the worker takes it; null for none.
  function splitRequest() {
    const hoop = splitSelect.value;
    if (!hoop) return null;
    const [width, height] = hoop.split('x').map(Number);
    return { width, height, marks: marksBox.checked };
  }
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    changed();
  });

  // Marks the design name's field as refused with `why` (announced), or clears it ('').
  function labelRefused(why) {
    labelError.textContent = why ? sentence(why) : '';
    labelField.classList.toggle('invalid', Boolean(why));
    if (why) labelInput.setAttribute('aria-invalid', 'true');
    else labelInput.removeAttribute('aria-invalid');
  }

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
      const when = option.shownWhen;
      field.hidden = when ? !when.values.includes(a[when.key]) : false;
    }
    // The dialogue's question gives the size before shrinking; the explanation the size after.
    const shrink = fields.get('shrink');
    const help = $('opt-shrink-help');
    if (picture) {
      const mm = (side, f) => `${Math.floor(side / f) * a.cell}`;
      const size = (f) => `${mm(picture.width, f)}x${mm(picture.height, f)}`;
      shrink.label.textContent = DATA.shrink.before + size(1) + DATA.shrink.after;
      help.textContent = `${shrink.option.help} ${DATA.shrink.shrunk}${size(a.shrink)} mm.`;
    } else {
      shrink.label.textContent = shrink.option.label;
      help.textContent = shrink.option.help;
    }
  }

  // A message as a sentence: its full stop where it has none, so that sentences added to it
  // read apart.
  function sentence(text) {
    const t = text.trim();
    return /[.!?…]$/.test(t) ? t : `${t}.`;
  }

  // ---- The picture ----

  let picture = null;  // { name, bytes, width, height }

  // The widest picture that the largest shrink brings into the converter's picture.
  const MAX_SIDE = DATA.maxPictureSide;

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
      // A PNG or JPEG cut short: the converter's own words, as the command line says them.
      const fault = await ask({ kind: 'cut-short', bytes: bytes.slice().buffer })
        .then((reply) => reply.fault, () => '');
      throw new Error(fault || `${name}: soubor není obrázek, který umím přečíst (BMP, PNG, JPEG).`);
    }
    const { width, height } = bitmap;
    const canvas = new OffscreenCanvas(width, height);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    return { bytes: new Uint8Array(ctx.getImageData(0, 0, width, height).data.buffer), width,
      height };
  }

  // The newest choice of a picture; an older one still being read is dropped when it is done,
  // so that the last choice wins however long each takes.
  let chosen = 0;

  async function pictureChosen(file) {
    if (!file) return;
    const choice = ++chosen;
    busy = true;
    let next;
    try {
      next = await choose(file);
    } catch (error) {
      if (choice === chosen) refused(error.message);
      return;
    }
    if (choice !== chosen) return;
    picture = { ...next, serial: choice };
    lastChanged = '';
    $('picture-info').textContent = `${next.name}: ${next.width} x ${next.height} bodů`;
    changed();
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
  const asked = new Map();  // request id -> { resolve, reject } of the worker's other answers

  function startWorker() {
    worker = new Worker(workerUrl);
    worker.onmessage = (e) => {
      const reply = e.data;
      if (reply.kind === 'pages') pagesMade(reply);
      else if (reply.kind) answered(reply);
      else finished(reply);
    };
    worker.onerror = (e) => {
      e.preventDefault();
      worker.terminate();
      worker = null;
      for (const [, wait] of asked) wait.reject(new Error('převodník selhal'));
      asked.clear();
      const request = running;
      running = null;
      if (request) finished({ id: request.message.id, exitCode: -1, message: 'převodník selhal' });
    };
  }
  startWorker();

  // Asks the worker something besides a conversion (`request.kind`); resolves with its answer.
  // Its buffers are handed over to the worker.
  function ask(request) {
    const id = ++requestId;
    if (!worker) startWorker();
    const answer = new Promise((resolve, reject) => asked.set(id, { resolve, reject }));
    worker.postMessage({ ...request, id },
      Object.values(request).filter((v) => v instanceof ArrayBuffer));
    return answer;
  }

  function answered(reply) {
    const wait = asked.get(reply.id);
    asked.delete(reply.id);
    if (!wait) return;
    if (reply.exitCode === -1) wait.reject(new Error(reply.message));
    else wait.resolve(reply);
  }

  function changed() {
    const a = answers();
    updateFields(a);
    if (!picture) return;
    busy = true;
    // A design name that the header cannot take: refused at its field before any conversion.
    if (!labelInput.validity.valid) {
      waiting = null;
      if (running) running.dropped = true;
      labelRefused(labelData.fault);
      optionsRefused();
      settle();
      return;
    }
    labelRefused('');
    const order = DATA.order.map((key) => a[key]);
    // `message` goes to the worker; `source` is the picture it converts.
    waiting = { source: picture, message: { id: ++requestId, picture: { kind: picture.kind,
      width: picture.width, height: picture.height, serial: picture.serial },
    answers: order, photo: photo(), fileName: picture.name, label: labelInput.value,
    split: splitRequest() } };
    if (!running) send();
  }

  // The worker keeps the last picture it was sent (by its serial number): a change of the
  // options sends the answers alone.
  let workerPicture = 0;

  function send() {
    if (!waiting) return;
    if (!worker) {
      startWorker();
      workerPicture = 0;
    }
    running = waiting;
    waiting = null;
    showMessage('Převádím…', 'busy');
    const { message, source } = running;
    if (workerPicture === source.serial) {
      worker.postMessage(message);
    } else {
      message.picture.bytes = source.bytes.slice().buffer;
      worker.postMessage(message, [message.picture.bytes]);
      workerPicture = source.serial;
    }
  }

  let current = null;  // the last good result
  const downloads = [];

  // ---- The home machines' files: made by the worker when first asked for ----

  const HOME_FORMATS = ['pes', 'jef', 'exp', 'vp3'];

  // What the worker makes of the shown result when first asked for (`kind` 'home' or 'chart'),
  // asked once and kept beside the result under that name; a failed making may be asked again.
  function askOnce(kind) {
    const shown = current;
    if (!shown[kind]) {
      shown[kind] = ask({ kind, of: shown.result.id });
      shown[kind].catch(() => { shown[kind] = null; });
    }
    return shown[kind];
  }

  // The file a press makes for the shown result: null where making failed (said under the
  // buttons) or another result came meanwhile.
  async function madeForShown(a, make) {
    const shown = current;
    let made;
    try {
      made = await make();
    } catch (error) {
      showHomeMessage(sentence(`${a.download}: ${error.message}`), 'error');
      return null;
    }
    return current === shown ? made : null;
  }

  // The shown result's PES, JEF, EXP and VP3 ({ files: [{ name, bytes, fault }], notes }),
  // asked of the worker once; each format checked on its own.
  function homeFiles() {
    if (!current) return Promise.resolve({ files: [], notes: [] });
    return askOnce('home');
  }

  // A home file's button: the first press has the files made, then downloads as a link does;
  // a format that its machine would refuse says why instead.
  for (const format of HOME_FORMATS) {
    $(`get-${format}`).addEventListener('click', async (e) => {
      const a = e.currentTarget;
      if (a.dataset.made) return;
      e.preventDefault();
      if (a.dataset.fault) {
        showHomeMessage(a.dataset.fault, 'error');
        return;
      }
      const made = await madeForShown(a, homeFiles);
      if (!made) return;
      const notes = $('home-notes');
      notes.replaceChildren(...made.notes.map((line) => {
        const li = document.createElement('li');
        li.textContent = line;
        return li;
      }));
      notes.hidden = made.notes.length === 0;
      for (const other of HOME_FORMATS) {
        const file = made.files.find((f) => f.name.endsWith(`.${other.toUpperCase()}`));
        if (!file) continue;
        const button = $(`get-${other}`);
        if (file.fault) {
          button.dataset.fault = sentence(file.fault);
          button.setAttribute('aria-disabled', 'true');
          continue;
        }
        link(`get-${other}`, file.name, file.bytes, 'application/octet-stream');
        button.dataset.made = '1';
      }
      if (a.dataset.fault) showHomeMessage(a.dataset.fault, 'error');
      else if (a.dataset.made) a.click();
    });
  }

  // ---- The cross-stitch chart PDF: made by the worker when first asked for ----

  // The shown result's chart PDF ({ name, bytes }), asked of the worker once.
  function chartPdf() {
    if (!current) return Promise.reject(new Error('není převedený obrázek'));
    return askOnce('chart');
  }

  // The chart's button: the first press has the PDF made, then downloads as a link does.
  $('get-chart').addEventListener('click', async (e) => {
    const a = e.currentTarget;
    if (a.dataset.made) return;
    e.preventDefault();
    if (!a.hasAttribute('href')) return;  // withdrawn
    const made = await madeForShown(a, chartPdf);
    if (!made || !a.hasAttribute('href')) return;
    link('get-chart', made.name, made.bytes, 'application/pdf');
    a.dataset.made = '1';
    a.click();
  });

  function showHomeMessage(text, kind) {
    const box = $('home-message');
    box.textContent = text;
    box.className = kind;
  }

  function finished(result) {
    const request = running;
    running = null;
    if (result.exitCode === -1) workerPicture = 0;  // the module starts anew, without it
    if (waiting) {
      send();
      return;
    }
    if (request && request.dropped) return;  // its options since refused at their field
    $('opt-photo-advice').textContent = result.advice || '';
    adviseControls(result.advice || '');
    if (result.exitCode === 0) {
      // The design's files at once; its player page (the preview) and JSON follow.
      fieldRefused(null, '');
      show(result, request);
      showMessage('', '');
    } else {
      const why = result.message.trim() || `převod skončil s kódem ${result.exitCode}`;
      // The design name's refusal belongs to its field.
      if (why === labelData.fault) {
        labelRefused(why);
        optionsRefused();
        settle();
      } else if (current && current.request.source === request.source) {
        optionsRefused(result.advice ? `${why} ${result.advice}.` : why);
        settle();
      } else {
        refused(result.advice ? `${why} ${result.advice}.` : why);
      }
    }
  }

  // The advice after a refusal names the converter's options that would make the picture fit
  // ("--quantize --width 370", "--shrink 4"): each is offered beside its own control, with a
  // button that takes it.
  const advisedControls = {
    quantize: () => $('opt-quantize'),
    width: () => $('opt-widthMm'),
    shrink: () => fields.get('shrink') && fields.get('shrink').control,
  };
  function adviseControls(advice) {
    for (const hint of document.querySelectorAll('.field-advice')) {
      const control = hint.previousElementSibling;
      const described = (control.getAttribute('aria-describedby') || '').split(' ');
      control.setAttribute('aria-describedby', described.filter((id) => id !== hint.id).join(' '));
      hint.remove();
    }
    const named = advice.slice(advice.lastIndexOf(' s ') + 1);
    const options = Array.from(named.matchAll(/--(quantize|width|shrink)(?: (\d+))?/g));
    for (const [, option, number] of options) {
      const control = advisedControls[option]();
      if (!control) continue;
      // The value to take: the number given, or the first choice that chooses the colours.
      const value = number !== undefined ? number
        : String(photoData.colours.values.find(([v]) => v >= 0)[0]);
      const shown = control.tagName === 'SELECT'
        ? (Array.from(control.options).find((o) => o.value === value) || {}).text
        : `${value} mm`;
      if (shown === undefined) continue;
      const hint = document.createElement('p');
      hint.className = 'field-advice';
      hint.id = `${control.id}-advice`;
      const take = document.createElement('button');
      take.type = 'button';
      take.textContent = `Použít: ${shown}`;
      take.addEventListener('click', () => {
        control.value = value;
        changed();
      });
      hint.append(options.length > 1 ? 'Obrázek se vejde s touto a dalšími doporučenými volbami. '
        : 'Obrázek se vejde s touto volbou. ', take);
      control.after(hint);
      control.setAttribute('aria-describedby',
        `${control.getAttribute('aria-describedby') || ''} ${hint.id}`.trim());
    }
  }

  // A picture or a conversion that failed: the reason in the page, the last good result kept.
  function refused(why) {
    showMessage(current ? `${sentence(why)} Náhled ukazuje poslední povedený převod.` : sentence(why),
      'error');
    settle();
  }

  // Options that do not convert: the preview stays, but no file of other options is offered
  // until they convert again. `why` is shown with the result where no field says it.
  function optionsRefused(why = '') {
    withdrawDownloads();
    const field = fields.get(lastChanged);
    if (why && field) {
      fieldRefused(field, why);
      showMessage('Náhled ukazuje poslední povedený převod.', 'busy');
    } else if (why) {
      showMessage(`${sentence(why)} Náhled ukazuje poslední povedený převod.`, 'error');
    } else {
      showMessage(current ? 'Náhled ukazuje poslední povedený převod.' : '', current ? 'busy' : '');
    }
  }

  // Marks an option's field as not converting with `why`, or clears every field (null).
  function fieldRefused(refusedField, why) {
    for (const field of fields.values()) {
      const error = field.field.querySelector('.field-error');
      const refused = field === refusedField;
      error.textContent = refused ? sentence(why) : '';
      field.field.classList.toggle('invalid', refused);
      if (refused) field.control.setAttribute('aria-invalid', 'true');
      else field.control.removeAttribute('aria-invalid');
    }
  }

  function withdrawDownloads() {
    for (const url of downloads.splice(0)) URL.revokeObjectURL(url);
    for (const a of $('downloads').querySelectorAll('a')) a.removeAttribute('href');
    $('downloads').hidden = true;
    $('part-downloads').hidden = true;
    $('home-notes').hidden = true;
    showHomeMessage('', '');
    $('withdrawn').hidden = !current;
  }

  // The shown design's player page and JSON: the preview drawn, the page at rest.
  function pagesMade(reply) {
    if (!current || current.result.id !== reply.id) return;
    if (reply.exitCode === 0) {
      showPages(reply);
      Preview.drawn().then(() => {
        if (!running && !waiting && current.result.id === reply.id) settle();
      });
    } else if (!running && !waiting) {
      settle();
    }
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
    const listed = new TextDecoder().decode(result.colourList).split('\r\n').filter(Boolean);
    current = { result, request, summary: null };
    const [widthMm, heightMm, stitches, needles, trims] = result.figures;
    $('fig-size').textContent = `${widthMm} x ${heightMm} mm`;
    $('fig-stitches').textContent = czech(stitches);
    $('fig-needles').textContent = String(needles);
    $('fig-trims').textContent = czech(trims);
    $('figures').hidden = false;

    const rows = listed.map((line, i) => {
      const tr = document.createElement('tr');
      const hex = line.slice(-6);
      const cells = [String(i + 1), '', line.slice(0, 17), ''];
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

    withdrawDownloads();
    // The outputs' names as the converter made them; the others after the DST's.
    const [dstName, listName, previewName] = result.names;
    const stem = dstName.replace(/\.DST$/, '');
    link('get-dst', dstName, result.dst, 'application/octet-stream');
    // The home machines' files, named as the command line names them (KVET.PES, ...), made
    // when first pressed.
    for (const format of HOME_FORMATS) {
      const a = $(`get-${format}`);
      a.href = '#';
      a.download = `${stem}.${format.toUpperCase()}`;
      delete a.dataset.made;
      delete a.dataset.fault;
      a.removeAttribute('aria-disabled');
    }
    link('get-txt', listName, result.colourList, 'text/plain');
    link('get-oxs', result.oxsName, result.oxs, 'application/xml');
    // The chart PDF, named as the command line's bare --chart names it, made when first pressed.
    const chart = $('get-chart');
    chart.href = '#';
    chart.download = result.chartName;
    delete chart.dataset.made;
    for (const id of ['get-json', 'get-player']) $(id).hidden = true;
    $('get-preview').hidden = !previewName;
    if (previewName) link('get-preview', previewName, result.preview, 'image/bmp');
    $('downloads').hidden = false;
    showParts(result);
    $('withdrawn').hidden = true;
  }

  // The JSON and the player page of the shown design: their downloads, the stitches of each
  // colour in the table, and the preview.
  function showPages(pages) {
    const { result } = current;
    result.json = pages.json;
    result.playerPage = pages.playerPage;
    const summary = JSON.parse(pages.json);
    current.summary = summary;
    [...$('colours').tBodies[0].rows].forEach((row, i) => {
      const block = summary.colours[i];
      row.cells[3].textContent = block ? czech(block.stitches) : '';
    });
    const stem = result.names[0].replace(/\.DST$/, '');
    link('get-json', `${stem}.json`, pages.jsonFile, 'application/json');
    link('get-player', `${stem}.html`, pages.playerPageFile, 'text/html');
    for (const id of ['get-json', 'get-player']) $(id).hidden = false;
    Preview.show($('preview-box'), result);
  }

  // The parts of a design split for the hoop: one download for each part's file.
  function showParts(result) {
    const box = $('part-downloads');
    const parts = result.parts || [];
    const links = parts.map((file) => {
      const a = document.createElement('a');
      a.className = 'button';
      const url = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
      downloads.push(url);
      a.href = url;
      a.download = file.name;
      a.textContent = file.name;
      return a;
    });
    const note = document.createElement('p');
    note.textContent = result.partsFault ||
      (parts.length ? `Díly v pořadí vypínání (${JSON.parse(result.partsJson).length}); ` +
        'společný seznam barev je výše.' : '');
    box.replaceChildren(note, ...links);
    box.hidden = !result.partsFault && parts.length === 0;
  }

  // ---- Printing: a sheet like the production sheet's first page ----

  // The sheet's picture: the whole design, fitted into the room the sheet gives it (mm), drawn at
  // the printer's resolution rather than the screen's.
  const SHEET_ROOM_MM = [186, 118];
  const SHEET_PPI = 300;

  function fillSheet() {
    if (!current) return;
    const { request, summary, result } = current;
    $('sheet-title').textContent = result.names[0];
    const [widthMm, heightMm, stitches, needles, trims] = result.figures;
    const canvas = $('sheet-picture');
    const [roomW, roomH] = SHEET_ROOM_MM;
    const scale = Math.min(roomW / Math.max(widthMm, 1), roomH / Math.max(heightMm, 1));
    const w = Math.max(1, widthMm * scale);
    const h = Math.max(1, heightMm * scale);
    canvas.style.width = `${w}mm`;
    canvas.style.height = `${h}mm`;
    canvas.width = Math.round(w / 25.4 * SHEET_PPI);
    canvas.height = Math.round(h / 25.4 * SHEET_PPI);
    Preview.paintWhole(canvas);
    const facts = [['Velikost', `${widthMm} x ${heightMm} mm`], ['Stehů', czech(stitches)],
      ['Jehel', String(needles)], ['Odstřihů', czech(trims)],
      ['Čas šití', summary ? `${String(summary.time_min).replace('.', ',')} min` : ''],
      ['Obrázek', `${request.source.name}`]];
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
    // The shown result's home machines' files and chart PDF, as their buttons download them.
    homeFiles,
    chartPdf,
    answers,
    // Fills the printed sheet as printing does.
    fillSheet,
  });
})();
