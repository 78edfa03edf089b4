// A screenshot of each view, in the light and the dark colour scheme, kept
// in the build tree (screenshots/) for a person to look at; each view must
// come up without an error on the console.
import {test, expect} from '@playwright/test';
import {example, bytesmith, open, settled, write, openFile, keep} from './helpers.mjs';

for (const scheme of ['light', 'dark']) {
    test.describe(`in the ${scheme} scheme`, () => {
        test.use({colorScheme: scheme, viewport: {width: 1400, height: 820}});

        test('every view comes up', async ({page}) => {
            const errors = await open(page);
            // The bytes, the caret on a line with a computed value.
            await page.locator('#examples').selectOption('image.png.bsm');
            await settled(page);
            await page.locator('#text').focus();
            await page.keyboard.press('Control+Home');
            for (let i = 0; i < 12; i++) await page.keyboard.press('ArrowDown');
            await expect(page.locator('.layer .line.lit')).toHaveAttribute('data-line', '13');
            await keep(page, `bytes-${scheme}`);

            await page.locator('#tab-listing').click();
            await settled(page);
            await expect(page.locator('#listing .textrow').first()).toBeVisible();
            await keep(page, `listing-${scheme}`);

            await page.locator('#tab-names').click();
            await expect(page.locator('#names tr')).toHaveCount(11);
            await keep(page, `names-${scheme}`);

            // A message under its line.
            const faulty = example('image.bmp.bsm').replace('\\#I 78', '\\#I 78 ?');
            await write(page, faulty, 'image.bmp.bsm');
            await page.locator('#tab-bytes').click();
            await page.locator('#text').focus();
            await page.keyboard.press('Control+Home');
            await expect(page.locator('.bubble')).toHaveCount(1);
            await keep(page, `message-${scheme}`);

            // A binary compared, and described.
            const made = bytesmith(example('image.bmp.bsm'), 'image.bmp.bsm').stdout;
            const changed = Buffer.from(made);
            changed[62] ^= 1;
            await write(page, example('image.bmp.bsm'), 'image.bmp.bsm');
            await openFile(page, '#binary-file', 'capture.bmp', changed);
            await expect(page.locator('.layer .line.marked')).toHaveCount(1);
            await keep(page, `compare-${scheme}`);
            await page.getByRole('radio', {name: 'Describe', exact: true}).check();
            await expect(page.locator('#dump .textrow').first()).toBeVisible();
            await keep(page, `describe-${scheme}`);

            await page.locator('#link').click();
            await expect(page.locator('#link-dialog')).toBeVisible();
            await keep(page, `link-${scheme}`);
            expect(errors).toEqual([]);
        });
    });
}
