"""The type stubs of the compiled module declare what it has."""

import ast
import re
from pathlib import Path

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
