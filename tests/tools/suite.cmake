# A language's front-end checks are built only in a tree that builds the language
# (TESSIVANE_LANGUAGES).
foreach(pair ffsw_g2p_test.cpp:ff ffsw_g2p_test.cpp:sw hadje_g2p_test.cpp:ha hadje_g2p_test.cpp:dje
             pt_g2p_sentences_test.cpp:pt wo_g2p_score_test.cpp:wo)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 language)
    if(NOT TARGET tessivane_${language})
        list(APPEND SUITE_EXCLUDE ${source})
    endif()
endforeach()
