// The page: a description beside its bytes, its listing, its names and a
// binary to compare it with or describe, all from the library in its
// WebAssembly module. The page's thread asks it for the classes of the
// lines in sight; a worker translates.

import {compile, Bytesmith, ModuleTrap} from './bytesmith.mjs';
import {Editor} from './editor.mjs';
import {HexView, TextView, listingNumbers, hex, escapeHtml} from './views.mjs';
import {fragmentOf, fromFragment} from './link.mjs';

const $ = id => document.getElementById(id);
const STORE = 'bytesmith.description';
const FIRST_EXAMPLE = 'image.png.bsm';

const module = await compile(new URL('bytesmith.wasm', import.meta.url));
const local = new Bytesmith(module);

const state = {
    name: 'standard input',
    strict: false,
    translation: null, // the last one shown
    listing: null,
    compare: null,
    binary: null,      // {name, bytes}
    binaryMode: 'compare',
    dumps: {},         // of the binary, by mode
    tab: 'bytes',
    hover: 0,
    caret: 1,
    shownText: null,   // the text the shown translation is of
};

// What the page tells its tests, and anyone curious, about its speed: for
// each keystroke, the time until its bytes and lighting were in the page
// (timings), and until the frame that shows them was painted (frames), in
// ms.
const report = window.bytesmith = {version: local.version, timings: [], frames: [], settled: null};

// ---------------------------------------------------------------------------
// Translations. A description whose last translation was quick and small is
// translated on the page's thread as it is typed: no message goes to a
// worker and back, and the frame after the keystroke shows its bytes. Any
// other goes to the worker, one request at a time, the newest waiting; one
// that takes too long while newer text waits is ended, and a new worker
// started.

const QUICK_MS = 20;
const FEW_BYTES = 4 << 20;

class Translator {
    constructor(onResult) {
        this.onResult = onResult;
        this.seq = 0;
        this.busy = null;
        this.pending = null;
        this.quick = false; // the last translation was quick and small
        this.waiting = new Map(); // id -> resolve, for dumps
        this.idle = [];
        this.#start();
    }

    #start() {
        this.worker?.terminate();
        this.worker = new Worker(new URL('worker.mjs', import.meta.url), {type: 'module'});
        this.worker.onmessage = ({data}) => this.#message(data);
        this.worker.postMessage({type: 'init', module});
        if (state.binary) {
            this.worker.postMessage({type: 'binary', ...state.binary});
        }
    }

    request(req) {
        if (this.quick && !this.busy) {
            this.#here(req);
            return;
        }
        this.pending = req;
        this.#pump();
    }

    #here(req) {
        const since = performance.now();
        const options = {name: req.name, strict: req.strict};
        let result;
        try {
            result = {type: 'translate', ...local.translate(req.text, options)};
            if (req.listing) result.listing = local.listing(req.text, options);
            if (req.compare && state.binary) {
                result.compare = local.compare(req.text, state.binary.bytes, state.binary.name, options);
            }
        } catch (error) {
            if (!(error instanceof ModuleTrap)) throw error;
            result = {type: 'translate', trap: error.message};
        }
        this.#learn(performance.now() - since, result);
        this.onResult(result, req);
        this.#settle();
    }

    #learn(took, result) {
        this.quick = took < QUICK_MS && result.bytes !== undefined && result.bytes.length < FEW_BYTES;
    }

    #settle() {
        if (!this.busy && !this.pending) {
            for (const resolve of this.idle.splice(0)) resolve();
        }
    }

    setBinary(binary) {
        this.worker.postMessage({type: 'binary', bytes: binary?.bytes, name: binary?.name});
    }

    dump(lines) {
        const id = ++this.seq;
        this.worker.postMessage({type: 'dump', id, lines});
        return new Promise(resolve => this.waiting.set(id, resolve));
    }

    // Resolves when the newest text is translated and shown.
    settled() {
        if (!this.busy && !this.pending) return Promise.resolve();
        return new Promise(resolve => this.idle.push(resolve));
    }

    #pump() {
        if (this.busy || !this.pending) return;
        const req = this.pending;
        this.pending = null;
        req.id = ++this.seq;
        req.since = performance.now();
        this.busy = req;
        const {started, ...message} = req;
        this.worker.postMessage({type: 'translate', ...message});
        clearTimeout(this.timer);
        this.timer = setTimeout(() => this.#watch(), 200);
    }

    #watch() {
        if (!this.busy) return;
        const long = performance.now() - this.busy.since;
        $('size').textContent = `translating… ${(long / 1000).toFixed(1)} s`;
        if (this.pending && long > 1000) {
            // Newer text waits behind a long translation: drop it.
            this.busy = null;
            this.#start();
            this.#pump();
            return;
        }
        this.timer = setTimeout(() => this.#watch(), 200);
    }

    #message(data) {
        if (data.type === 'dump') {
            this.waiting.get(data.id)?.(data);
            this.waiting.delete(data.id);
            return;
        }
        if (data.type !== 'translate' || data.id !== this.busy?.id) return;
        const req = this.busy;
        this.busy = null;
        clearTimeout(this.timer);
        this.#learn(data.took ?? Infinity, data);
        this.onResult(data, req);
        this.#pump();
        this.#settle();
    }
}

