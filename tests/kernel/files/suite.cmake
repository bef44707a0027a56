# The mapped-file table that engines share, read and opened from several threads, and the chains
# of a shared read-only store checked by whichever thread walks them first.
set(SUITE_THREADS "MappedFileTest.ReadCopiesFromSeveralThreads:MappedFileTest.ConcurrentOpenersShareOneEntry:HashDbTest.ChainsCheckedOnUseFromSeveralThreads")
