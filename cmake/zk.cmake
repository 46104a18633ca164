# A static library of every .cpp in the current folder; an interface library while
# the folder has none yet.
function(zk_folder_library name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_LIBS})
  endif()
endfunction()

# One test program: an executable run by ctest (under Wine for the Windows build).
function(zk_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# A C program of this machine, built with its own compiler beside the cross build
# (X clients and the like that the Windows tests run on the host). Sets OUT_VAR to
# its path.
function(zk_host_program name source out_var)
  find_program(ZK_HOST_CC NAMES cc gcc REQUIRED)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${ZK_HOST_CC} -std=c11 -O2 -Wall -Wextra -Wshadow -o ${out} ${source} ${ARGN}
    DEPENDS ${source} VERBATIM)
  add_custom_target(${name}_host ALL DEPENDS ${out})
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
