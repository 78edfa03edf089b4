// The views beside the description: rows of fixed height in a scrolled
// box, of which only those in sight are in the document, so that a view of
// megabytes costs what a screenful does.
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
    constructor(box) {
        this.box = box;
        this.box.classList.add('rows');
        this.sizer = document.createElement('div');
        this.sizer.className = 'sizer';
        this.window = document.createElement('div');
        this.window.className = 'window';
        this.box.append(this.sizer, this.window);
        this.count = 0;
        this.first = 0;
        this.box.addEventListener('scroll', () => this.render());
        new ResizeObserver(() => this.render()).observe(this.box);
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

    render() {
        const top = this.topRow();
        const view = Math.ceil(this.box.clientHeight / ROW) + 1;
        const last = Math.min(this.count, top + view);
        this.first = top;
        // The window sits where the scrolled box shows row top.
        const offset = this.count * ROW <= MOST_PIXELS ? top * ROW : this.box.scrollTop;
        this.window.style.transform = `translateY(${offset}px)`;
        let html = '';
        for (let row = top; row < last; row++) html += this.row(row);
        this.window.innerHTML = html;
    }
}

// Bytes with their offsets: each row an offset, 16 bytes in hexadecimal and
// the same as ASCII. Bytes of the lit range are lit, those of alternate
// lines tinted, a difference marked, and a cursor kept for the keyboard.
export class HexView extends VirtualRows {
    constructor(box, {onPick, onCursor} = {}) {
        super(box);
        this.bytes = new Uint8Array(0);
        this.lines = new Uint32Array(0); // number, offset, size of each line
        this.other = null;  // bytes to mark differences against
        this.lit = null;    // [from, to)
        this.first_difference = -1;
        this.cursor = -1;
        this.digits = 8;
        this.box.tabIndex = 0;
        this.box.addEventListener('click', event => {
            const cell = event.target.closest('[data-o]');
            if (!cell) return;
            this.moveCursor(Number(cell.dataset.o));
            onPick?.(this.cursor);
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

    set(bytes, lines) {
        this.bytes = bytes;
        this.lines = lines;
        this.digits = Math.max(8, hex(Math.max(0, bytes.length - 1)).length);
        if (this.cursor >= bytes.length) this.cursor = bytes.length - 1;
        this.setCount(Math.ceil(bytes.length / 16));
        this.render();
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
        this.first_difference = firstDifference;
        if (firstDifference >= 0) this.reveal(Math.floor(firstDifference / 16));
        this.render();
    }

    moveCursor(at) {
        this.cursor = at;
        this.reveal(Math.floor(at / 16));
        this.render();
        this.onCursor?.(at);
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

    row(r) {
        const bytes = this.bytes;
        const from = r * 16;
        const to = Math.min(bytes.length, from + 16);
        let index = this.lineIndexOf(from);
        let end = index >= 0 ? this.lines[3 * index + 1] + this.lines[3 * index + 2] : 0;
        let cells = '';
        let text = '';
        for (let o = from; o < from + 16; o++) {
            if (o >= to) {
                cells += '<span class="b none">  </span>';
                continue;
            }
            if (o >= end) {
                index = this.lineIndexOf(o);
                end = index >= 0 ? this.lines[3 * index + 1] + this.lines[3 * index + 2] : o + 1;
            }
            let c = index >= 0 && index % 2 ? 'b odd' : 'b';
            if (this.lit && o >= this.lit[0] && o < this.lit[1]) c += ' lit';
            if (this.other && (o >= this.other.length || this.other[o] !== bytes[o])) c += ' differs';
            if (o === this.first_difference) c += ' first';
            if (o === this.cursor) c += ' cursor';
            const v = bytes[o];
            cells += `<span class="${c}" data-o="${o}">${hex(v)}</span>`;
            const ch = v >= 0x20 && v < 0x7f ? escapeHtml(String.fromCharCode(v)) : '.';
            text += `<span class="${c}" data-o="${o}">${ch}</span>`;
        }
        // A difference past the end of these bytes: where the other side
        // goes on.
        if (this.first_difference >= bytes.length && Math.floor(this.first_difference / 16) === r) {
            cells = cells.replace('<span class="b none">', '<span class="b none first">');
        }
        return `<div class="hexrow"><span class="offset">${hex(from, this.digits)}</span>` +
               `<span class="cells">${cells}</span><span class="ascii">${text}</span></div>`;
    }

    render() {
        if (this.bytes.length === 0 && this.first_difference < 0) {
            this.window.innerHTML = '<p class="empty">No bytes</p>';
            return;
        }
        if (this.first_difference >= this.bytes.length) {
            this.setCount(Math.max(this.count, Math.floor(this.first_difference / 16) + 1));
        }
        super.render();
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

    render() {
        if (this.rows.length === 0) {
            this.window.innerHTML = '<p class="empty">Nothing</p>';
            return;
        }
        super.render();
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
