/*
 * Loads small censorship files and checks the entries they yield, the messages for faulty lines
 * and the entry chosen for a run of words. A file names its encoding on the first line; then MASK,
 * REPLACE and SCRAMBLE lines set the treatment of the entry lines below them, which hold quoted
 * words, bracketed transcriptions and starred lemmas. An entry is stored under its first token,
 * prefixed with a byte of flags, and its other tokens are kept in the entry. Loaded writes and
 * opens the file in its constructor, so a test starts from the result, and Words passes pending
 * words to findBest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/callback.h"
#include "modules/services/censor_bad_file.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Accepts every section but those whose file key is "missing".
class KeyCheck : public Callback {
public:
    // A result other than 0 refuses the section and so the file. A section with a plain source has
    // no file key, so the key is tested for presence before it is compared.
    int call(void *audio, void *, void *) override {
        const CensorAudio *a = static_cast<const CensorAudio *>(audio);
        ++calls;
        return a->fileKey && *a->fileKey == "missing" ? 1 : 0;
    }
    int calls = 0;
};

struct Loaded {
    // The encoding argument is that of the module receiving the entries. The file's own encoding
    // stands in the first line of its text, and the two may differ.
    explicit Loaded(const std::string &text, const char *encoding = "cp1252") {
        int value = 0;
        findCharsetByName(encoding, &value, &charset);
        path = dir.write("censor.txt", text);
        file = std::make_unique<CensorBadFile>(&reporter, value, charset, &check, path.c_str());
        result = file->open(path.c_str());
    }

    // Members are built in this order and destroyed in reverse. The reporter points to the trace,
    // and the file to the reporter and the check, so the file must stay below all of them.
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    KeyCheck check;
    const Charset *charset = nullptr;
    test::ScratchDir dir;
    std::string path;
    std::unique_ptr<CensorBadFile> file;
    // Starts at a value that open is not expected to return in these tests, which are 0 for
    // loaded, 1 for refused and -1 for a file that cannot be opened.
    int result = -2;
};

std::unique_ptr<LngstItem> word(const char *text, const char *lemma = nullptr,
                                const char *xsc = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = 4;
    w->word.set(text);
    w->lemma.set(lemma);
    w->xsc.set(xsc);
    return w;
}

// The words as findBest takes them.
struct Words {
    // The comma fold appends from left to right, so argument order is the order of the pending
    // words. The pointers only borrow from items and are valid as long as this object is.
    template <class... W> explicit Words(W &&...w) {
        (items.push_back(std::move(w)), ...);
        for (auto &i : items)
            pointers.push_back(i.get());
    }
    // The entry returned does not hang on the words, so tests go on using it after a temporary
    // Words has gone.
    const CensorEntry *bestIn(CensorFile &file) const {
        return file.findBest(pointers.data(), pointers.size());
    }
    std::vector<std::unique_ptr<LngstItem>> items;
    std::vector<const LngstItem *> pointers;
};

} // namespace

TEST(CensorFile, SectionsAndTokensMakeEntries) {
    Loaded l("cp1252\n"
             "\"before\"\n"
             "MASK beep.wav\n"
             "\"W\"/i \"x\" *LeMMa*   // three tokens\n"
             "SCRAMBLE\n"
             "[a b]\n");
    ASSERT_EQ(l.result, 0) << l.trace.texts();
    // The first byte of a key is flags: 10 for a word, 20 for a lemma, 40 for a transcription,
    // plus 01 for /i and 02 for /d. The literal is split because "b" and "e" are hex digits and
    // would be swallowed by the \x escape.
    auto *before = l.file->entriesOf("\x10"
                                     "before");
    ASSERT_TRUE(before);
    // Entries above the first section line count as GOOD.
    EXPECT_EQ((*before)[0]->kind, CENSOR_GOOD);

    // /i adds 01 to 10 and stores the word in lower case, so "W" is found under "w".
    auto *three = l.file->entriesOf("\x11w");
    ASSERT_TRUE(three);
    const CensorEntry &e = *(*three)[0];
    EXPECT_EQ(e.kind, CENSOR_MASK);
    EXPECT_EQ(e.audio.source, "beep.wav");
    EXPECT_FALSE(e.audio.fileKey);
    // The first token serves as the key, which leaves two of the three here. getLargestTokenCount
    // below does count it and gives 3.
    ASSERT_EQ(e.tokens.size(), 2u);
    EXPECT_EQ(e.tokens[0], "\x10x");
    // Lemmas are put in lower case without any option, and flag 01 is not set for it.
    EXPECT_EQ(e.tokens[1], "\x20lemma");
    // Rank grows with the position in the file.
    EXPECT_LT((*before)[0]->rank, e.rank);

    auto *xsc = l.file->entriesOf("\x40"
                                  "a b");
    ASSERT_TRUE(xsc);
    EXPECT_EQ((*xsc)[0]->kind, CENSOR_SCRAMBLE);
    EXPECT_EQ(l.file->getLargestTokenCount(), 3);
    // The flags of all the tokens in the file joined by OR, here 0x71.
    EXPECT_EQ(l.file->getSummaryFlags(), 0x10 | 0x11 | 0x20 | 0x40);
    // The check runs for the MASK section only, as SCRAMBLE has no audio to verify.
    EXPECT_EQ(l.check.calls, 1);
}

TEST(CensorFile, AudioSourcesAndGains) {
    // A gain is a number with "dB" directly after it: "-6dB" is taken and "-6 dB" is not, though
    // text after a complete gain is let through. "nandB" matters because functions like strtof
    // read "nan" as a number. For refused lines the gain is not looked at.
    struct Case {
        const char *line;
        bool accepted;
        float gain;
        const char *message;
    } cases[] = {
        {"REPLACE beep.wav -6dB", true, -6.0f, nullptr},
        {"REPLACE beep.wav -6 dB", false, 0, "bad audio gain 'REPLACE beep.wav -6 dB'"},
        {"REPLACE beep.wav    +2.5dB and more", true, 2.5f, nullptr},
        {"MASK beep.wav", true, 0.0f, nullptr},
        {"MASK beep.wav loud", false, 0, "bad audio gain"},
        {"MASK beep.wav nandB", false, 0, "bad audio gain"},
        {"MASK   ", false, 0, "no audio source 'MASK'"},
        {"MASK a%zz.wav", false, 0, "audio source 'a%zz.wav' has incorrect IETF RFC3986 syntax"},
        {"MASK [missing]", false, 0, "error in 'MASK [missing]'"},
    };
    for (const Case &c : cases) {
        // The valid entry under each section line gives access to the gain, and for a refused
        // section it proves that even good lines are not kept.
        Loaded l(std::string("utf-8\n") + c.line + "\n\"w\"\n");
        EXPECT_EQ(l.result, c.accepted ? 0 : 1) << c.line;
        if (c.accepted) {
            auto *entries = l.file->entriesOf("\x10w");
            ASSERT_TRUE(entries) << c.line;
            EXPECT_FLOAT_EQ((*entries)[0]->audio.gain, c.gain) << c.line;
        } else {
            EXPECT_TRUE(l.trace.contains(c.message)) << c.line << "\n" << l.trace.texts();
            EXPECT_FALSE(l.file->isLoaded()) << c.line; // a refused file keeps no entry
        }
    }
}

TEST(CensorFile, FileKeysAndTheCommentRuleInSources) {
    // In the file the source reads http:\/\/host/x.wav; the backslashes keep "//" from opening a
    // comment and are removed from the stored source. A name in brackets becomes a file key
    // instead of a source.
    Loaded l("utf-8\n"
             "MASK [beep]\n"
             "\"a\"\n"
             "MASK http:\\/\\/host/x.wav\n"
             "\"c\"\n");
    ASSERT_EQ(l.result, 0) << l.trace.texts();
    const CensorEntry &a = *(*l.file->entriesOf("\x10"
                                                "a"))[0];
    EXPECT_EQ(a.audio.fileKey, "beep");
    EXPECT_FALSE(a.audio.source);
    EXPECT_EQ((*l.file->entriesOf("\x10"
                                  "c"))[0]
                  ->audio.source,
              "http://host/x.wav");
    // Unescaped, "//" starts a comment and leaves "http:".
    Loaded cut("utf-8\nMASK http://host/x.wav\n");
    EXPECT_EQ(cut.result, 1);
    EXPECT_TRUE(cut.trace.contains("audio source 'http:' has incorrect IETF RFC3986 syntax"));
}

TEST(CensorFile, FaultyLinesAreEachReported) {
    // Options belong right after the closing mark of a token. Lemmas do not take /i, nor
    // transcriptions /d, and stray text between tokens is reported rather than skipped. The last
    // two cases are bytes that are not UTF-8 and a 260-letter word, too long for a key.
    struct Case {
        std::string line;
        const char *message;
    } cases[] = {
        {"/i \"a\"", "option placed incorrectly'/i \"a\"'"},
        {"word", "no start of word, pronunciation, or lemma 'word'"},
        {"\"open", "no end of word, pronunciation, or lemma '\"open'"},
        {"*lemma*/i", "invalid option /i '*lemma*/i'"},
        {"[a]/d", "invalid option /d '[a]/d'"},
        {"\"a\" junk \"b\"", "unprocessed token 'junk' in '\"a\" junk \"b\"'"},
        {"\"a\"/", "unprocessed token '/' in"},
        {"\"  \"", "empty word, pronunciation, or lemma encountered '\"  \"'"},
        {"\"\xff\xfe\"", "error in charset conversion"},
        {"\"" + std::string(260, 'x') + "\"", "cannot insert censorship into database"},
    };
    for (const Case &c : cases) {
        // The line before is faulty too: reading goes on and both are reported.
        Loaded l("utf-8\nMASK\n" + c.line + "\n", "utf-8");
        // Two faulty lines still give 1, so the result is a status and not a count.
        EXPECT_EQ(l.result, 1) << c.line;
        EXPECT_TRUE(l.trace.contains("no audio source 'MASK'")) << c.line;
        EXPECT_TRUE(l.trace.contains(c.message)) << c.line << "\n" << l.trace.texts();
    }
}

