# The module harness runs a chain of the engine. The unit voice test builds voices.
set(SUITE_LINK tessivane_engine)
set(SUITE_SLOW "PtVoice.*")
