/*
 * Drives the German morphology module through the test harness and compares the items it puts out
 * with expected text. MorphFiles writes a small lexicon to temporary files and registers their
 * paths, with those of the shared two-level data, under the keys the module looks up. Morph ties
 * these files to a harness, starts the module and feeds it word parts, separators and whole words.
 * A test feeds items, flushes so that held words come out, then checks output() and the trace.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "kernel/items/items.h"
#include "modules/de/de_morph.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

const std::string DATA = std::string(TESSIVANE_TEST_DATA) + "/de/twolevel/";

// The mini morphology files, with a morph lexicon of the test's own (cp1252) in place of theirs.
class MorphFiles {
public:
    // The grammar text reaches the module only when give() is called with brokenGrammar; otherwise
    // the .gram file is written but not registered.
    explicit MorphFiles(const std::string &grammar = "") {
        // The process id keeps parallel test runs apart, and the serial number keeps several
        // objects within one process apart.
        path_ = (std::filesystem::temp_directory_path() /
                 ("de_morph_" + std::to_string(getpid()) + "_" + std::to_string(serial_++)))
                    .string();
        // Binary mode writes the cp1252 bytes and line ends unchanged. "tor" is listed under two
        // categories, so its reading depends on a choice.
        std::ofstream(path_ + ".lex", std::ios::binary) << "haus haus NSTEM 1\n"
                                                           "tor tor nstem 1\n"
                                                           "tor tor VST 6\n"
                                                           "haus_tyr haus_t\xFCr NSTEM 1\n"
                                                           "tur +tur NSTEM 1\n";
        std::ofstream(path_ + ".gram", std::ios::binary) << grammar;
    }
    ~MorphFiles() {
        std::remove((path_ + ".lex").c_str());
        std::remove((path_ + ".gram").c_str());
    }
    void give(test::ModuleHarness &h, bool brokenGrammar = false) const {
        const std::pair<const char *, std::string> files[] = {
            {"GTwolLex.file", DATA + "gtwol.lex"},
            {"GTwolGram.file", DATA + "gtwol.gram"},
            {"PTwolLex0.file", DATA + "ptwol0.lex"},
            {"PTwolGram0.file", brokenGrammar ? path_ + ".gram" : DATA + "ptwol0.gram"},
            {"PTwolLex1.file", DATA + "ptwol1.lex"},
            {"PTwolGram1.file", DATA + "ptwol1.gram"},
            {"FuncLex.file", DATA + "func.lex"},
            {"MorphLex.file", path_ + ".lex"},
            {"PropLex.file", DATA + "prop.lex"},
            {"ClusLex.file", DATA + "clus.lex"},
            {"WordGram.file", DATA + "word.gram"},
        };
        for (const auto &[key, path] : files)
            h.file(key, path.c_str());
    }

private:
    static inline int serial_ = 0;
    std::string path_;
};

struct Morph {
    // Declared before the harness, so the files are written before the module starts and removed
    // only after the harness is destroyed.
    MorphFiles files;
    test::ModuleHarness h{"de-DE"};
    DeMorphModule *module = nullptr;

    Morph() {
        files.give(h);
        module = &h.start<DeMorphModule>();
    }
    void part(const std::string &text) {
        auto p = std::make_unique<PtmWordItem>();
        p->encoding = 4;
        p->text = text.c_str();
        h.feed(std::move(p));
    }
    void separator(const char *text) {
        auto p = std::make_unique<PtmSeprItem>();
        p->encoding = 4;
        p->text = text;
        h.feed(std::move(p));
    }
    // A null word with a punct makes a punctuation item; an xsc passed in stands for an analysis
    // already made.
    void word(const char *word, const char *punct = nullptr, const char *xsc = nullptr,
              int encoding = 4) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = encoding;
        w->word = word;
        w->punct = punct;
        w->xsc = xsc;
        h.feed(std::move(w));
    }
    // The output items, one a line: LNGST as "word=xsc", others by their type.
    std::string output() const {
        std::string out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST) {
                const auto *w = static_cast<const LngstItem *>(item.get());
                // The placeholders keep null apart from text: a null word prints as "-", a null
                // xsc as "(none)", so "-=-" is an item without a word whose xsc is "-".
                out += std::string(w->word ? w->word.get() : "-") + "=" +
                       (w->xsc ? w->xsc.get() : "(none)") + "\n";
            } else {
                out += std::string(getItemTypeName(item->type)) + "\n";
            }
        }
        return out;
    }
};

// Returns the int that f throws, or -1 if it returns normally; exceptions of other types pass
// through to the test framework.
int codeOf(const std::function<void()> &f) {
    try {
        f();
    } catch (int code) {
        return code;
    }
    return -1;
}

} // namespace

TEST(DeMorph, WordPartsJoinIntoWords) {
    Morph m;
    // Lower-cased through Unicode (the capital umlaut too); the underscore stays in the word.
    m.part("Haus");
    m.part("_T\xDCr");
    m.word("der");
    m.part("tor");
    m.part("+tur");
    // The bare "+" yields no item but marks the part before it: "+tur" reads "tur +" here, and
    // "tur N" where nothing follows it.
    m.part("+");
    m.h.flush();
    EXPECT_EQ(m.output(), "haus_t\xFCr=haus_tyr N\n"
                          "der=der ART\n"
                          "tor=tor +\n"
                          "+tur=tur +\n");
    EXPECT_EQ(m.h.trace.texts(0), "");
}

TEST(DeMorph, LongWordPartsAreSplit) {
    Morph m;
    m.part(std::string(450, 'x'));
    m.h.flush();
    // Must be an ASSERT, since the loop below indexes three items.
    ASSERT_EQ(m.h.output.size(), 3u);
    size_t lengths[3];
    for (int i = 0; i < 3; i++)
        lengths[i] = std::strlen(static_cast<const LngstItem *>(m.h.output[i].get())->word);
    // 450 = 199 + 199 + 52: two cuts, hence two messages in the trace.
    EXPECT_EQ(lengths[0], 199u);
    EXPECT_EQ(lengths[1], 199u);
    EXPECT_EQ(lengths[2], 52u);
    EXPECT_EQ(m.h.trace.texts(2), "*** very long input word has been split\n"
                                  "*** very long input word has been split\n");
}

TEST(DeMorph, SeparatorsPunctuationAndGivenAnalyses) {
    Morph m;
    m.word("haus", nullptr, nullptr, 2); // another encoding passes at once, unanalysed
    EXPECT_EQ(m.output(), "haus=(none)\n");
    m.separator(" ");
    m.separator("-");
    m.word(nullptr, "?");
    m.word(nullptr, "...");
    m.word("haus", nullptr, "given");
    m.h.flush();
    // The output was not cleared, so the first line appears again. The blank separator stays a
    // PTM_SEPR item while "-" becomes a word item; "?" is copied into xsc, "..." gets none, and
    // the given xsc is kept.
    EXPECT_EQ(m.output(), "haus=(none)\n"
                          "PTM_SEPR\n"
                          "-=-\n"
                          "-=?\n"
                          "-=(none)\n"
                          "haus=given\n");
}

TEST(DeMorph, SentenceEndReleasesAndPurgeAbandons) {
    Morph m;
    m.word("haus");
    auto phr = std::make_unique<SgmItem>();
    phr->code = SGM_PHR;
    m.h.feed(std::move(phr));
    // No flush has run yet: the SGM_PHR item alone released the held word, which comes out ahead
    // of it.
    EXPECT_EQ(m.output(), "haus=haus N\nSGM\n");
    m.h.output.clear();
    m.word("der");
    m.part("haus");
    m.h.purge();
    // Flushing after the purge shows that neither the whole word nor the open part was still held.
    m.h.flush();
    EXPECT_EQ(m.output(), "");
}

// A word read again reads as before, under the category its context expects; a word that cannot
// be analysed is reported every time it comes.
TEST(DeMorph, RepeatedWordsReadAlikeAndReportAgain) {
    Morph m;
    for (int sentence = 0; sentence < 2; sentence++) {
        m.word("haus");
        m.part("qqq");
        m.part("tor");
        m.word("tor");
        m.part("tor");
        m.part("+tur");
        m.h.flush();
    }
    // Six items go in and five lines come out, because "qqq" leaves only a trace message. "tor"
    // reads as N except before "+tur", where it reads as "+".
    const std::string once = "haus=haus N\n"
                             "tor=tor N\n"
                             "tor=tor N\n"
                             "tor=tor +\n"
                             "+tur=tur N\n";
    EXPECT_EQ(m.output(), once + once);
    EXPECT_EQ(m.h.trace.texts(0), "*** word 'qqq' cannot be analyzed\n"
                                  "*** word 'qqq' cannot be analyzed\n");
}

TEST(DeMorph, InitFailures) {
    {
        test::ModuleHarness h("de-DE");
        EXPECT_EQ(codeOf([&] { h.start<DeMorphModule>(); }), 3);
        EXPECT_TRUE(h.trace.contains("Missing element <file key=\"GTwolLex.file\">"));
    }
    // This text becomes the .gram file, which replaces only ptwol0.gram; the other ten paths stay
    // as in the working setup.
    MorphFiles files("0 P\n");
    test::ModuleHarness h("de-DE");
    files.give(h, true);
    EXPECT_EQ(codeOf([&] { h.start<DeMorphModule>(); }), 3);
    // Checked in two pieces because the path between the quotes changes with process id and serial
    // number.
    EXPECT_TRUE(h.trace.contains("phonetic two-level grammar 0 '"));
    EXPECT_TRUE(h.trace.contains("' not loaded"));
    EXPECT_TRUE(h.trace.contains("graphemic two-level lexicon: " + DATA + "gtwol.lex"));
}
