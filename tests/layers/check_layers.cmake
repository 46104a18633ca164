# The toolkit-free layers stay so: no toolkit or system header and no conditional
# compilation in their sources, only the C++ standard library and the project's
# own neutral headers (platform/*.h, not platform/linux or platform/win32).
# cmake -DROOT=<tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# The standard library's headers, C++20.
set(standard
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
  memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
  regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)

set(faults "")
foreach(layer engine forms main_window about_window)
  file(GLOB_RECURSE sources ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH name ${ROOT} ${source})
    # One list item per line; a semicolon would split a line in two.
    file(READ ${source} text)
    string(REPLACE ";" ":" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|elifdef|elifndef)([ \t(]|$)")
        list(APPEND faults "${name}:${number}: conditional compilation: ${line}")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        if(NOT CMAKE_MATCH_1 IN_LIST standard)
          list(APPEND faults "${name}:${number}: not a standard header: ${line}")
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(header ${CMAKE_MATCH_1})
        if(NOT header MATCHES "^(engine|forms|main_window|about_window)/[^/]+$" AND
           NOT header MATCHES "^platform/[^/]+\\.h$")
          list(APPEND faults "${name}:${number}: not a toolkit-free header: ${line}")
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include")
        list(APPEND faults "${name}:${number}: computed include: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "The toolkit-free layers reach outside:\n${text}")
endif()
message(STATUS "engine, forms, main_window and about_window: standard and neutral headers only")
