# Run by cpack before it makes the packages (CPACK_PROJECT_CONFIG_FILE),
# with bytesmith_shared_library set to the shared library as built: sets
# the dependencies of the library's Debian package to those dpkg-shlibdeps
# finds for it (the C library, the C++ runtime and libgcc, at the versions
# whose symbols it uses), as CPack does for the programs' package.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(bytesmith_shlibdeps dpkg-shlibdeps)
if(NOT bytesmith_shlibdeps)
  message(WARNING "dpkg-shlibdeps is missing: ${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME} gets no dependencies")
  return()
endif()
# dpkg-shlibdeps wants to be run beside a debian/control, which it does not read here.
get_filename_component(bytesmith_shlibdeps_dir ${bytesmith_shared_library} DIRECTORY)
set(bytesmith_shlibdeps_dir ${bytesmith_shlibdeps_dir}/shlibdeps)
file(MAKE_DIRECTORY ${bytesmith_shlibdeps_dir}/debian)
file(TOUCH ${bytesmith_shlibdeps_dir}/debian/control)
execute_process(COMMAND ${bytesmith_shlibdeps} -O ${bytesmith_shared_library}
                WORKING_DIRECTORY ${bytesmith_shlibdeps_dir}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE ${bytesmith_shlibdeps_dir})
if(NOT result EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${bytesmith_shared_library}: ${errors}")
endif()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
