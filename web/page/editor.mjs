// The description's editor: a textarea, which holds the text and the caret
// and never changes what is typed, over a layer that draws the same text
// in the colours of its classes, with the line numbers beside it.
//
// What the editor keeps as it is: a TAB is typed as a TAB (Escape, then
// Tab, leaves the editor), a new line is not indented, blanks at the end of
// a line stay and are shown. A textarea turns every CR into a newline, so a
// CR of the description stands in it as ␍ (U+240D), which it reads back as
// a CR.
//
// Only the lines in sight are drawn, and their classes asked for once until
// they change: a keystroke costs the lines it changed.

const ROW = 20; // pixels, as in style.css (--row)
const CR_SHOWN = '\u240d';

// The UTF-16 index of the character a byte column (from 1) of a line falls
// in; past the end, the end.
export function indexOfColumn(line, column) {
    let bytes = 0;
    for (let i = 0; i < line.length; i++) {
        const c = line.codePointAt(i);
        const n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + n >= column) return i;
        bytes += n;
        if (c >= 0x10000) i++;
    }
    return line.length;
}

const escapes = {'&': '&amp;', '<': '&lt;', '>': '&gt;'};

export class Editor {
    #lines = [''];       // the description's lines, CRs as CRs
    #classes = [];       // of each line, when asked for
    #diagnostics = new Map(); // line number -> [{column, text}]
    #lit = 0;
    #marked = 0;              // a line marked as the first difference
    #shown = new Map();       // line number -> {line, number, html} drawn
    #due = false;             // a drawing is due before the next frame
    #loading = false;         // a whole text is being put in
    #escape = false;          // Escape was the last key: Tab leaves
    #strict = false;

