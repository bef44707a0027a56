# Helpers shared by every subsystem folder.

set(TESSIVANE_WARNINGS -Wall -Wextra)

# tessivane_subsystem(<name> [SOURCES ...] [DEPENDS ...])
# Declares the static library tessivane_<name> from the listed sources, or from every .cpp
# below the calling folder when none are listed, and registers it for libtessivane.
function(tessivane_subsystem name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    endif()
    set(target tessivane_${name})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}
                               ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(${target} PRIVATE ${TESSIVANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY TESSIVANE_SUBSYSTEMS ${target})
endfunction()

# tessivane_scanner(<target> <rules.l> <name>): generates a reentrant scanner into the build tree
# and adds it to the target. The generated source is compiled without our warning flags.
function(tessivane_scanner target rules name)
    set(out ${PROJECT_BINARY_DIR}/generated/${name}.cpp)
    set(hdr ${PROJECT_BINARY_DIR}/generated/${name}.h)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated)
    flex_target(${name} ${rules} ${out} DEFINES_FILE ${hdr}
                COMPILE_FLAGS "--reentrant --prefix=${name}_")
    target_sources(${target} PRIVATE ${FLEX_${name}_OUTPUTS})
    set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-unused-parameter")
endfunction()

# Builds libtessivane.a (all subsystem archives merged) and libtessivane.so from the subsystems
# declared so far. Linking inside the tree goes through the INTERFACE target tessivane::all.
function(tessivane_link_library)
    get_property(subsystems GLOBAL PROPERTY TESSIVANE_SUBSYSTEMS)
    add_library(tessivane_all INTERFACE)
    # The subsystems reference each other (the registry names every module), so the group is
    # linked as one unit.
    target_link_libraries(tessivane_all INTERFACE
        "$<LINK_GROUP:RESCAN,${subsystems}>"
        EXPAT::EXPAT PkgConfig::OPUS Threads::Threads)
    add_library(tessivane::all ALIAS tessivane_all)

    add_library(tessivane SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(tessivane PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${subsystems}>"
        EXPAT::EXPAT PkgConfig::OPUS Threads::Threads)
    target_include_directories(tessivane PUBLIC ${PROJECT_SOURCE_DIR}/include)
    set_target_properties(tessivane PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 8)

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
endfunction()

# tessivane_test_suite(<name> <folder>): one GoogleTest program per test folder.
function(tessivane_test_suite name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${TESSIVANE_WARNINGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE tessivane::all GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE TESSIVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                               TESSIVANE_BUILD_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
