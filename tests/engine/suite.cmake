# The library lifecycle, engines on several threads and stop() from another thread.
set(SUITE_THREADS "EngineThreads.*:Library.*:Engine.OutputReturnAndStopEndTheUtterance:Fetching.StopEndsAStalledDownloadAtOnce")
# Sources compiled outside the batches: their file-local names clash with another source's.
set(SUITE_APART failures_test.cpp fetch_test.cpp)
