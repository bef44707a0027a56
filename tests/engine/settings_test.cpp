/*
 * Writes small configuration texts to a scratch file and reads them back, through
 * readEngineSettings in the fixture and through an engine's loadSettings in the last test. Parsed
 * values land in the settings, messages in the trace, and a thrown code becomes a plain return
 * value, so a case can check all three.
 */
#include <gtest/gtest.h>

#include <string>

#include <tessivane/tessivane.h>

#include "engine/settings.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Built anew for each test, but the settings carry over between several reads in one test. The
// trace is declared before the reporter that holds its address, so it also outlives it.
struct SettingsFile : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "TessivaneEngine"};
    test::ScratchDir dir{"settings"};
    EngineSettings settings;

    // The thrown code, or -1 when the file was read.
    int read(const std::string &text) {
        std::string path = dir.write("engine.cfg", text);
        return test::thrownCode([&] { readEngineSettings(reporter, path.c_str(), settings); });
    }
};

} // namespace

TEST_F(SettingsFile, ReadsKeysAroundCommentsAndBlankLines) {
    // One text mixes a comment line, a blank line, a CRLF end, a leading tab, a trailing comment,
    // a key without spaces and a last line without a newline. The repeated fetch.allow adds a host
    // each time, in file order.
    ASSERT_EQ(read("// downloads\n\nfetch.concurrency = 4\r\n\tfetch.allow = *.example.org // one "
                   "host\nfetch.allow=intranet\nfetch.check_resolved_address = 1"),
              -1)
        << trace.texts();
    EXPECT_EQ(settings.fetch.concurrencyLimit, 4u);
    ASSERT_EQ(settings.fetch.allowedHosts.size(), 2u);
    EXPECT_EQ(settings.fetch.allowedHosts[0], "*.example.org");
    EXPECT_EQ(settings.fetch.allowedHosts[1], "intranet");
    EXPECT_TRUE(settings.fetch.checkResolvedAddress);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(SettingsFile, FailuresAreBadConfigurationWithTheirLine) {
    // The 21 bytes before the filler alone push this line past the limit.
    const std::string longLine = "fetch.proxy = http://" + std::string(SETTINGS_LINE_LIMIT, 'p');
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"// comment\n\nfetch.colour = red", "(3): unknown setting 'fetch.colour'"},
        {"fetch.concurrency = 4\r\nfetch.timeout = soon", "(2): invalid value 'soon'"},
        {"fetch.check_resolved_address = 2", "(1): invalid value '2'"},
        {"\n\n\nno equals sign", "(4): expected \"key = value\""},
        {"fetch.concurrency = 1\n" + longLine, "(2): line longer than 1024 bytes"},
        // A line end escaped inside a line carries it past the limit in the line reader.
        {"fetch.proxy = a\\\n" + std::string(SETTINGS_LINE_LIMIT, 'p'),
         "(1): line longer than 1024 bytes"},
    };
    for (const Case &c : cases) {
        trace.clear();
        settings = EngineSettings();
        EXPECT_EQ(read(c.text), ERR_CONFIG) << c.message;
        EXPECT_TRUE(trace.contains("engine.cfg " + c.message)) << trace.texts();
        // The settings stay as they were.
        EXPECT_EQ(settings.fetch.concurrencyLimit, 0u) << c.message;
        EXPECT_TRUE(settings.fetch.proxyUri.empty()) << c.message;
    }
    // A line of exactly the limit is read.
    EXPECT_EQ(read("fetch.proxy=" + std::string(SETTINGS_LINE_LIMIT - 12, 'p')), -1)
        << trace.texts();
}

TEST_F(SettingsFile, TheEngineAnswersCodeThreeForALineOverTheLimit) {
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    {
        TessivaneEngine engine;
        // 14 bytes of key and 2000 of value make 2014, over the limit of 1024.
        std::string path = dir.write("long.cfg", "fetch.allow = " + std::string(2000, 'h'));
        // Here the failure arrives as a return value, not as an exception.
        EXPECT_EQ(engine.loadSettings(path.c_str()), 3);
        EXPECT_TRUE(trace.contains("long.cfg (1): line longer than 1024 bytes")) << trace.texts();
    }
    TessivaneLibrary::terminate();
}
