# Installation: the shared and static libraries, the public headers, pkg-config files and the
# CMake package. The tools install themselves (tools/CMakeLists.txt).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# How an installed package finds one external library a subsystem declared (LIBS): the CMake
# commands of the package configuration, and the pkg-config requirement or flags.
function(_tessivane_dependency lib cmake_out pc_requires_out pc_libs_out)
    set(cmake "")
    set(requires "")
    set(libs "")
    if(lib STREQUAL "Threads::Threads")
        set(cmake "find_dependency(Threads)")
        set(libs "-pthread")
    elseif(lib STREQUAL "EXPAT::EXPAT")
        set(cmake "find_dependency(EXPAT)")
        set(requires "expat")
    elseif(lib MATCHES "^PkgConfig::(.+)$")
        # pkg_check_modules(NAME ... name): the module is the prefix in lower case, unless the
        # folder recorded another name in TESSIVANE_PKG_MODULE_<prefix>.
        get_property(module GLOBAL PROPERTY TESSIVANE_PKG_MODULE_${CMAKE_MATCH_1})
        if(NOT module)
            string(TOLOWER ${CMAKE_MATCH_1} module)
        endif()
        set(cmake "find_dependency(PkgConfig)\npkg_check_modules(${CMAKE_MATCH_1} REQUIRED IMPORTED_TARGET ${module})")
        set(requires ${module})
    else()
        message(FATAL_ERROR "The installed package does not know how to find ${lib}: "
                            "add it to _tessivane_dependency in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()
    set(${cmake_out} "${cmake}" PARENT_SCOPE)
    set(${pc_requires_out} "${requires}" PARENT_SCOPE)
    set(${pc_libs_out} "${libs}" PARENT_SCOPE)
endfunction()

function(tessivane_install)
    get_property(external GLOBAL PROPERTY TESSIVANE_EXTERNAL_LIBS)
    list(REMOVE_DUPLICATES external)
    set(TESSIVANE_FIND_DEPENDENCIES "")
    set(TESSIVANE_PC_REQUIRES "")
    set(TESSIVANE_PC_LIBS "")
    foreach(lib ${external})
        _tessivane_dependency(${lib} cmake requires libs)
        string(APPEND TESSIVANE_FIND_DEPENDENCIES "${cmake}\n")
        if(requires)
            list(APPEND TESSIVANE_PC_REQUIRES ${requires})
        endif()
        if(libs)
            list(APPEND TESSIVANE_PC_LIBS ${libs})
        endif()
    endforeach()
    set(TESSIVANE_STATIC_DEPENDENCIES "${external}")
    list(JOIN TESSIVANE_PC_REQUIRES ", " TESSIVANE_PC_REQUIRES)
    list(JOIN TESSIVANE_PC_LIBS " " TESSIVANE_PC_LIBS)

    # A sanitized library needs the sanitizer runtime in every program that links it.
    get_directory_property(options DIRECTORY ${PROJECT_SOURCE_DIR} LINK_OPTIONS)
    set(TESSIVANE_LINK_OPTIONS "")
    foreach(option ${options})
        if(option MATCHES "^-fsanitize=")
            list(APPEND TESSIVANE_LINK_OPTIONS ${option})
        endif()
    endforeach()
    list(JOIN TESSIVANE_LINK_OPTIONS " " TESSIVANE_PC_LINK_OPTIONS)

    install(TARGETS tessivane LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES ${PROJECT_BINARY_DIR}/libtessivane.a DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tessivane
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

    set(generated ${PROJECT_BINARY_DIR}/package)
    # The pkg-config files find the prefix from their own place, so the tree can move.
    file(RELATIVE_PATH TESSIVANE_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
         ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" TESSIVANE_PC_PREFIX "${TESSIVANE_PC_PREFIX}")
    foreach(pc tessivane tessivane-static)
        configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${generated}/${pc}.pc @ONLY)
        install(FILES ${generated}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    endforeach()

    set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tessivane)
    set(INCLUDE_INSTALL_DIR ${CMAKE_INSTALL_INCLUDEDIR})
    set(LIB_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR})
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tessivaneConfig.cmake.in
        ${generated}/tessivaneConfig.cmake INSTALL_DESTINATION ${package_dir}
        PATH_VARS INCLUDE_INSTALL_DIR LIB_INSTALL_DIR)
    write_basic_package_version_file(${generated}/tessivaneConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${generated}/tessivaneConfig.cmake ${generated}/tessivaneConfigVersion.cmake
            DESTINATION ${package_dir})
endfunction()
