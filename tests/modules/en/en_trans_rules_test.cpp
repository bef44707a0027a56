#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "modules/en/en_rules_source.h"
#include "modules/en/en_trans_rules.h"

using namespace tessivane;

namespace {

// A small rules file: symbol 0, the boundary, "a" and "b"; one pattern "a" with a two-node tree
// (a leaf under the boundary context) and one pattern "b" (a leaf whose symbol asks for an "a"
// after it).
std::vector<uint8_t> rulesFile() {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(buildTransRules("stamp stamp-1\n"
                                "symbol a a ei\n"
                                "symbol b b\\+a b\n"
                                "pattern a\n"
                                "  a 0 #\n"
                                "    a 5\n"
                                "pattern b\n"
                                "  b 2\n",
                                file, &error))
        << error;
    return file;
}

void put32(std::vector<uint8_t> &file, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++)
        file[at + i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const std::vector<uint8_t> &file, size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
}

std::string written(const std::vector<uint8_t> &file, const std::string &name) {
    std::string path = ::testing::TempDir() + "en_rules_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return path;
}

} // namespace

TEST(EnTransRules, LoadsInPlaceOnceAndGivesItsStamp) {
    std::string path = written(rulesFile(), "good.bin");
    TransRules rules(nullptr);
    EXPECT_EQ(transRulesStamp(rules), nullptr);
    ASSERT_EQ(loadTransRules(nullptr, rules, path.c_str()), 0);
    EXPECT_STREQ(transRulesStamp(rules), "stamp-1");
    EXPECT_EQ(rules.symbolCount, 4u);
    EXPECT_EQ(rules.groupCount[2], 1u);
    EXPECT_EQ(rules.groupFirst[2], 1u);
    EXPECT_STREQ(rules.text(rules.symbol(1).phoneme), " | ");
    EXPECT_EQ(rules.node(1).weight, 5);
    const uint8_t *start = rules.start;
    // A second file is refused and the first stays.
    EXPECT_EQ(loadTransRules(nullptr, rules, path.c_str()), -1);
    EXPECT_EQ(rules.start, start);
    releaseMappedBlock(rules);
    EXPECT_FALSE(rules.loaded());
    releaseMappedBlock(rules);
    unlink(path.c_str());
}

TEST(EnTransRules, EveryLayoutAndBoundsFaultIsCorruptData) {
    const std::vector<uint8_t> good = rulesFile();
    const uint32_t patternsAt = get32(good, 8), nodesAt = get32(good, 12);
    const struct {
        const char *fault;
        size_t at;
        int64_t change; // added to the u32 at the offset
    } cases[] = {
        {"string area one past the nodes", 0, 1},
        {"header size", 4, 1},
        {"pattern offset against N", 8, 12},
        {"node offset against the counts", 12, 8},
        {"a symbol's grapheme past the file", 132 + 12 * 2, 1000},
        {"a grapheme length past its text", 132 + 12 * 2 + 8, 5},
        {"a pattern's text before the strings", patternsAt, -100},
        {"a pattern's first node past M", patternsAt + 12, 1},
        {"a node's symbol past N", nodesAt, 4},
        {"a node's context past N", nodesAt + 4, 10},
        {"a node's next past M", nodesAt + 6, 3},
    };
    int n = 0;
    for (const auto &c : cases) {
        std::vector<uint8_t> file = good;
        put32(file, c.at, uint32_t(int64_t(get32(file, c.at)) + c.change));
        std::string path = written(file, "bad" + std::to_string(n++));
        TransRules rules(nullptr);
        int code = -1;
        try {
            loadTransRules(nullptr, rules, path.c_str());
        } catch (int thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, ERR_MISUSE) << c.fault;
        EXPECT_FALSE(rules.loaded()) << c.fault;
        unlink(path.c_str());
    }
    // A string area without its final NUL, and a file shorter than its header.
    std::vector<uint8_t> open = good;
    open.back() = 'x';
    std::vector<uint8_t> shortFile(good.begin(), good.begin() + 100);
    for (const auto &file : {open, shortFile}) {
        std::string path = written(file, "bad" + std::to_string(n++));
        TransRules rules(nullptr);
        EXPECT_THROW(loadTransRules(nullptr, rules, path.c_str()), int);
        unlink(path.c_str());
    }
}

