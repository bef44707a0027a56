// Pronunciation lexicons: the document checks, the lexeme entries and the two passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "except_support.h"
#include "modules/services/pls_reader.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// The declaration has to be complete on the first line: OnlyADeclaredDocumentIsRead shows that one
// broken over two lines is not taken for XML. More markup may follow on the same line, as in
// LinesOfSomeKilobytesAreRead.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Wraps a body in a valid root element that binds the prefix t to the extension namespace, so
// bodies can use t:opt, t:scope or t:audio directly. The extra attributes are pasted straight
// after xml:lang and must therefore begin with a space.
std::string lexicon(const std::string &body, const std::string &attributes = "") {
    return DECLARATION + "<lexicon version=\"1.0\" xmlns=\"" + PLS_NAMESPACE_URI + "\" xmlns:t=\"" +
           EXTENSION_NAMESPACE_URI + "\" alphabet=\"x-pelmira\" xml:lang=\"fr-FR\"" + attributes +
           ">\n" + body + "\n</lexicon>\n";
}

class PlsReader : public ::testing::Test {
protected:
    // Writes the document to a new file, loads it and returns the loaded object so that a test can
    // look up entries; the loader's own code goes to *result. When loadUserdic() throws, *result
    // keeps its former value. The strict argument decides how an overlong line ends: with an
    // exception when true, with a result of -1 when false.
    std::unique_ptr<ExceptPlsFile> load(const std::string &document, int *result,
                                        bool strict = true) {
        std::string path = dir.write("lexicon" + std::to_string(++files) + ".pls", document);
        auto file = std::make_unique<ExceptPlsFile>(&reporter, strict, TESSIVANE_UTF8,
                                                    getCharsetByEncoding(TESSIVANE_UTF8), nullptr,
                                                    nullptr, path.c_str());
        // Cleared after construction, so the checks see messages from the loading alone.
        trace.clear();
        *result = file->loadUserdic(path.c_str(), path.c_str(), -1);
        return file;
    }
    // For tests that need the code and the trace but no entries: the loaded object is gone on
    // return, while the trace lasts until the next load.
    int result(const std::string &document) {
        int r;
        load(document, &r);
        return r;
    }
    // The key is handed over as bytes with a length, not as a terminated string. A null result
    // means that no entry has this key, and tests use it to show that an entry is absent.
    static const EntryList *entries(ExceptFile &file, const std::string &key) {
        return file.findList(reinterpret_cast<const uint8_t *>(key.data()), key.size());
    }
    // Counts the records of level 0 since the last load(), which clears the trace.
    int errors() const {
        int n = 0;
        for (const auto &r : trace.records)
            n += r.level == 0;
        return n;
    }

    CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    ScratchDir dir;
    int files = 0;
};

// PLS_NOT_XML sets a file of another kind apart from a lexicon with errors. The first document has
// no declaration, and the second splits it over two lines.
TEST_F(PlsReader, OnlyADeclaredDocumentIsRead) {
    EXPECT_EQ(result("<lexicon version=\"1.0\"/>\n"), PLS_NOT_XML);
    EXPECT_EQ(result("<?xml version=\"1.0\"\n?><lexicon/>\n"), PLS_NOT_XML);
    // A compiled file has no line end for longer than a line may be: not XML, and no failure.
    EXPECT_EQ(result(std::string(2000, 'x')), PLS_NOT_XML);
    EXPECT_EQ(result(lexicon("<lexeme><grapheme>a</grapheme><phoneme>A</phoneme></lexeme>")), 0);
}

