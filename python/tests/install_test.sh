#!/bin/sh
# pip installs the package from a source distribution into a new virtual
# environment, which sees the system's packages (setuptools, wheel,
# pybind11, pytest) and so needs no index; then checks the installed
# module, its type information, and runs the plugin's sample suite, whose
# ini file turns the plugin on through the installed entry point.
#
# Usage: install_test.sh PYTHON SOURCE_FOLDER WORK_FOLDER
set -eu
python=$1 source=$2 work=$3
. "$source/tests/editors/need.sh"
need cmake
for need in venv:venv ensurepip:venv pytest:pytest build:build pybind11:pybind11 \
            setuptools:setuptools wheel:wheel; do
    "$python" -c "import ${need%:*}" 2>/dev/null ||
        missing "the ${need%:*} module for $python (python3-${need#*:})"
done

rm -rf "$work"
mkdir -p "$work"
# The source distribution holds what MANIFEST.in names: a file it lacks
# fails the build from it.
"$python" -m build --sdist --no-isolation --outdir "$work/dist" "$source" >"$work/sdist.log" 2>&1 ||
    { cat "$work/sdist.log"; exit 1; }
"$python" -m venv --system-site-packages "$work/venv"
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} \
    "$work/venv/bin/pip" install --no-build-isolation --no-index "$work"/dist/bytesmith-*.tar.gz \
    >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; exit 1; }

cd "$work"
unset PYTHONPATH
venv_python=$work/venv/bin/python
got=$("$venv_python" -c 'import bytesmith; print(bytesmith.translate("\\#> S 258\n"))')
[ "$got" = "b'\\x01\\x02'" ] || { echo "translate gave $got" >&2; exit 1; }
"$venv_python" - "$work/venv" "$source/CMakeLists.txt" <<'PYTHON'
import pathlib, re, sys
import bytesmith
venv, cmakelists = sys.argv[1:]
package = pathlib.Path(bytesmith.__file__).parent
assert package.is_relative_to(venv), f"bytesmith imported from {package}, not the venv"
for name in ("py.typed", "_bytesmith.pyi"):
    assert (package / name).is_file(), f"{name} is not installed"
version = re.search(r"project\(bytesmith VERSION ([0-9.]+)", open(cmakelists).read()).group(1)
from importlib.metadata import version as installed
assert bytesmith.__version__ == installed("bytesmith") == version, (bytesmith.__version__, version)
PYTHON
PYTHONDONTWRITEBYTECODE=1 "$venv_python" -m pytest -p no:cacheprovider "$source/python/sample"
echo "installed into $work/venv"