const translator = new Translator(show);
report.settled = () => translator.settled();

function translate(started = 0) {
    translator.request({
        text: editor.text,
        name: state.name,
        strict: state.strict,
        listing: state.tab === 'listing',
        compare: state.binary !== null && state.binaryMode === 'compare',
        started,
    });
}

// ---------------------------------------------------------------------------
// The editor and the views.

const editor = new Editor($('editor'), {
    classify: (text, strict) => local.classes(text, {strict}),
    inlay: computedBytes,
    onChange(text, started) {
        translate(started);
        remember();
    },
    onCaret(line) {
        state.caret = line;
        light(true);
    },
    onHover(line) {
        if (line !== state.hover) {
            state.hover = line;
            light(false);
        }
    },
});

const hexView = new HexView($('hex'), {
    onPick: offset => showLineOf(offset),
    onCursor: offset => describeByte(offset, state.translation?.bytes),
});
const binaryView = new HexView($('binary-hex'), {
    onPick: offset => showLineOf(offset),
    onCursor: offset => describeByte(offset, state.binary?.bytes),
});
const listingView = new TextView($('listing'), {onPick: line => line > 0 && editor.goTo(line)});
const dumpView = new TextView($('dump'));

// The span of line n in the line map: [offset, end), or null for a line
// the translation did not reach.
function spanOf(n) {
    const lines = state.translation?.lines;
    if (!lines || n < 1) return null;
    let i = n - 1;
    if (lines[3 * i] !== n) {
        i = -1;
        for (let j = 0; j < lines.length / 3; j++) if (lines[3 * j] === n) i = j;
        if (i < 0) return null;
    }
    return [lines[3 * i + 1], lines[3 * i + 1] + lines[3 * i + 2]];
}

// The bytes of a line with computed values, shown after it.
function computedBytes(n, classes) {
    if (!/[vh]/.test(classes)) return null;
    const span = spanOf(n);
    const bytes = state.translation?.bytes;
    if (!span || span[1] === span[0] || !bytes) return null;
    const known = Math.min(span[1], bytes.length);
    const shown = Math.min(known, span[0] + 16);
    let text = '';
    for (let o = span[0]; o < shown; o++) text += (o > span[0] ? ' ' : '') + hex(bytes[o]);
    if (known > shown) text += ` … ${span[1] - span[0]} bytes`;
    if (known < span[1] && known <= span[0]) return null;
    return text;
}

