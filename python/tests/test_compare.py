"""compare(): None for equal bytes, else the first difference as
bytesmith --compare names it."""

import pytest

import bytesmith

# description, data, (kind, line, offset, made, expected, message)
CASES = {
    "a_byte_differs": (
        "A\n\\#C 1 2 3\n", b"A\x01\x07\x03",
        ("differs", 2, 2, 0x02, 0x07,
         "f.bsm:2: offset 2 (0x2) differs: byte 2 of the line's 3 is 02, f.bin has 07")),
    "description_is_longer": (
        "AB\nCDE\n", b"ABC",
        ("description_is_longer", 2, 3, None, None,
         "f.bsm:2: f.bin ends at offset 3 (0x3), before byte 2 of the line's 3: "
         "the description is longer")),
    "data_is_longer": (
        "AB\nC\n", b"ABCD",
        ("data_is_longer", 2, 3, None, None,
         "f.bsm:2: the description ends at offset 3 (0x3): f.bin is longer")),
    "description_of_no_lines": (
        "", b"A",
        ("data_is_longer", None, 0, None, None,
         "f.bsm: the description ends at offset 0 (0x0): f.bin is longer")),
    # Bytes that wait for a name defined after them.
    "a_held_byte_differs": (
        "\\#C end\nAB\n\\#end:\n", b"\x04AB",
        ("differs", 1, 0, 0x03, 0x04,
         "f.bsm:1: offset 0 (0x0) differs: byte 1 of the line's 1 is 03, f.bin has 04")),
}


@pytest.mark.parametrize("text, data, expected", CASES.values(), ids=CASES.keys())
def test_names_the_first_difference(text, data, expected):
    difference = bytesmith.compare(text, data, name="f.bsm", data_name="f.bin")
    assert difference == expected
    assert str(difference) == difference.message


@pytest.mark.parametrize(
    "data", [b"A\x02\x01", bytearray(b"A\x02\x01"), memoryview(b"xA\x02\x01")[1:]],
    ids=["bytes", "bytearray", "memoryview_slice"])
def test_gives_none_for_equal_bytes(data):
    assert bytesmith.compare("A\n\\#S 258\n", data) is None


def test_names_the_description_and_the_data_unless_told():
    assert bytesmith.compare("A\n", b"B").message.startswith("<string>:1: ")
    assert bytesmith.compare("A\n", b"B").message.endswith(", data has 42")


def test_raises_and_warns_as_translate_does():
    with pytest.raises(bytesmith.DescriptionError, match=r"^f.bsm:2:3: Invalid input$"):
        bytesmith.compare("A\n\\#?\n", b"A", name="f.bsm")
    with pytest.raises(bytesmith.DescriptionError, match="Invalid input"):
        bytesmith.compare("A\n\\#> S 1\n", b"A\x00\x01", strict=True)
    with pytest.warns(bytesmith.DescriptionWarning, match="1:5"):
        assert bytesmith.compare("\\#C -y\nA\n", b"A") is None


def test_refuses_text_as_data():
    with pytest.raises(TypeError, match="data must be bytes-like, not str"):
        bytesmith.compare("A\n", "A")
