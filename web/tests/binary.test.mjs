// A binary opened or dropped on the page: described as bytesmith-dump
// describes it, in both forms, which translate back to the same bytes; or
// compared with the description, its first difference named as
// bytesmith --compare names it and lit on both sides.
import {test, expect} from '@playwright/test';
import {example, bytesmith, bytesmithDump, listingSpans, open, openFile, settled, write,
        pageBytes, downloaded, editor} from './helpers.mjs';

// Bytes of every value, in a fixed order that looks random.
function noise(n, seed) {
    const bytes = Buffer.alloc(n);
    let x = seed;
    for (let i = 0; i < n; i++) {
        x = (x * 1103515245 + 12345) >>> 0;
        bytes[i] = x >>> 24;
    }
    return bytes;
}

const binaries = [
    {name: 'noise.bin', bytes: noise(3000, 7)},
    {name: 'lines.txt', bytes: Buffer.from('GET / HTTP/1.1\r\nHost: a\r\n\r\n\t^\\ tail without a newline')},
    {name: 'every-byte.bin', bytes: Buffer.from(Array.from({length: 512}, (_, i) => i % 256))},
    {name: 'empty.bin', bytes: Buffer.alloc(0)},
];

for (const {name, bytes} of binaries) {
    for (const [mode, label, options] of [['offsets', 'Describe', []],
                                          ['lines', 'Describe by lines', ['-l']]]) {
        test(`${name}: its description ${options.length ? 'by lines ' : ''}is bytesmith-dump's and makes it again`, async ({page}) => {
            await open(page);
            await openFile(page, '#binary-file', name, bytes);
            await expect(page.locator('#tab-binary')).toHaveAttribute('aria-selected', 'true');
            await page.getByRole('radio', {name: label, exact: true}).check();
            await expect(page.locator('#dump')).toBeVisible();
            await page.locator('#edit-dump').click();
            await settled(page);
            await expect(page.locator('#name')).toHaveValue(`${name}.bsm`);
            const saved = (await downloaded(page, '#save')).bytes;
            expect(saved.toString()).toBe(bytesmithDump(bytes, options).stdout.toString());
            expect((await pageBytes(page)).equals(bytes)).toBe(true);
            await expect(page.locator('#status')).toHaveText('exit status 0');
        });
    }
}

test('a file dropped on the page is compared with the description', async ({page}) => {
    await open(page);
    await write(page, 'Hello\n');
    const dropped = await page.evaluateHandle(() => {
        const data = new DataTransfer();
        data.items.add(new File(['Hello'], 'hello.bin'));
        return data;
    });
    await page.dispatchEvent('main', 'dragenter', {dataTransfer: dropped});
    await expect(page.locator('#drop')).toBeVisible();
    await page.dispatchEvent('main', 'drop', {dataTransfer: dropped});
    await expect(page.locator('#drop')).toBeHidden();
    await expect(page.locator('#tab-binary')).toHaveText('hello.bin');
    await settled(page);
    await expect(page.locator('#compare')).toHaveText('The description makes the bytes of hello.bin.');
    await expect(page.locator('#status')).toHaveText('exit status 0');
});

// The example's bytes, changed.
const NAME = 'image.bmp.bsm';
const text = example(NAME);
const made = bytesmith(text, NAME).stdout;
const {spans} = listingSpans(bytesmith(text, NAME, ['--listing']).stdout.toString());
const changed = Buffer.from(made);
changed[62] ^= 1;
const comparisons = [
    {what: 'a byte that differs', bytes: changed},
    {what: 'a file that ends first', bytes: made.subarray(0, 50)},
    {what: 'a file that goes on', bytes: Buffer.concat([made, Buffer.from('more')])},
    {what: 'the same bytes', bytes: made},
    {what: 'the bytes, by a description that stops', bytes: made, more: 'x\t\\#C ?\n'},
];

for (const {what, bytes, more = ''} of comparisons) {
    test(`compared with ${what}: the program's message, exit status and places`, async ({page}) => {
        const run = bytesmith(text + more, NAME, ['--compare=capture.bin'], {'capture.bin': bytes});
        await open(page);
        await page.locator('#examples').selectOption(NAME);
        await expect(page.locator('#name')).toHaveValue(NAME);
        if (more) await write(page, text + more, NAME);
        await openFile(page, '#binary-file', 'capture.bin', bytes);
        await expect(page.locator('#stderr')).toHaveText(run.stderr || '(nothing)');
        await expect(page.locator('#status')).toHaveText(`exit status ${run.status}`);
        await expect(page.locator('#run-name')).toHaveText(`--compare=capture.bin ${NAME}`);
        const m = /^[^:]+:(\d+): .*?offset (\d+)/.exec(run.stderr);
        if (!m) {
            await expect(page.locator('#compare')).toHaveText(run.status
                ? 'The translation stopped: see its messages.'
                : 'The description makes the bytes of capture.bin.');
            await expect(page.locator('.layer .line.marked')).toHaveCount(0);
            return;
        }
        const [, line, offset] = m.map(Number);
        await expect(page.locator('#compare')).toHaveText(run.stderr.trim());
        // The line, marked in the editor, in sight; the byte in the file's
        // view, and where the description's bytes stand in theirs.
        const marked = page.locator('.layer .line.marked');
        await expect(marked).toHaveAttribute('data-line', String(line));
        const [from, to] = spans.get(line);
        expect(offset).toBeGreaterThanOrEqual(from);
        expect(offset).toBeLessThanOrEqual(to);
        // in hex and ASCII, or where the file ends
        await expect(page.locator('#binary-hex .b.first')).toHaveCount(offset < bytes.length ? 2 : 1);
        if (offset < bytes.length) {
            await expect(page.locator('#binary-hex .cells .b.first')).toHaveAttribute('data-o', String(offset));
            await expect(page.locator('#binary-hex .cells .b.first')).toBeInViewport();
        }
        await page.locator('#tab-bytes').click();
        if (offset < made.length) {
            await expect(page.locator('#hex .cells .b.first')).toHaveAttribute('data-o', String(offset));
        }
        // A change that makes the bytes equal clears it all.
        await editor(page).focus();
        await page.locator('#tab-binary').click();
        await write(page, bytesmithDump(bytes).stdout.toString(), NAME);
        await expect(page.locator('#status')).toHaveText('exit status 0');
        await expect(page.locator('.layer .line.marked')).toHaveCount(0);
    });
}
