# The module harness runs a chain of the engine.
set(SUITE_LINK tessivane_engine)
# The parser's label-pair keys and the transcription passes' phone tables are shared by every
# instance of the process.
set(SUITE_THREADS
    "EnParser.SharedKeyTableCountsItsUsers:EnPhoneTables.AreBuiltByTheFirstHolderAndFreedByTheLast:EnTranscri.SharedTablesCountOnlyInstancesThatRanInit")
