# The module harness runs a chain of the engine; the language data tests read through the
# letter-to-sound reader of tessivane-g2p. The unit voice test builds voices.
set(SUITE_LINK tessivane_engine tessivane_g2p_reader)
set(SUITE_SLOW "PtVoice.*")
