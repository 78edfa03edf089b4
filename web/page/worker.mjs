// Translates off the page's thread, so that a description that makes
// hundreds of megabytes, or runs out of memory, never stops the typing:
// the page can end this worker and start another.
//
// Messages in: {type: 'init', module}, {type: 'binary', bytes, name},
// {type: 'translate', id, text, name, strict, listing, compare},
// {type: 'dump', id, lines}. Out: {type: 'ready', version} and, for each
// request, the same type and id with its result (a translation with the
// milliseconds it took) or {trap: message}.

import {Bytesmith} from './bytesmith.mjs';

let bytesmith = null;
let binary = null;

function translate({id, text, name, strict, listing, compare}) {
    const since = performance.now();
    const t = bytesmith.translate(text, {name, strict});
    const result = {type: 'translate', id, took: performance.now() - since, ...t};
    if (listing) result.listing = bytesmith.listing(text, {name, strict});
    if (compare && binary) {
        result.compare = bytesmith.compare(text, binary.bytes, binary.name, {name, strict});
    }
    postMessage(result, [t.bytes.buffer, t.lines.buffer]);
}

onmessage = ({data}) => {
    try {
        switch (data.type) {
        case 'init':
            bytesmith = new Bytesmith(data.module);
            postMessage({type: 'ready', version: bytesmith.version});
            break;
        case 'binary':
            binary = data.bytes ? {bytes: data.bytes, name: data.name} : null;
            break;
        case 'translate':
            translate(data);
            break;
        case 'dump':
            postMessage({type: 'dump', id: data.id,
                         text: bytesmith.dump(binary.bytes, {lines: data.lines})});
            break;
        }
    } catch (error) {
        postMessage({type: data.type, id: data.id, trap: error.message});
    }
};
