// The views beside the description: rows of fixed height in a scrolled
// box, of which only those in sight are in the document, each made anew
// only when what it shows changed, so that a view of megabytes costs what a
// screenful does, and a keystroke what it changed.
//
// HexView shows bytes, 16 a row, with their offsets and as ASCII; TextView
// shows lines of text (the listing, a dump).

const ROW = 20; // pixels, as in style.css (--row)
// Browsers cap an element's height: past this many pixels a scroll
// position is scaled to a row instead of multiplied out.
const MOST_PIXELS = 8_000_000;

export function hex(n, digits = 2) {
    return n.toString(16).padStart(digits, '0');
}

export function escapeHtml(s) {
    return s.replace(/[&<>"]/g, c => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
}

class VirtualRows {
    #due = false;
    #top = -1;
    #shown = []; // [{html, element}] of the rows from #top

    constructor(box) {
        this.box = box;
        this.box.classList.add('rows');
        this.sizer = document.createElement('div');
        this.sizer.className = 'sizer';
        this.window = document.createElement('div');
        this.window.className = 'window';
        this.box.append(this.sizer, this.window);
        this.count = 0;
        this.box.addEventListener('scroll', () => this.#draw());
        new ResizeObserver(() => this.#draw()).observe(this.box);
    }

    get height() {
        return Math.min(this.count * ROW, MOST_PIXELS);
    }

    // The row at the top for the present scroll position.
    topRow() {
        const h = this.height;
        const view = this.box.clientHeight;
        if (this.count * ROW <= MOST_PIXELS || h <= view) {
            return Math.floor(this.box.scrollTop / ROW);
        }
        const fraction = this.box.scrollTop / (h - view);
        return Math.floor(fraction * Math.max(0, this.count - Math.floor(view / ROW)));
    }

    setCount(count) {
        if (count === this.count) return;
        this.count = count;
        this.sizer.style.height = `${this.height}px`;
    }

    // Scrolls so that row is in sight, with a few rows around it when it was
    // not.
    reveal(row) {
        const view = Math.max(1, Math.floor(this.box.clientHeight / ROW));
        const top = this.topRow();
        if (row >= top && row < top + view) return;
        const want = Math.max(0, row - Math.floor(view / 3));
        if (this.count * ROW <= MOST_PIXELS) {
            this.box.scrollTop = want * ROW;
        } else {
            const h = this.height - this.box.clientHeight;
            this.box.scrollTop = (want / Math.max(1, this.count - view)) * h;
        }
        this.render();
    }

    // Draws the rows in sight before the next frame, once however many
    // changes come in between.
    render() {
        if (this.#due) return;
        this.#due = true;
        queueMicrotask(() => {
            this.#due = false;
            this.#draw();
        });
    }

    // What stands in the view when it has no rows, or null.
    empty() {
        return null;
    }

    #draw() {
        const empty = this.count === 0 ? this.empty() : null;
        if (empty !== null) {
            this.window.innerHTML = `<p class="empty">${empty}</p>`;
            this.#shown = [];
            this.#top = -1;
            return;
        }
        if (this.#top === -1 && this.window.firstChild) this.window.textContent = '';
        const top = this.topRow();
        const view = Math.ceil(this.box.clientHeight / ROW) + 1;
        const last = Math.min(this.count, top + view);
        // The window sits where the scrolled box shows row top.
        const offset = this.count * ROW <= MOST_PIXELS ? top * ROW : this.box.scrollTop;
        this.window.style.transform = `translateY(${offset}px)`;
        if (top !== this.#top) {
            this.window.textContent = '';
            this.#shown = [];
            this.#top = top;
        }
        for (let row = top; row < last; row++) {
            const html = this.row(row);
            const shown = this.#shown[row - top];
            if (shown?.html === html) continue;
            const element = document.createElement('div');
            element.innerHTML = html;
            const made = element.firstElementChild;
            if (shown) shown.element.replaceWith(made);
            else this.window.append(made);
            this.#shown[row - top] = {html, element: made};
        }
        for (const gone of this.#shown.splice(last - top)) gone.element.remove();
    }
}

// Where a row of a hex view puts each byte, in characters: the offset,
// two blanks, 16 bytes as two digits and a blank (two after the eighth),
// a bar, and the 16 as ASCII.
function hexColumn(i, digits) {
    return digits + 2 + 3 * i + (i >= 8 ? 1 : 0);
}
function asciiColumn(i, digits) {
    return hexColumn(15, digits) + 2 + 3 + i;
}

// Bytes with their offsets: each row an offset, 16 bytes in hexadecimal and
// the same as ASCII. Bytes of the lit range are lit, those of alternate
// lines tinted, differences marked, and a cursor kept for the keyboard.
// Bytes alike are drawn as one run: a row is a few elements, not 32.
export class HexView extends VirtualRows {
    constructor(box, {onPick, onCursor} = {}) {
        super(box);
        this.bytes = new Uint8Array(0);
        this.lines = new Uint32Array(0); // number, offset, size of each line
        this.other = null;  // bytes to mark differences against
        this.lit = null;    // [from, to)
        this.firstDifference = -1;
        this.cursor = -1;
        this.digits = 8;
        this.box.tabIndex = 0;
        this.box.addEventListener('click', event => {
            const at = this.offsetAt(event.clientX, event.clientY);
            if (at < 0) return;
            this.moveCursor(at);
            onPick?.(at);
        });
        this.box.addEventListener('keydown', event => {
            const step = {ArrowLeft: -1, ArrowRight: 1, ArrowUp: -16, ArrowDown: 16,
                          PageUp: -16 * 16, PageDown: 16 * 16}[event.key];
            if (event.key === 'Enter' && this.cursor >= 0) {
                onPick?.(this.cursor);
            } else if (step !== undefined || event.key === 'Home' || event.key === 'End') {
                if (!this.bytes.length) return;
                let at = this.cursor < 0 ? 0 : this.cursor + (step ?? 0);
                if (event.key === 'Home') at = event.ctrlKey ? 0 : at - (at % 16);
                if (event.key === 'End') {
                    at = event.ctrlKey ? this.bytes.length - 1 : at - (at % 16) + 15;
                }
                this.moveCursor(Math.max(0, Math.min(this.bytes.length - 1, at)));
            } else {
                return;
            }
            event.preventDefault();
        });
        this.onCursor = onCursor;
    }

    empty() {
        return this.firstDifference < 0 ? 'No bytes' : null;
    }

    set(bytes, lines) {
        this.bytes = bytes;
        this.lines = lines;
        this.digits = Math.max(8, hex(Math.max(0, bytes.length - 1)).length);
        if (this.cursor >= bytes.length) this.cursor = bytes.length - 1;
        this.#count();
        this.render();
    }

    #count() {
        const rows = Math.ceil(this.bytes.length / 16);
        // A difference past the end of these bytes is shown where they end.
        const difference = this.firstDifference >= 0 ? Math.floor(this.firstDifference / 16) + 1 : 0;
        this.setCount(Math.max(rows, difference));
    }

    setLit(range, reveal = false) {
        this.lit = range;
        if (reveal && range && range[1] > range[0] && range[0] < this.bytes.length) {
            this.reveal(Math.floor(range[0] / 16));
        }
        this.render();
    }

    // Marks the bytes that differ from other's, and the first difference.
    setOther(other, firstDifference) {
        this.other = other;
        this.firstDifference = firstDifference;
        this.#count();
        if (firstDifference >= 0) this.reveal(Math.floor(firstDifference / 16));
        this.render();
    }

    moveCursor(at) {
        this.cursor = at;
        this.reveal(Math.floor(at / 16));
        this.render();
        this.onCursor?.(at);
    }

    // The byte drawn at a point of the screen, or -1.
    offsetAt(x, y) {
        const row = this.window.firstElementChild;
        if (!row) return -1;
        const box = row.getBoundingClientRect();
        const width = this.charWidth();
        const r = Math.floor((y - box.top) / ROW) + Number(row.dataset.r);
        const column = Math.floor((x - box.left - parseFloat(getComputedStyle(row).paddingLeft)) / width);
        let i = -1;
        for (let k = 0; k < 16; k++) {
            const h = hexColumn(k, this.digits);
            if (column >= h && column < h + 2) i = k;
            if (column === asciiColumn(k, this.digits)) i = k;
        }
        const at = 16 * r + i;
        return i >= 0 && at < this.bytes.length ? at : -1;
    }

    charWidth() {
        if (!this.width) {
            const probe = document.createElement('span');
            probe.textContent = '0'.repeat(100);
            probe.style.visibility = 'hidden';
            this.window.append(probe);
            this.width = probe.getBoundingClientRect().width / 100;
            probe.remove();
        }
        return this.width;
    }

    // The index of the line that made the byte at offset, in the line map,
    // or -1: the last line with bytes whose first byte is not past it.
    lineIndexOf(offset) {
        const lines = this.lines;
        let lo = 0;
        let hi = lines.length / 3 - 1;
        let found = -1;
        while (lo <= hi) {
            const mid = (lo + hi) >> 1;
            if (lines[3 * mid + 1] <= offset) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        while (found >= 0 && lines[3 * found + 2] === 0) found--;
        if (found < 0 || offset >= lines[3 * found + 1] + lines[3 * found + 2]) return -1;
        return found;
    }

    // The classes of the byte at o, given the index of its line.
    #classes(o, index) {
        let c = index >= 0 && index % 2 ? 'b odd' : 'b';
        if (this.lit && o >= this.lit[0] && o < this.lit[1]) c += ' lit';
        if (this.other && (o >= this.other.length || this.other[o] !== this.bytes[o])) c += ' differs';
        if (o === this.firstDifference) c += ' first';
        if (o === this.cursor) c += ' cursor';
        return c;
    }

    row(r) {
        const bytes = this.bytes;
        const from = r * 16;
        const to = Math.min(bytes.length, from + 16);
        let index = this.lineIndexOf(from);
        let end = index >= 0 ? this.lines[3 * index + 1] + this.lines[3 * index + 2] : 0;
        const classes = [];
        for (let o = from; o < to; o++) {
            if (o >= end) {
                index = this.lineIndexOf(o);
                end = index >= 0 ? this.lines[3 * index + 1] + this.lines[3 * index + 2] : o + 1;
            }
            classes.push(this.#classes(o, index));
        }
        // Runs of bytes alike: their digits, and their characters.
        let cells = '';
        let text = '';
        for (let i = 0; i < classes.length;) {
            let j = i + 1;
            while (j < classes.length && classes[j] === classes[i] && j !== 8) j++;
            let digits = '';
            let chars = '';
            for (let k = i; k < j; k++) {
                const v = bytes[from + k];
                digits += (k > i ? ' ' : '') + hex(v);
                chars += v >= 0x20 && v < 0x7f ? String.fromCharCode(v) : '.';
            }
            const o = from + i;
            cells += (i === 8 ? '  ' : i > 0 ? ' ' : '') +
                     `<span class="${classes[i]}" data-o="${o}" data-n="${j - i}">${digits}</span>`;
            text += `<span class="${classes[i]}" data-o="${o}" data-n="${j - i}">${escapeHtml(chars)}</span>`;
            i = j;
        }
        // Where the other side goes on past these bytes: marked at the end.
        let missing = '';
        if (this.firstDifference >= bytes.length && Math.floor(this.firstDifference / 16) === r) {
            const i = this.firstDifference - from;
            missing = `${i === 8 ? '  ' : i > 0 ? ' ' : ''}<span class="b none first" data-o="${this.firstDifference}" data-n="0">  </span>`;
        }
        let used = classes.length ? hexColumn(classes.length - 1, 0) + 2 : 0;
        if (missing) used = hexColumn(this.firstDifference - from, 0) + 2;
        const pad = ' '.repeat(hexColumn(15, 0) + 2 - used);
        return `<div class="hexrow" data-r="${r}"><span class="offset">${hex(from, this.digits)}</span>  ` +
               `<span class="cells">${cells}${missing}</span>${pad} │ <span class="ascii">${text}</span></div>`;
    }
}

// Lines of text, each a row; rows of the lit number are lit.
export class TextView extends VirtualRows {
    constructor(box, {onPick} = {}) {
        super(box);
        this.rows = [];
        this.numbers = null; // the line of the description each row is about
        this.lit = -1;
        this.box.tabIndex = 0;
        this.box.addEventListener('click', event => {
            const row = event.target.closest('[data-r]');
            if (row && this.numbers) onPick?.(this.numbers[Number(row.dataset.r)]);
        });
    }

    empty() {
        return 'Nothing';
    }

    set(text, numbers = null) {
        this.rows = text === '' ? [] : text.replace(/\n$/, '').split('\n');
        this.numbers = numbers?.(this.rows) ?? null;
        this.setCount(this.rows.length);
        this.render();
    }

    setLit(line, reveal = false) {
        this.lit = line;
        if (reveal && this.numbers && line > 0) {
            const row = this.numbers.indexOf(line);
            if (row >= 0) this.reveal(row);
        }
        this.render();
    }

    row(r) {
        const lit = this.numbers && this.lit > 0 && this.numbers[r] === this.lit ? ' lit' : '';
        const text = escapeHtml(this.rows[r]).replace(/\t/g, '<span class="tab">\t</span>');
        return `<div class="textrow${lit}" data-r="${r}">${text || ' '}</div>`;
    }
}

// The line each row of a listing is about: its number's, or the line
// above's for the rows under a line (a message, the compared bytes); none
// for the names.
export function listingNumbers(rows) {
    const numbers = new Int32Array(rows.length);
    let last = 0;
    rows.forEach((row, i) => {
        const m = /^ *(\d+) [0-9a-f]/.exec(row);
        if (m) last = Number(m[1]);
        else if (row.startsWith(':')) last = 0;
        numbers[i] = last;
    });
    return numbers;
}
