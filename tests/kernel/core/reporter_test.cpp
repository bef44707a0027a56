/*
 * Checks what reaches a CaptureTrace sink when messages go through Reporter and the error helpers
 * around it. A reporter formats a message, adds its engine number, name and user data, and hands
 * it to the sink, whose records the tests compare. Trace pieces first gather in a buffer until a
 * call marks the line as complete. The helper fail reports and then throws an int code, while
 * codeOfCaught and reportCaught turn whatever was thrown back into such a code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "kernel/core/reporter.h"
#include "support/capture_trace.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;

TEST(Reporter, LevelsCarryEngineNumberNameAndUserData) {
    CaptureTrace sink;
    int user = 0;
    Reporter r(&sink, 7, &user, "module");
    r.reportError("e%d", 1);
    r.reportInfo("i");
    r.reportWarning("w%s", "x");
    // An ASSERT, because the checks below index the records and must not run when one is missing.
    ASSERT_EQ(sink.records.size(), 3u);
    // The level follows the kind of call: errors are 0, information is 1 and warnings are 2.
    EXPECT_EQ(sink.records[0].level, 0);
    EXPECT_EQ(sink.records[0].text, "e1");
    EXPECT_EQ(sink.records[1].level, 1);
    EXPECT_EQ(sink.records[2].level, 2);
    EXPECT_EQ(sink.records[2].text, "wx");
    for (const auto &rec : sink.records) {
        EXPECT_EQ(rec.engineNumber, 7);
        EXPECT_EQ(rec.name, "module");
        EXPECT_EQ(rec.userData, &user);
    }
}

// With a null owner the reporter has no sink and the engine number -1. Buffered pieces, a
// completed line and a direct writeLine must then still return normally.
TEST(Reporter, OwnerlessReporterDropsEverything) {
    Reporter r(nullptr, "module");
    EXPECT_EQ(r.getEngineNumber(), -1);
    EXPECT_EQ(r.getSink(), nullptr);
    r.reportError("x");
    r.traceMessage(false, "a");
    r.traceMessage(true, "b");
    r.writeLine(TessivaneTrace::TRACE_INFO, "c");
}

// The child takes the sink and the engine number 3 from its owner but reports under its own name.
TEST(Reporter, OwnedReporterCopiesOwner) {
    CaptureTrace sink;
    Reporter owner(&sink, 3, nullptr, "TessivaneEngine");
    Reporter child(&owner, "module");
    child.reportInfo("hello");
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].engineNumber, 3);
    EXPECT_EQ(sink.records[0].name, "module");
}

TEST(Reporter, TracePiecesMakeOneLine) {
    CaptureTrace sink;
    Reporter r(&sink, 1, nullptr, "module");
    r.traceMessage(false, "a");
    r.traceMessage(false, "b");
    // Passing false holds a piece back, so nothing may have reached the sink yet.
    EXPECT_TRUE(sink.records.empty());
    r.traceMessage(true, "c");
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].level, 3);
    EXPECT_EQ(sink.records[0].text, "abc");
    // The joined text travels as the argument of a plain %s, so a percent sign inside it is not
    // formatted a second time.
    EXPECT_EQ(sink.records[0].format, "%s");
    // The buffer is empty again: the next line starts afresh.
    r.traceMessage(true, "d%d", 4);
    ASSERT_EQ(sink.records.size(), 2u);
    EXPECT_EQ(sink.records[1].text, "d4");
}

// With no piece waiting there is nothing to join, and the sink sees the caller's own format
// instead of %s.
TEST(Reporter, SingleCompleteLineKeepsCallersFormat) {
    CaptureTrace sink;
    Reporter r(&sink, 1, nullptr, "module");
    r.traceMessage(true, "value %d", 42);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].format, "value %d");
    EXPECT_EQ(sink.records[0].text, "value 42");
}

TEST(Reporter, LongPieceLandsWhole) {
    CaptureTrace sink;
    Reporter r(&sink, 1, nullptr, "module");
    // The three pieces are 1002, 0 and 1 characters long: a long piece must not be cut, and an
    // empty one must not disturb the joining.
    std::string big(1000, 'x');
    r.traceMessage(false, "<%s>", big.c_str());
    r.traceMessage(false, "%s", "");
    r.traceMessage(true, "%d", 9);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].text, "<" + big + ">9");
}

TEST(Reporter, FailReportsAtTheCodesLevelAndThrowsIt) {
    CaptureTrace sink;
    Reporter r(&sink, 1, nullptr, "module");
    for (ErrorCode code : {ERR_WARNING, ERR_CONFIG, ERR_MEMORY, ERR_MISUSE}) {
        sink.clear();
        // Keeps -1 if fail returns without throwing, which the comparison below then shows.
        int thrown = -1;
        try {
            fail(&r, code, "failure %d", static_cast<int>(code));
        } catch (int c) {
            thrown = c;
        }
        EXPECT_EQ(thrown, code);
        ASSERT_EQ(sink.records.size(), 1u);
        EXPECT_EQ(sink.records[0].text, "failure " + std::to_string(code));
        EXPECT_EQ(sink.records[0].level, code == ERR_WARNING ? TessivaneTrace::TRACE_WARNING
                                                             : TessivaneTrace::TRACE_ERROR);
    }
    // Without a reporter the message is lost, but the code is still thrown.
    EXPECT_THROW(fail(nullptr, ERR_CONFIG, "dropped"), int);
}

namespace {
// Derived from nothing, so that a handler for int or std::exception does not match it.
struct Unrelated {};
} // namespace

// Neither helper is handed the exception, so both are called inside a handler, where it is still
// the current one. Each case throws three times: for codeOfCaught, for reportCaught, and for
// reportCaught without a reporter.
TEST(Reporter, CaughtFailuresGiveTheirCodeAndSayWhatTheyWere) {
    struct Case {
        const char *name;
        std::function<void()> thrower;
        ErrorCode code;
        const char *passedOn; // what codeOfCaught reports; empty for nothing
        const char *ended;    // what reportCaught reports with the context "Download"
        int level;
    } cases[] = {
        {"int", [] { throwError(ERR_CONFIG); }, ERR_CONFIG, "", "Download failed with error code 3",
         TessivaneTrace::TRACE_ERROR},
        {"warning", [] { throwError(ERR_WARNING); }, ERR_WARNING, "",
         "Download failed with error code 0", TessivaneTrace::TRACE_WARNING},
        {"bad_alloc", [] { throw std::bad_alloc(); }, ERR_MEMORY, "Memory exhausted",
         "Download: Memory exhausted", TessivaneTrace::TRACE_ERROR},
        {"std::exception", [] { throw std::runtime_error("oops"); }, ERR_MISUSE,
         "Internal error: oops", "Download: Internal error: oops", TessivaneTrace::TRACE_ERROR},
        {"anything", [] { throw Unrelated{}; }, ERR_MISUSE, "Internal error: unknown exception",
         "Download: Internal error: unknown exception", TessivaneTrace::TRACE_ERROR},
    };
    for (const Case &c : cases) {
        CaptureTrace sink;
        Reporter r(&sink, 1, nullptr, "fetcher");
        try {
            c.thrower();
        } catch (...) {
            EXPECT_EQ(codeOfCaught(&r), c.code) << c.name;
        }
        // A thrown int carries no text to pass on, so codeOfCaught stays silent for it;
        // reportCaught below reports even then.
        if (*c.passedOn) {
            ASSERT_EQ(sink.records.size(), 1u) << c.name;
            EXPECT_EQ(sink.records[0].text, c.passedOn) << c.name;
        } else {
            EXPECT_TRUE(sink.records.empty()) << c.name;
        }
        // Drops what codeOfCaught reported, so that the count below covers reportCaught alone.
        sink.clear();
        try {
            c.thrower();
        } catch (...) {
            EXPECT_EQ(reportCaught(&r, "Download"), c.code) << c.name;
        }
        ASSERT_EQ(sink.records.size(), 1u) << c.name;
        EXPECT_EQ(sink.records[0].text, c.ended) << c.name;
        EXPECT_EQ(sink.records[0].level, c.level) << c.name;
        try {
            c.thrower();
        } catch (...) {
            EXPECT_EQ(reportCaught(nullptr, "Download"), c.code) << c.name;
        }
    }
}
