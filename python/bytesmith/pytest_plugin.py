"""The bytesmith plugin for pytest: the bsm fixture.

bsm(name) is the bytes of the description file name, a path taken beside
the test file; a description that cannot be translated fails the test with
its place, FILE:LINE:COLUMN: MESSAGE. Lines whose rest was skipped warn
with bytesmith.DescriptionWarning, which ``-W error`` makes failures.

    def test_parse_header(bsm):
        assert parse_header(bsm("header.bsm")).width == 2

The plugin is off until asked for: ``pytest -p bytesmith.pytest_plugin``,
``pytest_plugins = ["bytesmith.pytest_plugin"]`` in a conftest.py, or,
where the package is installed, ``pytest --bytesmith`` or ``bytesmith =
true`` in the [pytest] section of the ini file.
bytesmith.testing.assert_bytes_match() checks bytes against a description.
"""

from __future__ import annotations

from pathlib import Path
from typing import Callable

import pytest

import bytesmith


class Descriptions:
    """Builds the description files kept in one folder."""

    def __init__(self, folder: Path) -> None:
        self.folder = folder

    def __call__(self, name: str, *, strict: bool = False) -> bytes:
        """The bytes of the description file name, in the folder."""
        __tracebackhide__ = True
        path = self.folder / name
        try:
            return bytesmith.load(path, strict=strict)
        except bytesmith.DescriptionError as error:
            pytest.fail(f"the description does not translate: {error}", pytrace=False)
        except OSError as error:
            pytest.fail(f"cannot read the description {path}: {error.strerror}", pytrace=False)


@pytest.fixture
def bsm(request: pytest.FixtureRequest) -> Callable[..., bytes]:
    """bsm(name, strict=False): the bytes of the description file name,
    beside the test file."""
    return Descriptions(request.path.parent)
