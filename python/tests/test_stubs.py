"""The types: the stubs of the compiled module declare what it has, and
the package checks under mypy --strict."""

import ast
import os
import re
from pathlib import Path

import pytest

import bytesmith
from bytesmith import _bytesmith


def test_the_stubs_declare_the_compiled_functions_and_their_parameters():
    stub = ast.parse(Path(_bytesmith.__file__).with_name("_bytesmith.pyi").read_text())
    declared = {
        node.name: [a.arg for a in node.args.args]
        for node in stub.body
        if isinstance(node, ast.FunctionDef)
    }
    built = {}
    for name in dir(_bytesmith):
        function = getattr(_bytesmith, name)
        if callable(function) and not name.startswith("__"):
            # pybind11 gives each function its signature as its docstring's first line.
            parameters = re.match(rf"{name}\((.*?)\)", function.__doc__).group(1)
            built[name] = [p.split(":")[0] for p in parameters.split(", ")]
    assert declared == built
    assert isinstance(_bytesmith.version, str)


def test_the_package_type_checks_strictly(tmp_path):
    # What a project that type-checks its use of the package sees.
    try:
        from mypy import api
    except ImportError:
        if os.environ.get("BYTESMITH_REQUIRE_ALL_TESTS"):
            raise
        pytest.skip("missing mypy (python3-mypy)")
    package = Path(bytesmith.__file__).parent
    out, err, status = api.run(
        ["--strict", "--cache-dir", str(tmp_path), "--no-error-summary", str(package)])
    assert status == 0, out + err
