"""Checks of bytes against descriptions, for test suites of any runner.

    from bytesmith.testing import assert_bytes_match

    def test_header():
        assert_bytes_match(write_header(width=2, height=3), "header.bsm")

When the bytes differ, the AssertionError names the description's line of
the first difference, as bytesmith --compare does, and shows that line.
"""

from __future__ import annotations

import os
import sys
from pathlib import Path
from typing import Union

import bytesmith

__all__ = ["assert_bytes_match"]


def _beside_caller(path: Union[str, "os.PathLike[str]"]) -> Path:
    """path, a relative one taken in the folder of the file of the code
    that called the caller."""
    path = Path(path)
    if path.is_absolute():
        return path
    caller = sys._getframe(2).f_globals.get("__file__")
    base = Path(caller).parent if caller else Path.cwd()
    return base / path


def assert_bytes_match(
    data: bytesmith.Data,
    description: Union[str, "os.PathLike[str]"],
    *,
    strict: bool = False,
    data_name: str = "data",
) -> None:
    """Fails unless data is the bytes of the description file.

    A relative description path is taken beside the file of the calling
    code, as the bsm fixture of bytesmith.pytest_plugin takes it beside the
    test file. The AssertionError's first line is what bytesmith --compare
    says of the first difference, "FILE:LINE: offset N (0xN) differs: ...",
    with the data called data_name; the next shows the description's line.
    A description that cannot be translated raises DescriptionError.
    """
    __tracebackhide__ = True
    path = _beside_caller(description)
    text = path.read_bytes()
    difference = bytesmith.compare(
        text, data, name=path, data_name=data_name, strict=strict
    )
    if difference is not None:
        raise AssertionError(_explained(difference, text))


def _explained(difference: bytesmith.Difference, text: bytes) -> str:
    """The difference's message and the description's line that it names."""
    lines = text.split(b"\n")
    if difference.line is None or difference.line > len(lines):
        return difference.message
    line = lines[difference.line - 1].decode("utf-8", "backslashreplace")
    return f"{difference.message}\n  line {difference.line}: {line}"
