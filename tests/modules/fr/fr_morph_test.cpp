#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/fr/fr_morph_scanner.h"
#include "modules/polyglot/lexique_morph.h"

using namespace tessivane;

namespace {

struct MorphEntry {
    int position;
    uint64_t length;
    int line;
    int direction;
    std::string rewrite;
};

// The rewrite of word by a result: the first position + offset bytes, the replacement, the rest.
std::string rewrite(const std::string &word, const LexResult &r) {
    const MorphRule &m = *r.record;
    size_t at = static_cast<size_t>(r.position) + m.offset;
    return word.substr(0, at) +
           std::string(reinterpret_cast<const char *>(m.replacement + 1), m.replacement[0]) +
           word.substr(std::min(word.size(), at + m.removed));
}

std::vector<MorphEntry> scan(const std::string &word) {
    std::vector<char> buffer(word.begin(), word.end());
    buffer.push_back('\n');
    buffer.push_back(0);
    buffer.push_back(0);
    LexResultList list;
    list.table = frMorphRules;
    EXPECT_EQ(fr_runMorphScanner(buffer.data(), word.size(), list), 0);
    std::vector<MorphEntry> out;
    for (const LexResult &r : list.results)
        out.push_back(
            {r.position, r.length, r.record->line, r.record->direction, rewrite(word, r)});
    return out;
}

bool has(const std::vector<MorphEntry> &entries, int position, uint64_t length, int line,
         int direction, const std::string &result) {
    for (const MorphEntry &e : entries)
        if (e.position == position && e.length == length && e.line == line &&
            e.direction == direction && e.rewrite == result)
            return true;
    return false;
}

TEST(FrMorphology, TheCheckedRewrites) {
    EXPECT_TRUE(has(scan("publique"), 4, 4, 27, 0, "public"));
    EXPECT_TRUE(has(scan("publique"), 4, 4, 28, 0, "publiquer"));
    EXPECT_TRUE(has(scan("chats"), 3, 2, 18, 1, "chat"));
    EXPECT_TRUE(has(scan("chat"), 3, 1, 18, 0, "chats"));
    EXPECT_TRUE(has(scan("c\x9Cur"), 1, 1, 13, 0, "coeur"));
    EXPECT_TRUE(has(scan("oeuvre"), 0, 2, 13, 1, "\x9Cuvre"));
    EXPECT_TRUE(has(scan("a\xE9roport"), 0, 4, 522, 0, "port"));
    EXPECT_TRUE(has(scan("connais"), 2, 5, 188, 0, "conna\xEEt"));
    EXPECT_TRUE(has(scan("conna\xEEt"), 2, 5, 188, 1, "connais"));
    EXPECT_TRUE(has(scan("contenir"), 0, 4, 537, 0, "tenir"));
    EXPECT_TRUE(has(scan("tenir"), 0, 1, 537, 1, "contenir"));
    EXPECT_TRUE(has(scan("lent"), 3, 1, 509, 0, "lentement"));
    EXPECT_TRUE(has(scan("nation"), 1, 5, 515, 1, "ne"));
    const auto chatsa = scan("chatsa");
    EXPECT_TRUE(has(chatsa, 5, 1, 18, 0, "chatsas"));
    for (const MorphEntry &e : chatsa)
        EXPECT_FALSE(e.line == 18 && e.direction == 1);
}

TEST(FrMorphology, EntriesComeByPositionThenLengthThenRule) {
    const auto p = scan("philosophie");
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[0].position, 0);
    EXPECT_EQ(p[0].line, 578);
    EXPECT_EQ(p[0].rewrite, "sophie");
    EXPECT_EQ(p[1].line, 12);
    EXPECT_EQ(p[1].rewrite, "filosophie");
    for (size_t i = 2; i < p.size() && p[i].position == 0; i++)
        EXPECT_EQ(p[i].length, 1u);
    EXPECT_TRUE(has(p, 7, 2, 12, 1, "philosofie"));
    for (size_t i = 1; i < p.size(); i++)
        EXPECT_LE(p[i - 1].position, p[i].position);
    // For "a" the suffix rules (their newline counted) come before the prefix-adding ones.
    const auto a = scan("a");
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a.front().line, 18);
    EXPECT_EQ(a.back().direction, 1);
    EXPECT_GE(a.back().line, 521);
}

// Every record is undone by the other record of its line at the position the scanner reports.
TEST(FrMorphology, EveryRewriteIsUndoneByItsPartner) {
    const char *words[] = {
        "publique", "public", "chats",  "chat",    "c\x9Cur", "oeuvre", "connais",   "philosophie",
        "contenir", "lent",   "nation", "normale", "normaux", "finis",  "finissent", "a\xE9roport"};
    for (const char *w : words) {
        std::vector<char> buffer(w, w + strlen(w));
        for (const MorphEntry &e : scan(w)) {
            bool undone = false;
            for (const MorphEntry &back : scan(e.rewrite))
                if (back.line == e.line && back.direction != e.direction && back.rewrite == w)
                    undone = true;
            EXPECT_TRUE(undone) << w << " -> " << e.rewrite << " (line " << e.line << ")";
        }
    }
}

TEST(FrMorphology, ABufferWithoutItsTwoNulsIsNotScanned) {
    std::string buffer = "chats\nxy";
    LexResultList list;
    list.table = frMorphRules;
    EXPECT_EQ(fr_runMorphScanner(buffer.data(), 5, list), 0);
    EXPECT_TRUE(list.results.empty());
}

} // namespace
