# Helpers shared by every subsystem folder.

set(TESSIVANE_WARNINGS -Wall -Wextra)

# Sees to it that a source includes only the folders of its own target and of the targets it
# declares (directly or through them): each target compiles against a directory of symbolic links
# to exactly those folders, so an upward or undeclared include fails to build.
function(_tessivane_include_view target folders)
    set(view ${PROJECT_BINARY_DIR}/include-view/${target})
    file(REMOVE_RECURSE ${view})
    list(SORT folders COMPARE STRING)
    set(linked "")
    foreach(folder ${folders})
        set(covered FALSE)
        foreach(parent ${linked})
            string(FIND "${folder}/" "${parent}/" at)
            if(at EQUAL 0)
                set(covered TRUE)
            endif()
        endforeach()
        if(covered)
            continue()
        endif()
        get_filename_component(parent_dir ${view}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent_dir})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
        list(APPEND linked ${folder})
    endforeach()
    target_include_directories(${target} PRIVATE ${view})
endfunction()

# The standard headers that most library sources reach (through kernel/items/items.h and the
# module interface), precompiled once a library (TESSIVANE_PCH) by clang, which builds the
# sanitizer trees: they were over half of a library source's compile time there. gcc reads the
# whole precompiled header (45 MB) for each source: at -O3 that saved less than it cost. C
# sources, the scanners of the fuzz build (compiled at -O0, see tessivane_scanner_options) and
# ssdrc.cpp (floating-point options of its own) go without them. Every library compiles with the
# same options, so one header, precompiled by an object library of one empty source with those
# options, serves them all (each library compiled its own: 3.4 CPU-s apiece under ASan).
function(_tessivane_library_pch target)
    if(NOT TESSIVANE_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()
    if(NOT TARGET tessivane_library_pch)
        add_library(tessivane_library_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
        target_compile_options(tessivane_library_pch PRIVATE ${TESSIVANE_WARNINGS})
        set_target_properties(tessivane_library_pch PROPERTIES CXX_VISIBILITY_PRESET hidden
                              C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        target_precompile_headers(tessivane_library_pch PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:<algorithm$<ANGLE-R>;<cstddef$<ANGLE-R>;<cstdint$<ANGLE-R>>"
            "$<$<COMPILE_LANGUAGE:CXX>:<cstring$<ANGLE-R>;<memory$<ANGLE-R>;<new$<ANGLE-R>>"
            "$<$<COMPILE_LANGUAGE:CXX>:<string$<ANGLE-R>;<vector$<ANGLE-R>>")
    endif()
    target_precompile_headers(${target} REUSE_FROM tessivane_library_pch)
endfunction()

# The test programs' precompiled header, made once by a program of one empty source compiled as
# they are (options, definitions, GoogleTest's own flags) and used by each; each program compiled
# its own (6 CPU-s apiece by clang under ASan, 10 CPU-s by gcc). A program given options or
# definitions of its own must not use it (clang refuses a header precompiled with other macros).
function(_tessivane_test_pch target)
    if(NOT TARGET tessivane_test_pch)
        add_executable(tessivane_test_pch EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
        _tessivane_test_options(tessivane_test_pch)
        target_link_libraries(tessivane_test_pch PRIVATE GTest::gtest GTest::gmock
                              GTest::gtest_main)
        target_precompile_headers(tessivane_test_pch PRIVATE <gtest/gtest.h> <cstdint> <cstring>
                                  <memory> <string> <vector>)
    endif()
    target_precompile_headers(${target} REUSE_FROM tessivane_test_pch)
endfunction()

# The compile options and definitions of a test program.
function(_tessivane_test_options name)
    # The test sources of an optimised tree at -O1: the time of its slow cases is spent in the
    # libraries, and at -O3 a test source took a third longer to compile.
    target_compile_options(${name} PRIVATE ${TESSIVANE_WARNINGS}
                           $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE TESSIVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                               TESSIVANE_BUILD_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# Generated sources (tables, scanners) compile apart from a target's batches: their names are
# the generators' own, not kept distinct from the target's.
function(_tessivane_unity_generated_apart target)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        get_source_file_property(generated ${source} GENERATED)
        string(FIND "${source}" "${PROJECT_BINARY_DIR}/" in_build)
        if(generated OR in_build EQUAL 0)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# tessivane_unity_batches(<target> [APART sources...]): the target compiles its sources
# TESSIVANE_UNITY_BATCH at a time as one unit (each apart when 0). The headers a batch shares are
# read, and their inline functions compiled, once per batch instead of once per source. APART
# names sources (relative to the calling folder or absolute) that compile alone, as their names
# clash with another source's.
function(tessivane_unity_batches target)
    cmake_parse_arguments(ARG "" "" "APART" ${ARGN})
    if(NOT TESSIVANE_UNITY_BATCH GREATER 0)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${TESSIVANE_UNITY_BATCH})
    # gcc takes a batch's sources for headers, where a named type holding a member of an
    # anonymous namespace's type would be a fault; in a source of its own it is not.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    if(ARG_APART)
        set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    # Once the folder has added its generated sources too.
    cmake_language(EVAL CODE
                   "cmake_language(DEFER CALL _tessivane_unity_generated_apart ${target})")
endfunction()

# tessivane_subsystem(<name> [SOURCES ...] [DEPENDS targets ...] [LIBS external ...])
# Declares the static library tessivane_<name> from the listed sources, or from every .cpp of the
# calling folder (not of its subfolders, which are subsystems of their own) when none are listed,
# and registers it for libtessivane. DEPENDS names the subsystems it builds on; their headers are
# the only ones it may include. LIBS names the external libraries its own code calls, as imported
# targets that the folder finds itself: find_package (global, see CMakeLists.txt) or
# pkg_check_modules(... IMPORTED_TARGET GLOBAL ...); libtessivane.so and the installed package
# carry them (cmake/TessivaneInstall.cmake). TEST makes a library of the tests, left out of
# libtessivane.
function(tessivane_subsystem name)
    cmake_parse_arguments(ARG "TEST" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    endif()
    set(target tessivane_${name})
    add_library(${target} STATIC ${ARG_SOURCES})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(folders ${folder})
    foreach(dep ${ARG_DEPENDS})
        get_target_property(dep_folders ${dep} TESSIVANE_FOLDERS)
        list(APPEND folders ${dep_folders})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set_target_properties(${target} PROPERTIES TESSIVANE_FOLDERS "${folders}")
    _tessivane_include_view(${target} "${folders}")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include
                               ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(${target} PRIVATE ${TESSIVANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
    # Only what include/tessivane/ marks with TESSIVANE_API leaves the shared library.
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                          C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    _tessivane_library_pch(${target})
    tessivane_unity_batches(${target})
    if(NOT ARG_TEST)
        set_property(GLOBAL APPEND PROPERTY TESSIVANE_SUBSYSTEMS ${target})
        set_property(GLOBAL APPEND PROPERTY TESSIVANE_EXTERNAL_LIBS ${ARG_LIBS})
    endif()
endfunction()

# tessivane_module(<kind> <create function> <target>): a module kind built into the library. The
# create function, in namespace tessivane, has the signature
#   ProcessingModule* f(const Reporter* owner);
# and the engine's registry table lists it (engine/module_kinds.txt holds every kind).
function(tessivane_module kind function target)
    set_property(GLOBAL APPEND PROPERTY TESSIVANE_MODULES "${kind}=${function}")
    set_property(GLOBAL APPEND PROPERTY TESSIVANE_MODULE_TARGETS ${target})
endfunction()

# tessivane_scanner(<target> <rules.l> <name>): generates a reentrant scanner into the build tree
# and adds it to the target. The generated source is compiled without our warning flags.
function(tessivane_scanner target rules name)
    find_package(FLEX REQUIRED)
    set(out ${PROJECT_BINARY_DIR}/generated/${name}.cpp)
    set(hdr ${PROJECT_BINARY_DIR}/generated/${name}.h)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated)
    flex_target(${name} ${rules} ${out} DEFINES_FILE ${hdr}
                COMPILE_FLAGS "--reentrant --prefix=${name}_")
    target_sources(${target} PRIVATE ${FLEX_${name}_OUTPUTS})
    tessivane_scanner_options(${out})
endfunction()

# tessivane_scanner_options(<source>): compile options of a generated scanner source. It is
# compiled without our warning flags and, in the fuzz build, without optimisation: clang with the
# sanitizers and coverage spends a quarter of an hour optimising the largest rule tables, which
# replaying seeds does not need. Under the sanitizers it leaves out the undefined-behaviour
# checks on pointers (bounds, alignment, null, pointer overflow), which the address sanitizer's
# own checks of every access cover: over the scanner's table look-ups they made clang take five
# times as long (the Portuguese morphology, 62 s in place of 12 s); the arithmetic checks stay.
# An optimised build compiles the morphology scanners at -O1: their thousands of rule actions,
# each one call and a REJECT, made -O3 take 42 s over the Portuguese one (12 s at -O1) for 1.4 %
# fewer instructions a scanned word.
function(tessivane_scanner_options source)
    set(options -Wno-unused-function -Wno-sign-compare -Wno-unused-parameter
                -Wno-misleading-indentation)
    set(skip_pch OFF)
    if(source MATCHES "_lex_morph\\.cpp$" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
        list(APPEND options -O1)
        set(skip_pch ON)
    endif()
    if(TESSIVANE_FUZZ)
        # Another optimisation level than its library's precompiled headers.
        list(APPEND options -O0)
        set(skip_pch ON)
    endif()
    if(TESSIVANE_SANITIZE OR TESSIVANE_FUZZ)
        list(APPEND options -fno-sanitize=bounds,alignment,null,pointer-overflow)
    endif()
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}"
                                SKIP_PRECOMPILE_HEADERS ${skip_pch})
endfunction()

# tessivane_compiled_data(<target> <kind> <source> <output> [ON_DEMAND] [<option>...]): compiles
# a text source of a kind of tessivane-lexc (docs/lexicon-files.md) into <output> at build time,
# passing the options after the output; the custom target <target> builds it with the default
# target, or, ON_DEMAND, only for what depends on it (data that only slow tests read, so that a
# tree that does not run them never compiles it).
function(tessivane_compiled_data target kind source output)
    set(options ${ARGN})
    set(all ALL)
    if(options)
        list(GET options 0 first)
        if(first STREQUAL "ON_DEMAND")
            list(REMOVE_AT options 0)
            set(all "")
        endif()
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND tessivane-lexc ${kind} ${source} ${output} ${options}
        DEPENDS tessivane-lexc ${source}
        COMMENT "Compiling ${kind} source ${source}")
    add_custom_target(${target} ${all} DEPENDS ${output})
endfunction()

# Builds libtessivane.a (all subsystem archives merged) and libtessivane.so from the subsystems
# declared so far. Linking inside the tree goes through the INTERFACE target tessivane::all; the
# declared dependencies order the archives on the link line.
function(tessivane_link_library)
    get_property(subsystems GLOBAL PROPERTY TESSIVANE_SUBSYSTEMS)
    add_library(tessivane_all INTERFACE)
    target_link_libraries(tessivane_all INTERFACE ${subsystems})
    add_library(tessivane::all ALIAS tessivane_all)

    set(mri ${PROJECT_BINARY_DIR}/libtessivane.mri)
    set(script "CREATE ${PROJECT_BINARY_DIR}/libtessivane.a\n")
    foreach(lib ${subsystems})
        string(APPEND script "ADDLIB $<TARGET_FILE:${lib}>\n")
    endforeach()
    string(APPEND script "SAVE\nEND\n")
    file(GENERATE OUTPUT ${mri} CONTENT "${script}")
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/libtessivane.a
        COMMAND ${CMAKE_COMMAND} -E rm -f ${PROJECT_BINARY_DIR}/libtessivane.a
        COMMAND ${CMAKE_AR} -M < ${mri}
        DEPENDS ${subsystems} ${mri}
        COMMENT "Merging subsystem archives into libtessivane.a")
    add_custom_target(tessivane_static ALL DEPENDS ${PROJECT_BINARY_DIR}/libtessivane.a)

    # The shared library is the merged archive, whole.
    add_library(tessivane SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    add_dependencies(tessivane tessivane_static)
    get_property(external GLOBAL PROPERTY TESSIVANE_EXTERNAL_LIBS)
    list(REMOVE_DUPLICATES external)
    target_link_libraries(tessivane PRIVATE
        -Wl,--whole-archive ${PROJECT_BINARY_DIR}/libtessivane.a -Wl,--no-whole-archive
        ${external})
    set_target_properties(tessivane PROPERTIES CXX_VISIBILITY_PRESET hidden
                          VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(tessivane PRIVATE
                        -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/libtessivane.map)
    set_property(TARGET tessivane APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/libtessivane.map)
    set_property(TARGET tessivane APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/libtessivane.a)
    target_include_directories(tessivane PUBLIC ${PROJECT_SOURCE_DIR}/include)
    set_target_properties(tessivane PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 8)
endfunction()

# _tessivane_sources_defining(<out> <filter> <source>...): the sources that define a case the
# GoogleTest filter ("Suite.*:Other.Case") names, by their TEST, TEST_F or TEST_P line.
function(_tessivane_sources_defining out filter)
    string(REPLACE ":" ";" patterns "${filter}")
    set(found "")
    foreach(source ${ARGN})
        file(READ ${source} text)
        foreach(pattern ${patterns})
            string(REGEX REPLACE "^([A-Za-z0-9_]+)\\.([A-Za-z0-9_*]+)$" "\\1;\\2" parts "${pattern}")
            list(LENGTH parts count)
            if(NOT count EQUAL 2)
                message(FATAL_ERROR "${source}: cannot read the case filter '${pattern}'")
            endif()
            list(GET parts 0 suite)
            list(GET parts 1 case)
            if(case STREQUAL "*")
                set(case "[A-Za-z0-9_]+")
            endif()
            if(text MATCHES "TEST(_F|_P)?\\([ \n]*${suite},[ \n]*${case}[ \n]*\\)")
                list(APPEND found ${source})
                break()
            endif()
        endforeach()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# _tessivane_test_groups(<program> <filter>): the program's cases that the GoogleTest filter
# selects, as CTest tests of up to 12 cases of one suite each ("Suite", or "Suite#2" when a suite
# takes several), found after each link (cmake/TessivaneTestGroups.cmake). The variable
# <program>_unit lists their names for the labels file.
function(_tessivane_test_groups name filter)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups)
    add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS ${base}.cmake
        COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D "FILTER=${filter}"
                -D GROUP_SIZE=12 -D OUTPUT=${base}.cmake -D TEST_LIST=${name}_unit
                -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=1500
                -P ${PROJECT_SOURCE_DIR}/cmake/TessivaneTestGroups.cmake
        VERBATIM)
    file(WRITE ${base}_include.cmake
         "if(EXISTS [==[${base}.cmake]==])\n"
         "  include([==[${base}.cmake]==])\n"
         "else()\n"
         "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# tessivane_test_suite(<name> <folder> [SLOW filter] [THREADS filter] [LINK targets...]
#                      [EXCLUDE sources...] [APART sources...]): one
# GoogleTest program per test folder. It links the library of the folder it tests
# (tests/kernel/core -> tessivane_kernel_core, tests/modules/fr -> tessivane_fr, tests/engine ->
# tessivane_engine, tests/engine/markup -> tessivane_markup) with the libraries that one declares,
# and the LINK targets; never the whole library, so a change relinks only the programs it reaches.
# EXCLUDE names the folder's sources left out of this tree; the others compile in batches
# (tessivane_unity_batches), but for APART, the sources whose names clash with another's.
# SLOW and THREADS are GoogleTest filters ("Suite.*:Other.Case") of the cases labelled slow (voice
# builds and whole corpora: run once, in the Release tree) and threads (threads or state shared by
# engines: the ThreadSanitizer stage); a case matching both is slow. Every case also carries the
# program's name as a label (scripts/test.sh --quick); programs with slow or threads cases are
# dependencies of the slow_tests or threads_tests target (tests/CMakeLists.txt).
function(tessivane_test_suite name folder)
    cmake_parse_arguments(ARG "" "SLOW;THREADS" "LINK;EXCLUDE;APART" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    foreach(left_out ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${folder}/${left_out})
    endforeach()
    # A tree that runs only the slow or only the threads cases builds its program from the
    # sources that define them; the other cases are another tree's.
    if(TESSIVANE_TEST_CASES STREQUAL "slow")
        if(NOT ARG_SLOW)
            return()
        endif()
        _tessivane_sources_defining(sources "${ARG_SLOW}" ${sources})
        set(ARG_THREADS "")
    elseif(TESSIVANE_TEST_CASES STREQUAL "threads")
        if(NOT ARG_THREADS)
            return()
        endif()
        _tessivane_sources_defining(sources "${ARG_THREADS}" ${sources})
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    _tessivane_test_options(${name})
    set(apart "")
    foreach(source ${ARG_APART})
        list(APPEND apart ${folder}/${source})
    endforeach()
    tessivane_unity_batches(${name} APART ${apart})
    file(RELATIVE_PATH tested ${PROJECT_SOURCE_DIR}/tests ${folder})
    string(REGEX REPLACE "^(modules|engine)/" "" library ${tested})
    string(REPLACE "/" "_" library tessivane_${library})
    if(NOT TARGET ${library})
        set(library "")
    endif()
    target_link_libraries(${name} PRIVATE ${library} ${ARG_LINK} GTest::gtest GTest::gmock
                          GTest::gtest_main)
    # GoogleTest's headers are most of a test source's compile time: compiled once for all.
    if(TESSIVANE_PCH)
        _tessivane_test_pch(${name})
    endif()

    # One discovery per label set; the labels are set after discovery by an include file, as
    # the discovery cannot pass a list of labels.
    set(unit_filter "")
    if(ARG_SLOW AND NOT TESSIVANE_TEST_CASES STREQUAL "threads")
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_SLOW}"
                             TEST_LIST ${name}_slow PROPERTIES TIMEOUT 1800)
        set_property(GLOBAL APPEND PROPERTY TESSIVANE_SLOW_TESTS ${name})
    endif()
    if(ARG_SLOW)
        set(unit_filter "${ARG_SLOW}")
    endif()
    if(ARG_THREADS)
        set(threads_filter "${ARG_THREADS}")
        if(ARG_SLOW)
            string(APPEND threads_filter "-${ARG_SLOW}")
        endif()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${threads_filter}"
                             TEST_LIST ${name}_threads PROPERTIES TIMEOUT 300)
        string(JOIN ":" unit_filter ${unit_filter} ${ARG_THREADS})
        set_property(GLOBAL APPEND PROPERTY TESSIVANE_THREADS_TESTS ${name})
    endif()
    if(unit_filter)
        set(unit_filter "-${unit_filter}")
    endif()
    if(TESSIVANE_TEST_CASES STREQUAL "all")
        _tessivane_test_groups(${name} "${unit_filter}")
    endif()
    set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels} "")
    foreach(set unit slow threads)
        set(label "${name}")
        if(NOT set STREQUAL "unit")
            set(label "${name};${set}")
        endif()
        file(APPEND ${labels} "if(${name}_${set})\n"
             "  set_tests_properties(\${${name}_${set}} PROPERTIES LABELS \"${label}\")\nendif()\n")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/TessivaneInstall.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TessivaneLanguage.cmake)
