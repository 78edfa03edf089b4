# Installation, the CMake package, the pkg-config file and the Debian
# packages.
#
#   cmake --install build/release --prefix /usr/local
#   (cd build/release && cpack -G DEB)
#
# What is installed belongs to one of three components, and each component
# makes one Debian package, split as Debian splits a shared library from
# its users:
#
#   programs     bytesmith: the two programs, their pages and the format's,
#                the editor support and the shell completions
#   library      libbytesmith0: the shared library, named after its SONAME,
#                alone, so that programs built against one ABI keep it
#   development  libbytesmith-dev: the headers, the static library, the
#                link libbytesmith.so, bytesmith.pc, the CMake package and
#                bytesmith(3)
#
# cmake --install installs all three.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(bytesmith_library_package libbytesmith${PROJECT_VERSION_MAJOR})
set(bytesmith_development_package libbytesmith-dev)

set(CPACK_PACKAGE_NAME bytesmith)
set(CPACK_PACKAGE_VENDOR "bytesmith developers")
set(CPACK_PACKAGE_CONTACT "bytesmith developers <bytesmith@example.org>")

# The manual pages, the copyright file and the changelog.
include(${CMAKE_CURRENT_LIST_DIR}/documents.cmake)

# The destinations stay relative, so that --prefix and the package
# generators can place them.
install(TARGETS bytesmith bytesmith-dump EXPORT bytesmith-targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
foreach(page IN LISTS bytesmith_man_pages)
  string(REGEX MATCH "[1-9]$" section ${page})
  if(section EQUAL 3)
    set(component development)
  else()
    set(component programs)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()

# The library: the shared one with its links libbytesmith.so.0 (the
# SONAME, which the loader looks for) and libbytesmith.so (which the linker
# looks for, and only developers need), the static one and the headers.
install(TARGETS bytesmith_shared bytesmith_core EXPORT bytesmith-library-targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/bytesmith
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
        FILES_MATCHING PATTERN "*.hpp")

# The copyright file and the changelog, in the folder of each package.
# Those of the library's packages go into the packages only: cmake
# --install leaves them out, as it leaves out every rule EXCLUDE_FROM_ALL,
# and CPack, which installs a component at a time, puts them in.
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${bytesmith_library_package}
        COMPONENT library EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${bytesmith_development_package}
        COMPONENT development EXCLUDE_FROM_ALL)

# The editor support and the shell completions, where Debian's editors and
# shells look for them under the prefix /usr: the system-wide runtime
# folders of Vim and Neovim, a folder of its own in Emacs' site-lisp, and
# each shell's folder for the completions of packages. bash-completion
# loads a file by the name of the command it completes: the one file goes
# in under both names.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/vim/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles COMPONENT programs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/vim/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nvim/site COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/bytesmith-mode.el
        DESTINATION ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp/bytesmith-mode
        COMPONENT programs)
# The package's Emacs loads the site-start file as it starts, so that .bsm
# files open in the mode with no line in the init file. It goes to /etc
# whatever the prefix, so only into the package: cmake --install leaves it
# out. A file in /etc is the administrator's to change, a conffile.
install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/50bytesmith-mode.el
        DESTINATION /etc/emacs/site-start.d COMPONENT programs EXCLUDE_FROM_ALL)
foreach(program bytesmith bytesmith-dump)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/bash/bytesmith
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program}
          COMPONENT programs)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/completions/zsh/_bytesmith
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/completions/fish/bytesmith.fish
              ${PROJECT_SOURCE_DIR}/completions/fish/bytesmith-dump.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT programs)

# The CMake package: find_package(bytesmith 0.1 CONFIG) with the prefix on
# CMAKE_PREFIX_PATH. The programs run on the build machine whatever the
# consumer builds for, so the version file does not compare pointer sizes;
# bytesmith-config.cmake gives the libraries only to a project that builds
# for their pointer size. Where the libraries go to a multiarch folder
# (lib/x86_64-linux-gnu), the package still goes to lib/cmake: CMake looks
# in the multiarch folder only once a language is enabled, and a project
# that only makes files with bytesmith_generate() may enable none.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
  set(bytesmith_package_dir lib/cmake/bytesmith)
else()
  set(bytesmith_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bytesmith)
endif()
install(EXPORT bytesmith-targets NAMESPACE bytesmith:: DESTINATION ${bytesmith_package_dir}
        COMPONENT development)
install(EXPORT bytesmith-library-targets NAMESPACE bytesmith::
        DESTINATION ${bytesmith_package_dir} COMPONENT development)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/bytesmith-config-version.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion
                                 ARCH_INDEPENDENT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/bytesmith-config.cmake.in
               ${PROJECT_BINARY_DIR}/package/bytesmith-config.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/bytesmith-config.cmake
              ${CMAKE_CURRENT_LIST_DIR}/bytesmith_generate.cmake
              ${PROJECT_BINARY_DIR}/bytesmith-config-version.cmake
        DESTINATION ${bytesmith_package_dir} COMPONENT development)

# bytesmith.pc for pkg-config. Its prefix is found from the folder the file
# lies in, so the installed tree can move; a LIBDIR or INCLUDEDIR given as
# an absolute path is written as it is. A static link needs the C++
# runtime too, which the C++ compiler adds by itself but a linker driven
# otherwise does not: Libs.private names the libraries the compiler adds,
# but for the C library and libgcc, which every link has.
set(bytesmith_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(bytesmith_pc_prefix "${CMAKE_INSTALL_PREFIX}")
  set(bytesmith_pc_libdir "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(bytesmith_pc_includedir "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH up /${bytesmith_pc_dir} /)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(bytesmith_pc_prefix "\${pcfiledir}/${up}")
  set(bytesmith_pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(bytesmith_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
set(bytesmith_pc_libs_private "")
foreach(library IN LISTS CMAKE_CXX_IMPLICIT_LINK_LIBRARIES)
  if(NOT library MATCHES "^(c|gcc|gcc_s|gcc_eh)$" AND NOT "-l${library}" IN_LIST bytesmith_pc_libs_private)
    list(APPEND bytesmith_pc_libs_private -l${library})
  endif()
endforeach()
list(JOIN bytesmith_pc_libs_private " " bytesmith_pc_libs_private)
configure_file(${CMAKE_CURRENT_LIST_DIR}/bytesmith.pc.in ${PROJECT_BINARY_DIR}/bytesmith.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/bytesmith.pc DESTINATION ${bytesmith_pc_dir}
        COMPONENT development)

# The Debian packages, one for each component.
include(${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake)

include(CPack)
