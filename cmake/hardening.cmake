# The distribution's hardening flags for the Linux release build (the one packaged):
# stack protector, fortified calls, read-only relocations bound at start. Taken from
# dpkg-buildflags where it exists; the sanitizer and debug builds keep their own.
option(ZK_HARDENING "Build the Linux release with the distribution's hardening flags" ON)
find_program(ZK_DPKG_BUILDFLAGS dpkg-buildflags)
if(ZK_HARDENING AND ZK_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release")
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${ZK_DPKG_BUILDFLAGS} --get ${kind}
                    # Its -ffile-prefix-map names the folder it runs in: the same
                    # flags wherever cmake is started from.
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE zk_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The build type chooses the optimisation and the debug information.
    string(REGEX REPLACE "(^| )-(O[0-9s]|g)( |$)" " " zk_${kind} "${zk_${kind}}")
    separate_arguments(zk_${kind} UNIX_COMMAND "${zk_${kind}}")
  endforeach()
  # Debian 12's flags stop short of stack clash protection, which its compiler has and
  # its hardening-check looks for (the later releases' flags hold it).
  set(zk_extra -fstack-clash-protection)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${zk_CPPFLAGS};${zk_CXXFLAGS};${zk_extra}>"
                      "$<$<COMPILE_LANGUAGE:C>:${zk_CPPFLAGS};${zk_CFLAGS};${zk_extra}>")
  add_link_options(${zk_LDFLAGS})
endif()
