// The exception database: the text and compiled readers and the longest-match look-up.
#include <gtest/gtest.h>

#include "except_support.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Shared fixture: each test has its own scratch directory and trace, writes a small lexicon into
// that directory and loads it through the real reader. Look-ups then go through find(), which
// flattens the entry to a string, or straight to lookup() when a test needs the entry itself,
// piece flags or tags.
class ExceptionLexicon : public ::testing::Test {
protected:
    // Writes the bytes to a file, constructs the reader on its path and loads it. The load code
    // goes to *result and the reader is returned even when loading failed, so a test has to check
    // the code before it looks anything up.
    template <class File>
    std::unique_ptr<File> load(const std::string &bytes, int *result, bool strict = true,
                               int32_t encoding = TESSIVANE_UTF8) {
        // The counter gives each load in a test its own path, so a second lexicon does not
        // overwrite the first while that reader is still in use.
        std::string path = dir.write("lexicon" + std::to_string(++files), bytes);
        auto file =
            std::make_unique<File>(&reporter, strict, encoding, getCharsetByEncoding(encoding),
                                   nullptr, nullptr, path.c_str());
        *result = file->loadUserdic(path.c_str(), path.c_str(), -1);
        return file;
    }
    // Puts the encoding line in front, which a text lexicon needs before its first entry. Tests of
    // that line itself call load() directly.
    std::unique_ptr<ExceptExcFile> text(const std::string &body, int *result) {
        return load<ExceptExcFile>("utf-8\n" + body, result);
    }

    // The pieces of a text as the except module cuts it, for lookups without piece flags.
    struct Words {
        std::vector<std::string> texts;
        // These point into the strings of texts, so a Words must outlive the lookup and must not
        // be copied: the copy would still point into the source's strings.
        std::vector<const char *> pointers;
        explicit Words(std::vector<std::string> t) : texts(std::move(t)) {
            // Runs after texts has its final content; adding strings later could move them and
            // leave the pointers dangling.
            for (auto &s : texts)
                pointers.push_back(s.c_str());
        }
    };
    // Looks up without piece flags or tags and returns the entry as text: "-" for no match,
    // otherwise the orthographic form followed by the phonemic one in square brackets. *matched
    // receives the number of pieces the match covers.
    std::string find(ExceptFile &file, std::vector<std::string> pieces, int *matched = nullptr,
                     const char *sayAs = nullptr) {
        Words words(std::move(pieces));
        int count = 0;
        std::string matchedText;
        ExceptionEntry *entry = file.lookup(
            words.pointers.data(), nullptr, nullptr, static_cast<int>(words.texts.size()), sayAs,
            sayAs ? std::strlen(sayAs) : 0, &count, &matchedText, 0);
        if (matched)
            *matched = count;
        if (!entry)
            return "-";
        std::string out = entry->orthographic ? entry->orthographic.get() : "";
        if (entry->phonemic)
            out += std::string("[") + entry->phonemic.get() + "]";
        return out;
    }

    // Declared before reporter, which is given its address: members are destroyed in reverse
    // order, so the trace outlives the reporter.
    CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    ScratchDir dir;
    int files = 0;
};

TEST_F(ExceptionLexicon, FindsTheLongestCandidateOfPieces) {
    int result;
    // "New-York" is cut into three pieces, which makes getMaxPieces() 3. With "York" the long key
    // wins over "New"; with "Jersey" the lookup falls back to "New" and reports 1 matched piece
    // instead of 3.
    auto file = text("New-York : <NYC>\nNew : <Nouveau>\n", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->getMaxPieces(), 3);
    int matched;
    EXPECT_EQ(find(*file, {"New", "-", "York"}, &matched), "NYC");
    EXPECT_EQ(matched, 3);
    EXPECT_EQ(find(*file, {"New", "-", "Jersey"}, &matched), "Nouveau");
    EXPECT_EQ(matched, 1);
    // A candidate that ends with a space, or a blank in first position, is never tried.
    EXPECT_EQ(find(*file, {" ", "New"}), "-");
}

