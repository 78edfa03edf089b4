// What the page's tests share: the programs built beside the page, run on
// the same description, and the page driven as a person drives it.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, writeFileSync, readFileSync, readdirSync, mkdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {expect} from '@playwright/test';

export const source = process.env.BYTESMITH_SOURCE_DIR;
export const artefacts = process.env.BYTESMITH_ARTEFACTS || '.';
export const examples = readdirSync(join(source, 'examples')).filter(f => f.endsWith('.bsm')).sort();

export function example(name) {
    return readFileSync(join(source, 'examples', name), 'utf8');
}

// A folder of its own for each run of a program.
function scratch() {
    return mkdtempSync(join(tmpdir(), 'bytesmith-web-'));
}

// Runs a program in a folder of its own on files put there: {name:
// content}. Its messages name it as a run from PATH would.
function run(program, args, files = {}) {
    const folder = scratch();
    try {
        for (const [name, content] of Object.entries(files)) writeFileSync(join(folder, name), content);
        const argv0 = program.replace(/.*\//, '');
        const r = spawnSync(program, args, {cwd: folder, argv0, maxBuffer: 1 << 28});
        return {stdout: r.stdout, stderr: r.stderr.toString(), status: r.status};
    } finally {
        rmSync(folder, {recursive: true, force: true});
    }
}

// bytesmith on a description saved as name, with options before it.
export function bytesmith(text, name = 'description.bsm', options = [], files = {}) {
    return run(process.env.BYTESMITH_PROGRAM, [...options, name], {[name]: text, ...files});
}

export function bytesmithDump(bytes, options = []) {
    return run(process.env.BYTESMITH_DUMP_PROGRAM, [...options, 'binary'], {binary: bytes});
}

// The lines of a listing: number -> [offset, end], and the names' rows.
export function listingSpans(listing) {
    const spans = new Map();
    const names = [];
    for (const row of listing.split('\n')) {
        const m = /^ *(\d+) ([0-9a-f]+)((?: [0-9a-f]{2})*)/.exec(row);
        if (m) {
            const n = Number(m[1]);
            const offset = parseInt(m[2], 16);
            const count = m[3].length / 3;
            const span = spans.get(n);
            spans.set(n, span ? [span[0], offset + count] : [offset, offset + count]);
        } else if (row.startsWith(':')) {
            const [, offset, name] = /^: *([0-9a-f]+) (.*)$/.exec(row);
            names.push({name, offset: parseInt(offset, 16)});
        }
    }
    return {spans, names};
}

// The page, ready: the default description translated and shown.
export async function open(page, url = '/') {
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    page.on('console', m => m.type() === 'error' && errors.push(m.text()));
    await page.goto(url);
    await expect(page.locator('body[data-ready]')).toHaveCount(1);
    await settled(page);
    return errors;
}

// Waits until the newest text is translated and shown.
export async function settled(page) {
    await page.evaluate(() => window.bytesmith.settled());
}

export const editor = page => page.locator('#text');

// Puts a description in as opening a file does, named after the file, and
// waits for it.
export async function write(page, text, name = 'description.bsm') {
    await openFile(page, '#description-file', name, text);
}

// Opens a file as the user's file chooser would.
export async function openFile(page, input, name, content) {
    await page.locator(input).setInputFiles({name, mimeType: 'application/octet-stream',
                                              buffer: Buffer.from(content)});
    await settled(page);
}

// The file a button downloads.
export async function downloaded(page, button) {
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          page.locator(button).click()]);
    return {name: download.suggestedFilename(), bytes: readFileSync(await download.path())};
}

export async function pageBytes(page) {
    await settled(page);
    return (await downloaded(page, '#download')).bytes;
}

// The offsets of the bytes of a class in a hex view (drawn in runs).
export async function offsetsOf(page, selector) {
    return page.locator(selector).evaluateAll(runs => runs.flatMap(r =>
        Array.from({length: Number(r.dataset.n)}, (_, i) => Number(r.dataset.o) + i)));
}

export async function litOffsets(page, view = '#hex') {
    return offsetsOf(page, `${view} .cells .b.lit`);
}

// Clicks a byte's digits in a hex view, scrolled into sight first.
export async function clickByte(page, view, offset) {
    await page.locator(view).evaluate((box, offset) => {
        box.scrollTop = Math.floor(offset / 16) * 20;
    }, offset);
    const point = await page.locator(view).evaluate((box, offset) => {
        for (const run of box.querySelectorAll('.cells .b')) {
            const i = offset - Number(run.dataset.o);
            if (i < 0 || i >= Number(run.dataset.n)) continue;
            const range = document.createRange();
            range.setStart(run.firstChild, 3 * i);
            range.setEnd(run.firstChild, 3 * i + 2);
            const r = range.getBoundingClientRect();
            return {x: r.x + r.width / 2, y: r.y + r.height / 2};
        }
        return null;
    }, offset);
    if (!point) throw new Error(`byte ${offset} is not drawn in ${view}`);
    await page.mouse.click(point.x, point.y);
}

export function range([from, to]) {
    return Array.from({length: to - from}, (_, i) => from + i);
}

// Screenshots are kept in the build tree as the tests' artefacts.
export async function keep(page, name) {
    mkdirSync(join(artefacts, 'screenshots'), {recursive: true});
    await page.screenshot({path: join(artefacts, 'screenshots', `${name}.png`)});
}
