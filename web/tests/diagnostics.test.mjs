// Messages: what a run of the program on the same description writes to
// standard error and exits with, each shown under its line at its column;
// and the --strict switch.
import {test, expect} from '@playwright/test';
import {bytesmith, open, settled, write, pageBytes, editor} from './helpers.mjs';

// name, description, and the line and character a message is about
const cases = [
    {what: 'invalid input after a label', text: 'a\tA\nsize\t\\#I 1 ?\n', line: 2, at: '?'},
    {what: 'a UTF-8 character before the column', text: 'é\t\\#C 1 +\n', line: 1, at: '+'},
    {what: 'a minus sign with no number, twice', text: '\\#C 1 -\nx\t\\#C 2 - ;\nA\n', line: 1, at: '-'},
    {what: 'a name never defined', text: '\\#C 1\n\\#> I (end - data)\n\\#data:\n', line: 2, at: '('},
    {what: 'a name defined twice', text: '\\#a: C 1\n\\#C 2 a:\n', line: 2, at: 'a'},
    {what: 'an offset behind the output', text: '\\#C 1 2 3\n\\#@2\n', line: 2, at: '@'},
    {what: 'a description without a message', text: 'Hello\n\\#> S 258\n'},
];

for (const c of cases) {
    test(`${c.what}: the program's messages and exit status`, async ({page}) => {
        const name = 'faulty.bsm';
        const run = bytesmith(c.text, name);
        await open(page);
        await write(page, c.text, name);
        await expect(page.locator('#stderr')).toHaveText(run.stderr || '(nothing)');
        await expect(page.locator('#status')).toHaveText(`exit status ${run.status}`);
        expect((await pageBytes(page)).equals(run.stdout)).toBe(true);
        if (!c.line) {
            await expect(page.locator('.bubble')).toHaveCount(0);
            return;
        }
        // The first message's place, under its line at its column: the
        // character there is marked and the message points at it, from
        // under the line, or from above it when the caret is on the next.
        await editor(page).focus();
        await page.keyboard.press('Control+Home');
        const [, line, column, message] = /:(\d+):(\d+): (.*)\n/.exec(run.stderr);
        expect(Number(line)).toBe(c.line);
        const shown = page.locator(`.layer .line[data-line="${line}"]`);
        const mark = shown.locator('.diag').first();
        await expect(mark).toHaveText(c.at);
        const bubble = shown.locator('.bubble').first();
        await expect(bubble).toHaveText(`${message} (column ${column})`);
        const [markBox, bubbleBox] = [await mark.boundingBox(), await bubble.boundingBox()];
        expect(Math.abs(bubbleBox.x - markBox.x)).toBeLessThan(1);
        expect(bubbleBox.y).toBeGreaterThanOrEqual(markBox.y + markBox.height - 1);
        for (let i = 0; i < c.line; i++) await page.keyboard.press('ArrowDown');
        await expect(bubble).toHaveClass(/above/);
        const above = await bubble.boundingBox();
        expect(above.y + above.height).toBeLessThanOrEqual(markBox.y + 1);
        // A message picked puts the caret on that character.
        await page.locator('#stderr .report').first().click();
        await expect(editor(page)).toBeFocused();
        const caret = await editor(page).evaluate(a => {
            const before = a.value.slice(0, a.selectionStart).split('\n');
            return {line: before.length, at: a.value[a.selectionStart]};
        });
        expect(caret).toEqual({line: c.line, at: c.at});
    });
}

test('--strict reads the additions as invalid input, as the program does', async ({page}) => {
    const text = 'magic\t\\#C 0x7f\nlength\t\\#> S (end - data)\n\\#data:\nHello\n\\#end:\n';
    const name = 'strict.bsm';
    await open(page);
    await write(page, text, name);
    await expect(page.locator('#status')).toHaveText('exit status 0');
    const additionClasses = () => page.locator('.layer .line[data-line="2"] span')
        .evaluateAll(spans => spans.map(s => s.className.match(/c-(\w)/)?.[1]).join(''));
    expect(await additionClasses()).toContain('o');

    await page.locator('#strict').check();
    await settled(page);
    const strict = bytesmith(text, name, ['--strict']);
    await expect(page.locator('#stderr')).toHaveText(strict.stderr);
    await expect(page.locator('#status')).toHaveText(`exit status ${strict.status}`);
    expect(strict.status).toBe(1);
    expect((await pageBytes(page)).equals(strict.stdout)).toBe(true);
    // The byte order is invalid now, and drawn so.
    expect(await additionClasses()).not.toContain('o');
    await expect(page.locator('.layer .line[data-line="2"] .c-i').first()).toHaveText('>');
    await expect(page.locator('#run-name')).toHaveText(`--strict ${name}`);

    await page.locator('#strict').uncheck();
    await settled(page);
    await expect(page.locator('#status')).toHaveText('exit status 0');
    expect((await pageBytes(page)).equals(bytesmith(text, name).stdout)).toBe(true);
});
