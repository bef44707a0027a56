# The library lifecycle, engines on several threads and stop() from another thread.
set(SUITE_THREADS "EngineThreads.*:Library.*:Engine.OutputReturnAndStopEndTheUtterance:Fetching.StopEndsAStalledDownloadAtOnce")
