# tandro_library(<folder> [EXCLUDE <subdir>...])
# Makes the static library tandro_<folder> from every .cpp below the folder (new files are picked up at the next
# build). Subfolders listed under EXCLUDE are separate targets with their own CMakeLists.txt.
function(tandro_library folder)
    cmake_parse_arguments(ARG "" "NAME" "EXCLUDE" ${ARGN})
    set(name tandro_${folder})
    if(ARG_NAME)
        set(name ${ARG_NAME})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(sub ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    endforeach()
    if(NOT sources)
        # A folder that has only headers so far still gives a library others can link.
        set(stub "${CMAKE_BINARY_DIR}/generated/stubs/${name}.cpp")
        if(NOT EXISTS "${stub}")
            file(WRITE "${stub}" "// no sources yet\n")
        endif()
        set(sources "${stub}")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
    set(TANDRO_LAST_LIBRARY ${name} PARENT_SCOPE)
endfunction()

# tandro_tests(<folder> LIBS <lib>... [LABELS <label>...] [TSAN <suite pattern>...] [LOCK <resource>] [WEB_ENGINE]
#              [JOURNEYS] [BOUND <seconds>])
# One GoogleTest executable per library: every .cpp in tests/<folder>/ (recursively), registered with CTest.
# The tests whose suites match a TSAN pattern (GoogleTest filter syntax, e.g. "WebSocket*") run real threads
# or the loopback servers, and get the label "tsan" for the ThreadSanitizer run (scripts/test --tsan). Tests
# that share a LOCK resource (such as the session's accessibility bus) run one at a time. WEB_ENGINE: the
# executable's tests can start the web engine (a web view, or the program, which shows one), and every one of
# them runs with the engine's sanitizer settings (tandro_web_engine_environment). Every test has a bound
# (tandro_test_bound): past it, it fails by name with the stack of its thread, and the run goes on. It is a
# unit test's (60 s) or BOUND; JOURNEYS: some of the tests start the program, and each one that does
# (tandro::test::startsTheProgram, tests/support/bound/test_bound.hpp) has a journey's bound from its start.
function(tandro_tests folder)
    cmake_parse_arguments(ARG "WEB_ENGINE;JOURNEYS" "NAME;LOCK;BOUND" "LIBS;EXCLUDE;LABELS;TSAN" ${ARGN})
    set(name tests_${folder})
    if(ARG_NAME)
        set(name ${ARG_NAME})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(sub ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources} "${CMAKE_SOURCE_DIR}/tests/support/bound/test_bound.cpp")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE TANDRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               TANDRO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # What every test of the executable has: its bound, its lock and its environment.
    if(NOT ARG_BOUND)
        set(ARG_BOUND 60)
    endif()
    set(journeys "")
    if(ARG_JOURNEYS)
        set(journeys JOURNEYS)
    endif()
    tandro_test_bounds(environment timeout ${ARG_BOUND} ${journeys})
    if(ARG_WEB_ENGINE)
        tandro_web_engine_environment(engine)
        list(APPEND environment ${engine})
    endif()
    # The environment is set once the tests are found: a value of several entries given to the discovery
    # comes out as several arguments, the later ones taken for properties of their own.
    list(JOIN environment ";" joined)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${file}"
         "foreach(found ${name}_threaded_tests ${name}_other_tests)\n"
         "    if(\${found})\n"
         "        set_tests_properties(\${\${found}} PROPERTIES ENVIRONMENT_MODIFICATION \"${joined}\")\n"
         "    endif()\n"
         "endforeach()\n")
    set(common TIMEOUT ${timeout})
    if(ARG_LOCK)
        list(APPEND common RESOURCE_LOCK ${ARG_LOCK})
    endif()
    set(props PROPERTIES ${common})
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    if(NOT ARG_TSAN)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_other_tests
                             ${props})
    else()
        list(TRANSFORM ARG_TSAN APPEND ".*" REGEX "^[^.]*$")
        list(JOIN ARG_TSAN ":" threaded)
        set(labels tsan ${ARG_LABELS})
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${threaded}"
                             TEST_LIST ${name}_threaded_tests PROPERTIES LABELS "${labels}" ${common})
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${threaded}"
                             TEST_LIST ${name}_other_tests ${props})
    endif()
    # After the discovery's own files, which make the tests.
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# tandro_test_bound(<variable> <seconds>)
# The bound of a test that takes <seconds> at most on a loaded machine, in this build: the sanitizers slow
# everything they watch.
function(tandro_test_bound variable seconds)
    if(TANDRO_TSAN)
        math(EXPR seconds "${seconds} * 4")
    elseif(TANDRO_SANITIZE)
        math(EXPR seconds "${seconds} * 3")
    endif()
    set(${variable} ${seconds} PARENT_SCOPE)
