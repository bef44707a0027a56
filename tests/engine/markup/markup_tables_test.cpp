/*
 * Pins down the fixed markup tables and the functions that search them. Lookups are compared by
 * address, so they must return pointers into the tables themselves and not copies. What may stand
 * inside what is worked out again from the content codes in a row's list and set against the
 * functions' answers. Sizes, indexes and codes are written out as numbers, so adding, dropping or
 * moving a row can mean changing numbers here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/markup/markup_tables.h"

using namespace tessivane;

namespace {

struct Table {
    MarkupVersion version;
    const MarkupElement *rows;
    int count;
};
// The two arrays differ in length, so each goes in as a pointer to its first row with a separate
// count.
const Table tables[] = {{MARKUP_SSML_10, markupElements10, MARKUP_ELEMENT_COUNT_10},
                        {MARKUP_SSML_11, markupElements11, MARKUP_ELEMENT_COUNT_11}};

// The namespace is part of the key because a local name alone is ambiguous: "ext voice" and "ssml
// voice" are separate rows of the 1.0 table.
std::string key(const MarkupElement &e) {
    return std::string(markupNamespaceName(e.ns)) + " " + e.localName;
}

} // namespace

TEST(MarkupTables, CountsAndOrder) {
    EXPECT_EQ(sizeof markupElements10 / sizeof markupElements10[0], 22u);
    EXPECT_EQ(sizeof markupElements11 / sizeof markupElements11[0], 23u);
    EXPECT_EQ(sizeof markupCommands / sizeof markupCommands[0], 26u);
    EXPECT_EQ(key(markupElements10[0]), "ext voice");
    EXPECT_EQ(key(markupElements10[21]), "ssml voice");
    EXPECT_EQ(key(markupElements11[0]), "ext audiomix");
    EXPECT_EQ(key(markupElements11[22]), "ssml voice");
    // Commands carry their backslash, and some also a closing mark: "\\sayas>" ends a say-as and
    // therefore has no attribute list.
    EXPECT_STREQ(markupCommands[0].command, "\\audiomix");
    EXPECT_STREQ(markupCommands[13].command, "\\token");
    EXPECT_STREQ(markupCommands[25].command, "\\sayas>");
    EXPECT_EQ(markupCommands[25].action, MARKUP_END_SAY_AS);
    EXPECT_EQ(markupCommands[25].attributes, nullptr);
    // The names are indexed by the action's value, so reordering the actions without the names
    // shows up here.
    EXPECT_STREQ(markupActionNames[MARKUP_RAW], "raw");
    EXPECT_STREQ(markupActionNames[MARKUP_SPEAK], "speak");
    EXPECT_EQ(markupAttributeLists[0].count, 15); // audio
    EXPECT_EQ(markupDocumentKinds[2].rootNamespace, MARKUP_NS_EXT);
    EXPECT_EQ(markupDocumentKinds[2].version, nullptr);
}

TEST(MarkupTables, EveryActionIsReachable) {
    std::set<int> actions;
    for (const Table &t : tables)
        for (int i = 0; i < t.count; i++)
            actions.insert(t.rows[i].action);
    for (const MarkupCommand &c : markupCommands) {
        // c must be a reference, since the next check compares its address with the row found. A
        // second row with the same command text would fail, as one lookup cannot return both.
        actions.insert(c.action);
        EXPECT_EQ(findMarkupCommand(c.command), &c);
    }
    // 36 distinct integers with smallest 1 and largest 36 leave no gap, so every action from 1 to
    // 36 is used by some element or command.
    EXPECT_EQ(actions.size(), 36u);
    EXPECT_EQ(*actions.begin(), 1);
    EXPECT_EQ(*actions.rbegin(), 36);
}

TEST(MarkupTables, VersionsDiffer) {
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_10, MARKUP_NS_SSML, "lang"), nullptr);
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_10, MARKUP_NS_SSML, "lookup"), nullptr);
    EXPECT_NE(findMarkupElement(MARKUP_SSML_11, MARKUP_NS_SSML, "lang"), nullptr);
    // w sits in the extension namespace in 1.0 and in the SSML namespace in 1.1, and is not found
    // under the other one.
    EXPECT_NE(findMarkupElement(MARKUP_SSML_10, MARKUP_NS_EXT, "w"), nullptr);
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_10, MARKUP_NS_SSML, "w"), nullptr);
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_11, MARKUP_NS_EXT, "w"), nullptr);
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_11, MARKUP_NS_SSML, "w")->contentCode, 120);
    // One name has a different content code in each version, here 1 and 101, so a row's code also
    // tells which table it came from.
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_10, MARKUP_NS_SSML, "speak")->contentCode, 1);
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_11, MARKUP_NS_SSML, "speak")->contentCode, 101);
    EXPECT_EQ(findMarkupElement(MARKUP_SSML_11, MARKUP_NS_EXT, "voice"), nullptr);
}

// Every row is found by its own name, and no name one letter short, one letter longer or with
// its last letter changed is taken for it; character data follows the parent's list.
TEST(MarkupTables, EveryElementIsFoundByItsName) {
    for (const Table &t : tables) {
        for (int i = 0; i < t.count; i++) {
            const MarkupElement &row = t.rows[i];
            std::string name = row.localName;
            EXPECT_EQ(findMarkupElement(t.version, row.ns, name), &row) << key(row);
            std::string changed = name;
            // The last letter becomes 'q', or 'r' if it was 'q' already, so the changed name
            // always differs from the row's own.
            changed.back() = changed.back() == 'q' ? 'r' : 'q';
            // An altered name may happen to be another real element, so a hit is not wrong in
            // itself; the row found must then carry exactly the altered name.
            for (const std::string &other : {name.substr(0, name.size() - 1), name + "s", changed})
                if (const MarkupElement *found = findMarkupElement(t.version, row.ns, other))
                    EXPECT_EQ(found->localName, other) << key(row);
            bool listed = false;
            for (int c = 0; c < row.allowed->count; c++)
                listed |= row.allowed->codes[c] == MARKUP_CONTENT_TEXT ||
                          row.allowed->codes[c] == MARKUP_CONTENT_ANY;
            EXPECT_EQ(markupTextAllowed(row), listed) << key(row);
        }
        // The shortened form of a one-letter name such as "p" is empty too, and an empty name must
        // match no row.
        EXPECT_EQ(findMarkupElement(t.version, MARKUP_NS_SSML, ""), nullptr);
    }
}

// Every element of both tables against every parent of its own table.
TEST(MarkupTables, ContentCheckFollowsTheLists) {
    for (const Table &t : tables) {
        for (int p = 0; p < t.count; p++) {
            const MarkupElement &parent = t.rows[p];
            for (int c = 0; c < t.count; c++) {
                const MarkupElement &child = t.rows[c];
                // The expected answer comes straight from the parent's list: the child's own code
                // or the code for any content admits it.
                bool listed = false;
                for (int i = 0; i < parent.allowed->count; i++)
                    listed |= parent.allowed->codes[i] == child.contentCode ||
                              parent.allowed->codes[i] == MARKUP_CONTENT_ANY;
                // A child whose code is MARKUP_CONTENT_NOWHERE stays out even where the parent
                // takes any content.
                bool expected = listed && child.contentCode != MARKUP_CONTENT_NOWHERE;
                EXPECT_EQ(markupElementAllowed(parent, child), expected)
                    << key(child) << " in " << key(parent) << " (" << t.version << ")";
                // The named cases below do not depend on the list codes, so they also catch a
                // wrong list, which the comparison above would simply follow.
                if (key(child) == "ext voice") {
                    EXPECT_FALSE(markupElementAllowed(parent, child)) << key(parent);
                }
                if (key(child) == "ssml desc") {
                    EXPECT_EQ(markupElementAllowed(parent, child),
                              key(parent) == "ssml audio" || key(parent) == "ext audiomix" ||
                                  key(parent) == "ssml metadata")
                        << key(parent);
                }
                if (key(parent) == "ssml metadata") {
                    EXPECT_EQ(markupElementAllowed(parent, child),
                              child.contentCode != MARKUP_CONTENT_NOWHERE);
                }
            }
        }
    }
}

TEST(MarkupTables, CharacterDataAndEmptyElements) {
    struct Case {
        MarkupVersion version;
        const char *name;
        bool text;
    } cases[] = {{MARKUP_SSML_10, "speak", true}, {MARKUP_SSML_10, "sub", true},
                 {MARKUP_SSML_11, "lang", true},  {MARKUP_SSML_10, "break", false},
                 {MARKUP_SSML_11, "mark", false}, {MARKUP_SSML_11, "metadata", true}};
    for (const Case &c : cases)
        EXPECT_EQ(markupTextAllowed(*findMarkupElement(c.version, MARKUP_NS_SSML, c.name)), c.text)
            << c.name;
    // SSML 1.1 p inside a 1.1 speak, but the 1.0 form is not admitted by lang.
    const MarkupElement *lang = findMarkupElement(MARKUP_SSML_11, MARKUP_NS_SSML, "lang");
    // Lists hold content codes, not names. The 1.0 and 1.1 rows for p have different codes, and
    // the list of lang names only the 1.1 one.
    EXPECT_TRUE(
        markupElementAllowed(*lang, *findMarkupElement(MARKUP_SSML_11, MARKUP_NS_SSML, "p")));
    EXPECT_FALSE(
        markupElementAllowed(*lang, *findMarkupElement(MARKUP_SSML_10, MARKUP_NS_SSML, "p")));
}

TEST(MarkupTables, AttributeLists) {
    const MarkupAttributeList *ruby = findMarkupAttributeList("ruby");
    // Without this check two failed lookups would compare equal below, null against null.
    ASSERT_NE(ruby, nullptr);
    // Elements with the same attributes share one list, so the pointers are equal and not merely
    // the contents.
    EXPECT_EQ(ruby, findMarkupAttributeList("phoneme"));
    EXPECT_EQ(findMarkupAttributeList("w"), findMarkupAttributeList("token"));
    EXPECT_EQ(findMarkupAttributeList("nothing"), nullptr);
    const MarkupAttributeList *audio = findMarkupAttributeList("audio");
    // The namespace counts in the match: fadein belongs to the extension namespace on audio but
    // has no namespace on audiomix.
    EXPECT_TRUE(markupListHasAttribute(*audio, MARKUP_NS_EXT, "fadein"));
    EXPECT_FALSE(markupListHasAttribute(*audio, MARKUP_NS_NONE, "fadein"));
    EXPECT_TRUE(
        markupListHasAttribute(*findMarkupAttributeList("audiomix"), MARKUP_NS_NONE, "fadein"));
    EXPECT_TRUE(markupListHasAttribute(*findMarkupAttributeList("lang"), MARKUP_NS_XML, "lang"));
    EXPECT_EQ(findMarkupCommand("\\emph<")->attributes, findMarkupAttributeList("emphasis"));
    // Names of a known length and first letter, and the shortest names, that are no command.
    for (const char *unknown : {"\\emph", "\\", "", "\\x", "\\wx", "\\rabe", "\\rate<", "\\Rate"})
        EXPECT_EQ(findMarkupCommand(unknown), nullptr) << unknown;
}
