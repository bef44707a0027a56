# The Swahili modules build on the Fula ones; the reporter comes from the module harness.
set(SUITE_LINK tessivane_sw tessivane_engine)
