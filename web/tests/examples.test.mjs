// Every example of examples/, chosen from the page's list: the bytes it
// downloads, its hex view, its listing, its names and the bytes shown after
// its computed values are those of the program built beside it.
import {test, expect} from '@playwright/test';
import {examples, example, bytesmith, listingSpans, open, settled, pageBytes, downloaded} from './helpers.mjs';

test.use({viewport: {width: 1400, height: 4000}}); // every row in sight

function hexRow(bytes, offset) {
    const row = bytes.subarray(offset, offset + 16);
    const cells = Array.from(row, b => b.toString(16).padStart(2, '0'));
    return offset.toString(16).padStart(8, '0') + cells.join('') +
           Array.from(row, b => (b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : '.')).join('');
}

for (const name of examples) {
    test(`${name}: the page's bytes, views and names are the program's`, async ({page}) => {
        const text = example(name);
        const made = bytesmith(text, name);
        const listed = bytesmith(text, name, ['--listing']);
        const {spans, names} = listingSpans(listed.stdout.toString());

        const errors = await open(page);
        await page.locator('#examples').selectOption(name);
        await expect(page.locator('#name')).toHaveValue(name);
        await settled(page);
        expect(await page.locator('#text').inputValue()).toBe(text);

        expect((await pageBytes(page)).equals(made.stdout)).toBe(true);
        await expect(page.locator('#status')).toHaveAttribute('data-status', String(made.status));

        // The hex view: a row for each 16 bytes, its offset, bytes and ASCII.
        const rows = await page.locator('#hex .hexrow').allTextContents();
        expect(rows.map(r => r.replace(/[ │]/g, ''))).toEqual(
            Array.from({length: Math.ceil(made.stdout.length / 16)},
                       (_, i) => hexRow(made.stdout, 16 * i).replace(/ /g, '')));

        // A computed value's line shows the bytes it made.
        for (const inlay of await page.locator('.line:has(.inlay)').all()) {
            const n = Number(await inlay.getAttribute('data-line'));
            const [from, to] = spans.get(n);
            const want = Array.from(made.stdout.subarray(from, Math.min(to, from + 16)),
                                    b => b.toString(16).padStart(2, '0')).join(' ');
            expect(await inlay.locator('.inlay').textContent()).toContain(want);
        }

        await page.locator('#tab-listing').click();
        await settled(page);
        expect(await page.locator('#listing .textrow').allTextContents()).toEqual(
            listed.stdout.toString().replace(/\n$/, '').split('\n').map(r => r || ' '));

        await page.locator('#tab-names').click();
        const shown = await page.locator('#names tr').evaluateAll(rows => rows.map(r => ({
            name: r.cells[2].textContent, offset: parseInt(r.cells[0].textContent, 16)})));
        expect(shown).toEqual(names);

        const saved = await downloaded(page, '#save');
        expect(saved.name).toBe(name);
        expect(saved.bytes.toString()).toBe(text);
        expect(errors).toEqual([]);
    });
}
