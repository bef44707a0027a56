# The module harness runs a chain of the engine.
set(SUITE_LINK tessivane_engine)
# Two engines make noise on two threads.
set(SUITE_THREADS "Silence.EnginesOnTwoThreadsGiveTheSameNoise")
