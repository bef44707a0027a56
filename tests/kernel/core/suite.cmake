# The shared-entry table under concurrent users.
set(SUITE_THREADS "SharedTable.*")