namespace {

// The index as loaded: its roots, its cells and the longest word read by the heaviest leaves.
struct LoadedIndex {
    std::vector<uint32_t> roots, cells;
    size_t heaviestWord;
    bool stored;
    bool operator==(const LoadedIndex &) const = default;
};

LoadedIndex loadedIndex(const std::vector<uint8_t> &file, const std::string &name) {
    std::string path = written(file, name);
    TransRules rules(nullptr);
    EXPECT_EQ(loadTransRules(nullptr, rules, path.c_str()), 0) << name;
    unlink(path.c_str());
    const RuleIndex &index = rules.index;
    return {{index.patternRoot.begin(), index.patternRoot.end()},
            {index.cells.begin(), index.cells.end()},
            index.heaviestWord,
            index.stored};
}

} // namespace

TEST(EnTransRules, TheStoredIndexIsTheOneBuiltAtLoad) {
    const std::vector<uint8_t> file = rulesFile();
    // The block's offset, "RIDX" and a NUL end the file; without them the index is built.
    ASSERT_EQ(std::string(file.end() - 5, file.end()), std::string("RIDX", 5));
    const size_t at = get32(file, file.size() - 9);
    ASSERT_EQ(at % 4, 0u);
    const std::vector<uint8_t> bare(file.begin(), file.begin() + at);
    ASSERT_EQ(bare.back(), 0);
    LoadedIndex stored = loadedIndex(file, "stored"), built = loadedIndex(bare, "bare");
    EXPECT_TRUE(stored.stored);
    EXPECT_FALSE(built.stored);
    built.stored = true;
    EXPECT_EQ(stored, built);
    // Pattern b's tree: its root, the right trie's root with the edge "a", the leaf under it.
    EXPECT_EQ(stored.roots, (std::vector<uint32_t>{RuleIndex::NONE, 0}));
    EXPECT_EQ(stored.cells.size(), 14u);
}

TEST(EnTransRules, AStoredIndexFailingACheckIsBuiltAnew) {
    const std::vector<uint8_t> good = rulesFile();
    const size_t trailer = good.size() - 9, at = get32(good, trailer);
    const size_t roots = at + 12, cells = roots + 8;
    const LoadedIndex built = loadedIndex({good.begin(), good.begin() + long(at)}, "bare");
    const struct {
        const char *fault;
        size_t at;
        int64_t change;
    } cases[] = {
        {"pattern count", at, 1},
        {"cell count", at + 4, 1},
        {"the longest word of the heaviest leaves", at + 8, 1},
        {"a root inside a node", roots + 4, 1},
        {"a right trie inside a node", cells, 1},
        {"an edge count past the cells", cells + 4 * 4, 1},
        {"a letter past a byte", cells + 4 * 6, 0x100},
        {"an edge's child inside a node", cells + 4 * 7, 1},
        {"a leaf past the nodes", cells + 4 * 11, 100},
        {"a leaf's weight", cells + 4 * 12, 1 << 16},
        {"a leaf's symbol", cells + 4 * 12, 1},
        {"exact neither 0 nor 1", cells + 4 * 13, 2},
        {"a block off its alignment", trailer, 1},
        {"a block past the cells' start", trailer, 4},
        {"the tag", trailer + 4, 1},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> file = good;
        put32(file, c.at, uint32_t(int64_t(get32(file, c.at)) + c.change));
        EXPECT_EQ(loadedIndex(file, "fault"), built) << c.fault;
    }
    // A leaf's exact flag that its symbol's conditions do not give: the walk would read otherwise
    // than the trees, and the index's hash refuses it.
    std::vector<uint8_t> flipped = good;
    put32(flipped, cells + 4 * 13, get32(good, cells + 4 * 13) ^ 1);
    EXPECT_EQ(loadedIndex(flipped, "exact"), built);
    // A condition changed after the index was made (b's "\\+a" made "\\+c"): the index is
    // refused by the hash of the rules, and the one built from the changed rules is taken.
    std::vector<uint8_t> tree = good;
    const std::string condition = "b\\+a";
    const auto found =
        std::search(tree.begin(), tree.begin() + long(at), condition.begin(), condition.end());
    ASSERT_NE(found, tree.begin() + long(at));
    found[3] = 'c';
    const LoadedIndex changed = loadedIndex({tree.begin(), tree.begin() + long(at)}, "bare tree");
    EXPECT_NE(changed.cells, built.cells);
    EXPECT_EQ(loadedIndex(tree, "tree"), changed);
}
