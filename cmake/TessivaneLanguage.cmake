# tessivane_language(<lang> CODE <n> ENCODING <charset> [RECORD <name>] [SCANNERS <kind>...]
#                    [MODULES <name>...] [DEPENDS <subsystem>...] [TEST])
# Declares a language: the static library tessivane_<lang> from the .cpp files of the calling
# folder (modules/<lang>/), built on the polyglot bases; one scanner per kind named, each made
# from the language's rule sources by the generic generator of its kind in tools/gen/ and flex:
#   cut       <lang>_cutter.l                                  -> <lang>_cut_yy
#   translit  <lang>_transliteration.l (flex, by hand)         -> <lang>_transliteration
#   morph     <lang>_lexique_morphrules.tsv (morph_rules.py)   -> <lang>_lex_morph
#   tag       <lang>_lexique_tagrules.tsv (tag_rules.py)       -> <lang>_lex_tag
#   trans     <lang>_lexique_transrules.tsv (trans_rules.py)   -> <lang>_lex_trans
#   question  <lang>_disambig_questions.tsv and <lang>_disambig_rules.tsv (question_rules.py)
#                                                              -> <lang>_dam_yy
# and one module kind per name, <lang>_<name> made by create<Lang><Name>Module (fr and cutter:
# fr_cutter, createFrCutterModule). The generated sources live in generated/<lang>/ of the build
# tree, which only the language's own library compiles, so no other target waits for them or
# can include them. CODE and ENCODING are checked against the rule sources' headers. The test
# <lang>.test_list checks the language's test list (docs/languages.md). TEST declares a test
# language (tests/support/zz), whose library stays out of libtessivane. RECORD names the
# language's LanguageRecord (in namespace tessivane), which joins the table of records that
# tessivane_language_records() makes, so that a module finds it by its language code.
function(tessivane_language lang)
    cmake_parse_arguments(ARG "TEST" "CODE;ENCODING;RECORD" "SCANNERS;MODULES;DEPENDS" ${ARGN})
    if(NOT ARG_CODE OR NOT ARG_ENCODING)
        message(FATAL_ERROR "tessivane_language(${lang}): CODE and ENCODING are required")
    endif()
    set(test "")
    if(ARG_TEST)
        set(test TEST)
    endif()
    tessivane_subsystem(${lang} DEPENDS tessivane_polyglot ${ARG_DEPENDS} ${test})
    set(target tessivane_${lang})
    set(src ${CMAKE_CURRENT_SOURCE_DIR})
    set(out ${PROJECT_BINARY_DIR}/generated/${lang})
    set(gen ${PROJECT_SOURCE_DIR}/tools/gen)
    file(MAKE_DIRECTORY ${out})
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    find_package(FLEX REQUIRED)
    set_target_properties(${target} PROPERTIES TESSIVANE_LANGUAGE_CODE ${ARG_CODE}
                          TESSIVANE_LANGUAGE_ENCODING ${ARG_ENCODING})
    if(ARG_RECORD)
        set(records TESSIVANE_LANGUAGE_RECORDS)
        if(ARG_TEST)
            set(records TESSIVANE_TEST_LANGUAGE_RECORDS)
        endif()
        get_property(declared GLOBAL PROPERTY TESSIVANE_LANGUAGE_RECORDS)
        get_property(declared_tests GLOBAL PROPERTY TESSIVANE_TEST_LANGUAGE_RECORDS)
        foreach(entry ${declared} ${declared_tests})
            string(REPLACE "=" ";" fields ${entry})
            list(GET fields 0 code)
            if(code EQUAL ARG_CODE)
                message(FATAL_ERROR "tessivane_language(${lang}): language code ${ARG_CODE} "
                                    "already has a record")
            endif()
        endforeach()
        set_property(GLOBAL APPEND PROPERTY ${records} "${ARG_CODE}=${ARG_RECORD}=${target}")
    endif()
    foreach(kind ${ARG_SCANNERS})
        if(kind STREQUAL "cut")
            _tessivane_language_flex(${target} ${src}/${lang}_cutter.l ${out} ${lang}_cut_yy)
            continue()
        elseif(kind STREQUAL "translit")
            _tessivane_language_flex(${target} ${src}/${lang}_transliteration.l ${out}
                                     ${lang}_transliteration)
            continue()
        elseif(kind STREQUAL "morph")
            set(generator morph_rules.py)
            set(sources ${src}/${lang}_lexique_morphrules.tsv)
            set(name ${lang}_lex_morph)
            set(tables ${out}/${lang}_morph_tables.cpp)
        elseif(kind STREQUAL "tag")
            set(generator tag_rules.py)
            set(sources ${src}/${lang}_lexique_tagrules.tsv)
            set(name ${lang}_lex_tag)
            set(tables ${out}/${lang}_tag_exclusions.cpp)
        elseif(kind STREQUAL "trans")
            set(generator trans_rules.py)
            set(sources ${src}/${lang}_lexique_transrules.tsv)
            set(name ${lang}_lex_trans)
            set(tables ${out}/${lang}_trans_tables.cpp)
        elseif(kind STREQUAL "question")
            set(generator question_rules.py)
            set(sources ${src}/${lang}_disambig_questions.tsv ${src}/${lang}_disambig_rules.tsv)
            set(name ${lang}_dam_yy)
            set(tables ${out}/${lang}_disambig_tables.cpp)
        else()
            message(FATAL_ERROR "tessivane_language(${lang}): no scanner kind '${kind}'")
        endif()
        foreach(source ${sources})
            _tessivane_language_check_header(${lang} ${source} ${ARG_ENCODING})
        endforeach()
        # A tag source names the committed result table beside it, which the generator reads.
        file(GLOB extra ${src}/${lang}_tag_tables.cpp)
        add_custom_command(OUTPUT ${out}/${name}.l ${tables}
            COMMAND Python3::Interpreter ${gen}/${generator} ${sources}
                    --flex ${out}/${name}.l --tables ${tables}
            DEPENDS ${gen}/${generator} ${gen}/genlib.py ${sources} ${extra}
            COMMENT "Generating the ${lang} ${kind} scanner")
        target_sources(${target} PRIVATE ${tables})
        _tessivane_language_flex(${target} ${out}/${name}.l ${out} ${name})
    endforeach()
    foreach(module ${ARG_MODULES})
        string(SUBSTRING ${lang} 0 1 first)
        string(TOUPPER ${first} first)
        string(SUBSTRING ${lang} 1 -1 rest)
        string(SUBSTRING ${module} 0 1 mfirst)
        string(TOUPPER ${mfirst} mfirst)
        string(SUBSTRING ${module} 1 -1 mrest)
        tessivane_module(${lang}_${module} create${first}${rest}${mfirst}${mrest}Module ${target})
    endforeach()
    # The test list's check joins the tests once the top folder has enabled them.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                   CALL _tessivane_language_test_list [[${lang}]] [[${ARG_ENCODING}]])")