TEST(CensorFile, UnknownOptionLettersWarnAndAreSkipped) {
    // An unknown letter does not end the option list: /D after /x is still applied, and capital
    // letters work as option names.
    Loaded l("utf-8\n\"Aa\"/x/D\n");
    ASSERT_EQ(l.result, 0);
    EXPECT_TRUE(l.trace.contains("unrecognised option /x ignored"));
    EXPECT_EQ(l.trace.records[0].level, TessivaneTrace::TRACE_WARNING);
    // Without /i the capitals stay, so the key is "Aa" under 10 plus 02.
    EXPECT_TRUE(l.file->entriesOf("\x12"
                                  "Aa"));
}

TEST(CensorFile, FirstLineNamesTheEncoding) {
    // "utf-8" in any case is UTF-8: é reaches a cp1252 module as one byte.
    Loaded utf8("UtF-8\n\"caf\xc3\xa9\"\n");
    ASSERT_EQ(utf8.result, 0);
    EXPECT_TRUE(utf8.file->entriesOf("\x10"
                                     "caf\xe9"));
    // latin-1 text reaching a UTF-8 module.
    Loaded latin("latin-1 text\n\"caf\xe9\"\n", "utf-8");
    // Further text after the encoding name on the first line does no harm.
    ASSERT_EQ(latin.result, 0);
    EXPECT_TRUE(latin.file->entriesOf("\x10"
                                      "caf\xc3\xa9"));

    Loaded unknown("klingon\n\"a\"\n");
    EXPECT_EQ(unknown.result, 1);
    EXPECT_TRUE(
        unknown.trace.contains(": first line does not specify a supported encoding: 'klingon'"));
    // An empty file has no first line to name an encoding, so it is refused as well.
    Loaded empty("");
    EXPECT_EQ(empty.result, 1);

    // A UTF-8 line that cannot reach cp1252 stops the load.
    Loaded stops("utf-8\n\"\xe4\xb8\xad\"\n");
    EXPECT_EQ(stops.result, 1);
    EXPECT_TRUE(stops.trace.contains(": text encoding error, text left '"));
}

