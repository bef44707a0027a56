/*
 * Checks the lifetime of the process-wide library record and the numbering of engines that depends
 * on it. The first init creates the record and the terminate that matches the last init destroys
 * it, which the tests observe through the global mutex pointer. Engines take their number from the
 * record and announce their start and stop on its trace sink. Since the record is shared by the
 * whole process, each test has to balance its init calls with terminate, or the next test would
 * start from a used record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include <tessivane/engine.h>

#include "support/capture_trace.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;

TEST(Library, InitIsCountedAndLastTerminateDestroys) {
    CaptureTrace sink;
    EXPECT_EQ(getModuleGlobalMutex(), nullptr);
    EXPECT_EQ(TessivaneLibrary::terminate(), 0); // without init: nothing happens
    EXPECT_EQ(getModuleGlobalMutex(), nullptr);

    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    // The second init just raises the count, so the first terminate below leaves the mutex in
    // place and the second one removes it.
    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    EXPECT_EQ(TessivaneLibrary::terminate(), 0);
    EXPECT_NE(getModuleGlobalMutex(), nullptr);
    EXPECT_EQ(TessivaneLibrary::terminate(), 0);
    EXPECT_EQ(getModuleGlobalMutex(), nullptr);
    // A surplus terminate must not push the count below zero, or a later init would not create the
    // record.
    EXPECT_EQ(TessivaneLibrary::terminate(), 0);
    EXPECT_EQ(getModuleGlobalMutex(), nullptr);
}

TEST(Library, EnginesAreNumberedAndAnnounced) {
    CaptureTrace sink;
    int user = 0;
    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    {
        TessivaneEngine first(&user);
        EXPECT_EQ(first.getState(), 0);
        EXPECT_EQ(first.getEngineNumber(), 1);
        ASSERT_EQ(sink.records.size(), 1u);
        EXPECT_EQ(sink.records[0].level, 1);
        EXPECT_EQ(sink.records[0].name, "TessivaneEngine");
        EXPECT_EQ(sink.records[0].engineNumber, 1);
        // The pointer given to the engine's constructor comes back unchanged with its trace
        // records.
        EXPECT_EQ(sink.records[0].userData, &user);
        EXPECT_EQ(sink.records[0].text, "Starting TessivaneEngine #1. 8.1-final_28373");
        TessivaneEngine second;
        EXPECT_EQ(second.getEngineNumber(), 2);
    }
    EXPECT_TRUE(sink.contains("Stopping TessivaneEngine #1"));
    EXPECT_TRUE(sink.contains("Stopping TessivaneEngine #2"));
    TessivaneLibrary::terminate();

    // A new record restarts the numbering.
    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    {
        TessivaneEngine again;
        EXPECT_EQ(again.getEngineNumber(), 1);
    }
    TessivaneLibrary::terminate();
}

TEST(Library, EngineWithoutLibraryStaysSilent) {
    CaptureTrace sink;
    // Built before init, the engine gets state 6 and number 0. It is deleted while a record
    // exists, and must still not announce a stop, having never announced a start.
    auto *early = new TessivaneEngine();
    EXPECT_EQ(early->getState(), 6);
    EXPECT_EQ(early->getEngineNumber(), 0);
    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    delete early;
    EXPECT_TRUE(sink.records.empty());
    TessivaneLibrary::terminate();
}

TEST(Library, ConcurrentEnginesGetDistinctNumbers) {
    CaptureTrace sink;
    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    std::vector<int> numbers(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&numbers, i] {
            TessivaneEngine engine;
            numbers[i] = engine.getEngineNumber();
        });
    for (auto &t : threads)
        t.join();
    std::set<int> distinct(numbers.begin(), numbers.end());
    // Eight distinct values with 1 as the smallest and 8 as the largest can only be 1 to 8 without
    // a gap. Numbers are not reused when an engine ends early.
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(*distinct.begin(), 1);
    EXPECT_EQ(*distinct.rbegin(), 8);
    TessivaneLibrary::terminate();
}

TEST(Library, LibraryReportsWithEngineNumberZero) {
    CaptureTrace sink;
    // Reporting without a record is allowed and the message is lost: the sink below holds just the
    // one record from reportInfo.
    TessivaneLibrary::reportError("dropped"); // no record yet
    ASSERT_EQ(TessivaneLibrary::init(&sink), 0);
    TessivaneLibrary::reportInfo("x=%d", 5);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].engineNumber, 0);
    EXPECT_EQ(sink.records[0].name, "TessivaneLibrary");
    EXPECT_EQ(sink.records[0].text, "x=5");
    TessivaneLibrary::terminate();
}

TEST(Library, VersionText) {
    EXPECT_STREQ(getVersionText(), "8.1-final_28373");
    EXPECT_EQ(getVersion().major, 8);
    EXPECT_EQ(getVersion().minor, 1);
    EXPECT_STREQ(getVersion().releaseKind, "final");
    EXPECT_STREQ(getVersion().build, "28373");
}
