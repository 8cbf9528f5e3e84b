# Build helpers shared by every module.

find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

add_library(korvel_base INTERFACE)
target_include_directories(korvel_base INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(korvel_base INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(korvel_base INTERFACE Threads::Threads ICU::uc ICU::i18n)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Once the link-time optimiser inlines std::vector's insert and std::sort
  # across units, GCC's range analysis reports reads past a vector's storage
  # that cannot happen (a bound above the largest object, a read from a region
  # of size 0). The sanitizer build checks those reads for real.
  target_compile_options(korvel_base INTERFACE -Wno-stringop-overread)
  target_link_options(korvel_base INTERFACE -Wno-stringop-overread)
else()
  # The interpreters' loops are tuned on GCC's code: others build them slower
  # (Clang runs the 65xx loop at 113.5 host instructions per emulated
  # instruction, GCC at 25.25), which a build should not do unseen.
  message(NOTICE "Korvel: built with ${CMAKE_CXX_COMPILER_ID}, not GCC: the 65xx loop runs about "
    "4.5 times as many host instructions per emulated instruction (113.5 against 25.25 with GCC)")
endif()
target_compile_definitions(korvel_base INTERFACE
  KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  KORVEL_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata")

if(KORVEL_SANITIZE)
  # Undefined behaviour stops the test that caused it, so it fails instead of
  # leaving a line in a log nobody reads.
  target_compile_options(korvel_base INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  # Every test case starts a process of its own. A position-independent
  # program of this size relocates its data at each start, two million
  # relocations and a page fault for each page they touch, some 0.15 s of
  # CPU time per case, more than most cases take to run.
  target_link_options(korvel_base INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -no-pie)
endif()
if(KORVEL_TSAN)
  target_compile_options(korvel_base INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(korvel_base INTERFACE -fsanitize=thread)
endif()

set_property(GLOBAL PROPERTY KORVEL_LINKED_MODULES "")
# The source folders of all modules: the test folders are named after them.
set_property(GLOBAL PROPERTY KORVEL_MODULE_FOLDERS "")

# korvel_module(name [FOLDERS folder...] [DEPENDS module...]): the .cpp files
# of src/<folder> (the folder named after the module unless FOLDERS lists
# others) become the static library korvel_<name>, which links korvel_base and
# the modules it DEPENDS on, nothing else. A module without sources yet is an
# interface target that holds its place in the graph, so that whoever writes
# it only fills the folder. Files named *_qt.cpp belong to the desktop backend
# (korvel_desktop) and main.cpp to the application.
function(korvel_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;DEPENDS")
  if(NOT arg_FOLDERS)
    set(arg_FOLDERS ${name})
  endif()
  set(sources "")
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KORVEL_MODULE_FOLDERS ${arg_FOLDERS})
  list(FILTER sources EXCLUDE REGEX "_qt\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(dependencies "")
  foreach(dependency IN LISTS arg_DEPENDS)
    if(NOT TARGET korvel_${dependency})
      message(FATAL_ERROR "module ${name} depends on ${dependency}, which is not declared before it")
    endif()
    list(APPEND dependencies korvel_${dependency})
  endforeach()
  if(sources)
    add_library(korvel_${name} STATIC ${sources})
    target_link_libraries(korvel_${name} PUBLIC korvel_base ${dependencies})
    set_property(GLOBAL APPEND PROPERTY KORVEL_LINKED_MODULES ${name})
  else()
    add_library(korvel_${name} INTERFACE)
    target_link_libraries(korvel_${name} INTERFACE korvel_base ${dependencies})
  endif()
endfunction()

# korvel_link_checks(): for each module with sources, a program that links
# every object of the module but only the modules it depends on. A call into
# any other module (a back-edge of the graph, which a link of the whole
# system would hide) is an undefined reference there, and the build fails.
function(korvel_link_checks)
  get_property(modules GLOBAL PROPERTY KORVEL_LINKED_MODULES)
  set(main ${CMAKE_BINARY_DIR}/link_check_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  foreach(module IN LISTS modules)
    add_executable(link_check_${module} ${main})
    target_link_libraries(link_check_${module} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,korvel_${module}>")
  endforeach()
endfunction()

# korvel_desktop(): the Qt 6 desktop backend (the *_qt.cpp files of tools,
# windows and app) as korvel_qt, on top of the system, and the application
# korvel from src/app/main.cpp. Built only with KORVEL_APP; both stay empty
# until the desktop backend is written.
function(korvel_desktop)
  file(GLOB sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/tools/*_qt.cpp
    ${PROJECT_SOURCE_DIR}/src/windows/*_qt.cpp
    ${PROJECT_SOURCE_DIR}/src/app/*_qt.cpp)
  if(sources)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(korvel_qt STATIC ${sources})
    set_target_properties(korvel_qt PROPERTIES AUTOMOC ON)
    target_link_libraries(korvel_qt PUBLIC korvel_app Qt6::Widgets)
  else()
    add_library(korvel_qt INTERFACE)
    target_link_libraries(korvel_qt INTERFACE korvel_app)
  endif()
  file(GLOB main CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  if(main)
    add_executable(korvel_desktop ${main})
    set_target_properties(korvel_desktop PROPERTIES OUTPUT_NAME korvel)
    target_link_libraries(korvel_desktop PRIVATE korvel_qt)
    add_dependencies(korvel_desktop korvel_resources)
    include(GNUInstallDirs)
    install(TARGETS korvel_desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The data folder holds what the program reads at run time: the ROM
    # images, the font (with the licence it may only travel with), the
    # window icon and the examples. The ROM sources and the desktop files
    # have no reader there.
    get_property(images GLOBAL PROPERTY KORVEL_ROM_IMAGES)
    install(FILES ${images}
      "${PROJECT_SOURCE_DIR}/resources/MenloRegular 16x32.font"
      "${PROJECT_SOURCE_DIR}/resources/MenloRegular 16x32.font.LICENSE.txt"
      ${PROJECT_SOURCE_DIR}/resources/korvel.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/korvel)
    korvel_examples(examples)
    install(FILES ${examples} DESTINATION ${CMAKE_INSTALL_DATADIR}/korvel/KorBasicLibrary)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/korvel.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/korvel.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/korvel-mime.xml
      DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME korvel.xml)
  endif()
  # tests/desktop: the desktop backend against a real X server (the test
  # script starts one), labelled "desktop"; each test needs the display alone.
  file(GLOB desktop_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/desktop/*_test.cpp)
  if(desktop_tests AND KORVEL_DESKTOP_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(test_desktop ${desktop_tests} ${KORVEL_TEST_MAIN})
    target_link_libraries(test_desktop PRIVATE korvel_qt GTest::gtest)
    target_include_directories(test_desktop PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    korvel_test_code(test_desktop)
    add_dependencies(test_desktop korvel_resources)
    gtest_discover_tests(test_desktop DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS desktop TIMEOUT 300 RUN_SERIAL TRUE)
    # The clipboard test runs the application beside a clipboard manager of
    # its own.
    find_package(X11 REQUIRED)
    add_executable(korvel_clipboard_manager ${PROJECT_SOURCE_DIR}/tests/desktop/clipboard_manager/clipboard_manager.cpp)
    target_link_libraries(korvel_clipboard_manager PRIVATE korvel_base X11::X11)
    add_dependencies(test_desktop korvel_clipboard_manager)
    if(TARGET korvel_desktop)
      add_dependencies(test_desktop korvel_desktop)
    endif()
  endif()
endfunction()

# korvel_child_program(name tests): tests/support/name.cpp, the system
# under a main of a test's own, which the test program tests starts as its
# child and so builds with it.
function(korvel_child_program name tests)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/${name}.cpp)
  add_dependencies(${name} korvel_resources)
  target_link_libraries(${name} PRIVATE korvel GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  korvel_test_code(${name})
  if(TARGET ${tests})
    add_dependencies(${tests} ${name})
  endif()
endfunction()

# korvel_module_tests(): the tests of every module's folder, each folder
# its own program (korvel_tests).
function(korvel_module_tests)
  get_property(folders GLOBAL PROPERTY KORVEL_MODULE_FOLDERS)
  foreach(folder IN LISTS folders)
    korvel_tests(${folder})
  endforeach()
  # The application under a main that makes no session and returns while
  # the system's threads run, which a test of the end starts as its child.
  korvel_child_program(sessionless_korvel test_app_concurrency)
  # The application on the headless backend with a script for a user, which
  # the tests of the end of the process start as their child; the
  # ThreadSanitizer build builds it with them.
  korvel_child_program(headless_korvel test_app_concurrency)
  # A test program whose status the tests of the session check; its own
  # tests are not the suite's (one of them fails on purpose).
  add_executable(test_main_status ${PROJECT_SOURCE_DIR}/tests/support/test_main_status.cpp ${KORVEL_TEST_MAIN})
  target_link_libraries(test_main_status PRIVATE korvel GTest::gtest)
  target_include_directories(test_main_status PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  korvel_test_code(test_main_status)
  if(TARGET test_app)
    add_dependencies(test_app test_main_status)
  endif()
endfunction()

# korvel_build_tests(): tests/build/*_test.cmake, checks of the build's own
# configuration, each run by CMake with a scratch folder of its own beneath
# the build tree, labelled "build".
function(korvel_build_tests)
  file(GLOB scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/build/*_test.cmake)
  foreach(script IN LISTS scripts)
    get_filename_component(name ${script} NAME_WE)
    string(REGEX REPLACE "_test$" "" name ${name})
    add_test(NAME Build.${name} COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
      -DWORK=${CMAKE_BINARY_DIR}/build_tests/${name} -P ${script})
    set_tests_properties(Build.${name} PROPERTIES LABELS build TIMEOUT 600)
  endforeach()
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

# korvel_release_tests(folder...): the tests of the folders, concurrency tests
# included, as one program test_release labelled "release". A build whose
# every program is optimised across the whole system pays for each program's
# link in full, so the release build links its tests once.
function(korvel_release_tests)
  get_property(known GLOBAL PROPERTY KORVEL_MODULE_FOLDERS)
  set(sources "")
  foreach(folder IN LISTS ARGN)
    # A misspelt folder would leave its tests out without a word.
    if(NOT folder IN_LIST known)
      message(FATAL_ERROR "KORVEL_TEST_FOLDERS names ${folder}, which is no module's folder (${known})")
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  korvel_test_program(test_release release ${sources})
endfunction()

# korvel_test_code(target): the target's own files, the tests, are compiled
# plainly where the build optimises the whole system at the link: the code
# under test is optimised as shipped either way, and the link need not
# optimise the tests' code with it.
function(korvel_test_code target)
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    target_compile_options(${target} PRIVATE -fno-lto -O1)
  endif()
endfunction()

# The test programs' main (tests/support/test_main.cpp) owns the system while
# the tests run, as the application's main does.
set(KORVEL_TEST_MAIN ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)

function(korvel_test_program target labels)
  add_executable(${target} ${ARGN} ${KORVEL_TEST_MAIN})
  add_dependencies(${target} korvel_resources)
  target_link_libraries(${target} PRIVATE korvel korvel_workloads GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  korvel_test_code(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${labels}" TIMEOUT 600)
endfunction()

# resources/ is copied beside the executables, where the system looks for it,
# together with the ROM images built from their sources there and the
# examples of QV-Tools/65x and QV-Tools/68x in its "KorBasicLibrary/" (the
# library folder an installed program starts with). A file is copied only
# when it changed, so an unchanged tree builds nothing.
function(korvel_resources)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false
    RELATIVE ${PROJECT_SOURCE_DIR}/resources ${PROJECT_SOURCE_DIR}/resources/*)
  set(copies "")
  foreach(file IN LISTS files)
    korvel_copy(${PROJECT_SOURCE_DIR}/resources/${file} ${CMAKE_BINARY_DIR}/resources/${file} copies)
  endforeach()
  korvel_examples(examples)
  foreach(example IN LISTS examples)
    get_filename_component(name ${example} NAME)
    korvel_copy(${example} ${CMAKE_BINARY_DIR}/resources/KorBasicLibrary/${name} copies)
  endforeach()
  add_custom_target(korvel_resources ALL DEPENDS ${copies})
  get_property(images GLOBAL PROPERTY KORVEL_ROM_IMAGES)
  if(images)
    add_custom_target(korvel_rom_images DEPENDS ${images})
    add_dependencies(korvel_resources korvel_rom_images)
  endif()
endfunction()

# korvel_copy(source target list): a build step copying source to target,
# whose output is appended to the list variable.
function(korvel_copy source target list)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target}
    DEPENDS ${source}
    COMMENT "Copying ${target}")
  set(${list} ${${list}} ${target} PARENT_SCOPE)
endfunction()

# korvel_examples(variable): the example sources of both families.
function(korvel_examples variable)
  file(GLOB examples CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/QV-Tools/65x/*.asm ${PROJECT_SOURCE_DIR}/QV-Tools/68x/*.asm)
  set(${variable} ${examples} PARENT_SCOPE)
endfunction()

# korvel_assembler_tool(): korvel_asm, the command-line assembler
# (src/asmtool) with which the build turns sources into object files.
function(korvel_assembler_tool)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/asmtool/*.cpp)
  add_executable(korvel_asm ${sources})
  target_link_libraries(korvel_asm PRIVATE korvel)
endfunction()

# korvel_rom_image(name): resources/<name>.asm assembled by korvel_asm into
# <build>/resources/<name>.obj whenever the source or the assembler changed.
function(korvel_rom_image name)
  set(source ${PROJECT_SOURCE_DIR}/resources/${name}.asm)
  set(image ${CMAKE_BINARY_DIR}/resources/${name}.obj)
  add_custom_command(OUTPUT ${image}
    COMMAND $<TARGET_FILE:korvel_asm> ${source} ${image}
    DEPENDS korvel_asm ${source}
    COMMENT "Assembling ${name}.obj")
  set_property(GLOBAL APPEND PROPERTY KORVEL_ROM_IMAGES ${image})
endfunction()