TEST(CensorFile, OpeningFailures) {
    Loaded missing("utf-8\n");
    // Shares the reporter of the first object, so its messages end up in that object's trace.
    CensorBadFile other(&missing.reporter, 4, missing.charset, nullptr, "x");
    // A file that cannot be opened is reported by the return value, whereas a null path is a
    // programming error and throws.
    EXPECT_EQ(other.open((missing.dir.path + "/none.txt").c_str()), -1);
    EXPECT_TRUE(missing.trace.contains("Cannot open usercfg file '"));
    EXPECT_EQ(test::thrownCode([&] { other.open(nullptr); }), ERR_MISUSE);
    EXPECT_TRUE(missing.trace.contains("No usercfg file parameter."));
    ASSERT_EQ(missing.result, 0);
    // An object takes one file; a second open on a loaded one throws instead of adding or
    // replacing entries.
    EXPECT_EQ(test::thrownCode([&] { missing.file->open(missing.path.c_str()); }), ERR_MISUSE);
    EXPECT_TRUE(missing.trace.contains("Exceptions are already loaded"));

    // A line longer than the reader's bound is misuse of the format; shorter ones are read.
    test::ScratchDir dir;
    // The two quotes bring the line to CONFIG_LINE_LIMIT + 2 characters.
    std::string path =
        dir.write("long.txt", "utf-8\n\"" + std::string(CONFIG_LINE_LIMIT, 'a') + "\"\n");
    CensorBadFile longLine(&missing.reporter, 4, missing.charset, nullptr, "long");
    EXPECT_EQ(test::thrownCode([&] { longLine.open(path.c_str()); }), ERR_MISUSE);
    EXPECT_FALSE(longLine.isLoaded());
    path = dir.write("kilobytes.txt",
                     "utf-8\nREPLACE sounds/" + std::string(600, 'a') + ".wav\n\"a\"\n");
    // The REPLACE section loads although no callback is given, so the check is optional. Its
    // source has over 600 letters, which shows that the length limit on words does not apply to
    // sources.
    CensorBadFile kilobytes(&missing.reporter, 4, missing.charset, nullptr, "kilobytes");
    EXPECT_EQ(kilobytes.open(path.c_str()), 0) << missing.trace.texts();
    EXPECT_TRUE(kilobytes.isLoaded());
}

