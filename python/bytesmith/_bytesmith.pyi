# The compiled part of the package, which the package's own functions wrap.
from typing import List, Literal, Optional, Tuple, Union

_Text = Union[str, bytes, bytearray, memoryview]
_Data = Union[bytes, bytearray, memoryview]
# file, line, column, kind, message, ignored
_Diagnostic = Tuple[str, int, int, str, str, str]
# line, offset, size
_Line = Tuple[int, int, int]
# name, offset, line
_Name = Tuple[str, int, int]
# kind, line (0 for none), offset, made, expected, message
_Difference = Tuple[
    Literal["differs", "data_is_longer", "description_is_longer"],
    int,
    int,
    Optional[int],
    Optional[int],
    str,
]
_Result = Tuple[bytes, Optional[List[_Line]], List[_Name], List[_Diagnostic]]

version: str

def translate(text: _Text, name: bytes, strict: bool, lines: bool) -> _Result: ...
def load(fd: int, name: bytes, strict: bool, lines: bool) -> _Result: ...
def listing(text: _Text, strict: bool, first_offset: int) -> str: ...
def compare(
    text: _Text, data: _Data, name: bytes, data_name: bytes, strict: bool
) -> Tuple[Optional[_Difference], List[_Diagnostic]]: ...
def dump(data: _Data, lines: bool) -> str: ...
