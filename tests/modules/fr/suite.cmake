# The module harness runs a chain of the engine; the development set of sentences reads through
# the letter-to-sound reader of tessivane-g2p. The thousand sentences of prose are a whole corpus:
# read once, in the Release tree.
set(SUITE_SLOW "FrProse.AThousandSentencesReadWithoutAMessageAndWithAReadingForEveryToken")
set(SUITE_LINK tessivane_engine tessivane_g2p_reader)
# Sources compiled outside the batches: their file-local names clash with another source's.
set(SUITE_APART fr_liaison_test.cpp fr_morph_test.cpp fr_sentences_test.cpp fr_syntagme_test.cpp)
