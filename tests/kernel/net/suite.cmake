# The fetcher downloads on threads of its own; the HTTP, FTP and socket cases talk to a
# server thread of the test.
set(SUITE_THREADS "Fetcher.*:FetcherResources.*:Ftp.*:Http.*:Socket.*")
