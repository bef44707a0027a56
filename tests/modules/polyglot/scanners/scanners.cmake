# Small scanners of each kind the bases drive, generated for the polyglot tests.
if(TARGET modules_polyglot_tests)
    foreach(kind cut tag trans morph)
        tessivane_scanner(modules_polyglot_tests ${CMAKE_CURRENT_LIST_DIR}/zz_${kind}.l zz_${kind}_yy)
    endforeach()
    target_include_directories(modules_polyglot_tests PRIVATE ${PROJECT_BINARY_DIR}/generated)
endif()
