"""The pytest plugin, off until asked for, and its bsm fixture, and
bytesmith.testing.assert_bytes_match(), each run in a suite of its own."""

import pytest

USES_BSM = """
def test_header(bsm):
    assert bsm("header.bsm") == b"IMG\\x02\\x00"
"""

# The ways of turning the plugin on: files for the suite and arguments.
SWITCHES = {
    "command_line_plugin": ({}, ["-p", "bytesmith.pytest_plugin"]),
    "conftest": ({"conftest.py": 'pytest_plugins = ["bytesmith.pytest_plugin"]\n'}, []),
    "option": ({}, ["--bytesmith"]),
    "ini_file": ({"pytest.ini": "[pytest]\nbytesmith = true\n"}, []),
}


@pytest.mark.parametrize("files, args", SWITCHES.values(), ids=SWITCHES.keys())
def test_the_fixture_builds_a_description_beside_the_test(pytester, files, args):
    pytester.makefile(".bsm", **{"sub/header": "magic\tIMG\n\\#S 2\n"})
    pytester.makepyfile(**{"sub/test_header": USES_BSM})
    for name, text in files.items():
        pytester.path.joinpath(name).write_text(text)
    pytester.runpytest(*args).assert_outcomes(passed=1)


def test_the_plugin_is_off_unless_asked_for(pytester):
    pytester.makepyfile(test_header=USES_BSM)
    result = pytester.runpytest()
    result.assert_outcomes(errors=1)
    result.stdout.fnmatch_lines(["*fixture 'bsm' not found*"])


@pytest.mark.parametrize(
    "description, lines",
    [
        ("magic\tIMG\n\\#S width\n",
         ["*the description does not translate: */header.bsm:2:5: Undefined name `width'"]),
        (None, ["*cannot read the description */header.bsm: No such file or directory"]),
    ],
    ids=["description_error", "missing_file"],
)
def test_the_fixture_fails_the_test_with_the_reason(pytester, description, lines):
    if description is not None:
        pytester.makefile(".bsm", header=description)
    pytester.makepyfile(test_header=USES_BSM)
    result = pytester.runpytest("-p", "bytesmith.pytest_plugin")
    result.assert_outcomes(failed=1)
    result.stdout.fnmatch_lines(lines)
    # The place alone, without the plugin's traceback.
    result.stdout.no_fnmatch_line("*pytest_plugin.py*")


def test_a_skipped_rest_warns_and_fails_under_w_error(pytester):
    pytester.makefile(".bsm", header="magic\tIMG\n\\#S 2 -y\n")
    pytester.makepyfile(test_header=USES_BSM)
    # In processes of their own, away from this suite's warning filters.
    result = pytester.runpytest_subprocess("-p", "bytesmith.pytest_plugin")
    result.assert_outcomes(passed=1, warnings=1)
    result.stdout.fnmatch_lines(["*DescriptionWarning: */header.bsm:2:7: Error while translating*"])
    result = pytester.runpytest_subprocess("-p", "bytesmith.pytest_plugin",
                                           "-W", "error::bytesmith.DescriptionWarning")
    result.assert_outcomes(failed=1)


MATCHES = """
from bytesmith.testing import assert_bytes_match

def test_match():
    assert_bytes_match(b"IMG\\x02\\x00\\x03\\x00", "header.bsm")

def test_mismatch():
    assert_bytes_match(b"IMG\\x02\\x00\\x04\\x00", "header.bsm")

def test_short():
    assert_bytes_match(bytearray(b"IMG\\x02"), "header.bsm", data_name="written")
"""


def test_assert_bytes_match_names_the_line_of_the_first_difference(pytester):
    pytester.makefile(".bsm", **{"sub/header": "magic\tIMG\nwidth, height\t\\#S 2 3\n"})
    pytester.makepyfile(**{"sub/test_match": MATCHES})
    result = pytester.runpytest()
    result.assert_outcomes(passed=1, failed=2)
    result.stdout.fnmatch_lines([
        "E*AssertionError: */sub/header.bsm:2: offset 5 (0x5) differs:"
        " byte 3 of the line's 4 is 03, data has 04",
        "E*  line 2: width, height\t\\#S 2 3",
        "E*AssertionError: */sub/header.bsm:2: written ends at offset 4 (0x4),"
        " before byte 2 of the line's 4: the description is longer",
    ])
    # The helper's own frame is hidden.
    result.stdout.no_fnmatch_line("*testing.py*")
