// The except module: its window of pieces, the items a match makes, and the user lexicons.
#include <gtest/gtest.h>

#include "except_support.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/services/except.h"
#include "support/module_harness.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

std::unique_ptr<Item> txt(const char *text) {
    auto item = makeOwned<TxtItem>();
    item->text = text;
    item->encoding = TESSIVANE_UTF8;
    return item;
}

std::unique_ptr<Item> lngst(const char *word) {
    auto item = makeOwned<LngstItem>();
    item->word = word;
    item->encoding = TESSIVANE_UTF8;
    return item;
}

// An id of -1 stands for a lexicon without id. An empty uri leaves the field of the item
// untouched, which is how a test asks for the user lexicons to be unloaded.
std::unique_ptr<Item> lexiconItem(const std::string &uri, int32_t id) {
    auto item = makeOwned<LexiconItem>();
    if (!uri.empty())
        item->uri = uri.c_str();
    item->id = id;
    return item;
}

// A real id starts a lookup in the lexicon loaded under it, and -1 ends the lookup opened last.
std::unique_ptr<Item> lookupItem(int32_t id) {
    auto item = makeOwned<LookupItem>();
    item->id = id;
    return item;
}

std::unique_ptr<Item> sayAsItem(const char *text) {
    auto item = makeOwned<SayAsItem>();
    item->sayAs = text;
    return item;
}

// Leaves the lexicon element open: a test appends its lexemes and the closing tag. The prefix t is
// bound to the extension namespace, so that a role can be written as t:N.
const std::string PLS_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<lexicon version=\"1.0\" xmlns=\"http://www.w3.org/2005/01/"
                             "pronunciation-lexicon\" xmlns:t=\"" +
                             std::string(EXTENSION_NAMESPACE_URI) +
                             "\" alphabet=\"x-pelmira\" xml:lang=\"fr-FR\">\n";

// A voice with one except module, its files written into a scratch directory.
class ExceptModuleTest : public ::testing::Test {
protected:
    explicit ExceptModuleTest(const char *language = "fr-FR") : harness(language) {}

    std::string write(const std::string &name, const std::string &content) {
        return dir.write(name, content);
    }
    // Writes a text lexicon whose first line names the encoding. The counter gives each file its
    // own name, so two files of one test do not overwrite each other.
    std::string exc(const std::string &lines) {
        return write("voice" + std::to_string(++files) + ".exc", "utf-8\n" + lines);
    }
    std::string uriOf(const std::string &path) { return "file://" + path; }

    // A voice-specific module with these files.
    ExceptModule &voiceModule(const std::vector<std::string> &paths) {
        // Setting the language attribute makes the module voice-specific, without which it may not
        // have files of its own. The files are numbered from 1, and their count has to match.
        harness.voiceAttribute("language");
        harness.param("exception.file.nb", std::to_string(paths.size()).c_str());
        for (size_t i = 0; i < paths.size(); ++i)
            harness.file(("exception.file." + std::to_string(i + 1)).c_str(), paths[i].c_str());
        return started();
    }
    // The module of the lexicons the input loads.
    ExceptModule &lexiconModule() {
        // Replaces the configuration of the harness with a module named lexicon, the one name that
        // is accepted without the voice's language.
        harness.config = harness.voice->addModule(5, "lexicon", "except", nullptr, nullptr, nullptr,
                                                  nullptr, "1");
        return started();
    }
    // The files of the voice are loaded in start, so a bad one throws here. Voice 0 is then made
    // current before any text is fed.
    ExceptModule &started() {
        harness.context.uriFetcher = &fetcher;
        ExceptModule &module = harness.start<ExceptModule>();
        module.voiceChange(0);
        return module;
    }
    // Takes over the items, feeds them in order and flushes, since pieces may still wait in the
    // window. The output adds up over several calls, so a test that runs twice clears it in
    // between.
    std::string run(std::vector<std::unique_ptr<Item>> items) {
        for (auto &item : items)
            harness.feed(std::move(item));
        harness.flush();
        return describeAll(harness.output);
    }
    std::string say(const char *text) {
        std::vector<std::unique_ptr<Item>> items;
        items.push_back(txt(text));
        return run(std::move(items));
    }

    // The order of these members matters: fetcher is built from the reporter of harness and from
    // settings, and members are initialised in the order of their declaration.
    ModuleHarness harness;
    UriFetcherSettings settings;
    UriFetcher fetcher{&harness.reporter, settings};
    ScratchDir dir;
    int files = 0;
};

