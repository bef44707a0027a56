# The module harness runs a chain of the engine.
set(SUITE_LINK tessivane_engine)
