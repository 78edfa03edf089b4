r"""Turns line-oriented text descriptions of bytes into those bytes.

A description is text. Each line is a text field, after a label that
ends at the line's last TAB, if it has one: text written as it stands,
with ^ and \ escapes for the bytes that cannot be typed, or after \#
numbers written in binary, least significant byte first unless > says
otherwise. ``man 5 bytesmith`` describes the format.

    >>> import bytesmith
    >>> bytesmith.translate("magic\tGIF89a\n" r"\#S 3 2" "\n")
    b'GIF89a\x03\x00\x02\x00'

Descriptions come in as str (read as UTF-8) or as any bytes-like object,
and are translated without the GIL. A description that cannot be translated
to its end raises DescriptionError, a ValueError, and nothing is returned;
a minus sign with no number after it skips the rest of its line and warns
with DescriptionWarning, a UserWarning, which ``-W error`` makes an error.
Both tell where: FILE:LINE:COLUMN, the column counted in bytes from 1.

translate()    the bytes of a description
load()         the bytes of a description file
translation()  the bytes, with the line map and the names
listing()      each line beside its offset and bytes, as bytesmith --listing
compare()      the first difference of a description's bytes and others
dump()         a description of bytes, as bytesmith-dump writes it

bytesmith.testing and the pytest plugin bytesmith.pytest_plugin check
bytes against descriptions kept beside the tests.
"""

from __future__ import annotations

import builtins
import os
import warnings
from dataclasses import dataclass
from typing import List, Literal, NamedTuple, Optional, Tuple, Union

from . import _bytesmith

__all__ = [
    "DescriptionError",
    "DescriptionWarning",
    "Difference",
    "Line",
    "Name",
    "Translation",
    "compare",
    "dump",
    "listing",
    "load",
    "translate",
    "translation",
]

__version__: str = _bytesmith.version

#: What a description is named in diagnostics when no name is given.
DEFAULT_NAME = "<string>"

Text = Union[str, bytes, bytearray, memoryview]
Data = Union[bytes, bytearray, memoryview]
PathName = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


class _Place(Exception):
    """Where a diagnostic is: file, line and column (in bytes, from 1)."""

    file: str
    line: int
    column: int
    message: str
    kind: str

    def __init__(self, file: str, line: int, column: int, message: str, kind: str) -> None:
        super().__init__(file, line, column, message, kind)
        self.file = file
        self.line = line
        self.column = column
        self.message = message
        self.kind = kind

    def __str__(self) -> str:
        return f"{self.file}:{self.line}:{self.column}: {self.message}"


class DescriptionError(_Place, ValueError):
    """A description that cannot be translated to its end.

    file, line, column: where, the column counted in bytes from 1, label
    included; message: what, such as "Invalid input" or "Undefined name
    `end'"; kind: "invalid_input" for a character that starts nothing,
    "description_error" for names, offsets and computed values that do not
    fit. str() gives "FILE:LINE:COLUMN: MESSAGE".
    """

    kind: Literal["invalid_input", "description_error"]


class DescriptionWarning(_Place, UserWarning):
    """A minus sign with no number after it: the rest of the line is skipped.

    The translation goes on. file, line, column and message as for
    DescriptionError, kind "translation_error", and ignored: the rest of
    the line that was skipped.
    """

    kind: Literal["translation_error"]
    ignored: str

    def __init__(
        self, file: str, line: int, column: int, message: str, kind: str, ignored: str = ""
    ) -> None:
        super().__init__(file, line, column, message, kind)
        self.ignored = ignored
        self.args = (file, line, column, message, kind, ignored)


class Line(NamedTuple):
    """A line of a description and the bytes it made."""

    line: int
    """Its number, from 1."""
    offset: int
    """The offset of its first byte in the description's bytes."""
    size: int
    """How many bytes it made."""


class Name(NamedTuple):
    """A name a description defines, and the offset it marks."""

    name: str
    offset: int
    line: int
    """The line that defines it."""


class Difference(NamedTuple):
    """The first place where a description's bytes and the data part.

    kind: "differs" (a byte differs), "data_is_longer" (the description
    ends first) or "description_is_longer" (the data ends first); line: the
    description's line that made, or would have made, the byte at offset
    (None for a description of no lines); offset: of the first byte that
    differs or is missing; made and expected: the bytes there, where one
    differs; message: what bytesmith --compare says, "FILE:LINE: offset N
    (0xN) differs: ...". str() gives the message.
    """

    kind: Literal["differs", "data_is_longer", "description_is_longer"]
    line: Optional[int]
    offset: int
    made: Optional[int]
    expected: Optional[int]
    message: str

    def __str__(self) -> str:
        return self.message


