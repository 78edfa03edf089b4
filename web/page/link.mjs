// A link that holds a description in its fragment, which browsers never
// send to a server: #z= and the description's UTF-8 compressed with
// deflate, or #t= and the bytes themselves where the browser cannot
// compress, each in base64url; &n= its name and &s=1 for --strict follow.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function toBase64url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
        s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
}

async function through(stream, bytes) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
}

export async function fragmentOf({text, name, strict}) {
    const bytes = encoder.encode(text);
    let body;
    if (typeof CompressionStream === 'function') {
        body = 'z=' + toBase64url(await through(new CompressionStream('deflate-raw'), bytes));
    } else {
        body = 't=' + toBase64url(bytes);
    }
    let fragment = body + '&n=' + encodeURIComponent(name);
    if (strict) fragment += '&s=1';
    return '#' + fragment;
}

// The description a fragment holds, or null for one that holds none.
export async function fromFragment(hash) {
    const params = new URLSearchParams(hash.replace(/^#/, ''));
    let bytes;
    if (params.has('z')) {
        bytes = await through(new DecompressionStream('deflate-raw'), fromBase64url(params.get('z')));
    } else if (params.has('t')) {
        bytes = fromBase64url(params.get('t'));
    } else {
        return null;
    }
    return {
        text: decoder.decode(bytes),
        name: params.get('n') || 'standard input',
        strict: params.get('s') === '1',
    };
}
