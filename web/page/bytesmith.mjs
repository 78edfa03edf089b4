// The library in its WebAssembly module, as JavaScript calls: descriptions
// are strings, bytes Uint8Arrays. Used by the page's worker, which
// translates, and by the page itself, which asks for the classes of the
// lines it shows.
//
//   const module = await compile(new URL('bytesmith.wasm', import.meta.url));
//   const b = new Bytesmith(module);
//   const t = b.translate('\\#> S 258\n', {name: 'a.bsm'});  // t.bytes: 01 02
//
// When memory runs out the module traps: the call throws a ModuleTrap, and
// the next call works in a fresh instance.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

const STRICT = 1;

// Compiles the module once; each Bytesmith instantiates it.
export async function compile(url) {
    const response = fetch(url);
    try {
        return await WebAssembly.compileStreaming(response);
    } catch {
        // A server that does not call it application/wasm.
        return WebAssembly.compile(await (await fetch(url)).arrayBuffer());
    }
}

// The module ended a call: out of memory, or out of stack.
export class ModuleTrap extends Error {
    constructor(cause) {
        super(/unreachable/.test(cause.message) ? 'out of memory' : cause.message);
        this.name = 'ModuleTrap';
    }
}

// What the module asks of WASI: the C library's standard error, written
// only on the way to a trap, goes to the console.
function wasi(instance) {
    const memory = () => instance.exports.memory.buffer;
    return {
        fd_write(fd, iovs, count, written) {
            const view = new DataView(memory());
            let total = 0;
            let text = '';
            for (let i = 0; i < count; i++) {
                const base = view.getUint32(iovs + 8 * i, true);
                const length = view.getUint32(iovs + 8 * i + 4, true);
                text += decoder.decode(new Uint8Array(memory(), base, length));
                total += length;
            }
            if (text) console.error(`bytesmith.wasm (fd ${fd}): ${text}`);
            view.setUint32(written, total, true);
            return 0;
        },
        fd_seek() {
            return 70; // ESPIPE: standard error is no file
        },
        fd_close() {
            return 0;
        },
    };
}

export class Bytesmith {
    #module;
    #exports = null;

    constructor(module) {
        this.#module = module;
        this.#instantiate();
    }

    #instantiate() {
        const holder = {};
        const instance = new WebAssembly.Instance(this.#module, {
            wasi_snapshot_preview1: wasi(holder),
        });
        holder.exports = instance.exports;
        instance.exports._initialize();
        this.#exports = instance.exports;
    }

    get version() {
        return this.#call(e => this.#cString(e.bsw_version()));
    }

    // The bytes, line map, names and diagnostics of a description, and what
    // a run of bytesmith would write to standard error and exit with.
    translate(text, {strict = false, name = 'standard input'} = {}) {
        return this.#call(e => {
            const [t, tn] = this.#put(text);
            const [n, nn] = this.#put(name);
            const r = e.bsw_translate(t, tn, n, nn, strict ? STRICT : 0);
            e.bsw_free(t);
            e.bsw_free(n);
            const bytes = this.#output(r, 0).slice();
            const map = this.#output(r, 1);
            const lines = new Uint32Array(map.length / 4);
            new Uint8Array(lines.buffer).set(map);
            const info = JSON.parse(decoder.decode(this.#output(r, 2)));
            e.bsw_result_free(r);
            return {bytes, lines, ...info};
        });
    }

    // The listing, as bytesmith --listing writes it.
    listing(text, {strict = false, name = 'standard input'} = {}) {
        return this.#call(e => {
            const [t, tn] = this.#put(text);
            const [n, nn] = this.#put(name);
            const r = e.bsw_listing(t, tn, n, nn, strict ? STRICT : 0);
            e.bsw_free(t);
            e.bsw_free(n);
            return this.#text(r);
        });
    }

    // A class letter for each UTF-16 code unit of text, newlines kept.
    classes(text, {strict = false} = {}) {
        return this.#call(e => {
            const [t, tn] = this.#put(text);
            const r = e.bsw_classes(t, tn, strict ? STRICT : 0);
            e.bsw_free(t);
            return this.#text(r);
        });
    }

    // The first difference between the description's bytes and expected,
    // as bytesmith --compare names it.
    compare(text, expected, expectedName, {strict = false, name = 'standard input'} = {}) {
        return this.#call(e => {
            const [t, tn] = this.#put(text);
            const [n, nn] = this.#put(name);
            const [x, xn] = this.#putBytes(expected);
            const [xname, xnn] = this.#put(expectedName);
            const r = e.bsw_compare(t, tn, n, nn, strict ? STRICT : 0, x, xn, xname, xnn);
            for (const p of [t, n, x, xname]) e.bsw_free(p);
            const difference = JSON.parse(decoder.decode(this.#output(r, 2)));
            e.bsw_result_free(r);
            return difference;
        });
    }

    // The description bytesmith-dump writes of bytes: labelled with offsets,
    // or with lines set a line for each line of the bytes.
    dump(bytes, {lines = false} = {}) {
        return this.#call(e => {
            const [b, bn] = this.#putBytes(bytes);
            const r = e.bsw_dump(b, bn, lines ? 1 : 0);
            e.bsw_free(b);
            return this.#text(r);
        });
    }

    #call(f) {
        try {
            return f(this.#exports);
        } catch (error) {
            if (!(error instanceof WebAssembly.RuntimeError || error instanceof RangeError)) {
                throw error;
            }
            this.#instantiate();
            throw new ModuleTrap(error);
        }
    }

    // Copies a string into the module's memory as UTF-8.
    #put(text) {
        const e = this.#exports;
        const room = text.length * 3;
        const p = e.bsw_alloc(room);
        const {written} = encoder.encodeInto(text, new Uint8Array(e.memory.buffer, p, room));
        return [p, written];
    }

    #putBytes(bytes) {
        const e = this.#exports;
        const p = e.bsw_alloc(bytes.length);
        new Uint8Array(e.memory.buffer, p, bytes.length).set(bytes);
        return [p, bytes.length];
    }

    // An output of a result, as a view of the module's memory.
    #output(r, index) {
        const e = this.#exports;
        return new Uint8Array(e.memory.buffer, e.bsw_result_data(r, index),
                              e.bsw_result_size(r, index));
    }

    #text(r) {
        const text = decoder.decode(this.#output(r, 0));
        this.#exports.bsw_result_free(r);
        return text;
    }

    #cString(p) {
        const memory = new Uint8Array(this.#exports.memory.buffer);
        let end = p;
        while (memory[end] !== 0) end++;
        return decoder.decode(memory.subarray(p, end));
    }
}