TEST_F(ExceptionLexicon, TriesNoMoreThanMaxPieces) {
    CompiledWriter writer;
    writer.maxWords = 1;
    // The limit is two pieces although the first key has three. "New-York" is in the file but is
    // not tried, so the best answer for New, -, York is "New-" with 2 pieces.
    writer.maxPieces = 2;
    for (const char *key : {"New-York", "New-", "New"}) {
        CompiledEntry entry;
        // The angle brackets are part of the stored text here: a compiled entry is not parsed for
        // delimiters as a text line is, so they come back in the result.
        entry.orthographic = std::string("<") + key + ">";
        writer.keys.push_back({exceptionKey(key), {entry}});
    }
    int result;
    auto file = load<ExceptBinFile>(writer.bytes(), &result);
    ASSERT_EQ(result, 0);
    int matched;
    EXPECT_EQ(find(*file, {"New", "-", "York"}, &matched), "<New->");
    EXPECT_EQ(matched, 2);
}

TEST_F(ExceptionLexicon, CaseVariantsAndTheirOrder) {
    int result;
    // The two keys differ in case and live side by side. "paris" fits both and the key as written
    // wins; "PARIS" fits the /i key alone.
    auto file = text("paris : <as written>\nParis : <any case> /i\n", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(find(*file, {"paris"}), "as written");
    EXPECT_EQ(find(*file, {"PARIS"}), "any case");
    // "ETE" differs from "Éte" in case and in accent, so it needs /i and /d together; "été"
    // differs in case alone.
    auto accents = text("Éte : <summer> /i /d\n", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(find(*accents, {"ETE"}), "summer");
    EXPECT_EQ(find(*accents, {"été"}), "summer");
}

TEST_F(ExceptionLexicon, SayAsKeysApplyOnlyUnderTheirSayAs) {
    int result;
    // The lines share a key text but not a say-as, so the second is no duplicate; two plain lines
    // with the same key are refused, as TextFileLines shows. A say-as without a key of its own,
    // such as "cardinal", falls back to the plain key.
    auto file = text("1/2 : <half> /s date\n1/2 : <one two>\n", &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(find(*file, {"1", "/", "2"}, nullptr, "date"), "half");
    EXPECT_EQ(find(*file, {"1", "/", "2"}), "one two");
    EXPECT_EQ(find(*file, {"1", "/", "2"}, nullptr, "cardinal"), "one two");
}

TEST_F(ExceptionLexicon, CategoryGroupsFollowTheWordsTags) {
    CompiledWriter writer;
    CompiledEntry noun;
    noun.orthographic = "noun";
    noun.category = extensionRole("N");
    // 'B' keeps noun and plain apart as alternatives, of which the lookup picks one by category.
    // 'A' would chain the next entry to this one, as in CompiledFileShapes.
    noun.separator = 'B';
    CompiledEntry plain;
    plain.orthographic = "plain";
    plain.prefer = 1;
    writer.keys.push_back({exceptionKey("x"), {noun, plain}});
    int result;
    auto file = load<ExceptBinFile>(writer.bytes(), &result);
    ASSERT_EQ(result, 0);
    // Looks up "x" through a PendingWord, because the tag reaches the lookup by way of the pieces
    // array, which find() leaves null. A null tag leaves the piece untagged.
    auto withTag = [&](const char *tag) {
        PendingWord piece;
        piece.text = "x";
        if (tag)
            piece.tag = tag;
        const PendingWord *pieces[] = {&piece};
        const char *words[] = {"x"};
        int matched = 0;
        ExceptionEntry *e =
            file->lookup(words, nullptr, pieces, 1, nullptr, 0, &matched, nullptr, 1);
        return e ? std::string(e->orthographic.get()) : std::string("-");
    };
    EXPECT_EQ(withTag(extensionRole("N").c_str()), "noun");
    EXPECT_EQ(withTag(nullptr), "plain");
    // A tag that fits no category ends at the entry without one, just as a missing tag does.
    EXPECT_EQ(withTag(extensionRole("V").c_str()), "plain");
}

TEST_F(ExceptionLexicon, LngstPiecesJoinWithASpace) {
    int result;
    auto file = text("a b : <x y>\n", &result);
    ASSERT_EQ(result, 0);
    PendingWord a, b;
    a.text = "a";
    // FIRST and LAST together mark a whole word in one piece. No blank piece stands between a and
    // b, so the lookup itself adds the space and forms "a b", the text of the key.
    a.flags = PIECE_LNGST_FIRST | PIECE_LNGST_LAST;
    b.text = "b";
    b.flags = PIECE_LNGST_FIRST | PIECE_LNGST_LAST;
    const PendingWord *pieces[] = {&a, &b};
    const char *words[] = {"a", "b"};
    int matched = 0;
    std::string matchedText;
    ExceptionEntry *e =
        file->lookup(words, nullptr, pieces, 2, nullptr, 0, &matched, &matchedText, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(matchedText, "a b");
    // A candidate never ends inside a word cut into several pieces.
    b.flags = PIECE_LNGST_INNER | PIECE_LNGST_FIRST;
    // Without LAST on b the two-piece candidate would stop inside a word and is refused. That
    // leaves "a" alone, which has no key, so the result is null.
    EXPECT_EQ(file->lookup(words, nullptr, pieces, 2, nullptr, 0, &matched, nullptr, 1), nullptr);
}

TEST_F(ExceptionLexicon, TextFileLines) {
    // Each row is a whole text file. Result 0 with a message is a warning, after which loading
    // goes on. The rows on word counts show the rule: the two-word key "a b" needs two words in
    // its replacement, split by a blank or by ##, while the one-word key "ab" may become "x y".
    struct Case {
        const char *content;
        int result;
        const char *message; // expected in the trace, or null
    } cases[] = {
        {"// comment\nUTF-8\nx : <y>\n", 0, nullptr},
        {"iso-8859-5\nx : <y>\n", 0, nullptr},
        {"klingon\nx : <y>\n", 1, "first line does not specify a supported encoding: 'klingon'"},
        {"utf8\na b : <x>\n", 1, "incorrect number of words 1 in orthographic replacement"},
        {"utf8\nab : <x y>\n", 0, nullptr},
        {"utf8\na b : [x]\n", 1, "incorrect number of words 1 in phonemic replacement"},
        {"utf8\na b : [x##y]\n", 0, nullptr},
        {"utf8\nx : // <y>\n", 1, "no replacement given 'x : // <y>'"},
        {"utf8\nx : <y\n", 1, "end of orthographic replacement not found"},
        {"utf8\nx : (N\n", 1, "end of linguistic category not found"},
        {"utf8\nno colon here\n", 1, "no orthography 'no colon here'"},
        {"utf8\nx : <y>\nx : <z>\n", 1, "cannot insert exception into database 'x : <z>'"},
        {"utf8\n#include other.exc\nx : <y>\n", 0, "'#include' directive is no longer supported"},
        {"utf8\n#define x\n", 1, "bad directive 'define'"},
        {"utf8\nx : <y> /q\n", 0, "unrecognised option /q ignored"},
        {"utf8\nx : <y> /s a /s b\n", 0, "ignored repeated option /s"},
        {"utf8\nx : <y> /s 123456789012345678901234567890123\n", -1, "MAX_SAYAS_DATA too small"},
    };
    for (const auto &c : cases) {
        // contains() searches what the trace has gathered, so a message left from an earlier row
        // could satisfy a later one.
        trace.clear();
        int result;
        load<ExceptExcFile>(c.content, &result);
        EXPECT_EQ(result, c.result) << c.content;
        if (c.message) {
            EXPECT_TRUE(trace.contains(c.message)) << c.content << trace.texts();
        }
    }
    // A line of some kilobytes is read whole; one past the line reader's bound is not.
    trace.clear();
    int result;
    // The long part is a comment, so the line is valid. Finding "w" on the next line shows that
    // reading resumed in the right place and the tail of z's was not taken for a line of its own.
    auto file =
        load<ExceptExcFile>("utf8\nx : <y> // " + std::string(3000, 'z') + "\nw : <v>\n", &result);
    EXPECT_EQ(result, 0) << trace.texts();
    EXPECT_EQ(find(*file, {"w"}), "v");
    // Past the limit the load throws instead of setting a result, so result is not looked at here.
    EXPECT_EQ(thrownCode([&] {
                  load<ExceptExcFile>("utf8\nx : <" + std::string(CONFIG_LINE_LIMIT, 'y') + ">\n",
                                      &result);
              }),
              ERR_MISUSE);
}

TEST_F(ExceptionLexicon, TextEntryFields) {
    int result;
    // The category after // belongs to the comment, so x has none. The backslash keeps the first
    // colon inside the key, which is then found as the pieces a, :, b. "New York" counts as two
    // words but three pieces, since the blank is a piece too.
    auto file =
        text("x : <y> // (N)\na\\:b : <c>\nNew York : <New York> [nu##jOrk] (NP)\n", &result);
    ASSERT_EQ(result, 0);
    Words x({"x"});
    int matched;
    ExceptionEntry *e =
        file->lookup(x.pointers.data(), nullptr, nullptr, 1, nullptr, 0, &matched, nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->category.isNull());
    EXPECT_EQ(find(*file, {"a", ":", "b"}), "c");
    Words ny({"New", " ", "York"});
    e = file->lookup(ny.pointers.data(), nullptr, nullptr, 3, nullptr, 0, &matched, nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->phonemic, "nu##jOrk");
    EXPECT_EQ(std::string(e->category), extensionRole("NP"));
    EXPECT_EQ(file->getMaxWords(), 2);
}

TEST_F(ExceptionLexicon, UserFilesDoNotQuoteTheirContent) {
    int result;
    // strict is false and the first line names no encoding. A strict load quotes such a line in
    // its message, as with 'klingon' above; this one still fails with 1, but the trace must not
    // repeat the text.
    load<ExceptExcFile>("root:x:0:0:secret\n", &result, false);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(trace.contains("secret")) << trace.texts();
}

TEST_F(ExceptionLexicon, CompiledDoctorExample) {
    // The bytes of the format's own example.
    std::string bytes = "TESS_EXCEPT_BIN_6";
    // The explicit lengths matter in all these pieces: built from a bare literal, std::string
    // would stop at the first zero byte and the fields after it would shift.
    bytes += std::string("\0\x77", 2);
    bytes += std::string("\x0B\0\0\0", 4) + "\x01\x01\x01" + std::string("\0", 1);
    // The literal is split because a hex escape takes in each hex digit that follows, and the d of
    // "dr" is one. The length 5 is the three bytes plus the two letters.
    bytes += std::string("\x04\x00\x01"
                         "dr",
                         5);
    // The 7 counts the six letters of "Doctor" and the closing zero.
    bytes += std::string("\0", 1) + "\x07" + std::string("Doctor\0", 7);
    bytes += std::string(4, '\0') + std::string(4, '\0');
    bytes += std::string("\0\0\xC8\x42\0\0\xC8\x42", 8);
    bytes += std::string(8, '\0') + std::string("\x02\0\0\0", 4) + std::string("\0", 1);
    bytes += std::string(4, '\0') + std::string("\0", 1);
    int result;
    auto file = load<ExceptBinFile>(bytes, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->entryCount(), 1u);
    EXPECT_EQ(find(*file, {"DR"}), "Doctor");
    EXPECT_EQ(find(*file, {"dr"}), "Doctor");
}

TEST_F(ExceptionLexicon, CompiledFileShapes) {
    CompiledWriter empty;
    std::string emptyBytes = empty.bytes();
    // Without keys the file is the 17 characters of the signature and 10 more bytes, as many as
    // stand before the first key in the Doctor example.
    EXPECT_EQ(emptyBytes.size(), 27u);
    int result;
    auto file = load<ExceptBinFile>(emptyBytes, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file->entryCount(), 0u);

    CompiledWriter parts;
    CompiledEntry a, b, c;
    a.orthographic = "a";
    // Separator 'A' announces another entry of the same chain, so a leads to b and b to c through
    // next. entryCount() counts keys, not entries, and stays 1 for the three of them.
    a.separator = 'A';
    b.orthographic = "b";
    b.separator = 'A';
    c.orthographic = "c";
    parts.keys.push_back({exceptionKey("abc"), {a, b, c}});
    file = load<ExceptBinFile>(parts.bytes(), &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->entryCount(), 1u);
    Words abc({"abc"});
    int matched;
    ExceptionEntry *e =
        file->lookup(abc.pointers.data(), nullptr, nullptr, 1, nullptr, 0, &matched, nullptr, 0);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->next, nullptr);
    ASSERT_NE(e->next->next, nullptr);
    EXPECT_STREQ(e->next->next->orthographic, "c");

    struct Case {
        std::string bytes;
        int result;
        const char *message;
    };
    CompiledWriter truncated = parts;
    truncated.keys[0].entries = {a};
    // The separator promises a second entry that the file does not hold, so the reader meets the
    // end of the file while looking for it.
    truncated.keys[0].entries[0].separator = 'B';
    CompiledWriter twice = parts;
    twice.keys.push_back(twice.keys[0]);
    CompiledWriter latin = parts;
    // load() asks for UTF-8 by default, so a file written as CP1252 is refused rather than
    // converted.
    latin.encoding = TESSIVANE_CP1252;
    CompiledWriter badSeparator = parts;
    badSeparator.keys[0].entries[2].separator = 'Z';
    std::string hugeMeta = CompiledWriter().bytes();
    {
        // A key whose single entry claims four billion meta keys.
        CompiledWriter w;
        CompiledEntry e1;
        w.keys.push_back({exceptionKey("m"), {e1}});
        hugeMeta = w.bytes();
        // The count is the four bytes before the last one. Replacing them in place leaves the rest
        // of the file and its length unchanged, so the load has to end at the end of the file,
        // whatever the count claims.
        hugeMeta.replace(hugeMeta.size() - 5, 4, "\xFF\xFF\xFF\xFF");
    }
    CompiledWriter badKey;
    badKey.keys.push_back({std::string("\x40\x00x", 3), {a}});
    // Code 1 means the file is not in this format, with no message expected; 2 means content that
    // breaks its rules; -1 means a file that ends too soon or a key that cannot be inserted. The
    // BIN_5 row is 27 bytes long like an empty lexicon, so its signature is refused, not its
    // length.
    const Case cases[] = {
        {truncated.bytes(), -1, "unexpected end-of-file"},
        {twice.bytes(), -1, "cannot insert exception into database"},
        {latin.bytes(), 2, "text encoding error"},
        {badSeparator.bytes(), 2, "incorrect syntax"},
        {hugeMeta, -1, "unexpected end-of-file"},
        {badKey.bytes(), 2, "incorrect syntax"},
        {"TESS_EXCEPT_BIN_5" + std::string(10, '\0'), 1, nullptr},
        {"short", 1, nullptr},
    };
    for (const auto &c : cases) {
        trace.clear();
        load<ExceptBinFile>(c.bytes, &result);
        EXPECT_EQ(result, c.result) << c.bytes.size();
        if (c.message) {
            EXPECT_TRUE(trace.contains(c.message)) << trace.texts();
        }
    }
}

TEST_F(ExceptionLexicon, NormalisesKeyTexts) {
    int result;
    auto file = text("x : <y>\n", &result);
    char buffer[] = "  New \t York-City  ";
    int words = 0, pieces = 0;
    // Works in place and returns the new length, which is why the text is read back as (buffer,
    // n). Outer blanks go and the run of space, tab, space becomes one space. The 5 pieces are
    // New, the space, York, the hyphen and City.
    size_t n = file->normaliseKeyText(buffer, std::strlen(buffer), &words, &pieces);
    EXPECT_EQ(std::string(buffer, n), "New York-City");
    EXPECT_EQ(words, 2);
    EXPECT_EQ(pieces, 5);
    // \xC3 opens a two-byte UTF-8 character whose second byte is absent; the call throws instead
    // of returning a length.
    char bad[] = "ab\xC3";
    EXPECT_EQ(thrownCode([&] { file->normaliseKeyText(bad, 3, nullptr, nullptr); }), 3);
    // Whole tokens are compared: "c" stands in both texts, while "ab" equals neither "a" nor "b".
    EXPECT_EQ(sharesToken("a b c", "x c"), 1);
    EXPECT_EQ(sharesToken("ab", "a b"), 0);
}

} // namespace