class EnglishExcept : public ExceptModuleTest {
protected:
    EnglishExcept() : ExceptModuleTest("en-GB") {}
};

TEST_F(ExceptModuleTest, AVoiceModuleWithoutFiles) {
    voiceModule({});
    // Having no files is reported but is no error: the module starts and goes on cutting text into
    // pieces.
    EXPECT_TRUE(harness.trace.contains("No voice-specific exceptions file loaded"));
    // Unmatched text leaves cut into pieces, and the TXT item goes.
    EXPECT_EQ(say("Hi, you"), "PTM_WORD:Hi | PTM_WORD:, | PTM_SEPR:  | PTM_WORD:you");
}

TEST_F(ExceptModuleTest, ConfigurationErrors) {
    harness.param("exception.file.nb", "1");
    harness.config = harness.voice->addModule(5, "lexicon", "except", nullptr, nullptr, nullptr,
                                              nullptr, nullptr);
    // A module named lexicon is not bound to a voice, so a count of files in its own configuration
    // is refused when it starts.
    harness.config->addParam(6, "exception.file.nb", "1");
    EXPECT_EQ(thrownCode([&] { harness.start<ExceptModule>(); }), 3);
    EXPECT_TRUE(harness.trace.contains("does not accept voice-specific exception files"));
}

TEST_F(ExceptModuleTest, OnlyALexiconModuleMayLackTheVoiceLanguage) {
    // No language attribute is set here and the module keeps the harness's own name, so the start
    // fails with code 3.
    EXPECT_EQ(thrownCode([&] { harness.start<ExceptModule>(); }), 3);
    EXPECT_TRUE(harness.trace.contains("Non-voice-specific 'except' module id (m) must be named "
                                       "lexicon"));
}

TEST_F(ExceptModuleTest, AVoiceFileThatDoesNotLoadStopsTheVoice) {
    // Two words on the left and one on the right, which the text format does not allow; the
    // compiled format does, as WordsOfAMatch shows.
    std::string bad = exc("a b : <x>\n");
    harness.voiceAttribute("language");
    harness.param("exception.file.nb", "1");
    harness.file("exception.file.1", bad.c_str());
    EXPECT_EQ(thrownCode([&] { started(); }), 3);
    EXPECT_TRUE(harness.trace.contains("error during loading of exceptions file"));
}

