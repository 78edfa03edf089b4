"""Builds the Python package bytesmith.

Its Python files are taken as they stand from python/bytesmith; its
compiled part, bytesmith._bytesmith, is built by CMake from this project
(the top CMakeLists.txt, without the test suite, with the module as the one
target) for the interpreter running this script. The version is the
project's, from CMakeLists.txt.

    python3 -m venv --system-site-packages .venv
    .venv/bin/pip install --no-build-isolation .

Environment: CMAKE (the cmake to run, default cmake), CMAKE_BUILD_PARALLEL_LEVEL
(jobs, default all processors), BYTESMITH_CMAKE_ARGS (more arguments for the
configuration, split at blanks).
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(bytesmith VERSION ([0-9][0-9.]*)", text)
    if match is None:
        raise RuntimeError("no version in the project() line of CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    """Builds the module with CMake, in a folder of the build's temporary tree."""

    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        build = Path(self.build_temp).resolve() / "cmake"
        cmake = os.environ.get("CMAKE", "cmake")
        configure = [
            cmake,
            "-S", str(ROOT),
            "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBYTESMITH_TESTS=OFF",
            "-DBYTESMITH_PYTHON=ON",
            f"-DPYTHON_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11
        except ImportError:
            pass  # CMake looks for pybind11 where it looks for any package
        else:
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        configure += os.environ.get("BYTESMITH_CMAKE_ARGS", "").split()
        subprocess.run(configure, check=True)
        compile_ = [cmake, "--build", str(build), "--target", "_bytesmith"]
        if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            compile_ += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(compile_, check=True)
        built = build / "python" / "bytesmith" / target.name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    package_dir={"": "python"},
    packages=["bytesmith"],
    package_data={"bytesmith": ["py.typed", "*.pyi"]},
    zip_safe=False,
    ext_modules=[Extension("bytesmith._bytesmith", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