endfunction()

# tessivane_language_records(<target> <function> [TEST]): the static library <target>, whose
# generated source defines LanguageTable <function>() (modules/polyglot/language.h) over the
# records of the languages declared so far: those of the library, and with TEST those of the
# test languages too (that library stays out of libtessivane). It links the languages' libraries
# but not their folders, so a target that depends on it includes no language's headers.
function(tessivane_language_records target function)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    get_property(entries GLOBAL PROPERTY TESSIVANE_LANGUAGE_RECORDS)
    if(ARG_TEST)
        get_property(tests GLOBAL PROPERTY TESSIVANE_TEST_LANGUAGE_RECORDS)
        list(APPEND entries ${tests})
    endif()
    set(declarations "")
    set(rows "")
    set(targets "")
    foreach(entry ${entries})
        string(REPLACE "=" ";" fields ${entry})
        list(GET fields 1 record)
        list(GET fields 2 language)
        string(APPEND declarations "extern const LanguageRecord ${record};\n")
        string(APPEND rows "&${record}, ")
        list(APPEND targets ${language})
    endforeach()
    list(LENGTH entries count)
    set(source ${PROJECT_BINARY_DIR}/generated/${target}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "\
// Generated by tessivane_language_records() from the languages the build declares.
#include \"modules/polyglot/language.h\"

namespace tessivane {

${declarations}
LanguageTable ${function}() {
    static const LanguageRecord *const records[] = {${rows}nullptr};
    return {records, ${count}};
}

} // namespace tessivane
" @ONLY)
    add_library(${target} STATIC ${source})
    target_link_libraries(${target} PUBLIC tessivane_polyglot ${targets})
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/include-view/tessivane_polyglot)
    target_compile_options(${target} PRIVATE ${TESSIVANE_WARNINGS})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                          VISIBILITY_INLINES_HIDDEN ON)
    get_target_property(folders tessivane_polyglot TESSIVANE_FOLDERS)
    set_target_properties(${target} PROPERTIES TESSIVANE_FOLDERS "${folders}")
    if(NOT ARG_TEST)
        set_property(GLOBAL APPEND PROPERTY TESSIVANE_SUBSYSTEMS ${target})
    endif()
endfunction()

# <lang>.test_list: no word of tests/data/<lang>/test_words.tsv stands in a lexicon source of
# data/<lang>/ or in the development list.
function(_tessivane_language_test_list lang encoding)
    set(list ${PROJECT_SOURCE_DIR}/tests/data/${lang}/test_words.tsv)
    if(TESSIVANE_TESTS AND EXISTS ${list})
        add_test(NAME ${lang}.test_list
                 COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-test-list.py
                         ${list} ${PROJECT_SOURCE_DIR}/tests/data/${lang}/dev_words.tsv
                         ${PROJECT_SOURCE_DIR}/data/${lang} ${encoding})
    endif()
endfunction()

# tessivane_language_table(<lang> <generator> <output> <source>...): a language's own table,
# made by its generator in tools/gen/ from its rule sources into generated/<lang>/.
function(tessivane_language_table lang generator output)
    set(out ${PROJECT_BINARY_DIR}/generated/${lang}/${output})
    set(sources ${ARGN})
    add_custom_command(OUTPUT ${out}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/gen/${generator} ${sources} -o ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen/${generator} ${PROJECT_SOURCE_DIR}/tools/gen/genlib.py
                ${sources}
        COMMENT "Generating ${output}")
    target_sources(tessivane_${lang} PRIVATE ${out})
endfunction()

function(_tessivane_language_flex target rules out name)
    flex_target(${name} ${rules} ${out}/${name}.cpp DEFINES_FILE ${out}/${name}.h
                COMPILE_FLAGS "--reentrant --prefix=${name}_")
    target_sources(${target} PRIVATE ${FLEX_${name}_OUTPUTS})
    tessivane_scanner_options(${out}/${name}.cpp)
endfunction()

# The header of a rule source names the language and charset its tessivane_language() declares.
function(_tessivane_language_check_header lang source encoding)
    file(STRINGS ${source} header REGEX "^#! (language|charset):")
    if(NOT "#! language: ${lang}" IN_LIST header OR NOT "#! charset: ${encoding}" IN_LIST header)
        message(FATAL_ERROR "${source}: its header does not name language ${lang} and charset "
                            "${encoding}")
    endif()
endfunction()