@dataclass(frozen=True)
class Translation:
    """A description translated: its bytes, its line map and its names."""

    bytes: builtins.bytes
    """The bytes."""
    lines: List[Line]
    """Every line, in order, with the offset and size of its bytes."""
    names: List[Name]
    """The names it defines, in the order of their offsets."""

    def line_at(self, offset: int) -> Line:
        """The line that made the byte at offset.

        Raises IndexError when the bytes have no such offset.
        """
        if not 0 <= offset < len(self.bytes):
            raise IndexError(f"offset {offset} is outside the {len(self.bytes)} bytes")
        # The last line that starts at or before the offset: the lines'
        # bytes follow one another, so it made bytes.
        low, high = 0, len(self.lines)
        while high - low > 1:
            middle = (low + high) // 2
            if self.lines[middle].offset <= offset:
                low = middle
            else:
                high = middle
        return self.lines[low]


def _name(name: Optional[PathName]) -> builtins.bytes:
    """A description's name as the library takes it: UTF-8, with the bytes
    that os.fsdecode() made lone surrogates written back."""
    if name is None:
        name = DEFAULT_NAME
    return os.fsdecode(name).encode("utf-8", "surrogateescape")


def _check(diagnostics: List[Tuple[str, int, int, str, str, str]], stacklevel: int) -> None:
    """Warns of each translation error, in order, and raises the diagnostic
    that stopped the translation, if one did."""
    for file, line, column, kind, message, ignored in diagnostics:
        if kind == "translation_error":
            warnings.warn(
                DescriptionWarning(file, line, column, message, kind, ignored),
                stacklevel=stacklevel + 1,
            )
        else:
            raise DescriptionError(file, line, column, message, kind)


def translate(text: Text, *, name: Optional[PathName] = None, strict: bool = False) -> bytes:
    """The bytes of a description.

    text is a str, read as UTF-8, or a bytes-like object. name is what
    diagnostics call the description, "<string>" unless given. strict reads
    the format without its additions (byte order, repeats, padding, names,
    computed values, checksums and comments), as bytesmith --strict does:
    each of them is then invalid input.

    Raises DescriptionError when the translation stops, and warns with
    DescriptionWarning of each line whose rest was skipped.
    """
    data, _, _, diagnostics = _bytesmith.translate(text, _name(name), strict, False)
    _check(diagnostics, 2)
    return data


def load(path: PathName, *, strict: bool = False) -> bytes:
    """The bytes of a description file, read a block at a time.

    Diagnostics name the file by path as given. strict, errors and
    warnings as for translate(); OSError when the file cannot be read.
    """
    with open(path, "rb") as file:
        data, _, _, diagnostics = _bytesmith.load(file.fileno(), _name(path), strict, False)
    _check(diagnostics, 2)
    return data


def translation(
    text: Text, *, name: Optional[PathName] = None, strict: bool = False
) -> Translation:
    """A description translated, with its line map and its names.

    Arguments, errors and warnings as for translate(). For a file, pass its
    bytes and its path: translation(path.read_bytes(), name=path).
    """
    data, lines, names, diagnostics = _bytesmith.translate(text, _name(name), strict, True)
    _check(diagnostics, 2)
    assert lines is not None
    return Translation(data, list(map(Line._make, lines)), list(map(Name._make, names)))


def listing(text: Text, *, strict: bool = False, offset: int = 0) -> str:
    """The listing of a description, as bytesmith --listing writes it.

    A row for each line: its number, the offset of its first byte, its
    bytes (eight a row, more rows for more) and from column 40 the line as
    it stands; a row with a caret under a character that stopped the
    translation or made a line's rest skipped; and a row for each name the
    description defines. Offsets start at offset. The listing shows the
    description's errors, so none is raised or warned of. Bytes of a line
    that are not UTF-8 come out as lone surrogates, as os.fsdecode() gives
    them: listing(...).encode("utf-8", "surrogateescape") is the program's
    output.
    """
    return _bytesmith.listing(text, strict, offset)


def compare(
    text: Text,
    data: Data,
    *,
    name: Optional[PathName] = None,
    data_name: str = "data",
    strict: bool = False,
) -> Optional[Difference]:
    """None when a description's bytes are data, else their first Difference.

    The difference's message names the description's line as
    bytesmith --compare does, the description as name ("<string>" unless
    given), the data as data_name. Errors and warnings as for translate().
    """
    difference, diagnostics = _bytesmith.compare(
        text, data, _name(name), data_name.encode("utf-8", "surrogateescape"), strict
    )
    _check(diagnostics, 2)
    if difference is None:
        return None
    kind, line, offset, made, expected, message = difference
    return Difference(kind, line or None, offset, made, expected, message)


def dump(data: Data, lines: bool = False) -> str:
    """A description that translates back into exactly data.

    As bytesmith-dump writes it: a line for every 16 bytes, labelled with
    the offset of its first byte; or with lines set, as bytesmith-dump -l
    does, a line for each line of data (up to a newline byte, or 64 bytes),
    without labels. Printable ASCII stands as it is, every other byte is
    an escape.
    """
    return _bytesmith.dump(data, lines)
