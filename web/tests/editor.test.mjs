// The editor: highlighting from the library's classes, keys that keep a
// description as typed, and a file opened and saved unchanged.
import {test, expect} from '@playwright/test';
import {readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {source, bytesmith, open, settled, openFile, downloaded, pageBytes, editor, write} from './helpers.mjs';

test.use({viewport: {width: 1600, height: 2000}}); // every line in sight

const cases = join(source, 'tests', 'editors', 'cases');

// The class of each character the layer draws, line by line, as the
// golden files write them: a letter a character (not a UTF-16 unit).
async function drawnClasses(page) {
    return page.locator('.layer .line').evaluateAll(lines => lines.map(line => {
        let classes = '';
        for (const span of line.querySelectorAll(':scope > span:not(.inlay):not(.end)')) {
            const letter = [...span.classList].find(c => c.startsWith('c-')).slice(2);
            classes += letter.repeat([...span.textContent].length);
        }
        return classes;
    }));
}

for (const file of readdirSync(cases).filter(f => f.endsWith('.bsm'))) {
    test(`${file}: each character has the class the golden file gives it`, async ({page}) => {
        const golden = readFileSync(join(cases, file.replace(/\.bsm$/, '.classes')), 'utf8')
            .replace(/\n$/, '').split('\n').filter(l => !l.startsWith('#'));
        await open(page);
        await openFile(page, '#description-file', file, readFileSync(join(cases, file)));
        await expect(page.locator('#name')).toHaveValue(file);
        const drawn = await drawnClasses(page);
        const text = readFileSync(join(cases, file), 'latin1');
        // (after the last newline, an empty line)
        expect(drawn).toEqual([...golden, '']);
        // and the layer draws the text itself, a CR as ␍
        const layer = await page.locator('.layer .line').evaluateAll(lines => lines.map(line =>
            [...line.querySelectorAll(':scope > span:not(.inlay):not(.end)')]
                .map(s => s.textContent).join('')));
        const shown = (await editor(page).inputValue()).split('\n');
        expect(layer).toEqual(shown);
        expect(shown.join('\n')).toBe(Buffer.from(text, 'latin1').toString('utf8').replaceAll('\r', '\u240d'));
    });
}

test('the keys type a description as it is: a TAB, no indent, blanks kept', async ({page}) => {
    await open(page);
    await write(page, '');
    await editor(page).focus();
    await page.keyboard.type('label');
    await page.keyboard.press('Tab');
    await page.keyboard.type('\\#C 1 2');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.type('text  ');
    await page.keyboard.press('Enter');
    await page.keyboard.type('end');
    const typed = 'label\t\\#C 1 2\n\ttext  \nend';
    await expect(editor(page)).toHaveValue(typed);
    await expect(editor(page)).toBeFocused();
    // The blanks at the end of a line are drawn as such.
    await expect(page.locator('.line[data-line="2"] .trail')).toHaveCount(2);
    await expect(page.locator('.line[data-line="2"] .tab')).toHaveCount(1);
    expect((await pageBytes(page)).equals(bytesmith(typed).stdout)).toBe(true);

    // Escape, then Tab, leaves the editor and types nothing; Shift+Tab
    // comes back.
    await editor(page).focus();
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await expect(editor(page)).not.toBeFocused();
    await page.keyboard.press('Shift+Tab');
    await expect(editor(page)).toBeFocused();
    await expect(editor(page)).toHaveValue(typed);
    // A key between them makes Tab a TAB again.
    await page.keyboard.press('Escape');
    await page.keyboard.press('End');
    await page.keyboard.press('Tab');
    await expect(editor(page)).toHaveValue(typed + '\t');
    await expect(editor(page)).toBeFocused();
});

test('a file opened and saved keeps every byte: TABs, blanks, CR LF, a BOM, UTF-8', async ({page}) => {
    const file = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]),
                                Buffer.from('text\tHello, wörld 😀  \r\nnumbers\t\\#C 1 2\r\n\t\\#I 3\n\n  ')]);
    await open(page);
    await openFile(page, '#description-file', 'kept.bsm', file);
    const saved = await downloaded(page, '#save');
    expect(saved.name).toBe('kept.bsm');
    expect(saved.bytes.equals(file)).toBe(true);
    expect((await pageBytes(page)).equals(bytesmith(file, 'kept.bsm').stdout)).toBe(true);
});

test('the page is used from the keyboard alone: to the bytes and back to a line', async ({page}) => {
    await open(page);
    await write(page, 'one\t\\#C 1 2 3\ntwo\tAB\nthree\t\\#S 4 5\n');
    await editor(page).focus();
    await page.keyboard.press('Control+Home');
    // Out of the editor, through the messages, to the tabs and the bytes.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await expect(page.locator('#stderr')).toBeFocused();
    await page.keyboard.press('Tab');
    await expect(page.locator('#tab-bytes')).toBeFocused();
    await page.keyboard.press('Tab');
    await expect(page.locator('#hex')).toBeFocused();
    // The fourth byte is the first of line 2: Enter shows its line.
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowRight');
    await expect(page.locator('#hex .b.cursor').first()).toHaveAttribute('data-o', '3');
    await page.keyboard.press('Enter');
    await expect(page.locator('.layer .line.lit')).toHaveAttribute('data-line', '2');
    // The tabs go round with the arrows.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('ArrowRight');
    await expect(page.locator('#tab-listing')).toBeFocused();
    await expect(page.locator('#view-listing')).toBeVisible();
    await settled(page);
    await expect(page.locator('#listing .textrow.lit')).toHaveText(/^ +2 00000003 41 42/);
});