// Lights a line and its bytes: the line under the pointer, or else the
// caret's. Bytes out of sight are scrolled to when the caret moved.
function light(reveal) {
    const n = state.hover || state.caret;
    editor.setLit(n);
    const span = spanOf(n);
    hexView.setLit(span, reveal);
    if (state.binary && state.binaryMode === 'compare') binaryView.setLit(span, reveal);
    listingView.setLit(n, reveal);
    const info = $('info');
    if (!state.translation) {
        info.textContent = '';
    } else if (!span) {
        info.textContent = `Line ${n}: not translated`;
    } else if (span[0] === span[1]) {
        info.textContent = `Line ${n}: no bytes, at offset 0x${hex(span[0])}`;
    } else {
        const size = span[1] - span[0];
        info.textContent = `Line ${n}: ${size} byte${size === 1 ? '' : 's'} at offset ` +
                           `0x${hex(span[0])} (${span[0]})`;
    }
}

function describeByte(offset, bytes) {
    if (!bytes || offset >= bytes.length) return;
    const index = hexView.lineIndexOf(offset);
    const line = index >= 0 ? state.translation.lines[3 * index] : 0;
    $('info').textContent = `Offset 0x${hex(offset)} (${offset}): ${hex(bytes[offset])}` +
                            (line ? `, made by line ${line}` : '');
}

// A byte picked in a view: its line is shown and lit.
function showLineOf(offset) {
    const index = hexView.lineIndexOf(offset);
    if (index < 0) return;
    const line = state.translation.lines[3 * index];
    state.hover = 0;
    editor.goTo(line);
    state.caret = line;
    light(false);
    describeByte(offset, state.translation.bytes);
}

// ---------------------------------------------------------------------------
// A translation arrives.

function show(t, req) {
    if (t.trap) {
        // The module ran out of memory: as the program would say.
        t = {bytes: new Uint8Array(0), lines: new Uint32Array(0), names: [], diagnostics: [],
             status: 1, messages: `bytesmith: ${t.trap}\n`, trap: t.trap};
    }
    state.translation = t;
    state.shownText = req.text;
    state.listing = t.listing ?? null;
    state.compare = t.compare ?? null;
    hexView.set(t.bytes, t.lines);
    editor.setDiagnostics(t.diagnostics.map(d => ({
        line: d.line, column: d.column,
        text: `${d.message} (column ${d.column})`,
    })));
    showMessages();
    if (state.tab === 'names') showNames();
    $('names-count').textContent = t.names.length ? t.names.length : '';
    if (state.tab === 'listing' && state.listing !== null) listingView.set(state.listing, listingNumbers);
    showCompare();
    $('size').textContent = sizeText(t);
    light(false);
    editor.render();
    document.body.dataset.ready = 'true';
    if (req.started) {
        // After the views have drawn (their drawing waits for the end of
        // this task's script), and after the frame that shows them is
        // painted: a message posted in that frame arrives after its paint.
        const started = req.started;
        queueMicrotask(() => queueMicrotask(() => {
            report.timings.push(performance.now() - started);
            $('size').title = `Shown ${report.timings.at(-1).toFixed(1)} ms after the keystroke`;
        }));
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => report.frames.push(performance.now() - started);
            channel.port2.postMessage(null);
        });
    }
}

function sizeText(t) {
    const n = t.bytes.length;
    const size = `${n.toLocaleString('en')} byte${n === 1 ? '' : 's'}`;
    return t.status ? `${size}, then stopped` : size;
}

