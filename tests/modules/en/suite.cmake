# The module harness runs a chain of the engine.
set(SUITE_LINK tessivane_engine)
# The parser's label-pair key table is shared by every instance of the process.
set(SUITE_THREADS "EnParser.SharedKeyTableCountsItsUsers")
