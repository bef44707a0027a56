# The stages on the whole installed corpus, and the aligner's accuracy over many espeak-ng
# renderings (past 300 s under AddressSanitizer on a loaded machine), are slow; the marks stage
# runs its jobs on threads.
set(SUITE_SLOW "Align.CorpusPromptsAndMismatches:Align.KnownTruthAccuracy:Align.KnownTruthAccuracyEnglish:PitchMarks.RecordedCorpusIntervalsFollowF0:Corpus.ReadsTheDebianPrompts")
set(SUITE_THREADS "PitchMarks.MarksStageWritesEveryPromptTheSameWithAnyJobCount:Progress.ALineAtMostEveryIntervalAndOneAtTheEnd")
