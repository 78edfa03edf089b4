"""translate(), load() and translation(): the bytes, what a description
may come as, errors, warnings, and bytes in numbers and sizes past the
module's buffers."""

import array
import pickle
import struct
import threading
import warnings
import zlib
from pathlib import Path

import pytest

import bytesmith

# A few of each kind of line, as a check that the module gives the
# library's bytes; the library's own tests cover the format.
DESCRIPTIONS = {
    "text_with_label_and_escapes": ("magic\tGIF89a\\n^A\n", b"GIF89a\n\x01"),
    "numbers": ("\\#C 0x7f S 258 I -1\n", b"\x7f\x02\x01\xff\xff\xff\xff"),
    "double": ("\\#D 1.5", struct.pack("<d", 1.5)),
    "big_endian": ("\\#> S 258 < S 258\n", b"\x01\x02\x02\x01"),
    "length_before_its_data": ("\\#> S (end - data)\n\\#data:\nHi\n\\#end:\n", b"\x00\x02Hi"),
    "crc32": ("\\#a:\nIEND\n\\#b: > I crc32(a, b)\n",
              b"IEND" + zlib.crc32(b"IEND").to_bytes(4, "big")),
    "carriage_return_kept": ("A\r\nB", b"A\rB"),
    "as_many_bytes_as_characters": ("Hello", b"Hello"),
    "empty": ("", b""),
}


@pytest.mark.parametrize("text, expected", DESCRIPTIONS.values(), ids=DESCRIPTIONS.keys())
def test_translates_descriptions(text, expected):
    assert bytesmith.translate(text) == expected


# Bytes that are not UTF-8, a zero byte, which ends a line's content, and
# characters of several bytes.
RAW = b"\xff\xfe\tA\x80\x00ignored\n" + "é€".encode() + b"\n"


@pytest.mark.parametrize(
    "text",
    [
        RAW,
        bytearray(RAW),
        memoryview(RAW),
        memoryview(b"xx" + RAW)[2:],
        array.array("B", RAW),
        RAW.decode("utf-8", "surrogateescape"),
    ],
    ids=["bytes", "bytearray", "memoryview", "memoryview_slice", "array", "str_with_surrogates"],
)
def test_takes_str_and_bytes_like_text(text):
    assert bytesmith.translate(text) == b"A\x80" + "é€".encode()


def test_reads_str_as_utf8():
    assert bytesmith.translate("π\n\\#C 1\n") == b"\xcf\x80\x01"


@pytest.mark.parametrize(
    "text, error",
    [(42, TypeError), (None, TypeError), (memoryview(b"abcd")[::2], BufferError)],
    ids=["int", "none", "not_contiguous"],
)
def test_refuses_what_is_no_text(text, error):
    with pytest.raises(error):
        bytesmith.translate(text)


# description, strict, (line, column, kind, message)
ERRORS = {
    "invalid_input": ("A\n\\#C 66 +\nC\n", False, (2, 8, "invalid_input", "Invalid input")),
    "undefined_name": ("A\n\\#C x 2\nB\n", False,
                       (2, 5, "description_error", "Undefined name `x'")),
    "name_never_defined_for_a_held_line": ("\\#C later\nA\n", False,
                                           (1, 5, "description_error", "Undefined name `later'")),
    "offset_behind": ("\\#C 1\n\\#@0\n", False,
                      (2, 3, "description_error", "Offset 0x0 behind the output at 0x1")),
    "additions_when_strict": ("A\n\\#> S 1\n", True, (2, 3, "invalid_input", "Invalid input")),
}


@pytest.mark.parametrize("text, strict, place", ERRORS.values(), ids=ERRORS.keys())
def test_raises_where_the_translation_stops(text, strict, place):
    with pytest.raises(bytesmith.DescriptionError) as caught:
        bytesmith.translate(text, name="fixture.bsm", strict=strict)
    error = caught.value
    line, column, kind, message = place
    assert (error.file, error.line, error.column, error.kind, error.message) == (
        "fixture.bsm", line, column, kind, message)
    assert str(error) == f"fixture.bsm:{line}:{column}: {message}"
    assert isinstance(error, ValueError)


def test_names_the_description_string_unless_told():
    with pytest.raises(bytesmith.DescriptionError, match=r"^<string>:1:3: Invalid input$"):
        bytesmith.translate("\\#?")
    with pytest.raises(bytesmith.DescriptionError) as caught:
        bytesmith.translate("\\#?", name=Path("dir") / "f.bsm")
    assert caught.value.file == "dir/f.bsm"


def test_reads_the_additions_unless_strict():
    assert bytesmith.translate("\\#> S 1\n") == b"\x00\x01"
    assert bytesmith.translate("\\#S 1\n", strict=True) == b"\x01\x00"


def test_warns_of_a_skipped_rest_and_goes_on():
    with pytest.warns(bytesmith.DescriptionWarning) as caught:
        data = bytesmith.translate("\\#C 1 -y z\nA\n\\#C -\n", name="f.bsm")
    assert data == b"\x01A"
    first, second = (w.message for w in caught)
    assert (first.file, first.line, first.column, first.kind, first.ignored) == (
        "f.bsm", 1, 7, "translation_error", "y z")
    assert str(first) == "f.bsm:1:7: Error while translating number: the rest of the line is ignored"
    assert second.line == 3
    # The warning points at the code that asked for the translation.
    assert caught[0].filename == __file__


