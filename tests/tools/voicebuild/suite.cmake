# The stages on the whole installed corpus are slow; the marks stage runs its jobs on threads.
set(SUITE_SLOW "Align.CorpusPromptsAndMismatches:PitchMarks.RecordedCorpusIntervalsFollowF0:Corpus.ReadsTheDebianPrompts")
set(SUITE_THREADS "PitchMarks.MarksStageWritesEveryPromptTheSameWithAnyJobCount")
