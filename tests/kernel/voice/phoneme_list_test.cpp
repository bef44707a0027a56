/*
 * Covers two kinds of phoneme tables read from text files. A PhonemeList is filled by hand, by
 * load or from a voice's alphabet setting, and is then searched by name, index or class; its
 * caseFlag decides whether getPhoneme tells upper from lower case. A meta table maps hexadecimal
 * keys to names and is shared: holders that load the same path get one counted table, which stays
 * cached until the last of them lets go. The tests write their files into scratch directories, and
 * failures are checked both by thrown code and by trace text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Holds a trace of its own, so a message from one load cannot satisfy the check made for another.
struct Loader {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "module"};
};

} // namespace

TEST(PhonemeList, Lookups) {
    PhonemeList list;
    EXPECT_EQ(list.getPhonemeIndex("a"), -1);
    list.add("a", 1, 0, 0);
    list.add("E", 1, 2, 4);
    list.add("e", 1, 3, 0);
    list.add("p", 2, 1, 8);
    // This finds the exact "e" at 2 while caseFlag is still at its default; getPhoneme, asked the
    // same below, gives 1. The index lookup does not follow the flag.
    EXPECT_EQ(list.getPhonemeIndex("e"), 2);
    EXPECT_EQ(list.getPhonemeByIndex(3)->name, "p");
    EXPECT_EQ(list.getPhonemeByIndex(4), nullptr);
    EXPECT_EQ(list.getPhonemeByIndex(-1), nullptr);
    EXPECT_EQ(list.getPhoneme("e")->index, 1); // case ignored: the first match wins
    list.caseFlag = 1;
    EXPECT_EQ(list.getPhoneme("e")->index, 2);
    EXPECT_EQ(list.getPhoneme("P"), nullptr);
    // Class and subclass must both match: "a" and "E" share class 1 but have subclasses 0 and 2.
    EXPECT_EQ(list.findPhonemeByClass(1, 3)->name, "e");
    EXPECT_EQ(list.findPhonemeByClass(9, 9), nullptr);
    EXPECT_EQ(list.getPhonemeClass("p"), 2);
    EXPECT_EQ(list.getPhonemeSubclass("E"), 2);
    EXPECT_EQ(list.getPhonemeFlags("p"), 8);
    EXPECT_EQ(list.getPhonemeFlags("x"), -1);
}

// Names of several bytes, a name given twice, queries longer than any name, with and without
// case, over a list of ASCII names and over the same list with names beyond ASCII after them.
TEST(PhonemeList, LookupsByName) {
    const std::string longName(70, 'k');
    struct Case {
        std::string query;
        int ignoringCase, exact; // the index found, -1 for none
    } cases[] = {
        {"tS", 0, 0},
        {"TS", 0, 1},
        {"ts", 0, 3},
        {"Ts", 0, -1},
        {"a:", 2, 2},
        {"A:", 2, -1},
        {"t", -1, -1},
        {"", -1, -1},
        {longName, 5, 5},
        {std::string(70, 'K'), 5, -1},
        {std::string(71, 'k'), -1, -1},
        {"\xc9\x92", -1, -1},
    };
    for (bool beyondAscii : {false, true}) {
        PhonemeList list;
        // The indexes run tS 0, TS 1, a: 2, ts 3, tS 4 and the long name 5. Ignoring case, every
        // spelling of ts lands on 0, the first in the list; the second tS at 4 is not reached by
        // name at all.
        for (const char *name : {"tS", "TS", "a:", "ts", "tS", longName.c_str()})
            list.add(name, 1, 0, 0);
        if (beyondAscii) {
            list.add("\xc9\x93", 1, 0, 0);
            list.add("\xc6\x81", 1, 0, 0);
            // The flag is still unset here, so names beyond ASCII are found under their own index
            // even while case is ignored.
            EXPECT_EQ(list.getPhoneme("\xc9\x93")->index, 6);
            EXPECT_EQ(list.getPhoneme("\xc6\x81")->index, 7);
        }
        for (uint32_t exact : {0u, 1u}) {
            list.caseFlag = exact;
            for (const Case &c : cases) {
                const Phoneme *p = list.getPhoneme(c.query.c_str());
                // A null result is turned into -1, so that one number in the table stands for "not
                // found".
                EXPECT_EQ(p ? p->index : -1, exact ? c.exact : c.ignoringCase)
                    << c.query << (exact ? " exact" : " ignoring case")
                    << (beyondAscii ? ", names beyond ASCII" : "");
            }
        }
        EXPECT_EQ(list.getPhoneme(nullptr), nullptr);
        EXPECT_EQ(list.getPhonemeIndex("tS"), 0);
    }
}

// A name given by its length is the bytes before the first NUL among them: one- and two-byte
// names, a name given twice, a byte beyond ASCII, with and without case.
TEST(PhonemeList, LookupsByLength) {
    struct Case {
        std::string query;
        int ignoringCase, exact;
    } cases[] = {{"a", 0, 0},
                 {"A", 0, 1},
                 {"ab", 4, 4},
                 {"AB", 4, -1},
                 {"p:", 2, 2},
                 {"P:", 2, 3},
                 {std::string("a\0b", 3), 0, 0},
                 {"\xe9", 6, 6},
                 {"\xc9", 7, 7},
                 {"", -1, -1},
                 {"p:x", -1, -1},
                 {std::string("\0a", 2), -1, -1}};
    for (bool beyondAscii : {false, true}) {
        PhonemeList list;
        // The indexes are a 0, A 1, p: 2, P: 3, ab 4 and a second a at 5, which the first one
        // hides.
        for (const char *name : {"a", "A", "p:", "P:", "ab", "a"})
            list.add(name, 1, 0, 0);
        if (beyondAscii) {
            // The two bytes differ by 0x20, as ASCII letters do between cases. With case ignored
            // they must still keep indexes 6 and 7, so folding has to stop at ASCII.
            list.add("\xe9", 1, 0, 0);
            list.add("\xc9", 1, 0, 0);
        }
        for (uint32_t exact : {0u, 1u}) {
            list.caseFlag = exact;
            for (const Case &c : cases) {
                // Queries holding one of the two high bytes can be found only in the longer list;
                // in the shorter one they expect -1.
                const bool listed = c.query.find_first_of("\xe9\xc9") == std::string::npos;
                const int expected = exact ? c.exact : c.ignoringCase;
                // Size and data pass the embedded NUL along: "a\0b" arrives as three bytes, is cut
                // to "a" and gives 0, while "\0a" is cut to an empty name and finds nothing.
                const Phoneme *p = list.getPhoneme(c.query.data(), c.query.size());
                EXPECT_EQ(p ? p->index : -1, listed || beyondAscii ? expected : -1)
                    << c.query << (exact ? " exact" : " ignoring case");
                // The form that ends at a NUL must give the very same record, not just an equal
                // one.
                EXPECT_EQ(p, list.getPhoneme(c.query.c_str())) << c.query;
            }
        }
    }
}

TEST(PhonemeList, LoadsTheAlphabetFile) {
    test::ScratchDir files{"phonemes"};
    Loader l;
    PhonemeList list;
    // One file holds the whole format: an optional case line, comments, blank lines, spaces or
    // tabs between fields, and flags in decimal or hexadecimal, so 0x10 reads as 16. The fifth
    // field is the viseme, which is 0 when left out.
    list.load(&l.reporter, files
                               .write("fr.pho", "case 1\n// vowels\na 1 0 0\n\n  E\t1 2 0x10\n"
                                                "p 2 1 -1 7 // stop\n")
                               .c_str());
    EXPECT_EQ(list.caseFlag, 1u);
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.getPhonemeIndex("E"), 1);
    EXPECT_EQ(list.getPhonemeFlags("E"), 16);
    // Here -1 is the stored value, though it is also the answer for an unknown name; the next
    // check shows that the entry does exist.
    EXPECT_EQ(list.getPhonemeFlags("p"), -1);
    EXPECT_EQ(list.getPhoneme("p")->viseme, 7);
    EXPECT_EQ(list.getPhoneme("a")->viseme, 0);

    // In turn: a missing field, a subclass that is no number, a viseme that is no number, a viseme
    // too large, one field too many, and a case value other than 0 or 1.
    for (const char *bad : {"a 1 0\n", "a 1 x 0\n", "a 1 0 0 extra\n", "a 1 0 0 40000\n",
                            "a 1 0 0 3 4\n", "case 2\n"}) {
        Loader f;
        PhonemeList broken;
        EXPECT_EQ(
            test::thrownCode([&] { broken.load(&f.reporter, files.write("b.pho", bad).c_str()); }),
            3)
            << bad;
        EXPECT_TRUE(f.trace.contains("phoneme alphabet file")) << bad;
    }
}

TEST(MetaTable, ReadsEntries) {
    test::ScratchDir files{"phonemes"};
    Loader l;
    MetaTableRef ref(&l.reporter);
    // The first data line gives the number of entries. Each entry is a hexadecimal key and a name;
    // a further word such as "more" is ignored, as are comments and blank lines.
    loadPhonemesMeta(
        ref, files.write("m.txt", "// meta\n2\n\n1a name\n// between\n1b other more\n").c_str());
    ASSERT_NE(ref.table, nullptr);
    EXPECT_EQ(ref.table->getEntryCount(), 2u);
    EXPECT_STREQ(ref.findName(0x1A), "name");
    EXPECT_STREQ(ref.findName(0x1B), "other");
    EXPECT_EQ(ref.findKey("other", 5), 0x1Bu);
    // The length limits the query, not the match: "othe" is no entry, although "other" starts with
    // it. The answer 0 means that no name was found.
    EXPECT_EQ(ref.findKey("othe", 4), 0u);
    EXPECT_EQ(ref.findName(0x1C), nullptr);

    MetaTableRef dup(&l.reporter);
    // Both lines count towards the announced 2, and the later name replaces the earlier one for
    // the same key.
    loadPhonemesMeta(dup, files.write("d.txt", "2\n5 first\n5 second\n").c_str());
    EXPECT_STREQ(dup.findName(5), "second");

    MetaTableRef empty(&l.reporter);
    loadPhonemesMeta(empty, files.write("e.txt", "0\n").c_str());
    // A file announcing no entries still gives a table, unlike a holder that has loaded nothing.
    EXPECT_EQ(empty.table->getEntryCount(), 0u);
    EXPECT_EQ(empty.findKey("name", 4), 0u);

    MetaTableRef none(&l.reporter);
    EXPECT_EQ(none.findName(1), nullptr);
}

TEST(MetaTable, RefusesBadFilesAndCachesNothing) {
    test::ScratchDir files{"phonemes"};
    struct Case {
        const char *text;
        std::string message;
    };
    const Case cases[] = {
        {"3\n1 a\n2 b\n", "too few entries (2/3) encountered in file '"},
        {"1\n1 a\n2 b\n", "too many entries (>1) encountered in file '"},
        {"two\n", "Failed to read number of entries from file '"},
        {"1\nzz\n", "Failed to parse meta entry from file '"},
    };
    for (const Case &c : cases) {
        Loader l;
        MetaTableRef ref(&l.reporter);
        std::string path = files.write("bad.txt", c.text);
        EXPECT_EQ(test::thrownCode([&] { loadPhonemesMeta(ref, path.c_str()); }), 3) << c.text;
        EXPECT_TRUE(l.trace.contains(c.message + path + "'")) << l.trace.texts();
        // The holder gets its table only from a load that succeeds.
        EXPECT_EQ(ref.table, nullptr);
    }
    // Nothing of the failures stayed cached: a good file under the same name now loads.
    Loader l;
    MetaTableRef ref(&l.reporter);
    std::string path = files.write("bad.txt", "1\nff good\n");
    loadPhonemesMeta(ref, path.c_str());
    EXPECT_STREQ(ref.findName(0xFF), "good");
}

TEST(MetaTable, SharedBetweenHolders) {
    test::ScratchDir files{"phonemes"};
    Loader l;
    std::string path = files.write("s.txt", "1\n10 shared\n");
    // The holders live on the heap so that the test can choose when each reference is released.
    auto first = std::make_unique<MetaTableRef>(&l.reporter);
    auto second = std::make_unique<MetaTableRef>(&l.reporter);
    loadPhonemesMeta(*first, path.c_str());
    // The file is read once: changing it now does not change the shared table.
    files.write("s.txt", "1\n10 changed\n");
    loadPhonemesMeta(*second, path.c_str());
    EXPECT_EQ(first->table, second->table);
    EXPECT_EQ(first->table->getReferenceCount(), 2);
    EXPECT_STREQ(second->findName(0x10), "shared");
    first.reset();
    EXPECT_EQ(second->table->getReferenceCount(), 1);
    second.reset();
    // After the last release the file is read anew.
    MetaTableRef third(&l.reporter);
    loadPhonemesMeta(third, path.c_str());
    EXPECT_STREQ(third.findName(0x10), "changed");
    EXPECT_EQ(third.table->getReferenceCount(), 1);
}

TEST(MetaTable, ConcurrentLoadersReadTheFileOnce) {
    test::ScratchDir files{"phonemes"};
    Loader l;
    std::string text = "200\n";
    // The keys are written as decimal digits but read as hexadecimal: the last, 100 + 199, is the
    // text "299" and becomes key 0x299.
    for (int i = 0; i < 200; ++i)
        text += std::to_string(100 + i) + " name" + std::to_string(i) + "\n";
    std::string path = files.write("c.txt", text);
    constexpr int kLoaders = 6;
    std::vector<std::unique_ptr<MetaTableRef>> refs;
    for (int i = 0; i < kLoaders; ++i)
        refs.push_back(std::make_unique<MetaTableRef>(&l.reporter));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (auto &ref : refs)
        threads.emplace_back([&go, &ref, &path] {
            // The threads wait here until all have been started, so that their loads overlap as
            // much as possible.
            while (!go.load())
                std::this_thread::yield();
            loadPhonemesMeta(*ref, path.c_str());
        });
    go.store(true);
    for (auto &t : threads)
        t.join();
    // The holders are looked at only after the joins. Equal pointers and a count of six show that
    // no thread built a table of its own.
    for (const auto &ref : refs)
        ASSERT_EQ(ref->table, refs[0]->table);
    EXPECT_EQ(refs[0]->table->getReferenceCount(), kLoaders);
    EXPECT_STREQ(refs[5]->findName(0x299), "name199");
}

TEST(PhonemeList, LoadedFromTheVoiceAttribute) {
    test::ScratchDir files{"phonemes"};
    files.write("alpha.pho", "a 1 0 0\nb 2 0 0\n");
    Loader l;
    VoiceConfig voice(&l.reporter);
    VoiceSettings s;
    s.name = "v";
    s.language = "fr";
    s.accent = "fr";
    s.phonemeAlphabet = "alpha.pho";
    // The alphabet file is named relative to the base directory given here, which ends in a slash.
    voice.init(s, (files.path + "/").c_str());
    std::unique_ptr<PhonemeList> list = loadVoicePhonemeList(voice);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPhonemeIndex("b"), 1);

    VoiceConfig bare(&l.reporter);
    s.phonemeAlphabet = nullptr;
    bare.init(s, "/");
    // A voice without an alphabet is no error: the result is null and nothing is thrown.
    EXPECT_EQ(loadVoicePhonemeList(bare), nullptr);
}
