"""listing() and dump(): the texts the programs write."""

import random

import pytest

import bytesmith


@pytest.mark.parametrize(
    "text, kwargs, expected",
    [
        ("A\n\\#a: C 1 2\n", {},
         "     1 00000000 41                      A\n"
         "     2 00000001 01 02                   \\#a: C 1 2\n"
         ":      00000001 a\n"),
        # The rest of a line skipped, and a translation that stops: shown,
        # neither warned of nor raised.
        ("\\#C 1 -y z\n\\#C 2 ?\n", {"offset": 0x10},
         "     1 00000010 01                      \\#C 1 -y z\n"
         "****                                          ^ column 7: Error while translating number:"
         " the rest of the line is ignored\n"
         "     2 00000011 02                      \\#C 2 ?\n"
         "****                                          ^ column 7: Invalid input\n"),
        ("\\#> S 1\n", {"strict": True},
         "     1 00000000                         \\#> S 1\n"
         "****                                      ^ column 3: Invalid input\n"),
    ],
    ids=["names", "diagnostics_and_offset", "strict"],
)
def test_listing_is_the_programs(text, kwargs, expected):
    assert bytesmith.listing(text, **kwargs) == expected


def test_listing_gives_back_bytes_that_are_not_utf8():
    text = bytesmith.listing(b"\xff\xc3\xa9\n")
    assert text == "     1 00000000 ff c3 a9                \udcffé\n"
    assert text.encode("utf-8", "surrogateescape").endswith(b"\xff\xc3\xa9\n")


def test_dump_writes_as_the_dumper_does():
    assert bytesmith.dump(b"a\\b") == "00000000\ta\\\\b\n"
    assert bytesmith.dump(b"one\ntwo", lines=True) == "one\\n\ntwo\n"
    assert bytesmith.dump(b"") == ""


@pytest.mark.parametrize("lines", [False, True], ids=["offsets", "lines"])
def test_dump_translates_back(lines):
    rng = random.Random(7)
    for data in (bytes(range(256)), rng.randbytes(5000), b"\n\n\\^\t" * 40):
        for kind in (bytes, bytearray, memoryview):
            assert bytesmith.translate(bytesmith.dump(kind(data), lines), strict=True) == data
