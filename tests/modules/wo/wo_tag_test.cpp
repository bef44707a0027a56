/*
 * Feeds single words to the Wolof tag scanner and checks the tag string and size it writes back.
 * Each word but one goes through a helper that builds the buffer, calls the scanner with a tag set
 * shared by the calls, and checks that the buffer comes back as it was. The outputs start from
 * marker values, so a refused word can be told from one that gets an empty answer.
 */
#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/wo/wo_tag_scanner.h"
#include "modules/wo/wo_tags.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Guess {
    bool written = false;
    std::string tags;
    // A refused call leaves the 99, which none of the expected sizes equals.
    size_t size = 99;
};

// The word with its newline and two NULs; the buffer must come back as it was.
Guess guess(const std::string &word, Reporter *module = nullptr, int trace = 0) {
    static const TagSet wolof(wolofTagTree);
    // The explicit length 3 keeps the two NULs, where a plain C string would end at the first. The
    // scanner is given word.size(), so these three bytes lie beyond the length it is told.
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    Guess g;
    g.tags = "unwritten";
    wo_runTagScanner(buffer.data(), word.size(), &g.tags, &g.size, &wolof, trace, module);
    g.written = g.tags != "unwritten";
    EXPECT_EQ(buffer, before) << word;
    return g;
}

} // namespace

TEST(WoTag, GroupsTagWordsInOrder) {
    struct Case {
        const char *word, *tags;
    } cases[] = {
        {"Bordeaux", "NP._fra"},
        {"Ahmed", "NP."},
        {"jàngeelu", "DAO;N."},
        {"jéélu", "DAO;N."},
        {"Beaueelu", "DAO;NP._fra"},
        {"Dakar", "N."},
        {"Grandmother", "NP._fra"},
        {"Rutherford", "NP._eng"},
        {"Macdonald", "N."},
        {"Mcdonald", "NP._eng"},
        {"Motherwell", "NP._eng"},
        {"Du", "NP._fra"},
        {"du", "N."},
        {"Jean-Pierre", "N."},
        {"\xC3\x89lodie", "N."},
        {"Raphael", "NP._fra"},
        {"Harcourt", "NP._fra"},
        {"Dubois", "NP._fra"},
        {"Champagne", "NP._fra"},
        {"Thiaroye", "NP._fra"},
        {"A\xC3\xA9roport", "NP._fra"},
        {"Addiction", "NP._eng"},
        {"Ainsworthy", "NP._eng"},
        {"Birmingham", "NP._eng"},
        {"Washington", "NP._eng"},
        {"Hastings", "NP._eng"},
        {"Kingston", "NP._eng"},
        {"O'neil", "NP._eng"},
        {"Knight", "NP._eng"},
        {"Whitney", "NP._eng"},
        {"Johnson", "NP._eng"},
        {"Cambridge", "NP._eng"},
        {"x", "N."},
        {"Dj\xC3\xA9gui", "N."}, // tests 19 and 29 bar the French ending -gui
        {"Vandenberg", "N."},    // test 23 bars the French groups
        {"\xC3\xABlodie", "N."}, // passes the capital test with ë, and no rule takes it
    };
    for (const Case &c : cases) {
        Guess g = guess(c.word);
        EXPECT_EQ(g.tags, c.tags) << c.word;
        // The size is one more than the text: "NP._fra" has 7 characters and gives 8.
        EXPECT_EQ(g.size, std::string(c.tags).size() + 1) << c.word;
    }
}

TEST(WoTag, TracesTheRulesThatFire) {
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "wo_lexique"};
    guess("Bordeaux", &module, 1);
    guess("Motherwell", &module, 1);
    // The comparison is exact, so an extra, missing or reordered rule fails. Each word fires a
    // rule of its own, 193 or 326, and then 355.
    EXPECT_EQ(trace.texts(), "wo_lexique_tagrules (193): rule applied\n"
                             "wo_lexique_tagrules (355): rule applied\n"
                             "wo_lexique_tagrules (326): rule applied\n"
                             "wo_lexique_tagrules (355): rule applied\n");
}

TEST(WoTag, EmptyAndRefusedWords) {
    Guess g = guess("");
    EXPECT_TRUE(g.written);
    EXPECT_EQ(g.tags, "");
    // An empty word is answered, not refused, and its size is 0 rather than the length plus one.
    EXPECT_EQ(g.size, 0u);
    // The last byte is 'x' where the helper would put the second NUL; both outputs must keep their
    // markers.
    std::string buffer = std::string("xam\n\0x", 6);
    std::string tags = "unwritten";
    size_t size = 99;
    wo_runTagScanner(buffer.data(), 3, &tags, &size, nullptr, 0, nullptr);
    EXPECT_EQ(tags, "unwritten");
    EXPECT_EQ(size, 99u);
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "wo_lexique"};
    EXPECT_FALSE(guess(std::string(16384, 'a'), &module).written);
    EXPECT_TRUE(trace.contains("too long"));
}
