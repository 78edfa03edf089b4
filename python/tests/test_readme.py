"""The examples of the README's section "From Python", run as they stand.

Its pycon blocks are doctests. Its first plain block is tests/header.bsm
and its python block tests/test_header.py, run by pytest with the plugin
on; then, with write_header packing the height first, the lines of its
last plain block are pytest's, the folder of the description aside.
"""

import doctest
import re
from pathlib import Path

import pytest

import bytesmith

README = Path(__file__).resolve().parents[2] / "README.md"


def blocks():
    """(language, text, line of its first) of each fenced block of the section."""
    text = README.read_text(encoding="utf-8")
    section = re.search(r"^## From Python\n.*?^(?=## )", text, re.M | re.S)
    return [
        (m.group(1), m.group(2), text.count("\n", 0, section.start() + m.start(2)))
        for m in re.finditer(r"^```(\w*)\n(.*?)^```\n", section.group(0), re.M | re.S)
    ]


def test_the_interactive_examples_show_what_they_give():
    sessions = [(text, line) for language, text, line in blocks() if language == "pycon"]
    assert sessions
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    globs = {}
    for text, line in sessions:
        test = parser.get_doctest(text, globs, "README.md", str(README), line)
        runner.run(test, clear_globs=False)
        globs = test.globs
    failed, tried = runner.summarize(verbose=False)
    assert tried > 0 and failed == 0


def test_the_package_docstring_shows_what_it_gives():
    failed, tried = doctest.testmod(bytesmith)
    assert tried > 0 and failed == 0


def test_the_test_file_passes_and_fails_as_shown(pytester):
    plain = [text for language, text, _ in blocks() if language == ""]
    (test_file,) = [text for language, text, _ in blocks() if language == "python"]
    description, shown = plain[0], plain[-1]
    pytester.makeini("[pytest]\nbytesmith = true\n")
    tests = pytester.mkdir("tests")
    (tests / "header.bsm").write_text(description)
    (tests / "test_header.py").write_text(test_file)
    pytester.runpytest_subprocess().assert_outcomes(passed=2)

    swapped = test_file.replace('pack("<HH", width, height)', 'pack("<HH", height, width)')
    assert swapped != test_file
    (tests / "test_header.py").write_text(swapped)
    result = pytester.runpytest_subprocess()
    result.assert_outcomes(passed=1, failed=1)
    lines = shown.replace("/home/me/project/tests", str(tests)).splitlines()
    assert lines and all(line.startswith("E ") for line in lines)
    result.stdout.fnmatch_lines([pattern.replace("[", "[[]") for pattern in lines], consecutive=True)
