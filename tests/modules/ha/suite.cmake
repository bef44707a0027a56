# The Zarma modules build on the Hausa ones; the reporter comes from the module harness.
set(SUITE_LINK tessivane_dje tessivane_engine)
