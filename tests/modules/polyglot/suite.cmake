# The module harness runs a chain of the engine.
set(SUITE_LINK tessivane_engine)
# Sources compiled outside the batches: their file-local names clash with another source's.
set(SUITE_APART lexique_test.cpp syntagme_test.cpp)
