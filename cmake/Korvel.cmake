# Build helpers shared by every module.

find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

add_library(korvel_base INTERFACE)
target_include_directories(korvel_base INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(korvel_base INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(korvel_base INTERFACE Threads::Threads ICU::uc ICU::i18n)
target_compile_definitions(korvel_base INTERFACE
  KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  KORVEL_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata")

if(KORVEL_SANITIZE)
  target_compile_options(korvel_base INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(korvel_base INTERFACE -fsanitize=address,undefined)
endif()
if(KORVEL_TSAN)
  target_compile_options(korvel_base INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(korvel_base INTERFACE -fsanitize=thread)
endif()

set_property(GLOBAL PROPERTY KORVEL_LIBRARIES "")

# korvel_module(name): src/<name>/*.cpp becomes the static library korvel_<name>.
# Files named *_qt.cpp belong to the desktop backend and build only with KORVEL_APP.
function(korvel_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_qt\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(korvel_${name} STATIC ${sources})
  target_link_libraries(korvel_${name} PUBLIC korvel_base)
  set_property(GLOBAL APPEND PROPERTY KORVEL_LIBRARIES korvel_${name})
endfunction()

# korvel: the whole system as one link group (the modules refer to each other).
function(korvel_group)
  get_property(libs GLOBAL PROPERTY KORVEL_LIBRARIES)
  add_library(korvel INTERFACE)
  target_link_libraries(korvel INTERFACE korvel_base)
  if(libs)
    list(JOIN libs "," joined)
    target_link_libraries(korvel INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
endfunction()

# korvel_tests(name): tests/<name>/*_test.cpp become the test program
# test_<name>; every test case runs in its own process, so global state starts
# fresh. Files named *_concurrency_test.cpp form test_<name>_concurrency, also
# labelled "concurrency" (not with the module), which the ThreadSanitizer build runs as well.
function(korvel_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  set(concurrency ${sources})
  list(FILTER concurrency INCLUDE REGEX "_concurrency_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "_concurrency_test\\.cpp$")
  if(sources)
    korvel_test_program(test_${name} "${name}" ${sources})
  endif()
  if(concurrency)
    korvel_test_program(test_${name}_concurrency concurrency ${concurrency})
  endif()
endfunction()

function(korvel_test_program target labels)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE korvel GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${labels}" TIMEOUT 600)
endfunction()

# resources/ is copied beside the executables, where the system looks for it.
function(korvel_resources)
  add_custom_target(korvel_resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/resources
    COMMENT "Copying resources")
endfunction()