// What a run of bytesmith on the description would write to standard
// error, with --compare when a binary is compared, and its exit status.
function showMessages() {
    const t = state.translation;
    const strict = state.strict ? ' --strict' : '';
    const c = state.compare;
    let command = `bytesmith${strict} ${state.name}`;
    let reports = t.diagnostics.map(d => ({d, text: d.report}));
    let status = t.status;
    let extra = '';
    if (c) {
        command = `bytesmith${strict} --compare=${state.binary.name} ${state.name}`;
        if (c.kind !== 'none' && c.kind !== 'not_translated') {
            // The run stops at the first difference: messages about lines after
            // it are never written.
            reports = reports.filter(r => r.d.line <= c.line || c.line === 0);
            extra = c.message + '\n';
        }
        status = c.status;
    }
    if (t.trap) reports = [{d: null, text: t.messages}];
    $('run-name').textContent = command.slice('bytesmith '.length);
    const pre = $('stderr');
    pre.innerHTML = reports.map(({d, text}) => d
        ? `<a href="#" class="report" data-line="${d.line}" data-column="${d.column}">${escapeHtml(text)}</a>`
        : escapeHtml(text)).join('') + (extra ? `<a href="#" class="report difference" data-line="${c.line}">${escapeHtml(extra)}</a>` : '');
    if (!pre.textContent) pre.innerHTML = '<span class="quiet">(nothing)</span>';
    const s = $('status');
    s.textContent = `exit status ${status}`;
    s.classList.toggle('failed', status !== 0);
    s.dataset.status = status;
}

$('stderr').addEventListener('click', event => {
    const a = event.target.closest('a.report');
    if (!a) return;
    event.preventDefault();
    editor.goTo(Number(a.dataset.line), {column: Number(a.dataset.column ?? 0), focus: true});
});

// The names, drawn when their view is shown.
function showNames() {
    const names = state.translation?.names ?? [];
    $('no-names').hidden = names.length > 0;
    const digits = Math.max(8, ...names.map(n => hex(n.offset).length));
    $('names').innerHTML = names.map((n, i) =>
        `<tr><td class="mono">${hex(n.offset, digits)}</td><td class="mono dim">${n.offset}</td>` +
        `<td><a href="#" class="mono" data-i="${i}">${escapeHtml(n.name)}</a></td>` +
        `<td class="mono dim">${n.line}</td></tr>`).join('');
}

$('names').addEventListener('click', event => {
    const a = event.target.closest('a[data-i]');
    if (!a) return;
    event.preventDefault();
    const n = state.translation.names[Number(a.dataset.i)];
    // The caret at the definition: the name and its colon, of class d.
    const text = editor.line(n.line);
    const classes = editor.classesOf(n.line) ?? '';
    let index = 0;
    for (let at = text.indexOf(n.name + ':'); at >= 0; at = text.indexOf(n.name + ':', at + 1)) {
        if (classes[at] === 'd' && (at === 0 || classes[at - 1] !== 'd')) {
            index = at;
            break;
        }
    }
    editor.goTo(n.line, {index, focus: true});
});

// ---------------------------------------------------------------------------
// A binary: compared with the description, or described.

function showCompare() {
    const c = state.compare;
    if (!state.binary || state.binaryMode !== 'compare') {
        editor.setMarked(0);
        hexView.setOther(null, -1);
        return;
    }
    const p = $('compare');
    if (!c) {
        p.textContent = '';
        return;
    }
    const t = state.translation;
    let text;
    switch (c.kind) {
    case 'none':
        text = `The description makes the bytes of ${state.binary.name}.`;
        break;
    case 'not_translated':
        text = 'The translation stopped: see its messages.';
        break;
    default:
        text = c.message;
    }
    p.textContent = text;
    p.classList.toggle('failed', c.kind !== 'none');
    const first = c.kind === 'none' || c.kind === 'not_translated' ? -1 : c.offset;
    binaryView.set(state.binary.bytes, t.lines);
    binaryView.setOther(t.bytes, first);
    hexView.setOther(state.binary.bytes, first);
    editor.setMarked(first >= 0 ? c.line : 0);
    if (first >= 0 && c.line) editor.goTo(c.line);
}

async function showBinaryMode() {
    const mode = state.binaryMode;
    const compare = mode === 'compare';
    $('binary-hex').hidden = !compare;
    $('compare').hidden = !compare;
    $('dump').hidden = compare;
    $('edit-dump').hidden = compare;
    if (compare) {
        translate();
        return;
    }
    showCompare();
    showMessages();
    if (!state.dumps[mode]) {
        dumpView.set('describing…');
        const r = await translator.dump(mode === 'lines');
        state.dumps[mode] = r.trap ? `bytesmith-dump: ${r.trap}\n` : r.text;
    }
    if (state.binaryMode === mode) dumpView.set(state.dumps[mode]);
}

