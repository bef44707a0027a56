# The Zarma modules build on the Hausa ones; the reporter comes from the module harness. The
# unit voice tests build voices.
set(SUITE_LINK tessivane_dje tessivane_engine)
set(SUITE_SLOW "HaVoice.*")
