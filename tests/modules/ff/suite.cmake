# The Swahili modules build on the Fula ones; the reporter comes from the module harness. The
# unit voice tests build voices.
set(SUITE_LINK tessivane_sw tessivane_engine)
set(SUITE_SLOW "FfVoice.*")