async function openBinary(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    state.binary = {name: file.name, bytes};
    state.dumps = {};
    translator.setBinary(state.binary);
    $('binary-name').textContent = file.name;
    $('binary-size').textContent = `${bytes.length.toLocaleString('en')} bytes`;
    $('tab-binary').hidden = false;
    $('tab-binary').textContent = file.name;
    selectTab('binary');
    await showBinaryMode();
}

function closeBinary() {
    state.binary = null;
    state.compare = null;
    state.dumps = {};
    translator.setBinary(null);
    $('tab-binary').hidden = true;
    selectTab('bytes');
    showCompare();
    translate();
}

for (const radio of document.querySelectorAll('input[name="binary-mode"]')) {
    radio.addEventListener('change', () => {
        state.binaryMode = radio.value;
        showBinaryMode();
    });
}
$('close-binary').addEventListener('click', closeBinary);
$('edit-dump').addEventListener('click', () => {
    const text = state.dumps[state.binaryMode];
    if (text === undefined) return;
    setName(`${state.binary.name}.bsm`);
    editor.load(text);
    selectTab('bytes');
    editor.area.focus();
});

// ---------------------------------------------------------------------------
// The tabs.

const tabs = ['bytes', 'listing', 'names', 'binary'];

function selectTab(name) {
    state.tab = name;
    for (const t of tabs) {
        const tab = $(`tab-${t}`);
        tab.setAttribute('aria-selected', String(t === name));
        tab.tabIndex = t === name ? 0 : -1;
        $(`view-${t}`).hidden = t !== name;
    }
    if (name === 'listing') {
        if (state.listing === null || state.shownText !== editor.text) translate();
        else listingView.set(state.listing, listingNumbers);
    }
    if (name === 'names') showNames();
    hexView.render();
    binaryView.render();
}

for (const t of tabs) {
    const tab = $(`tab-${t}`);
    tab.addEventListener('click', () => selectTab(t));
    tab.addEventListener('keydown', event => {
        const shown = tabs.filter(x => !$(`tab-${x}`).hidden);
        let i = shown.indexOf(t);
        if (event.key === 'ArrowRight') i = (i + 1) % shown.length;
        else if (event.key === 'ArrowLeft') i = (i + shown.length - 1) % shown.length;
        else if (event.key === 'Home') i = 0;
        else if (event.key === 'End') i = shown.length - 1;
        else return;
        event.preventDefault();
        selectTab(shown[i]);
        $(`tab-${shown[i]}`).focus();
    });
}

// ---------------------------------------------------------------------------
// Files in and out, examples, links.

function download(name, data, type) {
    const url = URL.createObjectURL(new Blob([data], {type}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

function setName(name) {
    state.name = name || 'standard input';
    $('name').value = state.name;
}

function setStrict(strict) {
    state.strict = strict;
    $('strict').checked = strict;
    editor.setStrict(strict);
}

function load({text, name, strict}) {
    setName(name);
    if (strict !== undefined) setStrict(strict);
    editor.load(text);
}

async function openDescription(file) {
    const bytes = await file.arrayBuffer();
    let text;
    try {
        text = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true}).decode(bytes);
    } catch {
        text = new TextDecoder('utf-8', {ignoreBOM: true}).decode(bytes);
        $('info').textContent = `${file.name} is not UTF-8: the page shows its other bytes as �, ` +
                                'and saves them so';
    }
    load({text, name: file.name});
}

function saveName() {
    if (state.name === 'standard input') return 'description.bsm';
    return state.name.endsWith('.bsm') ? state.name : `${state.name}.bsm`;
}

function bytesName() {
    if (state.name.endsWith('.bsm') && state.name.length > 4) return state.name.slice(0, -4);
    return 'bytes.bin';
}

$('open').addEventListener('click', () => $('description-file').click());
$('open-binary').addEventListener('click', () => $('binary-file').click());
$('description-file').addEventListener('change', event => {
    const file = event.target.files[0];
    if (file) openDescription(file);
    event.target.value = '';
});
$('binary-file').addEventListener('change', event => {
    const file = event.target.files[0];
    if (file) openBinary(file);
    event.target.value = '';
});
$('save').addEventListener('click', () => download(saveName(), editor.text, 'text/plain'));
$('download').addEventListener('click', async () => {
    await translator.settled();
    download(bytesName(), state.translation.bytes, 'application/octet-stream');
});
$('name').addEventListener('change', () => {
    setName($('name').value.trim());
    translate();
    remember();
});
$('strict').addEventListener('change', () => {
    setStrict($('strict').checked);
    translate();
    remember();
});

document.addEventListener('keydown', event => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return;
    if (event.key === 'o') {
        event.preventDefault();
        $('description-file').click();
    } else if (event.key === 's') {
        event.preventDefault();
        $('save').click();
    }
});