// Pairs faulty documents with the code and the message they must give. Most of the rules have a
// code of their own; the remaining errors share -1, so there the message is what tells them apart.
TEST_F(PlsReader, DocumentErrors) {
    // ok.substr(8) drops the 8 characters of the opening <lexeme>, leaving a valid rest that a
    // case can put behind an opening tag with its own attributes.
    const std::string ok = "<lexeme><grapheme>a</grapheme><phoneme>A</phoneme></lexeme>";
    // Several cases lie just beside values that other tests accept: say-as data of 33 characters
    // against 32, gain -6 against -6dB, prefer set to yes or 1 against true. When one of these
    // limits changes, both tests have to follow.
    const struct {
        std::string document;
        int result;
        // Null stands for a document that is turned down without an error record: a root element
        // from another namespace gives -1, and errors() must stay 0.
        const char *message;
    } cases[] = {
        {DECLARATION + "<lexicon xmlns=\"" + PLS_NAMESPACE_URI +
             "\" alphabet=\"ipa\" xml:lang=\"fr\"/>",
         4, "<lexicon> must have 'version' attribute"},
        {lexicon(ok, " xml:base=\"%zz\""), -1, "has incorrect IETF RFC3986 syntax"},
        {lexicon("<lexeme><grapheme>a</grapheme><phoneme alphabet=\"sampa\">A</phoneme></lexeme>"),
         20, "'alphabet' value sampa must be \"ipa\" or \"x-*\""},
        {lexicon("<lexeme xml:id=\"a\">" + ok.substr(8) + "<lexeme xml:id=\"a\">" + ok.substr(8)),
         12, "'xml:id' value a must be unique"},
        {lexicon("<lexeme role=\"p:N\"><grapheme>a</grapheme><phoneme>A</phoneme></lexeme>"), 13,
         "<lexeme> 'role' attribute namespace must be declared"},
        {lexicon("<lexeme><grapheme>a</grapheme></lexeme>"), 14, "must contain at least one"},
        {lexicon("<lexeme><grapheme>a</grapheme><phoneme prefer=\"yes\">A</phoneme></lexeme>"), 16,
         "'prefer' attribute must have value"},
        {lexicon("<lexeme><grapheme>a</grapheme><alias prefer=\"1\">b</alias></lexeme>"), 17,
         "'prefer' attribute must have value"},
        {lexicon("<lexeme><phoneme>A</phoneme></lexeme>"), 28, "at least one <grapheme>"},
        {lexicon("<lexeme><grapheme></grapheme><phoneme>A</phoneme></lexeme>"), 30,
         "<grapheme> must not be empty"},
        {lexicon("<lexeme><grapheme>a<b/></grapheme><phoneme>A</phoneme></lexeme>"), 47,
         "<grapheme> must not contain sub-elements"},
        {lexicon("<lexeme><grapheme>a</grapheme><phoneme>A<grapheme>b</grapheme></phoneme>"
                 "</lexeme>"),
         66, "<grapheme> must be sub-element of <lexeme>"},
        {lexicon(ok + "<meta name=\"a\" content=\"b\"/>"), 71,
         "<metadata> must be before <lexeme>"},
        {lexicon("<metadata/><metadata/>" + ok), 74, "<metadata> may occur only once"},
        {lexicon("<meta content=\"b\"/>" + ok), 10, "'name' xor 'http-equiv'"},
        {lexicon("<grapheme>a</grapheme>"), 66, "<grapheme> must be sub-element of <lexeme>"},
        {lexicon("<lexeme><grapheme>a</grapheme><t:audio src=\"a.wav\" ref=\"k\"/></lexeme>"), -1,
         "<audio> must not have 'src' and 'ref' attribute"},
        {lexicon(ok, " t:opt=\"x\""), -1, "'t:opt' attribute must have value matching"},
        {lexicon("<lexeme t:scope=\"everywhere\">" + ok.substr(8)), -1,
         "'t:scope' attribute must have value"},
        {lexicon("<lexeme><grapheme>a</grapheme><t:audio src=\"a.wav\" gain=\"-6\"/></lexeme>"), -1,
         "'gain' value -6 has incorrect syntax '+0.0dB'"},
        {lexicon("<lexeme><grapheme role=\"x\">a</grapheme><phoneme>A</phoneme></lexeme>"), -1,
         "'role' attribute is not declared on <"},
        {lexicon("<lexeme t:say-as=\"123456789012345678901234567890123\">" + ok.substr(8)), -1,
         "MAX_SAYAS_DATA too small"},
        {DECLARATION + "<foreign xmlns=\"urn:other\"><x/></foreign>", -1, nullptr},
        {DECLARATION + "<lexicon version=\"1.0\" xmlns=\"" + PLS_NAMESPACE_URI +
             "\" alphabet=\"ipa\" xml:lang=\"fr\"><lexeme>",
         -1, "XML error"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(result(c.document), c.result) << c.document;
        if (c.message) {
            EXPECT_TRUE(trace.contains(c.message)) << c.document << "\n" << trace.texts();
        } else {
            EXPECT_EQ(errors(), 0) << trace.texts();
        }
    }
}

TEST_F(PlsReader, TheFirstErrorEndsTheReading) {
    // Both lexemes are faulty: the first has no grapheme (code 28), the second an empty phoneme. A
    // single error record shows that the second was not judged.
    EXPECT_EQ(result(lexicon("<lexeme><phoneme>A</phoneme></lexeme>"
                             "<lexeme><grapheme>b</grapheme><phoneme></phoneme></lexeme>")),
              28);
    EXPECT_EQ(errors(), 1) << trace.texts();
}

// An element from an unknown namespace does not spoil the lexeme around it: the code is 0 and the
// key a exists. The message names the element by namespace URI and local name, urn:x and note.
TEST_F(PlsReader, ForeignElementsInsideALexemeOnlyWarn) {
    int r;
    auto file = load(lexicon("<lexeme><grapheme>a</grapheme><x:note xmlns:x=\"urn:x\">n</x:note>"
                             "<phoneme>A</phoneme></lexeme>"),
                     &r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(trace.contains("element <urn:x:note> ignored"));
    EXPECT_NE(entries(*file, exceptionKey("a")), nullptr);
}

// Damaged documents must be refused through the result code, without an exception. The last one is
// well-formed and must load, as its fault is confined to one phoneme.
TEST_F(PlsReader, MalformedDocumentsAreRefused) {
    // Each entity after the first repeats the one before it ten times: a has 20 characters, b 200,
    // c 2,000, d 20,000 and e 200,000, so the short reference &e; stands for 200,000 characters.
    const std::string bomb = "<!DOCTYPE lexicon [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                             "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>\n";
    const std::string body = "<lexeme><grapheme>a</grapheme><phoneme>A</phoneme></lexeme>";
    const std::string header = "<lexicon version=\"1.0\" xmlns=\"" +
                               std::string(PLS_NAMESPACE_URI) +
                               "\" alphabet=\"x-pelmira\" xml:lang=\"fr\">";
    // Among the cases, C3 followed by a bracket is malformed UTF-8, since a byte from 80 to BF
    // must come after C3. Others leave a lexeme open, close one too many, add a zero byte after
    // the root element or have no root at all. The bytes E2 80 8F in the last one are valid UTF-8
    // for U+200F, a direction mark that is not an IPA sound.
    const struct {
        std::string document;
        bool refused; // else read without the offending part
    } corpus[] = {
        {DECLARATION + bomb + header +
             "<lexeme><grapheme>&e;</grapheme><phoneme>A</phoneme>"
             "</lexeme></lexicon>",
         true},
        {DECLARATION + "<!DOCTYPE lexicon [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + header +
             "<lexeme><grapheme>&x;</grapheme><phoneme>A</phoneme></lexeme></lexicon>",
         true},
        {lexicon("<lexeme><grapheme>\xC3(</grapheme><phoneme>A</phoneme></lexeme>"), true},
        {lexicon("<lexeme><grapheme>a</grapheme><phoneme>A</phoneme>"), true},
        {lexicon(body + "</lexeme>"), true},
        {lexicon(body) + std::string(1, '\0'), true},
        {DECLARATION, true},
        {lexicon("<lexeme><lexeme><grapheme>a</grapheme></lexeme></lexeme>"), true},
        {lexicon(std::string(200, '<') + body), true},
        {lexicon("<lexeme><grapheme>a</grapheme><phoneme alphabet=\"ipa\">\xE2\x80\x8F</phoneme>"
                 "</lexeme>"),
         false},
    };
    for (const auto &c : corpus) {
        int r = 0;
        // -1 means that no exception left load(), so r alone tells whether the document was
        // refused.
        EXPECT_EQ(thrownCode([&] { load(c.document, &r); }), -1) << c.document;
        EXPECT_EQ(r != 0, c.refused) << c.document << trace.texts();
        // This text would turn up if the content of the file named by the external entity had
        // reached a message.
        EXPECT_FALSE(trace.contains("root:")) << trace.texts();
    }
    // A line longer than a line may be fails the voice's own file (code 5).
    int r = 0;
    const std::string tooLong = std::string(CONFIG_LINE_LIMIT + 1, ' ');
    // The declaration is a short line of its own; the line after it, with CONFIG_LINE_LIMIT + 1
    // blanks before the root element, is the one that breaks the bound. strict is left at true
    // here.
    EXPECT_EQ(thrownCode([&] { load(DECLARATION + tooLong + "<lexicon/>", &r); }), 5);
}

// The same document read with strict set to false: nothing is thrown and the loader returns -1.
// Since r starts at 0, the -1 must have been stored by load().
TEST_F(PlsReader, LongLinesOfAUserLexiconOnlyDropIt) {
    int r = 0;
    std::string document = DECLARATION + std::string(CONFIG_LINE_LIMIT + 1, ' ') + "<lexicon/>";
    EXPECT_EQ(thrownCode([&] { load(document, &r, false); }), -1);
    EXPECT_EQ(r, -1);
}

// Lines grow up to the line reader's bound: a lexicon written on one line of some kilobytes, a
// declaration line included, is read whole.
TEST_F(PlsReader, LinesOfSomeKilobytesAreRead) {
    // 100 lexemes of 63 or 64 characters make about 6,400 characters, well above the 4,000
    // asserted below.
    std::string lexemes;
    for (int k = 0; k < 100; ++k)
        lexemes += "<lexeme><grapheme>mot" + std::to_string(k) +
                   "</grapheme><phoneme>MO</phoneme></lexeme>";
    std::string document = lexicon(lexemes);
    // With the newlines turned into spaces, the declaration, the root element and the lexemes form
    // a single line.
    std::replace(document.begin(), document.end(), '\n', ' ');
    ASSERT_GT(document.size(), 4000u);
    for (bool strict : {true, false}) {
        int r = -1;
        auto file = load(document, &r, strict);
        EXPECT_EQ(r, 0) << trace.texts();
        // mot99 comes from the last lexeme, so finding it shows that the end of the line was read
        // too.
        EXPECT_NE(entries(*file, exceptionKey("mot99", 0, "")), nullptr);
        EXPECT_FALSE(trace.contains("Line buffer too short")) << trace.texts();
    }
}

// 32 characters are the most that say-as data may have, as DocumentErrors refuses 33. The data
// belongs to the lexeme, so it enters the keys of both graphemes, and the flag on the file records
// that such keys exist.
TEST_F(PlsReader, SayAsDataReachesEveryKey) {
    const std::string sayAs(32, 's');
    int r;
    auto file = load(lexicon("<lexeme t:say-as=\"" + sayAs +
                             "\"><grapheme>a</grapheme><grapheme>b</grapheme>"
                             "<phoneme>A</phoneme></lexeme>"),
                     &r);
    ASSERT_EQ(r, 0);
    EXPECT_NE(entries(*file, exceptionKey("a", 0, sayAs)), nullptr);
    EXPECT_NE(entries(*file, exceptionKey("b", 0, sayAs)), nullptr);
    EXPECT_TRUE(file->getFlags() & EXCEPT_SAYAS_KEYS);
}

// The name [nil] gives meta key 0 and no message. An unknown name such as loud is reported, but
// the load still succeeds.
TEST_F(PlsReader, MetaNames) {
    int r;
    auto file = load(lexicon("<lexeme><grapheme>a</grapheme><phoneme t:meta=\"[nil]\">A</phoneme>"
                             "</lexeme><lexeme><grapheme>b</grapheme>"
                             "<phoneme t:meta=\"loud\">B</phoneme></lexeme>"),
                     &r);
    ASSERT_EQ(r, 0);
    const EntryList *a = entries(*file, exceptionKey("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->front()->metaKeys, std::vector<uint32_t>{0});
    EXPECT_FALSE(trace.contains("'[nil]'"));
    EXPECT_TRUE(trace.contains("has undefined meta value 'loud'"));
}

TEST_F(PlsReader, RecordChoice) {
    // Joins the entries of w in list order, taking the phonemic text or, where there is none, the
    // orthographic text of an alias. EXPECT is used because the ASSERT macros return without a
    // value, which does not compile in a lambda that returns a string.
    auto phonemics = [&](const std::string &records) {
        int r;
        auto file = load(lexicon("<lexeme><grapheme>w</grapheme>" + records + "</lexeme>"), &r);
        EXPECT_EQ(r, 0) << trace.texts();
        std::string out;
        if (const EntryList *list = entries(*file, exceptionKey("w")))
            for (const auto &e : *list)
                out += std::string(out.empty() ? "" : " ") +
                       (e->phonemic ? e->phonemic.get() : e->orthographic.get());
        return out;
    };
    // Without prefer the first phoneme is kept and later ones are dropped.
    EXPECT_EQ(phonemics("<phoneme>A</phoneme><phoneme>B</phoneme>"), "A");
    // The first phoneme stays, and the first preferred one is added to it; C, the second preferred
    // one, is dropped.
    EXPECT_EQ(phonemics("<phoneme>A</phoneme><phoneme prefer=\"true\">B</phoneme>"
                        "<phoneme prefer=\"true\">C</phoneme>"),
              "A B");
    // An alias placed before the phoneme is kept along with it. Placed after the phoneme, as in
    // the next two checks, it is kept only when it has prefer.
    EXPECT_EQ(phonemics("<alias>vee</alias><phoneme>A</phoneme>"), "vee A");
    EXPECT_EQ(phonemics("<phoneme>A</phoneme><alias>vee</alias>"), "A");
    EXPECT_EQ(phonemics("<phoneme>A</phoneme><alias prefer=\"true\">vee</alias>"), "A vee");
    // A phoneme in an alphabet the engine cannot read gives no entry.
    EXPECT_EQ(phonemics("<phoneme alphabet=\"x-other\">Q</phoneme><phoneme>A</phoneme>"), "A");
    // IPA is converted to the engine's own notation and not stored as written.
    EXPECT_EQ(phonemics("<phoneme alphabet=\"ipa\">bɔ̃ʒuʁ</phoneme>"), "BON\"JOU\"R");
}

// A grapheme of several words needs a replacement with as many words, so a b with A fails as 1
// against 2. A grapheme of one word is not held to this: A##B passes here, and NY becomes New York
// in AliasesSplitIntoExceptionParts.
TEST_F(PlsReader, WordCounts) {
    EXPECT_EQ(result(lexicon("<lexeme><grapheme>a b</grapheme><phoneme>A</phoneme></lexeme>")), -1);
    EXPECT_TRUE(trace.contains("incorrect number of words 1 in phonemic replacement (expecting 2 "
                               "as grapheme)"));
    EXPECT_EQ(result(lexicon("<lexeme><grapheme>a</grapheme><phoneme>A##B</phoneme></lexeme>")), 0);
    EXPECT_EQ(result(lexicon("<lexeme><grapheme>a b</grapheme><alias>c</alias></lexeme>")), -1);
    EXPECT_TRUE(trace.contains("incorrect number of words 1 in orthographic replacement"));
    // The semicolon joins separate lemmas into one string, as LemmasAreJoined shows, so x;y given
    // as one lemma could not be told from two.
    EXPECT_EQ(result(lexicon("<lexeme><grapheme>a</grapheme><phoneme>A</phoneme>"
                             "<t:lemma>x;y</t:lemma></lexeme>")),
              -1);
    EXPECT_TRUE(trace.contains("special characher ';' is not allowed in lemma"));
}

TEST_F(PlsReader, LemmasAreJoined) {
    int r;
    auto file = load(lexicon("<lexeme><grapheme>a</grapheme><phoneme>A</phoneme>"
                             "<t:lemma>x</t:lemma><t:lemma>y</t:lemma></lexeme>"),
                     &r);
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(entries(*file, exceptionKey("a"))->front()->lemma, "x;y");
}

// The options of the root element apply to its lexemes, and a lexeme can add to them. With i
// alone, Noël gets the key noël with flags 1; the d on the first lexeme joins the inherited i, so
// Été loses its accents as well and becomes ete with flags 3.
TEST_F(PlsReader, OptionsMakeKeyVariants) {
    int r;
    auto file = load(lexicon("<lexeme t:opt=\"d\"><grapheme>Été</grapheme><phoneme>A</phoneme>"
                             "</lexeme><lexeme><grapheme>Noël</grapheme><phoneme>B</phoneme>"
                             "</lexeme>",
                             " t:opt=\"i!d\""),
                     &r);
    ASSERT_EQ(r, 0);
    EXPECT_NE(entries(*file, exceptionKey("ete", 3)), nullptr);
    EXPECT_NE(entries(*file, exceptionKey("noël", 1)), nullptr);
}

// The lexeme for New stands after the alias that uses it, so the words of an alias can be looked
// up only once all lexemes have been read. Swapping the two lexemes would no longer test this.
TEST_F(PlsReader, AliasesSplitIntoExceptionParts) {
    int r;
    auto file = load(lexicon("<lexeme><grapheme>NY</grapheme><alias>New York</alias></lexeme>"
                             "<lexeme t:scope=\"internal\"><grapheme>New</grapheme>"
                             "<phoneme>nu</phoneme></lexeme>"),
                     &r);
    ASSERT_EQ(r, 0);
    const EntryList *ny = entries(*file, exceptionKey("NY"));
    ASSERT_NE(ny, nullptr);
    // The parts hang on the next chain of the alias entry, in the order of its words. New gets its
    // phonemes from the internal lexeme; York has no lexeme, so its phonemic text stays null.
    const ExceptionEntry *part = ny->front()->next.get();
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->orthographic, "New");
    EXPECT_STREQ(part->phonemic, "nu");
    ASSERT_NE(part->next, nullptr);
    EXPECT_STREQ(part->next->orthographic, "York");
    EXPECT_TRUE(part->next->phonemic.isNull());
    // Internal entries serve only the reading.
    EXPECT_EQ(entries(*file, exceptionKey("New")), nullptr);
}

// The audio element precedes the phoneme, yet its entry must carry BIP, so the pronunciation has
// to be filled in after the phoneme has been read.
TEST_F(PlsReader, AudioEntriesBorrowThePronunciationOfTheirKey) {
    int r;
    auto file = load(lexicon("<lexeme><grapheme>bip</grapheme><t:audio src=\"bip.wav\" "
                             "gain=\"-6dB\" speed=\"90%\"/><phoneme>BIP</phoneme></lexeme>"),
                     &r);
    ASSERT_EQ(r, 0) << trace.texts();
    const EntryList *bip = entries(*file, exceptionKey("bip"));
    ASSERT_NE(bip, nullptr);
    // The audio and the phoneme give an entry each under the same key, in document order, so
    // front() is the audio entry.
    ASSERT_EQ(bip->size(), 2u);
    const ExceptionEntry &audio = *bip->front();
    EXPECT_STREQ(audio.audio.src, "bip.wav");
    // The units are dropped without scaling: -6dB is stored as -6 and 90% as 90, not as 0.9.
    EXPECT_FLOAT_EQ(audio.audio.gain, -6.0f);
    EXPECT_FLOAT_EQ(audio.audio.speed, 90.0f);
    EXPECT_STREQ(audio.phonemic, "BIP");
}

} // namespace
