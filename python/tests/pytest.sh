#!/bin/sh
# Runs a pytest suite against the package in the build tree.
#
# Usage: pytest.sh PYTHON PACKAGE_FOLDER SUITE [PYTEST_ARGUMENT]...
#
# PACKAGE_FOLDER holds the package bytesmith and its dist-info, which names
# the plugin's entry point as an installed package does. Nothing is
# written into the sources: no cache, no bytecode.
set -eu
python=$1 package=$(cd "$2" && pwd) suite=$3
shift 3
. "$(dirname "$0")/../../tests/editors/need.sh"
"$python" -c 'import pytest' 2>/dev/null || missing "pytest for $python (python3-pytest)"
export PYTHONPATH="$package" PYTHONDONTWRITEBYTECODE=1
exec "$python" -m pytest -p no:cacheprovider "$suite" "$@"