// Drop: a description to edit, anything else to compare or describe.
let dragging = 0;
document.addEventListener('dragenter', event => {
    if (!event.dataTransfer?.types.includes('Files')) return;
    dragging++;
    $('drop').hidden = false;
});
document.addEventListener('dragleave', () => {
    if (--dragging <= 0) {
        dragging = 0;
        $('drop').hidden = true;
    }
});
document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', event => {
    event.preventDefault();
    dragging = 0;
    $('drop').hidden = true;
    const file = event.dataTransfer?.files[0];
    if (!file) return;
    if (file.name.endsWith('.bsm')) openDescription(file);
    else openBinary(file);
});

async function loadExample(name) {
    const response = await fetch(`examples/${encodeURIComponent(name)}`);
    if (!response.ok) return;
    load({text: await response.text(), name});
}

$('examples').addEventListener('change', async event => {
    const name = event.target.value;
    if (!name) return;
    await loadExample(name);
    event.target.value = '';
});

$('link').addEventListener('click', async () => {
    const fragment = await fragmentOf({text: editor.text, name: state.name, strict: state.strict});
    const url = location.href.replace(/#.*$/, '') + fragment;
    history.replaceState(null, '', url);
    $('link-text').value = url;
    $('link-dialog').showModal();
    $('link-text').select();
});
$('copy-link').addEventListener('click', async () => {
    try {
        await navigator.clipboard.writeText($('link-text').value);
        $('copy-link').textContent = 'Copied';
    } catch {
        $('link-text').select();
        document.execCommand('copy');
    }
});
$('link-dialog').addEventListener('close', () => {
    $('copy-link').textContent = 'Copy';
});
window.addEventListener('hashchange', async () => {
    const d = await fromFragment(location.hash).catch(() => null);
    if (d) load(d);
});

// The description is kept in the browser between visits.
let rememberTimer = 0;
function remember() {
    clearTimeout(rememberTimer);
    rememberTimer = setTimeout(() => {
        try {
            localStorage.setItem(STORE, JSON.stringify(
                {text: editor.text, name: state.name, strict: state.strict}));
        } catch {
            // Storage full or refused: nothing is lost but the convenience.
        }
    }, 500);
}

// ---------------------------------------------------------------------------
// Start: the description of the link, or the last one, or an example.

document.title = `bytesmith ${local.version}`;
const examples = await fetch('examples/index.json').then(r => r.json()).catch(() => []);
for (const name of examples) {
    const option = document.createElement('option');
    option.value = option.textContent = name;
    $('examples').append(option);
}

let start = await fromFragment(location.hash).catch(() => null);
if (!start) {
    try {
        start = JSON.parse(localStorage.getItem(STORE));
    } catch {
        start = null;
    }
}
if (start && typeof start.text === 'string') {
    load(start);
} else if (examples.includes(FIRST_EXAMPLE)) {
    await loadExample(FIRST_EXAMPLE);
} else {
    load({text: '', name: 'standard input'});
}
editor.area.focus();