def test_a_warning_made_an_error_returns_nothing():
    with warnings.catch_warnings():
        warnings.simplefilter("error", bytesmith.DescriptionWarning)
        with pytest.raises(bytesmith.DescriptionWarning, match="1:7"):
            bytesmith.translate("\\#C 1 -y\nA\n")


def test_warns_of_the_lines_before_the_one_that_stops():
    with pytest.warns(bytesmith.DescriptionWarning, match=":1:5:"):
        with pytest.raises(bytesmith.DescriptionError, match=":2:3:"):
            bytesmith.translate("\\#C -y\n\\#?\n")


@pytest.mark.parametrize(
    "diagnostic",
    [bytesmith.DescriptionError("f.bsm", 2, 3, "Invalid input", "invalid_input"),
     bytesmith.DescriptionWarning("f.bsm", 1, 7, "Error", "translation_error", "y z")],
    ids=["error", "warning"],
)
def test_diagnostics_survive_pickling(diagnostic):
    # As pytest-xdist and multiprocessing send them between processes.
    copy = pickle.loads(pickle.dumps(diagnostic))
    assert type(copy) is type(diagnostic)
    assert copy.__dict__ == diagnostic.__dict__
    assert str(copy) == str(diagnostic)


def test_load_names_the_file_as_given(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    Path("f.bsm").write_bytes(b"A\n\\#C 66\n\\#C -y\n")
    for path in ("f.bsm", Path("f.bsm"), b"f.bsm"):
        with pytest.warns(bytesmith.DescriptionWarning) as caught:
            assert bytesmith.load(path) == b"AB"
        assert caught[0].message.file == "f.bsm"
    Path("bad.bsm").write_bytes(b"\\#> S 1\n")
    with pytest.raises(bytesmith.DescriptionError, match=r"^bad.bsm:1:3: Invalid input$"):
        bytesmith.load("bad.bsm", strict=True)


def test_load_raises_what_the_file_system_says(tmp_path):
    with pytest.raises(FileNotFoundError):
        bytesmith.load(tmp_path / "missing.bsm")
    with pytest.raises(IsADirectoryError):
        bytesmith.load(tmp_path)


def test_load_reads_lines_across_its_blocks(tmp_path):
    # Lines of every length up to 999 bytes, so that some run across the
    # blocks the file is read in, one line longer than a block, and no
    # newline at the end.
    lines = [b"\\#C " + b" ".join(b"%d" % (i % 256) for i in range(n % 250)) for n in range(3000)]
    lines.append(b"x" * 300_000)
    text = b"\n".join(lines)
    path = tmp_path / "long.bsm"
    path.write_bytes(text)
    expected = b"".join(bytes(i % 256 for i in range(n % 250)) for n in range(3000)) + b"x" * 300_000
    assert bytesmith.load(path) == expected
    assert bytesmith.translate(text) == expected


def test_gives_bytes_of_any_size():
    # Growing the bytes object, and bytes that wait for a name at the end.
    for n in (0, 1, 4095, 4096, 4097, 131_072, 1_000_003):
        data = bytesmith.translate(f"\\#> I (end - start)\n\\#start: C 7*{n}\n\\#end:\n")
        assert data == n.to_bytes(4, "big") + b"\x07" * n


def test_translates_in_threads_at_once():
    # The translations run without the GIL and take it to grow their bytes.
    results = {}

    def work(i):
        results[i] = bytesmith.translate(f"\\#C {i}*{200_000 + i}\n")

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == {i: bytes([i]) * (200_000 + i) for i in range(8)}


HELD = "magic\tGIF\n\\#> S (end - data)\n\\#data: C 1 2\n\\#end:\n"


def test_translation_gives_the_line_map_and_the_names():
    t = bytesmith.translation(HELD)
    assert t.bytes == b"GIF\x00\x02\x01\x02"
    assert t.lines == [(1, 0, 3), (2, 3, 2), (3, 5, 2), (4, 7, 0)]
    assert t.lines[1].offset == 3 and t.lines[1].size == 2
    assert t.names == [("data", 5, 3), ("end", 7, 4)]
    assert t.names[0].name == "data" and t.names[0].line == 3


def test_translation_finds_the_line_of_an_offset():
    # Lines of no bytes among them.
    t = bytesmith.translation("\\#a:\nAB\n\\#b:\n\\#c:\nC\nDE\n\\#z:\n")
    assert [t.line_at(offset).line for offset in range(5)] == [2, 2, 5, 6, 6]
    for offset in (-1, 5):
        with pytest.raises(IndexError):
            t.line_at(offset)


def test_translation_raises_and_warns_as_translate_does():
    with pytest.raises(bytesmith.DescriptionError):
        bytesmith.translation("\\#C x\n")
    with pytest.warns(bytesmith.DescriptionWarning):
        assert bytesmith.translation("\\#C -y\n").lines == [(1, 0, 0)]
