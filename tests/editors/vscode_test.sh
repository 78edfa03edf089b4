#!/bin/sh
# The VS Code extension, staged with its npm tools in a folder of the build
# tree: the extension's files are copied there, and the tools of the
# extension's lock file installed with npm ci (again only when the lock file
# changes).
#
# Usage: vscode_test.sh setup EXTENSION_DIR LICENSE STAGE
#          checks that the extension's LICENSE is the project's, stages the
#          extension and installs the tools
#        vscode_test.sh grammar STAGE CASES_DIR
#          checks the grammar against the golden classes of the cases with
#          vscode-tmgrammar-test
#        vscode_test.sh package STAGE VERSION
#          checks what goes into the package and the version, and packages
#          the extension as STAGE/bytesmith-VERSION.vsix with vsce
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/need.sh"

need node npm
# @vscode/vsce 3 needs Node 20.
[ "$(node -p 'process.versions.node.split(".")[0]')" -ge 20 ] || missing "Node.js 20 or later"

mode=$1
shift
[ "$mode" = setup ] || [ -f "$1/node_modules/.installed-lock.json" ] ||
    missing "the extension's npm tools, which the setup test installs"
case $mode in
setup)
    extension=$1
    licence=$2
    stage=$3
    # vsce asks whether to go on without a licence, and packages the
    # extension's own copy.
    if ! cmp -s "$extension/LICENSE" "$licence"; then
        echo "$extension/LICENSE is not a copy of $licence" >&2
        exit 1
    fi
    # Anew but for the installed tools, and without any a developer
    # installed beside the extension.
    mkdir -p "$stage"
    find "$stage" -mindepth 1 -maxdepth 1 ! -name node_modules -exec rm -rf {} +
    for file in "$extension"/* "$extension"/.vscodeignore; do
        case ${file##*/} in
        node_modules | *.vsix) ;;
        *) cp -R "$file" "$stage/" ;;
        esac
    done
    if ! cmp -s "$stage/package-lock.json" "$stage/node_modules/.installed-lock.json"; then
        # Without the registry, and with nothing in npm's cache, the tools
        # are as missing as an editor would be.
        (cd "$stage" && npm ci --prefer-offline --no-audit --no-fund) ||
            missing "the extension's npm tools: npm ci failed"
        cp "$stage/package-lock.json" "$stage/node_modules/.installed-lock.json"
    fi
    ;;
grammar)
    stage=$1
    cases=$2
    rm -rf "$stage/tests"
    node "$here/tmgrammar_cases.js" "$cases" "$stage/tests"
    # The grammar as the extension's package.json contributes it.
    cd "$stage" && node_modules/.bin/vscode-tmgrammar-test --compact 'tests/*.test.bsm'
    ;;
package)
    stage=$1
    version=$2
    cd "$stage"
    manifest_version=$(node -p 'require("./package.json").version')
    if [ "$manifest_version" != "$version" ]; then
        echo "the extension's version is $manifest_version, the project's $version" >&2
        exit 1
    fi
    files=$(node_modules/.bin/vsce ls </dev/null | sort | tr '\n' ' ')
    expected="LICENSE README.md language-configuration.json package.json syntaxes/bytesmith.tmLanguage.json "
    if [ "$files" != "$expected" ]; then
        echo "the package would hold: $files" >&2
        echo "                  not: $expected" >&2
        exit 1
    fi
    rm -f ./*.vsix
    node_modules/.bin/vsce package --allow-missing-repository -o "bytesmith-$version.vsix" </dev/null
    ;;
*)
    echo "no such mode: $mode" >&2
    exit 1
    ;;
esac
