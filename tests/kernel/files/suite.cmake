# The mapped-file table that engines share, read and opened from several threads.
set(SUITE_THREADS "MappedFileTest.ReadCopiesFromSeveralThreads:MappedFileTest.ConcurrentOpenersShareOneEntry")
