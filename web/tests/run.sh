#!/bin/sh
# The web page's tests: Playwright, from the lock file here, drives the
# system's Chromium against the page served on 127.0.0.1.
#
# Usage: run.sh setup NEED TESTS_DIR STAGE
#          stages the tests in STAGE and installs Playwright there with npm
#          ci (again only when the lock file changes)
#        run.sh test NEED STAGE CASES
#          runs the cases in the file CASES against the page in
#          BYTESMITH_SITE, beside the programs BYTESMITH_PROGRAM and
#          BYTESMITH_DUMP_PROGRAM
#        run.sh missing NEED WHAT
#          the page was not built for want of WHAT
# NEED is tests/editors/need.sh: a test whose tools are missing is skipped
# (status 77), or fails where BYTESMITH_REQUIRE_ALL_TESTS is set.
set -eu
mode=$1
. "$2"
shift 2

# The browser: Debian's Chromium, or CHROMIUM.
find_chromium() {
    for candidate in "${CHROMIUM:-}" chromium chromium-browser; do
        [ -n "$candidate" ] && command -v "$candidate" 2>/dev/null && return
    done
    return 1
}

case $mode in
missing)
    missing "$1"
    ;;
setup)
    need node npm python3
    [ "$(node -p 'process.versions.node.split(".")[0]')" -ge 20 ] || missing "Node.js 20 or later"
    tests=$1
    stage=$2
    mkdir -p "$stage"
    find "$stage" -mindepth 1 -maxdepth 1 ! -name node_modules -exec rm -rf {} +
    cp "$tests"/package.json "$tests"/package-lock.json "$tests"/*.mjs "$stage/"
    if ! cmp -s "$stage/package-lock.json" "$stage/node_modules/.installed-lock.json"; then
        # Playwright drives the system's Chromium: it downloads no browser.
        (cd "$stage" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 \
            npm ci --prefer-offline --no-audit --no-fund) ||
            missing "Playwright: npm ci failed"
        cp "$stage/package-lock.json" "$stage/node_modules/.installed-lock.json"
    fi
    ;;
test)
    need node python3
    stage=$1
    cases=$2
    [ -f "$stage/node_modules/.installed-lock.json" ] ||
        missing "Playwright, which the setup test installs"
    CHROMIUM=$(find_chromium) || missing "chromium"
    export CHROMIUM
    # A port of its own for each run, so that runs side by side never meet.
    BYTESMITH_PORT=$(python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
    export BYTESMITH_PORT
    # Each group's results apart, since a run clears its own.
    BYTESMITH_RESULTS=test-results/${cases%.test.mjs}
    export BYTESMITH_RESULTS
    cd "$stage"
    exec node_modules/.bin/playwright test --config playwright.config.mjs "$cases"
    ;;
*)
    echo "no such mode: $mode" >&2
    exit 1
    ;;
esac
