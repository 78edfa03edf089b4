// A line and its bytes lit together: the caret's line or the pointer's
// lights its bytes, and a byte picked shows and lights its line, scrolled
// to; each against the program's listing of the same description.
import {test, expect} from '@playwright/test';
import {example, bytesmith, listingSpans, open, settled, editor, litOffsets, range, clickByte} from './helpers.mjs';

const NAME = 'two_files.zip.bsm'; // longer than the editor is high
const text = example(NAME);
const {spans} = listingSpans(bytesmith(text, NAME, ['--listing']).stdout.toString());

async function openExample(page) {
    await open(page);
    await page.locator('#examples').selectOption(NAME);
    await expect(page.locator('#name')).toHaveValue(NAME);
    await settled(page);
}

// Lines of each kind: text, numeric, one that makes nothing, one with
// computed values, one longer than a row of the hex view, the last.
const long = [...spans].find(([, [from, to]]) => to - from > 16)[0];
const lines = [2, 3, 1, 8, long, spans.size];

test('the caret\'s line lights its bytes, and the view scrolls to them', async ({page}) => {
    await openExample(page);
    for (const n of lines) {
        await editor(page).focus();
        await page.keyboard.press('Control+Home');
        for (let i = 1; i < n; i++) await page.keyboard.press('ArrowDown');
        await expect(page.locator('.layer .line.lit')).toHaveAttribute('data-line', String(n));
        expect(await litOffsets(page), `line ${n}`).toEqual(range(spans.get(n)));
        const [from, to] = spans.get(n);
        if (to > from) {
            await expect(page.locator(`#hex .cells .b[data-o="${from}"]`)).toBeInViewport();
            await expect(page.locator('#info')).toContainText(`Line ${n}: ${to - from} byte`);
        }
    }
});

test('the line under the pointer lights its bytes', async ({page}) => {
    await openExample(page);
    const area = editor(page);
    const box = await area.boundingBox();
    const top = await area.evaluate(a => parseFloat(getComputedStyle(a).paddingTop));
    for (const n of [2, 5, 12]) {
        await page.mouse.move(box.x + 60, box.y + top + (n - 1) * 20 + 10);
        await expect(page.locator('.layer .line.lit')).toHaveAttribute('data-line', String(n));
        expect(await litOffsets(page), `line ${n}`).toEqual(range(spans.get(n)));
    }
    // Away from the editor, the caret's line is lit again.
    await page.mouse.move(box.x + box.width + 200, box.y + 5);
    await expect(page.locator('.layer .line.lit')).toHaveAttribute('data-line', '1');
});

test('a byte picked shows its line, scrolled to and lit', async ({page}) => {
    await openExample(page);
    const bytes = bytesmith(text, NAME).stdout;
    // the first byte; one in the middle of a long line; the last byte
    for (const offset of [0, spans.get(long)[0] + 17, bytes.length - 1]) {
        const want = [...spans].find(([, [from, to]]) => offset >= from && offset < to)[0];
        await clickByte(page, '#hex', offset);
        const lit = page.locator('.layer .line.lit');
        await expect(lit, `offset ${offset}`).toHaveAttribute('data-line', String(want));
        // in sight in the editor, whose caret stands on it
        const editorBox = await editor(page).boundingBox();
        const litBox = await lit.boundingBox();
        expect(litBox.y).toBeGreaterThanOrEqual(editorBox.y);
        expect(litBox.y + litBox.height).toBeLessThanOrEqual(editorBox.y + editorBox.height);
        const caretLine = await editor(page).evaluate(a =>
            a.value.slice(0, a.selectionStart).split('\n').length);
        expect(caretLine).toBe(want);
        expect(await litOffsets(page)).toEqual(range(spans.get(want)));
    }
});

test('the listing lights the rows of the lit line, and a row picked shows its line', async ({page}) => {
    await openExample(page);
    await page.locator('#tab-listing').click();
    await settled(page);
    await editor(page).focus();
    await page.keyboard.press('Control+Home');
    for (let i = 1; i < long; i++) await page.keyboard.press('ArrowDown');
    const rows = page.locator('#listing .textrow.lit');
    await expect(rows).toHaveCount(Math.ceil((spans.get(long)[1] - spans.get(long)[0]) / 8));
    await expect(rows.first()).toHaveText(new RegExp(`^ +${long} `));
    await page.locator('#listing .textrow', {hasText: /^ +3 /}).click();
    await expect(page.locator('.layer .line.lit')).toHaveAttribute('data-line', '3');
});
