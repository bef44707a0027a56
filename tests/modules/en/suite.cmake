# The module harness runs a chain of the engine.
set(SUITE_LINK tessivane_engine)
# The parser's label-pair keys, the transcription passes' phone tables and the lexicons' stores
# are shared by every instance of the process.
set(SUITE_THREADS
    "EnParser.SharedKeyTableCountsItsUsers:EnPhoneTables.AreBuiltByTheFirstHolderAndFreedByTheLast:EnTranscri.SharedTablesCountOnlyInstancesThatRanInit:EnLexicon.ReadOnlyOpensOfOneFileShareItsStore:EnLexicon.SharedStoresServeManyThreads")
