/*
 * Tests how configuration text is split into lines, cleaned up and searched by section. A test
 * passes its text to load, which writes it to a temporary file and opens a fresh ConfigFile on it,
 * and then reads through the raw or the section-aware calls. Errors arrive in two ways at once, as
 * a thrown int code and as a record in the sink. The position in the file carries over from call
 * to call, so the order of reads within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/files/config_file.h"
#include "support/capture_trace.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkstemp replaces the X characters in place with the name it
        // chose.
        char pathTemplate[] = "/tmp/tessivane-config-XXXXXX";
        int fd = mkstemp(pathTemplate);
        ASSERT_GE(fd, 0);
        // Just the name is needed from here on; load opens the file again by its path.
        close(fd);
        path = pathTemplate;
    }
    void TearDown() override { unlink(path.c_str()); }

    // Replaces the file's content and the ConfigFile. The old object is destroyed, so a reference
    // from an earlier load must not be used afterwards.
    ConfigFile &load(const std::string &content, bool strict = true) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // open reads it.
        std::ofstream(path, std::ios::binary) << content;
        file = std::make_unique<ConfigFile>(&owner, strict);
        file->open(path.c_str());
        return *file;
    }
    // Every line through readLine.
    std::vector<std::string> lines(const char *section, int flags) {
        std::vector<std::string> out;
        char buffer[64];
        // A length of 0 means the section or the file has ended. Blank lines do not stop the loop
        // when trimming is on, because readLine skips them.
        while (file->readLine(section, buffer, sizeof buffer, flags) > 0)
            out.push_back(buffer);
        return out;
    }

    // Members are destroyed in reverse order: the file goes first, then the reporter it was given,
    // then the sink behind that.
    std::string path;
    CaptureTrace sink;
    Reporter owner{&sink, 1, nullptr, "module"};
    std::unique_ptr<ConfigFile> file;
};

} // namespace

// The cases show the flags as bits: 1 handles // comments and backslashes, 2 trims both ends
// including the line end, and 4 turns inner white space into a blank. Thus a tab inside the line
// becomes a blank with 6 but stays with 2. A backslash protects the next character, so an escaped
// blank survives trimming and an escaped slash starts no comment. Without flags, a last line
// lacking its line end gets one.
TEST_F(ConfigFileTest, RawLines) {
    struct Case {
        const char *text;
        int flags;
        const char *expected;
    } cases[] = {
        {"  ab  //comment\nnext", 3, "ab"},
        {"\\//\n", 1, "//"},
        {"a/b\n", 1, "a/b\n"},
        {"a/\n", 1, "a/"},
        {"a/\\/b\n", 1, "a//b\n"},
        {"a\\\nb\n", 1, "a\nb\n"},
        {"\\ x\n", 3, " x"},
        {"\ta\tb\t\n", 6, "a b"},
        {"\ta\tb\t\n", 2, "a\tb"},
        {"   \n", 0, "   \n"},
        {"last", 0, "last\n"},
        {"  // only a comment\n", 3, ""},
        {"a\r\nb", 0, "a\r"},
    };
    for (const auto &c : cases) {
        ConfigFile &f = load(c.text);
        char buffer[32];
        size_t n = f.readRawLine(buffer, sizeof buffer, c.flags);
        // The string is built from the returned length, so a wrong count shows up as well as wrong
        // text.
        EXPECT_EQ(std::string(buffer, n), c.expected) << c.text << " flags " << c.flags;
    }
}

TEST_F(ConfigFileTest, LineBufferTooShort) {
    ConfigFile &f = load("abcd\n");
    char buffer[5];
    // One byte of the buffer is not available for text: 4 characters fit into 5 bytes, while the 5
    // of the next load do not.
    EXPECT_EQ(f.readRawLine(buffer, 5, 2), 4u);
    load("abcde\n");
    try {
        file->readRawLine(buffer, 5, 2);
        // Reached if nothing was thrown. FAIL records the failure and returns from the test, so
        // the handler does not see it.
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    EXPECT_TRUE(sink.contains(" Line buffer too short when reading configuration file " + path));
    // The same overlong line without strict mode: the code drops from 5 to 0 and the report to a
    // warning, but the call still throws.
    load("abcde\n", false);
    try {
        file->readRawLine(buffer, 5, 2);
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(sink.records.back().level, TessivaneTrace::TRACE_WARNING);
    EXPECT_THROW(file->readRawLine(nullptr, 5, 0), int);
    EXPECT_THROW(file->readRawLine(buffer, 0, 0), int);
}

// The string forms grow the line up to the bound and refuse a longer one as the buffer forms do.
TEST_F(ConfigFileTest, StringLinesGrowUpToTheirBound) {
    // Exactly as long as allowed; the one character added to it in the loop below makes it too
    // long.
    const std::string longLine(CONFIG_LINE_LIMIT, 'a');
    ConfigFile &f = load("[s]\n" + std::string(600, 'b') + " // note\n" + longLine + "\n[t]\nx\n");
    std::string line;
    EXPECT_EQ(f.readLine("s", line, CONFIG_ALL), 600u);
    EXPECT_EQ(line, std::string(600, 'b'));
    EXPECT_EQ(f.readLine("s", line, CONFIG_ALL), CONFIG_LINE_LIMIT);
    EXPECT_EQ(line, longLine);
    // At the end of the section the string is emptied too, so no text of the previous line remains
    // in it.
    EXPECT_EQ(f.readLine("s", line, CONFIG_ALL), 0u);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(f.readLine("t", line, CONFIG_ALL), 1u);
    // The previous read has used up the only line of the section; finding the section again moves
    // back to just after its header.
    EXPECT_TRUE(f.findSection("t", line));
    EXPECT_EQ(f.readRawLine(line, 0), 2u);
    EXPECT_EQ(line, "x\n");
    EXPECT_TRUE(sink.records.empty());

    for (bool strict : {true, false}) {
        load(longLine + "a\n", strict);
        try {
            file->readRawLine(line, 0);
            FAIL();
        } catch (int code) {
            EXPECT_EQ(code, strict ? 5 : 0);
        }
        EXPECT_TRUE(
            sink.contains(" Line buffer too short when reading configuration file " + path));
    }
}

TEST_F(ConfigFileTest, BlankLinesAndLineEnds) {
    load("   \nx\n");
    // Trimming leaves the first line empty and readLine skips it; without trimming the same line
    // comes back as it stands.
    EXPECT_EQ(lines(nullptr, 2), (std::vector<std::string>{"x"}));
    load("   \nx\n");
    EXPECT_EQ(lines(nullptr, 0), (std::vector<std::string>{"   \n", "x\n"}));
    load("one\r\n two \r\n\r\nthree");
    // Collected before the next load, which replaces the file being read.
    auto crlf = lines(nullptr, 2);
    load("one\n two \n\nthree");
    EXPECT_EQ(crlf, lines(nullptr, 2));
    EXPECT_EQ(crlf, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ConfigFileTest, Sections) {
    load("[one]\na\n[two]\nb // note\n\nc\n[three]\nd\n");
    EXPECT_EQ(lines("two", 3), (std::vector<std::string>{"b", "c"}));
    EXPECT_STREQ(file->getSection(), "two");
    // A further call goes on after the header that ended the section.
    EXPECT_EQ(lines("two", 3), (std::vector<std::string>{"d"}));
    // The position is at the end of the file by now, so finding this section means searching again
    // from the start.
    EXPECT_EQ(lines("one", 3), (std::vector<std::string>{"a"}));
    // A failed search leaves the current section name alone but the position at the end of the
    // file.
    EXPECT_EQ(lines("absent", 3), std::vector<std::string>{});
    EXPECT_STREQ(file->getSection(), "one");
    EXPECT_EQ(file->getPosition(), static_cast<int64_t>(file->getSize()));
    char buffer[16];
    ASSERT_TRUE(file->findSection("three", buffer, sizeof buffer));
    EXPECT_EQ(lines(nullptr, 2), (std::vector<std::string>{"d"}));
    file->seek(0, 0);
    // Without a section name, headers count as ordinary lines: 3 headers and 4 entries make 7,
    // with the blank line skipped.
    EXPECT_EQ(lines(nullptr, 3).size(), 7u);
}

// Blank and comment lines are counted, so that messages point at the line an editor shows.
TEST_F(ConfigFileTest, PhysicalLineNumbers) {
    for (const char *ending : {"\n", "\r\n", "\r"}) {
        std::string e = ending;
        load("// comment" + e + e + "a = 1" + e + "   " + e + "b = 2 // note" + e + "c");
        std::vector<int> numbers;
        char buffer[64];
        while (file->readLine(nullptr, buffer, sizeof buffer, CONFIG_ALL) > 0)
            numbers.push_back(file->getLineNumber());
        EXPECT_EQ(numbers, (std::vector<int>{3, 5, 6})) << "line end " << int(ending[0]);
    }
}