TEST(CensorFile, BestEntryForThePendingWords) {
    Loaded l("cp1252\n"
             "\"W\"/i \"x\" *Lemma*\n"
             "MASK beep.wav\n"
             "\"two\" \"words\"\n"
             "SCRAMBLE\n"
             "\"two\" \"words\"\n"
             "\"two\" \"words\" \"more\"\n"
             "[k a t]\n"
             "*go*\n");
    ASSERT_EQ(l.result, 0) << l.trace.texts();

    // Any case for the first word, the second exactly, the third by its lemma in any case (or
    // its text without one).
    EXPECT_TRUE(Words(word("w"), word("x"), word("is", "LEMMA")).bestIn(*l.file));
    // This entry stands above any section and is GOOD, yet it is returned like the others. A null
    // result therefore means that nothing matched, and callers must look at the kind.
    EXPECT_TRUE(Words(word("W"), word("x"), word("LeMmA")).bestIn(*l.file));
    EXPECT_FALSE(Words(word("W"), word("X"), word("lemma")).bestIn(*l.file));
    EXPECT_FALSE(Words(word("W"), word("x")).bestIn(*l.file)); // too few words

    // Equal lengths: the earlier entry; a longer match beats it.
    const CensorEntry *two = Words(word("two"), word("words"), word("end")).bestIn(*l.file);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->kind, CENSOR_MASK);
    const CensorEntry *three = Words(word("two"), word("words"), word("more")).bestIn(*l.file);
    ASSERT_TRUE(three);
    // Two tokens besides the key make this the three-word entry.
    EXPECT_EQ(three->tokens.size(), 2u);

    // Transcription and lemma keys.
    const CensorEntry *byXsc = Words(word("cat", nullptr, "k a t")).bestIn(*l.file);
    ASSERT_TRUE(byXsc);
    EXPECT_EQ(byXsc->kind, CENSOR_SCRAMBLE);
    // "went" has no entry; it is found through its lemma, put in lower case as "go".
    EXPECT_TRUE(Words(word("went", "GO")).bestIn(*l.file));
    EXPECT_TRUE(Words(word("Go")).bestIn(*l.file));
    // A word too long to be a key simply matches nothing, where the same length in a file is an
    // error.
    EXPECT_FALSE(Words(word(std::string(300, 'g').c_str(), nullptr, nullptr)).bestIn(*l.file));
    EXPECT_FALSE(Words().bestIn(*l.file));
}

TEST(CensorFile, DiacriticsOptionFoldsBothSides) {
    Loaded l("utf-8\n\"R\xc3\xa9sum\xc3\xa9\"/i/d \"na\xc3\xafve\"/d\n", "utf-8");
    ASSERT_EQ(l.result, 0) << l.trace.texts();
    // Flags 10, 01 and 02 make 13, and the stored word has lost both its capital and its accents.
    EXPECT_TRUE(l.file->entriesOf("\x13resume"));
    // The pending word is folded like the stored one, so É meets é, and an entry written with
    // accents also matches plain letters.
    EXPECT_TRUE(Words(word("R\xc3\x89SUM\xc3\x89"), word("naive")).bestIn(*l.file));
    EXPECT_TRUE(Words(word("resume"), word("na\xc3\xafve")).bestIn(*l.file));
    // The second token has /d but not /i, so its case still counts.
    EXPECT_FALSE(Words(word("resume"), word("NAIVE")).bestIn(*l.file));
}
