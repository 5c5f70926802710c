# Debian's hardening flags for native builds that users run: stack
# protector, FORTIFY_SOURCE, format checks, full RELRO with BIND_NOW (PIE is
# the compiler's default there). dpkg-buildflags is asked rather than the
# flags written out, so that the program keeps up with what Debian's own
# packages are built with. Its -g and -O go: the build type picks those.
if(WIN32 OR QISORT_SANITIZE)
  return()  # the sanitizers bring their own checks; FORTIFY gets in their way
endif()
find_program(QISORT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QISORT_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "The hardening flags come from dpkg-buildflags (dpkg-dev); scripts/setup.sh installs it")
endif()
function(qisort_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QISORT_DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
qisort_buildflags(CPPFLAGS qisort_cppflags)
qisort_buildflags(CXXFLAGS qisort_cxxflags)
qisort_buildflags(LDFLAGS qisort_ldflags)
# FORTIFY needs the optimizer; unoptimized builds would only warn of it.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${qisort_cppflags}>" ${qisort_cxxflags})
add_link_options(${qisort_ldflags})
