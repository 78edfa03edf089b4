# The Debian packages that cpack -G DEB makes, one for each component that
# install.cmake installs:
#
#   bytesmith         programs     section utils
#   libbytesmith0     library      section libs
#   libbytesmith-dev  development  section libdevel
#
# libbytesmith-dev depends on the other two at the same version: its CMake
# package imports both the programs and the shared library, and fails when
# their files are missing.

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs library development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS programs library)

# Each description's first line is its synopsis (no summary common to all
# three is set, so CPack adds none).
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME bytesmith)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "turns a line-oriented text description of bytes into those bytes
bytesmith reads lines of text, with caret and backslash escapes for bytes
that cannot be typed and numeric lines for integers and IEEE 754 numbers,
and writes the bytes they describe. Binary fixtures, file headers and
packets can so be kept as diffable text. bytesmith-dump turns bytes back
into such text.")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
file(WRITE ${PROJECT_BINARY_DIR}/debian/programs/conffiles
     "/etc/emacs/site-start.d/50bytesmith-mode.el\n")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/programs/conffiles)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${bytesmith_library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "library that turns text descriptions of bytes into those bytes
The bytesmith library translates the line-oriented text descriptions of
bytes that the bytesmith program reads, in memory or piece by piece, and
gives the bytes, the diagnostics, listings and comparisons as values. It
also describes bytes as text that translates back into them.
.
This package holds the shared library.")
# The library's package tells dpkg-shlibdeps which package provides
# libbytesmith.so.0 (shlibs), and has the loader's cache updated by the
# ldconfig trigger. CPack would write both itself, but then also calls
# ldconfig from maintainer scripts, which the trigger has replaced; so the
# two files are made here, CPack is left to find no shared library in the
# package, and the package's dependencies are found at packaging time
# (debian_library_depends.cmake).
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
file(WRITE ${PROJECT_BINARY_DIR}/debian/library/shlibs
     "libbytesmith ${PROJECT_VERSION_MAJOR} ${bytesmith_library_package} (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/library/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/debian/library/shlibs ${PROJECT_BINARY_DIR}/debian/library/triggers)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/debian/cpack_project.cmake CONTENT
"set(bytesmith_shared_library [[$<TARGET_FILE:bytesmith_shared>]])
include([[${CMAKE_CURRENT_LIST_DIR}/debian_library_depends.cmake]])
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/cpack_project.cmake)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${bytesmith_development_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "library that turns text descriptions of bytes into bytes - development files
The bytesmith library translates the line-oriented text descriptions of
bytes that the bytesmith program reads, in memory or piece by piece, and
gives the bytes, the diagnostics, listings and comparisons as values.
.
This package holds what building against it needs: the C++ header, the
static library, the pkg-config file, the CMake package (which also gives
the function bytesmith_generate() that builds files from their
descriptions) and the manual page bytesmith(3).")
