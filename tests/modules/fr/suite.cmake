# The module harness runs a chain of the engine; the development set of sentences reads through
# the letter-to-sound reader of tessivane-g2p. The thousand sentences of prose are a whole corpus:
# read once, in the Release tree.
set(SUITE_SLOW "FrProse.AThousandSentencesReadWithoutAMessageAndWithAReadingForEveryToken")
set(SUITE_LINK tessivane_engine tessivane_g2p_reader)