endfunction()

# tandro_test_bounds(<environment variable> <timeout variable> <seconds> [JOURNEYS])
# The environment (ENVIRONMENT_MODIFICATION entries) that bounds a test to <seconds> (tandro_test_bound), and
# with JOURNEYS, from the moment it starts the program, to a journey's 480 s: a journey starts the program on
# a desktop and walks it as a person does, for minutes. The timeout is ctest's own, past the longest of them.
function(tandro_test_bounds variable timeout_variable seconds)
    cmake_parse_arguments(ARG "JOURNEYS" "" "" ${ARGN})
    tandro_test_bound(bound ${seconds})
    set(environment "TANDRO_TEST_BOUND=set:${bound}")
    if(ARG_JOURNEYS)
        tandro_test_bound(journey 480)
        list(APPEND environment "TANDRO_TEST_JOURNEY_BOUND=set:${journey}")
        if(journey GREATER bound)
            set(bound ${journey})
        endif()
    endif()
    math(EXPR timeout "${bound} + 30")
    set(${variable} "${environment}" PARENT_SCOPE)
    set(${timeout_variable} ${timeout} PARENT_SCOPE)
endfunction()

# tandro_long_tests(<seconds> <test>...)
# The tests named (of an executable of this folder's tandro_tests) take longer than their kind's bound: they get
# a bound of <seconds> instead (tandro_test_bound), given as its own variable so that their environment stays.
function(tandro_long_tests seconds)
    tandro_test_bound(bound ${seconds})
    math(EXPR timeout "${bound} + 30")
    set(file "${CMAKE_CURRENT_BINARY_DIR}/long_tests_${seconds}.cmake")
    file(WRITE "${file}" "set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT \"TANDRO_TEST_OWN_BOUND=${bound}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# tandro_lazy_library(<target> <define> <name> <pkg-config prefix>)
# For a library the target opens itself on first use (platform/lazy/lazy_library.hpp) instead of linking it:
# the headers and flags pkg-config found under <prefix>, and <define> the soname of lib<name> among its
# libraries (such as "libebook-1.2.so.21"). The Debian package that ships the library is added to the global
# property TANDRO_LAZY_PACKAGES, for the package's dependencies: the loader's list of needed libraries does not
# name it, so dpkg-shlibdeps cannot see it.
function(tandro_lazy_library target define name prefix)
    target_include_directories(${target} SYSTEM PRIVATE ${${prefix}_INCLUDE_DIRS})
    target_compile_options(${target} PRIVATE ${${prefix}_CFLAGS_OTHER})
    foreach(path ${${prefix}_LINK_LIBRARIES})
        get_filename_component(file "${path}" NAME)
        if(file MATCHES "^lib${name}\\.so")
            execute_process(COMMAND objdump -p "${path}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
            if(NOT failed AND dump MATCHES "SONAME +([^ \n]+)")
                target_compile_definitions(${target} PRIVATE ${define}="${CMAKE_MATCH_1}")
                tandro_library_package("${path}")
                return()
            endif()
        endif()
    endforeach()
    message(FATAL_ERROR "no soname found for lib${name} in ${${prefix}_LINK_LIBRARIES}")
endfunction()

# The Debian package that owns the shared library at <path> (through its symbolic links), added to the global
# property TANDRO_LAZY_PACKAGES; nothing where dpkg does not know the file.
function(tandro_library_package path)
    find_program(TANDRO_DPKG_QUERY dpkg-query)
    if(NOT TANDRO_DPKG_QUERY)
        return()
    endif()
    get_filename_component(file "${path}" REALPATH)
    # With a merged /usr a library is listed under one of its two names.
    string(REGEX REPLACE "^/usr/" "/" other "${file}")
    if(other STREQUAL file)
        set(other "/usr${file}")
    endif()
    foreach(candidate "${file}" "${other}")
        execute_process(COMMAND "${TANDRO_DPKG_QUERY}" -S "${candidate}" OUTPUT_VARIABLE owner
                        RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed AND owner MATCHES "^([a-z0-9][a-z0-9.+-]*)[:,]")
            set_property(GLOBAL APPEND PROPERTY TANDRO_LAZY_PACKAGES "${CMAKE_MATCH_1}")
            return()
        endif()
    endforeach()
endfunction()

# tandro_web_engine_environment(<variable> [PROGRAM])
# The changes to the environment (ENVIRONMENT_MODIFICATION entries) of a test that can start the web engine, in
# the sanitizer builds (nothing elsewhere).
# AddressSanitizer: Chromium inside libQt6WebEngineCore frees some of its own objects as another type of a
# different size when a page goes (in ~WebContentsAdapter): that check is off. With PROGRAM, for a test whose
# program (the whole program) shows a web page and is checked for a clean end: at its exit the program also
# holds allocations of the system libraries it opened (the web engine's, libcurl's LDAP and SASL) that
# LeakSanitizer cannot name a library for, so its leak check is off too.
# ThreadSanitizer: the engine starts threads of its own (Chromium's thread pool, made inside
# libQt6WebEngineCore) that it leaves running, unjoined, as the application ends; they are not ours to join,
# so its "thread leak" of a thread made there is suppressed, and every other report still counts. The run's
# own suppressions (scripts/tsan.supp) come first in the file, which replaces theirs; the run's other options
# stay.
function(tandro_web_engine_environment variable)
    cmake_parse_arguments(ARG "PROGRAM" "" "" ${ARGN})
    set(${variable} "" PARENT_SCOPE)
    if(TANDRO_TSAN)
        set(run "${CMAKE_SOURCE_DIR}/scripts/tsan.supp")
        set(file "${CMAKE_BINARY_DIR}/web_engine_tsan.supp")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${run}")
        file(READ "${run}" suppressions)
        string(APPEND suppressions "# The web engine's own threads, left running as it ends (cmake/TandroTargets.cmake).\n"
                                   "thread:libQt6WebEngineCore.so\n")
        file(CONFIGURE OUTPUT "${file}" CONTENT "${suppressions}" @ONLY)
        set(${variable} "TSAN_OPTIONS=string_append::suppressions=${file}" PARENT_SCOPE)
        return()
    endif()
    if(NOT TANDRO_SANITIZE)
        return()
    endif()
    set(options new_delete_type_mismatch=0)
    if(ARG_PROGRAM)
        string(APPEND options ":detect_leaks=0")
    endif()
    set(${variable} "ASAN_OPTIONS=set:${options}" PARENT_SCOPE)
endfunction()

# tandro_web_engine_program_tests(<test>...)
# The tests named (of an executable registered WEB_ENGINE) run the program with a web page and check its exit:
# they take tandro_web_engine_environment's PROGRAM settings.
function(tandro_web_engine_program_tests)
    tandro_web_engine_environment(environment PROGRAM)
    if(NOT environment)
        return()
    endif()
    # The property is set whole: the bounds of a test that starts the program, with the engine's settings.
    tandro_test_bounds(bounds timeout 60 JOURNEYS)
    list(PREPEND environment ${bounds})
    list(JOIN environment ";" joined)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/web_engine_program_tests.cmake")
    file(WRITE "${file}" "set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT_MODIFICATION \"${joined}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
