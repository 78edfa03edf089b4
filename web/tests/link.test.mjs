// The link: the description in the URL's fragment, which no request
// carries, and a new page opened on it restores the description, its name
// and --strict.
import {test, expect} from '@playwright/test';
import {bytesmith, open, openFile, settled, pageBytes, editor, downloaded} from './helpers.mjs';

test('a link restores the description, its name and --strict', async ({page, browser}) => {
    // TABs, trailing blanks, CR LF, UTF-8 beyond the BMP, an empty last line
    const text = 'magic\tGIF89a  \r\n\\#> S 258 ; née 😀\r\n\t\\#C 1\t\n\n';
    const name = 'a link, with spaces & signs.bsm';

    await open(page);
    await openFile(page, '#description-file', name, Buffer.from(text));
    await page.locator('#strict').check();
    await settled(page);
    const bytes = await pageBytes(page);
    expect(bytes.equals(bytesmith(text, 'x.bsm', ['--strict']).stdout)).toBe(true);

    await page.locator('#link').click();
    await expect(page.locator('#link-dialog')).toBeVisible();
    const link = await page.locator('#link-text').inputValue();
    // all of it in the fragment, which browsers keep to themselves
    expect(new URL(link).hash).toMatch(/^#z=/);
    expect(new URL(link).search).toBe('');
    expect(page.url()).toBe(link);

    // in a browser that has not seen the description
    const again = await (await browser.newContext()).newPage();
    await open(again, link);
    await expect(again.locator('#name')).toHaveValue(name);
    await expect(again.locator('#strict')).toBeChecked();
    expect(await editor(again).inputValue()).toBe(text.replaceAll('\r', '\u240d'));
    expect((await downloaded(again, '#save')).bytes.toString()).toBe(text);
    expect((await pageBytes(again)).equals(bytes)).toBe(true);
});
