# The stages on the whole installed corpus, and the aligner's accuracy over many espeak-ng
# renderings (past 300 s under AddressSanitizer on a loaded machine), are slow; the marks stage
# runs its jobs on threads.
set(SUITE_SLOW "Align.CorpusPromptsAndMismatches:Align.KnownTruthAccuracy:Align.KnownTruthAccuracyEnglish:PitchMarks.RecordedCorpusIntervalsFollowF0:Corpus.ReadsTheDebianPrompts")
set(SUITE_THREADS "PitchMarks.MarksStageWritesEveryPromptTheSameWithAnyJobCount:Progress.ALineAtMostEveryIntervalAndOneAtTheEnd")
# The voice writer's tests read the French test voice's lexicon, which a build of this program
# alone (scripts/test.sh --quick tools/voicebuild) must make too; checked once every target is
# declared, the lexicon's in tools/.
function(tessivane_voicebuild_tests_lexicon)
    if(TARGET tools_voicebuild_tests AND TARGET fr_seed_lexicon)
        add_dependencies(tools_voicebuild_tests fr_seed_lexicon)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tessivane_voicebuild_tests_lexicon)
