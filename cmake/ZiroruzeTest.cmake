# ziroruze_add_test(NAME <target> LABEL <label> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with CTest under a subsystem label.
function(ziroruze_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Optimising g++ 12 reports these inside the standard library's string and
  # stream code, and for the tests' counting operator new, where nothing is
  # wrong; the unoptimised builds keep them as errors for the same code.
  target_compile_options(${T_NAME} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict -Wno-null-dereference -Wno-mismatched-new-delete>)
  # A cross build lists its tests when they are run, through the emulator in
  # the test run's own environment, never while building.
  if(CMAKE_CROSSCOMPILING)
    set(discovery PRE_TEST)
  else()
    set(discovery POST_BUILD)
  endif()
  # What the tests move into the desktop's trash lands in the build folder,
  # not in the user's own trash.
  set(environment ${T_ENVIRONMENT})
  if(NOT WIN32)
    list(APPEND environment "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/desktop-data")
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE ${discovery})
endfunction()
