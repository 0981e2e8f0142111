# Helpers shared by every folder.

# Our own warnings, applied to our own targets only.
function(zelk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports false -Wrestrict errors inside std::string at -O3.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# zelk_library(NAME zelk_rules SOURCES ... [DEPS ...] [HEAVY])
# One library per folder; headers are included from the repository root ("rules/...").
# A folder of headers only (interfaces and records) gives HEADERS instead of SOURCES: an
# interface library, each header compiled on its own in the normal build so that it stays
# self-contained.
function(zelk_library)
  cmake_parse_arguments(ARG "HEAVY" "NAME" "SOURCES;HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(checks)
    foreach(header IN LISTS ARG_HEADERS)
      set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${header}.cpp)
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${folder}/${header}\"\n")
      list(APPEND checks ${check})
    endforeach()
    add_library(${ARG_NAME}_header_checks OBJECT ${checks})
    target_link_libraries(${ARG_NAME}_header_checks PRIVATE ${ARG_NAME})
    zelk_warnings(${ARG_NAME}_header_checks)
    if(ZELK_STATIC_TWINS)
      zelk_static_deps(deps ${ARG_DEPS})
      add_library(${ARG_NAME}_static INTERFACE)
      target_include_directories(${ARG_NAME}_static INTERFACE ${PROJECT_SOURCE_DIR})
      target_link_libraries(${ARG_NAME}_static INTERFACE ${deps})
    endif()
    return()
  endif()
  add_library(${ARG_NAME} ${ZELK_LIBRARY_TYPE} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zelk_warnings(${ARG_NAME})
  if(ARG_HEAVY)
    set_property(TARGET ${ARG_NAME} PROPERTY JOB_POOL_COMPILE zelk_heavy)
  endif()
  if(ZELK_STATIC_TWINS)
    # The same objects archived (thin: the archive names the objects, it does not copy them),
    # for the app; objects taken whole from another target stay listed as they are.
    set(objects $<TARGET_OBJECTS:${ARG_NAME}>)
    foreach(source IN LISTS ARG_SOURCES)
      if(source MATCHES "^\\$<TARGET_OBJECTS:")
        list(APPEND objects ${source})
      endif()
    endforeach()
    zelk_static_deps(deps ${ARG_DEPS})
    zelk_static_deps(private_deps ${ARG_PRIVATE_DEPS})
    add_library(${ARG_NAME}_static STATIC EXCLUDE_FROM_ALL ${objects})
    set_target_properties(${ARG_NAME}_static PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${ARG_NAME}_static PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME}_static PUBLIC ${deps} PRIVATE ${private_deps})
  endif()
endfunction()

# zelk_static_deps(OUT dep ...): each of our folders' libraries by its static twin.
function(zelk_static_deps out)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep}_static)
      list(APPEND result ${dep}_static)
    else()
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# zelk_tests(FOLDER platform/async SOURCES ... DEPS ...)
# One test executable per folder; CTest names start with the folder ("platform.async."). Each
# links the shared test helpers (testing/support).
function(zelk_tests)
  cmake_parse_arguments(ARG "HEAVY" "FOLDER" "SOURCES;DEPS" ${ARGN})
  string(REPLACE "/" "_" exe "tests_${ARG_FOLDER}")
  string(REPLACE "/" "." prefix "${ARG_FOLDER}.")
  add_executable(${exe} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testing/support/TestEnvironment.cpp)
  # Only the environment file knows the checkout's path, so the test sources compile alike in
  # every checkout and the compiler cache serves them all.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/testing/support/TestEnvironment.cpp PROPERTIES
    COMPILE_DEFINITIONS ZELK_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zelk_testing_support GTest::gtest GTest::gmock
    GTest::gtest_main)
  zelk_warnings(${exe})
  if(ARG_HEAVY)
    set_property(TARGET ${exe} PROPERTY JOB_POOL_COMPILE zelk_heavy)
  endif()
  # The rest of the test environment is set by the process itself (TestEnvironment.cpp).
  gtest_discover_tests(${exe} TEST_PREFIX "${prefix}" DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")
endfunction()

# zelk_parts([SIDE_BY_SIDE] a b ...): adds a folder's sub-folders in this order, lowest first: a
# part includes and links only its own files and the parts before it; with SIDE_BY_SIDE, none
# includes another. tests/house reads the call as the folder's inner order.
macro(zelk_parts)
  foreach(_zelk_part IN ITEMS ${ARGN})
    if(NOT _zelk_part STREQUAL "SIDE_BY_SIDE")
      add_subdirectory(${_zelk_part})
    endif()
  endforeach()
endmacro()
