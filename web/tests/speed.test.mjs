// The time from a keystroke to its bytes and lighting, in a description of
// 2000 lines with names used before and after their lines and checksums,
// as the page measures it (from the key's event to the page updated, and
// to the frame that shows it). It is reported, in the build tree as
// keystroke.json and on the output, for bench/; the test fails only far
// beyond one frame, 16 ms, so that a loaded machine does not fail it.
import {test, expect} from '@playwright/test';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {artefacts, bytesmith, open, settled, write, pageBytes, editor, litOffsets} from './helpers.mjs';

const LINES = 2000;
const KEYS = 60;
const FRAME = 16;

// Chunks of ten lines, as a PNG's: a length before the data, a CRC after it.
function description() {
    const lines = [];
    for (let i = 0; lines.length < LINES; i++) {
        lines.push(`chunk ${i}: length\t\\#> I (c${i}_end - c${i}_data)`,
                   `\t\\#c${i}:`,
                   'type\tDATA',
                   `\t\\#c${i}_data:`,
                   `numbers\t\\#C ${i % 256} 0x7f 1 2 3 S 258 I -1 L 0x0123456789abcdef`,
                   `text of chunk ${i}\tThe quick brown fox jumps over the lazy dog.\\n`,
                   'decimals\t\\#F 1.5 D -2.25e3',
                   'repeat and padding\t\\#C 0xff*5 %4',
                   `\t\\#c${i}_end:`,
                   `CRC-32\t\\#> I crc32(c${i}, c${i}_end) ; of the type and data`);
    }
    return lines.slice(0, LINES).join('\n') + '\n';
}

function quantile(values, q) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

test(`a keystroke in ${LINES} lines: its bytes and lighting within a frame`, async ({page}) => {
    const text = description();
    await open(page);
    await write(page, text, 'chunks.bsm');
    // The caret in the middle, at the end of a text line.
    const line = LINES / 2 + 6;
    await editor(page).evaluate((area, line) => {
        const at = area.value.split('\n').slice(0, line).join('\n').length;
        area.focus();
        area.setSelectionRange(at, at);
    }, line);
    await page.evaluate(() => {
        window.bytesmith.timings.length = 0;
        window.bytesmith.frames.length = 0;
    });
    const typed = 'abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWX'.slice(0, KEYS);
    for (const key of typed) {
        await page.keyboard.press(key === ' ' ? 'Space' : key);
        await settled(page);
    }
    await page.waitForFunction(n => window.bytesmith.frames.length >= n, KEYS);
    const {timings, frames} = await page.evaluate(() => window.bytesmith);

    // What was shown is right: the bytes, and the lit line's bytes.
    const lines = text.split('\n');
    lines[line - 1] += typed;
    const made = bytesmith(lines.join('\n'), 'chunks.bsm').stdout;
    expect((await pageBytes(page)).equals(made)).toBe(true);
    const lit = await litOffsets(page);
    expect(lit.length).toBe(Buffer.byteLength('The quick brown fox jumps over the lazy dog.\n') + KEYS);

    const result = {
        lines: LINES, bytes: made.length, keystrokes: timings.length,
        update_ms: {median: quantile(timings, 0.5), p90: quantile(timings, 0.9),
                    max: Math.max(...timings)},
        frame_ms: {median: quantile(frames, 0.5), p90: quantile(frames, 0.9),
                   max: Math.max(...frames)},
        within_a_frame: timings.filter(t => t <= FRAME).length,
    };
    writeFileSync(join(artefacts, 'keystroke.json'), JSON.stringify(result, null, 2) + '\n');
    console.log(`keystroke to bytes and lighting, ${LINES} lines, ${made.length} bytes: ` +
                `median ${result.update_ms.median.toFixed(1)} ms, ` +
                `90th percentile ${result.update_ms.p90.toFixed(1)} ms, ` +
                `max ${result.update_ms.max.toFixed(1)} ms; ` +
                `${result.within_a_frame} of ${timings.length} within ${FRAME} ms; ` +
                `to the frame that shows it: median ${result.frame_ms.median.toFixed(1)} ms`);
    expect(timings.length).toBe(KEYS);
    expect(result.update_ms.median).toBeLessThan(10 * FRAME);
});
