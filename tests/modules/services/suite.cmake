# The module harness runs a chain of the engine; the langmap tests look records up in the test
# languages' table.
set(SUITE_LINK tessivane_engine tessivane_test_languages)
