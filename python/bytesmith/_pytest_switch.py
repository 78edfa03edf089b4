"""Where the package is installed, pytest loads this module from its
entry point: it adds the option --bytesmith and the ini option bytesmith,
each of which turns on the plugin bytesmith.pytest_plugin, and does
nothing else."""

from __future__ import annotations

import pytest


def pytest_addoption(parser: pytest.Parser) -> None:
    help = "turn on the bytesmith plugin: the bsm fixture"
    parser.getgroup("bytesmith").addoption(
        "--bytesmith", action="store_true", default=False, help=help
    )
    parser.addini("bytesmith", help, type="bool", default=False)


def pytest_configure(config: pytest.Config) -> None:
    if config.getoption("bytesmith") or config.getini("bytesmith"):
        config.pluginmanager.import_plugin("bytesmith.pytest_plugin")