    constructor(root, {classify, inlay, onChange, onCaret, onHover}) {
        this.classify = classify;
        this.inlay = inlay;
        this.onChange = onChange;
        this.onCaret = onCaret;
        this.onHover = onHover;
        this.area = root.querySelector('textarea');
        this.layer = root.querySelector('.layer-lines');
        this.gutter = root.querySelector('.gutter-lines');
        this.area.value = '';
        this.area.addEventListener('keydown', e => this.#key(e));
        this.area.addEventListener('input', e => this.#input(e));
        this.area.addEventListener('scroll', () => this.render());
        for (const type of ['keyup', 'mouseup', 'focus', 'select']) {
            this.area.addEventListener(type, () => this.#caretMoved());
        }
        document.addEventListener('selectionchange', () => {
            if (document.activeElement === this.area) this.#caretMoved();
        });
        this.area.addEventListener('mousemove', e => this.onHover?.(this.#lineAt(e.clientY)));
        this.area.addEventListener('mouseleave', () => this.onHover?.(0));
        new ResizeObserver(() => this.render()).observe(this.area);
        this.caretLine = 1;
        this.lastKey = 0; // when the key that made the last change went down
    }

    get text() {
        return this.#lines.join('\n');
    }

    get lineCount() {
        return this.#lines.length;
    }

    line(n) {
        return this.#lines[n - 1] ?? '';
    }

    // Replaces the whole text; undoable with Ctrl+Z where the browser lets
    // a script type (Chromium does).
    load(text) {
        const shown = text.replaceAll('\r', CR_SHOWN);
        const focused = document.activeElement;
        this.area.focus();
        this.area.select();
        // The browser types a text of many lines as many inputs, one a line:
        // they are read as one.
        this.#loading = true;
        let typed = false;
        try {
            typed = shown !== '' && this.area.value !== '' &&
                    document.execCommand?.('insertText', false, shown) && this.area.value === shown;
        } finally {
            this.#loading = false;
        }
        if (!typed) this.area.value = shown;
        this.#input(null);
        this.area.setSelectionRange(0, 0);
        this.area.scrollTop = 0;
        this.area.scrollLeft = 0;
        if (focused && focused !== this.area && focused !== document.body) focused.focus();
        this.#caretMoved();
    }

    setStrict(strict) {
        this.#strict = strict;
        this.#classes = [];
        this.render();
    }

    // The messages about lines: [{line, column, text}].
    setDiagnostics(list) {
        this.#diagnostics = new Map();
        for (const d of list) {
            if (!this.#diagnostics.has(d.line)) this.#diagnostics.set(d.line, []);
            this.#diagnostics.get(d.line).push(d);
        }
    }

    setLit(line) {
        this.#lit = line;
        this.render();
    }

    setMarked(line) {
        this.#marked = line;
        this.render();
    }

    // The classes of line n (from 1), asked for when not known.
    classesOf(n) {
        if (this.#classes[n - 1] === undefined) this.#classify(n, n);
        return this.#classes[n - 1];
    }

    // Puts the caret on line n, at a byte column or a character's index
    // when given, and scrolls the line into sight.
    goTo(n, {column = 0, index = 0, focus = false} = {}) {
        n = Math.max(1, Math.min(n, this.#lines.length));
        let at = 0;
        for (let i = 0; i < n - 1; i++) at += this.#lines[i].length + 1;
        at += column > 0 ? indexOfColumn(this.#lines[n - 1], column) : index;
        if (focus) this.area.focus({preventScroll: true});
        this.area.setSelectionRange(at, at);
        const view = this.area.clientHeight;
        const top = (n - 1) * ROW;
        if (top < this.area.scrollTop || top + 2 * ROW > this.area.scrollTop + view) {
            this.area.scrollTop = Math.max(0, top - Math.floor(view / 3));
        }
        this.#caretMoved();
        this.render();
    }

    #key(e) {
        const escape = this.#escape;
        this.#escape = e.key === 'Escape';
        if (e.key === 'Tab' && !escape && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
            e.preventDefault();
            this.lastKey = e.timeStamp;
            if (!document.execCommand('insertText', false, '\t')) {
                this.area.setRangeText('\t', this.area.selectionStart, this.area.selectionEnd, 'end');
                this.#input(null);
            }
            return;
        }
        if (e.key.length === 1 || e.key === 'Enter' || e.key === 'Backspace' || e.key === 'Delete') {
            this.lastKey = e.timeStamp;
        }
    }

    #input(e) {
        if (this.#loading) return;
        const shown = this.area.value;
        const lines = shown.replaceAll(CR_SHOWN, '\r').split('\n');
        // Keep the classes of the lines before and after those that changed.
        const old = this.#lines;
        let head = 0;
        const most = Math.min(old.length, lines.length);
        while (head < most && old[head] === lines[head]) head++;
        let tail = 0;
        while (tail < most - head &&
               old[old.length - 1 - tail] === lines[lines.length - 1 - tail]) {
            tail++;
        }
        const kept = this.#classes;
        this.#classes = kept.slice(0, head);
        this.#classes.length = lines.length - tail;
        for (let i = 0; i < tail; i++) {
            this.#classes.push(kept[old.length - tail + i]);
        }
        this.#lines = lines;
        const started = e && this.lastKey && e.timeStamp - this.lastKey < 1000 ? this.lastKey
                                                                               : e?.timeStamp;
        this.lastKey = 0;
        this.#caretMoved(true);
        this.render();
        this.onChange?.(this.text, started ?? performance.now());
    }

    #caretMoved(quiet = false) {
        const at = this.area.selectionStart;
        const value = this.area.value;
        let line = 1;
        for (let i = value.indexOf('\n'); i >= 0 && i < at; i = value.indexOf('\n', i + 1)) line++;
        if (line !== this.caretLine) {
            this.caretLine = line;
            if (!quiet) this.onCaret?.(line);
        }
    }

    #lineAt(clientY) {
        const box = this.area.getBoundingClientRect();
        const style = getComputedStyle(this.area);
        const y = clientY - box.top - parseFloat(style.paddingTop) + this.area.scrollTop;
        const n = Math.floor(y / ROW) + 1;
        return n >= 1 && n <= this.#lines.length ? n : 0;
    }

    // Asks for the classes of lines from to to (from 1) that are not known.
    #classify(from, to) {
        let start = from;
        while (start <= to && this.#classes[start - 1] !== undefined) start++;
        let end = to;
        while (end >= start && this.#classes[end - 1] !== undefined) end--;
        if (start > end) return;
        const lines = this.#lines.slice(start - 1, end);
        const classes = this.classify(lines.join('\n'), this.#strict).split('\n');
        for (let i = 0; i < lines.length; i++) {
            if (this.#classes[start - 1 + i] === undefined) this.#classes[start - 1 + i] = classes[i];
        }
    }

    // Draws the lines in sight, and the numbers beside them, before the
    // next frame: however many changes come in between, once.
    render() {
        if (this.#due) return;
        this.#due = true;
        queueMicrotask(() => {
            this.#due = false;
            this.#draw();
        });
    }

    // Each line and number is an element of its own, placed at its row,
    // and made anew only when what it shows changed: a keystroke redraws
    // its line.
    #draw() {
        const area = this.area;
        const view = area.clientHeight;
        const first = Math.max(1, Math.floor(area.scrollTop / ROW) + 1 - 2);
        const last = Math.min(this.#lines.length, first + Math.ceil(view / ROW) + 4);
        this.#classify(first, last);
        this.layer.style.transform = `translate(${-area.scrollLeft}px, ${-area.scrollTop}px)`;
        this.gutter.style.transform = `translateY(${-area.scrollTop}px)`;
        const made = [];
        for (const [n, shown] of this.#shown) {
            if (n < first || n > last) {
                shown.line.remove();
                shown.number.remove();
                this.#shown.delete(n);
            }
        }
        for (let n = first; n <= last; n++) {
            const html = this.#lineHtml(n);
            let shown = this.#shown.get(n);
            if (!shown) {
                const number = document.createElement('div');
                number.className = 'number';
                number.style.top = `${(n - 1) * ROW}px`;
                number.textContent = n;
                this.gutter.append(number);
                shown = {number, line: null, html: null};
                this.#shown.set(n, shown);
            }
            if (shown.html !== html) {
                const line = document.createElement('div');
                line.className = 'line';
                line.dataset.line = n;
                line.style.top = `${(n - 1) * ROW}px`;
                line.innerHTML = html;
                if (shown.line) shown.line.replaceWith(line);
                else this.layer.append(line);
                shown.line = line;
                shown.html = html;
                if (this.#diagnostics.has(n)) made.push(line);
            }
            const diagnosed = this.#diagnostics.has(n);
            for (const e of [shown.line, shown.number]) {
                e.classList.toggle('lit', n === this.#lit);
                e.classList.toggle('marked', n === this.#marked);
                e.classList.toggle('diagnosed', diagnosed);
            }
            if (diagnosed) {
                for (const bubble of shown.line.querySelectorAll('.bubble')) {
                    bubble.classList.toggle('above', this.caretLine === n + 1);
                }
            }
        }
        const width = `${String(this.#lines.length).length + 2}ch`;
        if (this.gutter.parentElement.style.width !== width) {
            this.gutter.parentElement.style.width = width;
        }
        this.#placeBubbles(made);
    }

    #lineHtml(n) {
        const text = this.#lines[n - 1];
        const classes = this.#classes[n - 1] ?? '';
        const diagnostics = this.#diagnostics.get(n) ?? [];
        const at = new Set(diagnostics.map(d => indexOfColumn(text, d.column)));
        // Blanks after the last character that is not one are shown.
        let trail = text.length;
        while (trail > 0 && (text[trail - 1] === ' ' || text[trail - 1] === '\t')) trail--;
        let html = '';
        let run = '';
        let runClass = null;
        const flush = () => {
            if (run) html += `<span class="${runClass}">${run}</span>`;
            run = '';
        };
        for (let i = 0; i < text.length; i++) {
            let ch = text[i];
            const special = ch === '\t' || ch === '\r' || i >= trail || at.has(i);
            let cls = `c-${classes[i] ?? 's'}`;
            if (ch === '\t') cls += ' tab';
            if (ch === '\r') cls += ' cr';
            if (i >= trail) cls += ' trail';
            if (at.has(i)) cls += ' diag';
            if (ch === '\r') ch = CR_SHOWN;
            else ch = escapes[ch] ?? ch;
            if (special) {
                flush();
                html += `<span class="${cls}">${ch}</span>`;
            } else {
                if (cls !== runClass) {
                    flush();
                    runClass = cls;
                }
                run += ch;
            }
        }
        flush();
        if (at.has(text.length)) html += '<span class="diag end"> </span>';
        const inlay = this.inlay?.(n, classes);
        if (inlay) html += `<span class="inlay">${inlay}</span>`;
        let bubbles = '';
        for (const d of diagnostics) {
            bubbles += `<div class="bubble" role="note" data-column="${d.column}">` +
                       `${d.text.replace(/[&<>]/g, c => escapes[c])}</div>`;
        }
        return (html || ' ') + bubbles;
    }

    // Each message under its line (above it when the caret is on the line
    // below), from the character it is about.
    #placeBubbles(lines) {
        const lefts = lines.map(line => [...line.querySelectorAll('.diag')].map(m => m.offsetLeft));
        lines.forEach((line, i) => {
            line.querySelectorAll('.bubble').forEach((bubble, j) => {
                bubble.style.left = `${lefts[i][Math.min(j, lefts[i].length - 1)] ?? 0}px`;
            });
        });
    }
}
