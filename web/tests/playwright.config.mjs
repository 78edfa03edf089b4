// Playwright for the page's tests: Debian's Chromium (or CHROMIUM), the
// page served by Python on 127.0.0.1, nothing from the network. Results and
// screenshots go to the build tree (BYTESMITH_ARTEFACTS).
import {defineConfig} from '@playwright/test';

const port = Number(process.env.BYTESMITH_PORT || 8631);
const artefacts = process.env.BYTESMITH_ARTEFACTS || '.';

export default defineConfig({
    testDir: '.',
    outputDir: `${artefacts}/${process.env.BYTESMITH_RESULTS || 'test-results'}`,
    timeout: 60_000,
    expect: {timeout: 10_000},
    workers: 1,
    reporter: [['list']],
    use: {
        baseURL: `http://127.0.0.1:${port}/`,
        browserName: 'chromium',
        viewport: {width: 1400, height: 820},
        launchOptions: {
            executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
            // Root in a container needs --no-sandbox; the rest keep
            // Chromium from calling its makers' hosts.
            args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
                   '--disable-component-update', '--no-first-run',
                   '--disable-default-apps', '--disable-sync'],
        },
        trace: 'retain-on-failure',
        screenshot: 'only-on-failure',
    },
    webServer: {
        command: `python3 -m http.server ${port} --bind 127.0.0.1 -d ${process.env.BYTESMITH_SITE}`,
        url: `http://127.0.0.1:${port}/`,
        reuseExistingServer: false,
        stdout: 'ignore',
        stderr: 'ignore',
    },
});