TEST_F(ExceptModuleTest, RedundantBlanksDoNotCountAgainstTheWindow) {
    // A key of eight words makes the window wide enough for the pieces to stay pending until the
    // flush, where they can be looked at.
    ExceptModule &module = voiceModule({exc("a b c d e f g h : <a b c d e f g h>\n")});
    harness.feed(txt("a  b "));
    harness.feed(txt(" c"));
    // The two blanks inside the first item form one piece, but the blank that ends it and the one
    // that starts the next item stay separate: a, two blanks, b, blank, blank, c.
    ASSERT_EQ(module.pendingCount(), 6u);
    const char *texts[] = {"a", "  ", "b", " ", " ", "c"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(module.pendingAt(i).text, texts[i]) << i;
    // Of two neighbouring blanks the earlier one is marked. It is counted apart from the window,
    // yet still leaves with the others at the flush.
    EXPECT_EQ(module.pendingAt(3).flags, PIECE_REDUNDANT_BLANK);
    EXPECT_EQ(module.redundantBlankCount(), 1);
    harness.flush();
    EXPECT_EQ(describeAll(harness.output), "PTM_WORD:a | PTM_SEPR:   | PTM_WORD:b | PTM_SEPR:  | "
                                           "PTM_SEPR:  | PTM_WORD:c");
}

TEST_F(ExceptModuleTest, AWordItemIsCutAndPassesWhole) {
    ExceptModule &module = voiceModule({exc("a b c d e f g h : <a b c d e f g h>\n")});
    // The blank cuts the word item into three pieces, so that lexicon keys can match inside it.
    harness.feed(lngst("New York"));
    ASSERT_EQ(module.pendingCount(), 3u);
    // The flags record where the item begins and ends. When nothing matches, the pieces are put
    // back together and the item leaves as it came, not as three words.
    EXPECT_EQ(module.pendingAt(0).flags, PIECE_LNGST_FIRST | PIECE_LNGST_INNER);
    EXPECT_EQ(module.pendingAt(1).flags, PIECE_LNGST_INNER);
    EXPECT_EQ(module.pendingAt(2).flags, PIECE_LNGST_LAST);
    harness.flush();
    EXPECT_EQ(describeAll(harness.output), "LNGST:New York");
}

TEST_F(ExceptModuleTest, WordsOfAMatch) {
    // One word in place of two can be written only in a compiled file.
    CompiledWriter writer;
    // The key z w is two words and a blank, so both maxima have to cover it.
    writer.maxWords = 2;
    writer.maxPieces = 3;
    CompiledEntry joined;
    // The spelling is one word but the pronunciation has two parts, divided by ##.
    joined.orthographic = "AB";
    joined.phonemic = "a##b";
    writer.keys.push_back({exceptionKey("z w"), {joined}});
    voiceModule({exc("x y : <A B> [a##b] (N)\n"), write("joined.bin", writer.bytes())});
    // In x y the numbers agree, so ## divides the pronunciation into a for A and b for B, and the
    // second word gets the tag - in place of N. In z w one word has to take both parts, which join
    // to ab, and the blank between z and w is still output, after the word.
    EXPECT_EQ(say("x y, z w"), "LNGST:A xsc:a tag:N | PTM_SEPR:  | LNGST:B xsc:b tag:- | "
                               "PTM_WORD:, | PTM_SEPR:  | LNGST:AB xsc:ab | PTM_SEPR: ");
}

TEST_F(ExceptModuleTest, AWordCutAcrossTwoItemsStillMatches) {
    // The key p q raises the longest key to two words. The piece ab must still be pending when c
    // arrives and be joined to it, for neither matches abc by itself.
    voiceModule({exc("abc : <X>\np q : <P Q>\n")});
    std::vector<std::unique_ptr<Item>> in;
    in.push_back(txt("ab"));
    in.push_back(txt("c"));
    EXPECT_EQ(run(std::move(in)), "LNGST:X");
}

TEST_F(ExceptModuleTest, AnInputWordKeepsWhatItHas) {
    // The /i makes the entry ignore case; without it the key dr would not match the input Dr.
    voiceModule({exc("dr : <Doctor> [dOktOr] /i\n")});
    auto word = makeOwned<LngstItem>();
    word->word = "Dr";
    // A pronunciation the input brings along wins over the dOktOr of the lexicon. The spelling is
    // replaced all the same, and inputText keeps what was there before.
    word->xsc = "given";
    word->pronType = 0;
    word->encoding = TESSIVANE_UTF8;
    std::vector<std::unique_ptr<Item>> in;
    in.push_back(std::move(word));
    run(std::move(in));
    // ASSERT stops the test before the cast below reads an item that is not there.
    ASSERT_EQ(harness.output.size(), 1u);
    const auto &out = static_cast<const LngstItem &>(*harness.output[0]);
    EXPECT_STREQ(out.word, "Doctor");
    EXPECT_STREQ(out.inputText, "Dr");
    EXPECT_STREQ(out.xsc, "given");
}

// Gives one spelling, w, two lexemes with different roles and pronunciations. The language is a
// parameter because the outcome depends on it.
class Ambiguity : public ExceptModuleTest {
protected:
    explicit Ambiguity(const char *language = "fr-FR") : ExceptModuleTest(language) {}
    std::string ambiguous() {
        return write("amb.pls", PLS_HEAD + "<lexeme role=\"t:N\"><grapheme>w</grapheme>"
                                           "<phoneme>p1</phoneme></lexeme>"
                                           "<lexeme role=\"t:V\"><grapheme>w</grapheme>"
                                           "<phoneme>p2</phoneme></lexeme></lexicon>\n");
    }
};
class EnglishAmbiguity : public Ambiguity {
protected:
    EnglishAmbiguity() : Ambiguity("en-GB") {}
};

TEST_F(Ambiguity, AlternativesJoinTheWord) {
    voiceModule({ambiguous()});
    // The alternatives are joined with semicolons in the order of the file, in the pronunciation
    // as in the tag, so p1 goes with N and p2 with V.
    EXPECT_EQ(say("w"), "LNGST:w xsc:p1;p2 tag:N;V");
}

TEST_F(EnglishAmbiguity, EnglishKeepsTheFirstReading) {
    voiceModule({ambiguous()});
    // The same file under an English voice yields one reading, the lexeme written first.
    EXPECT_EQ(say("w"), "LNGST:w xsc:p1 tag:N");
}

TEST_F(ExceptModuleTest, PausesInPronunciations) {
    // Two dots give 500 ms and one dot 100 ms. A number is in seconds and takes a comma or a
    // point: 1,5 gives 1500, while 70 is capped at 60000. A pause between two sounds cannot become
    // an item of its own, so it is dropped with a warning, as is a value that is no number.
    const struct {
        const char *line, *output, *warning;
    } cases[] = {
        {"w : [(..) a b (.)]", "SIL:500 | LNGST:w xsc:a b | SIL:100", nullptr},
        {"w : [a (.) b]", "LNGST:w xsc:a b", "Sorry, unable to render word-internal pause '(.)'"},
        {"w : [a (70)]", "LNGST:w xsc:a | SIL:60000", nullptr},
        {"w : [(1,5) a]", "SIL:1500 | LNGST:w xsc:a", nullptr},
        {"w : [a (1.5.2)]", "LNGST:w xsc:a", "Invalid value for pause '(1.5.2)'"},
    };
    for (const auto &c : cases) {
        // Each case gets its own harness, so that output and trace hold the result of this one
        // line.
        ModuleHarness local("fr-FR");
        local.voiceAttribute("language");
        local.param("exception.file.nb", "1");
        std::string path = exc(std::string(c.line) + "\n");
        local.file("exception.file.1", path.c_str());
        local.start<ExceptModule>().voiceChange(0);
        local.feed(txt("w"));
        local.flush();
        EXPECT_EQ(describeAll(local.output), c.output) << c.line;
        // A null warning means that the case makes no statement about the trace.
        if (c.warning) {
            EXPECT_TRUE(local.trace.contains(c.warning)) << local.trace.texts();
        }
    }
}

TEST_F(ExceptModuleTest, AudioAndLanguageEntries) {
    CompiledWriter writer;
    // An entry with src is framed by audio items, numbered from 0 in the order they are made. It
    // has no spelling, so the word keeps the input text bip.
    CompiledEntry audio;
    audio.phonemic = "BIP";
    audio.src = "bip.wav";
    writer.keys.push_back({exceptionKey("bip"), {audio}});
    CompiledEntry head, first, second;
    // An entry with nothing but src, followed by further parts, frames them all: x and y stand in
    // brackets between one start and one end of audio.
    head.src = "all.wav";
    head.separator = 'A';
    first.orthographic = "x";
    first.separator = 'A';
    second.orthographic = "y";
    writer.keys.push_back({exceptionKey("xy"), {head, first, second}});
    CompiledEntry english;
    english.orthographic = "hello";
    // A language code puts a language item before the word and another after it, which switches
    // back to 0.
    english.languageCode = 44;
    writer.keys.push_back({exceptionKey("salut"), {english}});
    voiceModule({write("voice.bin", writer.bytes())});
    EXPECT_EQ(say("bip xy salut"),
              "START_AUDIO:0 | LNGST:bip xsc:BIP | END_AUDIO:0 | PTM_SEPR:  | START_AUDIO:1 | "
              "BRACKET:( | LNGST:x | LNGST:y | BRACKET:) | END_AUDIO:1 | PTM_SEPR:  | "
              "LANGUAGE:44 | LNGST:hello | LANGUAGE:0");
    const auto &start = static_cast<const AudioItem &>(*harness.output[0]);
    // A relative src is resolved against the directory of the lexicon file, as the writer left
    // xmlBase empty.
    EXPECT_EQ(std::string(start.src.get()), "file:" + dir.path + "/bip.wav");
}

TEST_F(ExceptModuleTest, UnitIdsOfAVoiceFile) {
    voiceModule({write("ids.pls", PLS_HEAD + "<lexeme><grapheme>w</grapheme>"
                                             "<phoneme>[12]a[34]b[56]</phoneme></lexeme>"
                                             "</lexicon>\n")});
    // The numbers in brackets are taken out of the pronunciation, which leaves ab. Each becomes an
    // IDS item of its own after the word, in the order in which they were written.
    EXPECT_EQ(say("w"), "LNGST:w phonetic:ab | IDS:0,12 | IDS:0,34 | IDS:0,56");
    const auto &word = static_cast<const LngstItem &>(*harness.output[0]);
    // The word announces the items that follow it. Their number is asserted first because the loop
    // reads that many elements.
    ASSERT_EQ(word.itemListCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(word._items[i][0], 1);
        EXPECT_EQ(word._items[i][1], ITEM_IDS);
    }
}

TEST_F(ExceptModuleTest, SayAs) {
    // The /s ties the entry to the say-as date, so 1/2 matches while that say-as is in force and
    // stays three pieces otherwise.
    voiceModule({exc("1/2 : <half> /s date\n")});
    std::vector<std::unique_ptr<Item>> in;
    in.push_back(sayAsItem("date"));
    in.push_back(txt("1/2"));
    EXPECT_EQ(run(std::move(in)), "SAY_AS | LNGST:half");
    harness.output.clear();
    // A flush ends the say-as in force; a text too long for it warns and sets none.
    EXPECT_EQ(say("1/2"), "PTM_WORD:1 | PTM_WORD:/ | PTM_WORD:2");
    harness.output.clear();
    std::vector<std::unique_ptr<Item>> longer;
    // The text has 33 characters, more than the module takes.
    longer.push_back(sayAsItem("123456789012345678901234567890123"));
    run(std::move(longer));
    EXPECT_TRUE(harness.trace.contains("requested SAY_AS (123456789012345678901234567890123) too "
                                       "long"));
}

TEST_F(ExceptModuleTest, VoiceChanges) {
    VoiceSettings english;
    english.name = english.tessivanename = "en";
    english.language = english.accent = "en-GB";
    english.gender = "female";
    english.version = "1";
    // The harness brings one voice, number 0, so the added one becomes number 1 whatever its id.
    harness.voices.addVoice(9, english, "/tmp");
    ExceptModule &module = voiceModule({exc("w : <W>\n")});
    // Changing to the voice already in use must be accepted; a change is refused because of the
    // language, not because it is a second call.
    module.voiceChange(0);
    // The exceptions file was loaded for fr-FR, so moving to an English voice is an error, with
    // code 5 instead of the 3 of a failed start.
    EXPECT_EQ(thrownCode([&] { module.voiceChange(1); }), 5);
    EXPECT_TRUE(harness.trace.contains("language change to en-GB not compatible with "
                                       "voice-specific (fr-FR) exceptions file"));
}

TEST_F(ExceptModuleTest, NewerUserLexiconsReserveTheirPieces) {
    // The voice's longest key keeps the whole text in the window.
    ExceptModule &module = voiceModule({exc("p q r s : <w x y z>\n")});
    std::vector<std::unique_ptr<Item>> in;
    // Both keys want the b of a b c. The lexicon loaded later is applied first and takes b c, so
    // the older key a b no longer finds its b, although it starts further left.
    in.push_back(lexiconItem(uriOf(write("older.exc", "utf-8\na b : [A##B]\n")), -1));
    in.push_back(lexiconItem(uriOf(write("newer.exc", "utf-8\nb c : [B##C]\n")), -1));
    in.push_back(txt("a b c"));
    EXPECT_EQ(run(std::move(in)),
              "PTM_WORD:a | PTM_SEPR:  | LNGST:b xsc:B | PTM_SEPR:  | LNGST:c xsc:C");
    EXPECT_EQ(module.userFiles(), 2);
}

TEST_F(ExceptModuleTest, AUserLexiconWithoutIdComesFirst) {
    voiceModule({exc("w : <voice>\n")});
    std::vector<std::unique_ptr<Item>> in;
    // Both files have the key w; the user's entry is found before the voice's, although its file
    // was loaded later.
    in.push_back(lexiconItem(uriOf(write("user.exc", "utf-8\nw : <user>\n")), -1));
    in.push_back(txt("w"));
    EXPECT_EQ(run(std::move(in)), "LNGST:user");
}

TEST_F(ExceptModuleTest, ALexiconWithIdAppliesBetweenItsLookupMarkers) {
    lexiconModule();
    std::vector<std::unique_ptr<Item>> in;
    // Loading under an id does not yet put the lexicon in force, so the first w leaves unchanged.
    in.push_back(lexiconItem(uriOf(write("five.exc", "utf-8\nw : <W>\n")), 5));
    // The blank at the end matters: words cut across items are joined, so w and w without it would
    // become one word.
    in.push_back(txt("w "));
    in.push_back(lookupItem(5));
    in.push_back(txt("w "));
    // Ends the lookup, and the last w is plain text again.
    in.push_back(lookupItem(-1));
    in.push_back(txt("w"));
    EXPECT_EQ(run(std::move(in)), "PTM_WORD:w | PTM_SEPR:  | LNGST:W | PTM_SEPR:  | PTM_WORD:w");
    EXPECT_TRUE(harness.trace.contains("lexicon: loaded user-specified exceptions file 'file:/"));
    EXPECT_TRUE(harness.trace.contains("five.exc' id:5"));
}

TEST_F(ExceptModuleTest, LookupMarkersWithoutTheirPartner) {
    voiceModule({exc("w : <W>\n")});
    std::vector<std::unique_ptr<Item>> in;
    // No lexicon has the id 7. The marker warns but still opens a level, and the voice's file goes
    // on matching inside it.
    in.push_back(lookupItem(7));
    in.push_back(txt("w"));
    in.push_back(lookupItem(-1));
    in.push_back(lookupItem(-1));
    in.push_back(txt(" w"));
    // The first end marker closes the empty lookup, the second the voice's file.
    EXPECT_EQ(run(std::move(in)), "LNGST:W | PTM_SEPR:  | PTM_WORD:w");
    EXPECT_TRUE(harness.trace.contains("lookup start marker cannot find lexicon with id '7'"));
}

TEST_F(ExceptModuleTest, ALexiconWithoutUriUnloadsTheUserLexicons) {
    ExceptModule &module = lexiconModule();
    std::vector<std::unique_ptr<Item>> in;
    // This lexicon has an id and waits for its marker, while the next one has none and is in force
    // at once. With the lookup below that makes two lookups for two files.
    in.push_back(lexiconItem(uriOf(write("a.exc", "utf-8\na : <A>\n")), 1));
    in.push_back(lexiconItem(uriOf(write("b.exc", "utf-8\nb : <B>\n")), -1));
    in.push_back(lookupItem(1));
    run(std::move(in));
    EXPECT_EQ(module.userFiles(), 2);
    EXPECT_EQ(module.lookupCount(), 2u);
    std::vector<std::unique_ptr<Item>> unload;
    // Without a uri the item unloads both user lexicons, with and without id, and the lookup that
    // is still open goes with them.
    unload.push_back(lexiconItem("", -1));
    run(std::move(unload));
    EXPECT_EQ(module.userFiles(), 0);
    EXPECT_EQ(module.loadedFileCount(), 0u);
    EXPECT_EQ(module.lookupCount(), 0u);
    EXPECT_TRUE(harness.trace.contains("unloading 2 user-specified exceptions files"));
}

TEST_F(ExceptModuleTest, UserLexiconsPassTheFirewallAndHideTheirPassword) {
    settings.refusedHosts = {"*"};
    lexiconModule();
    // The fetcher is built after the host rule was added to settings. It must be put into the
    // context after lexiconModule, which sets the fetcher of the fixture there.
    UriFetcher guarded(&harness.reporter, settings);
    harness.context.uriFetcher = &guarded;
    // The first line names no known encoding, so the file is found and read but refused as a
    // lexicon.
    std::string bad = write("bad.exc", "klingon\n");
    std::vector<std::unique_ptr<Item>> in;
    in.push_back(lexiconItem("http://lexicons.example/x.pls", -1));
    in.push_back(lexiconItem("file://alice:secret@" + bad, -1));
    in.push_back(txt("w"));
    // A user lexicon that cannot be loaded does not stop the voice as its own file would; the text
    // passes unmatched.
    EXPECT_EQ(run(std::move(in)), "PTM_WORD:w");
    EXPECT_TRUE(harness.trace.contains("Trying to fetch from unauthorized host"));
    EXPECT_TRUE(
        harness.trace.contains("Unsupported user-specified exceptions file 'file://alice:***@"));
    // The password must not appear in any message, and neither may the contents of the refused
    // file.
    EXPECT_FALSE(harness.trace.contains("secret")) << harness.trace.texts();
    EXPECT_FALSE(harness.trace.contains("klingon")) << harness.trace.texts();
}

TEST_F(ExceptModuleTest, TextInAnotherEncodingIsRefused) {
    voiceModule({});
    auto item = makeOwned<TxtItem>();
    item->text = "x";
    // The module works on UTF-8 pieces, so an item in another encoding throws code 5 instead of
    // being converted.
    item->encoding = TESSIVANE_CP1252;
    EXPECT_EQ(thrownCode([&] { harness.feed(std::move(item)); }), 5);
}

} // namespace
