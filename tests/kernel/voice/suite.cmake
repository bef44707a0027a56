# The phoneme-list table that engines share.
set(SUITE_THREADS "MetaTable.*")
