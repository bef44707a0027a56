/*
 * Holds the words and punctuation of a sentence until an SGM item of code SGM_PHR or above, or a
 * flush, closes the group, then tags it as a whole, since guesses and contextual rules look at
 * neighbours. Tagging runs over three parallel arrays, text, tags and state, with one entry for
 * each held item that has a text. The table, lexicon and guess stages fill just the entries still
 * open, so their order decides which source wins. The result is written back to the items by
 * walking them again in the same order, and release then unlocks those still held.
 */
#include "modules/en/en_tagger.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_contextual_rules.h"
#include "modules/en/en_strings.h"
#include "modules/en/en_tag_lists.h"
#include "modules/en/en_tagger_tables.h"

namespace tessivane {

EnTaggerModule::EnTaggerModule(const Reporter *owner) : ProcessingModule(owner) {}

namespace {

constexpr const char *TAGGER_SOURCE = "../../modules/english/en_tagger/en_tagger";
constexpr int TAGGER_ENCODING = TESSIVANE_CP1252;
// These quotes are single bytes of code page 1252, which holds for the text because processItem
// takes no item of another encoding. 0x92 is the typographic apostrophe.
constexpr char CP1252_QUOTE = '\x92';
constexpr char OPEN_QUOTE = '\x93';
constexpr char CLOSE_QUOTE = '\x94';
const char *const OPENING_QUOTES = "``";

// Works on a copy, so the sentence's text keeps the capitals that guessUnknownWordTags tests.
std::string lowered(const std::string &word) {
    std::string out(word);
    lowerCaseInPlace(out.data());
    return out;
}

bool hasSuffix(const std::string &word, const char *suffix) {
    size_t n = strlen(suffix);
    return word.size() >= n && word.compare(word.size() - n, n, suffix) == 0;
}

bool endsInApostropheS(const std::string &word) {
    return hasSuffix(word, "'s") || hasSuffix(word, "\x92s");
}

// Also true for an empty text, where there is no character to find.
bool onlyOf(const std::string &text, const char *characters) {
    return text.find_first_not_of(characters) == std::string::npos;
}

// The tags of a one-character word from the symbol table, null when it holds none.
const char *symbolTags(char c) {
    // '/' is in the punctuation table too: held as punctuation it has become ":" before this table
    // is asked, held as a word it gets "SYM/NN" here.
    switch (c) {
    case '#':
        return "SYM/#";
    case '$':
        return "SYM/$";
    case '%':
    case '/':
    case '<':
    case '>':
    case '@':
    case '\\':
        return "SYM/NN";
    case '&':
        return "SYM/CC";
    case '*':
        return "SYM/VBZ/CC";
    case '=':
        return "SYM/VBZ";
    default:
        return nullptr;
    }
}

// The tags of punctuation; null when the text is no punctuation the table knows.
const char *punctuationTags(const std::string &text, bool possessive, bool &openQuote) {
    if (text.size() == 1) {
        switch (text[0]) {
        case '!':
        case '.':
        case '?':
            return "F";
        case '"':
            return "\"";
        case '\'':
        case CP1252_QUOTE:
            // The first tag is the current choice, so the order carries the decision. After an
            // opening quote the mark is first taken as the closing one and ends the quotation;
            // otherwise a possessive mark is first taken as POS.
            if (openQuote) {
                openQuote = false;
                return possessive ? "''/POS" : "''";
            }
            return possessive ? "POS/''" : "''";
        case '(':
        case '[':
        case '{':
            return "(";
        case ')':
        case ']':
        case '}':
            return ")";
        case ',':
            return ",";
        case '-':
        case '/':
        case ':':
        case ';':
            return ":";
        case '`':
        case OPEN_QUOTE:
            openQuote = true;
            return OPENING_QUOTES;
        case CLOSE_QUOTE:
            openQuote = true;
            return "''";
        default:
            return nullptr;
        }
    }
    // Must come before the test for ".!?" below: "..." consists of such characters and would
    // become "F", which makes the next word count as the start of a sentence.
    if (text == ":-" || text == "..." || text == "--")
        return ":";
    if (text == "``")
        return OPENING_QUOTES;
    if (text == "''")
        return "''";
    if (onlyOf(text, ":;-"))
        return ":";
    if (onlyOf(text, ".!?"))
        return "F";
    // Empty is not the same as null here: tagSentence turns an item with an empty result into a
    // word, but leaves one with null as untagged punctuation.
    return "";
}

size_t firstLowerVowel(const std::string &word) {
    return word.find_first_of("aeiou");
}

} // namespace

std::string guessUnknownWordTags(const std::string &word, bool afterEnd) {
    // At the start of a sentence a capital does not show a name, so such a word goes on to the
    // tests of its shape.
    if (!afterEnd && !word.empty() && word[0] >= 'B' && word[0] <= 'Y')
        return endsInApostropheS(word) ? "NNP|POS/NNP|VBZ" : "NNP";
    size_t vowel = firstLowerVowel(word);
    if (vowel != std::string::npos && vowel + 1 < word.size()) {
        // For "string" the first vowel is at 3, leaving room for 2 characters, so a suffix of
        // three letters cannot match; for "making" the vowel is at 1, the room is 4 and it can.
        size_t room = word.size() - vowel - 1; // the suffix must begin after the vowel
        // The first row that fits wins, so the table's order from long to short suffixes makes the
        // most specific one decide.
        for (const EnSuffixRow &row : enSuffixTable) {
            size_t n = strlen(row.suffix);
            if (n <= room && hasSuffix(word, row.suffix))
                return row.tags;
        }
    }
    if (isOrdinalNumber(word.c_str()))
        return "JJ/NN/RB";
    // Numbers must be tested before the final "s": "1990s" has no vowel, passes the suffix table
    // by and gets "CD/NN" here instead of "NNS/VBZ".
    if (isNumberLike(word.c_str()))
        return "CD/NN";
    // This test and the next one take out endings in "s" that are not plurals, so both must stay
    // ahead of the plain "s" test.
    if (hasSuffix(word, "ss") || hasSuffix(word, "us"))
        return "NN";
    if (endsInApostropheS(word))
        return "NN|POS/NN|VBZ";
    if (hasSuffix(word, "s"))
        return "NNS/VBZ";
    return "NN";
}

EnTaggerModule::~EnTaggerModule() {
    purge();
    lexicon.reset();
}

void EnTaggerModule::init() {
    verbose = isVerbose() != 0;
    check = getBoolParam("check") != 0;
    wordsHeld = cutSeen = false;
    const char *path = getFileParam("lexiconFile");
    lexicon = makeOwned<EnLexicon>(this);
    // One entry serves the lookups of both checkGivenTag and tagSentence, each of which overwrites
    // what the last one found.
    entry = EnLexiconEntry::allocate();
    if (!entry)
        fail(this, ERR_MEMORY, "en_tagger: cannot allocate a lexicon entry");
    // A lexicon that does not open has been reported: the module tags without it.
    if (!openEnLexicon(*lexicon, path, nullptr))
        setErrorFlag();
}

void EnTaggerModule::processItem(Item *item) {
    if (!item)
        return;
    // The closing item only triggers the tagging; it is not held itself.
    if (item->type == ITEM_SGM && static_cast<SgmItem *>(item)->code >= SGM_PHR) {
        cutSeen = true;
    } else if (item->type == ITEM_LNGST &&
               static_cast<LngstItem *>(item)->encoding == TAGGER_ENCODING) {
        // The lock lasts until release, since the item is still read and changed when a later item
        // closes the sentence.
        lockItem(item);
        held.push_back(static_cast<LngstItem *>(item));
        wordsHeld = true;
    }
    if (cutSeen) {
        if (wordsHeld)
            tagSentence();
        release();
    }
}

void EnTaggerModule::flush() {
    cutSeen = true;
    if (wordsHeld)
        tagSentence();
    release();
}

void EnTaggerModule::purge() {
    held.clear();
    wordsHeld = cutSeen = false;
}

void EnTaggerModule::release() {
    for (LngstItem *item : held)
        unlockItem(item);
    held.clear();
    cutSeen = false;
}

void EnTaggerModule::checkGivenTag(const char *word, const char *tag) {
    if (!lexicon || !lexicon->isOpen() ||
        !lookupEnLexicon(*lexicon, lowered(word).c_str(), entry.get()))
        return;
    const char *list = entry->tagList();
    if (!list)
        return;
    std::string given(tag);
    size_t start = 0;
    // A given tag may itself be a list: "NN/VB" is checked as "NN" and then "VB", with a warning
    // for each one the lexicon does not list. The given tag is kept either way.
    for (;;) {
        size_t slash = given.find('/', start);
        std::string alternative =
            given.substr(start, slash == std::string::npos ? slash : slash - start);
        if (!tagPosition(alternative.c_str(), list))
            reportWarning("\"%s\" tagged with \"%s\" (not in lexicon tag list \"%s\")", word,
                          alternative.c_str(), list);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
}

void EnTaggerModule::tagSentence() {
    std::vector<std::string> text, tags;
    std::string state;
    // 1. Collect the items with a text.
    for (LngstItem *item : held) {
        const char *t = item->word ? item->word.get() : item->punct.get();
        if (!t)
            continue;
        text.emplace_back(t);
        const char *comment = item->comment ? item->comment.get() : "";
        // States: 'y' is a word still without tags, 'p' punctuation, 'P' a possessive mark, 'n' an
        // entry whose tags are settled. An item with both word and punctuation counts as a word.
        char s = item->word ? 'y' : !strcmp(comment, "_POSSESSIVE_") ? 'P' : 'p';
        std::string given;
        if (item->tag) {
            given = item->tag.get();
            s = 'n';
            if (check && item->word)
                checkGivenTag(item->word, item->tag);
        } else if (!strcmp(comment, "_GARBAGE_") || !strcmp(comment, "_SYMBOL_")) {
            given = "SYM";
            s = 'n';
        }
        tags.push_back(given);
        state.push_back(s);
    }
    size_t n = text.size();
    // 2. Punctuation and symbols.
    bool openQuote = false;
    // Runs from left to right because openQuote carries from one mark to the next.
    for (size_t i = 0; i < n; ++i) {
        if (state[i] == 'P' || state[i] == 'p') {
            const char *t = punctuationTags(text[i], state[i] == 'P', openQuote);
            if (t && *t) {
                tags[i] = t;
                state[i] = 'n';
                continue;
            }
            // The state stays 'p', so the lexicon, the guesses and the lexical rules pass this
            // entry over.
            if (!t)
                continue;
            reportWarning("\"%s\" punctuation treated as a word by tagger", text[i].c_str());
            state[i] = 'y';
        }
        if (state[i] == 'y' && text[i].size() == 1) {
            if (const char *t = symbolTags(text[i][0])) {
                tags[i] = t;
                state[i] = 'n';
            }
        }
    }
    // 3. The lexicon: the first candidate stays first, the others are sorted.
    for (size_t i = 0; i < n; ++i) {
        if (state[i] != 'y' || !lexicon || !lexicon->isOpen())
            continue;
        if (!lookupEnLexicon(*lexicon, lowered(text[i]).c_str(), entry.get()))
            continue;
        const char *list = entry->tagList();
        if (!list)
            continue;
        std::string found(list);
        size_t slash = found.find('/');
        // "VB/NN/JJ" becomes "VB/JJ/NN": the lexicon's first tag remains the current choice.
        if (slash != std::string::npos) {
            std::string rest = found.substr(slash + 1);
            sortTagList(rest);
            found = found.substr(0, slash + 1) + rest;
        }
        tags[i] = found;
        state[i] = 'n';
    }
    // 4. Guesses for unknown words.
    for (size_t i = 0; i < n; ++i)
        if (state[i] == 'y')
            tags[i] = guessUnknownWordTags(text[i], i == 0 || tags[i - 1] == "F");
    // 5, 6. The lexical rules, then the contextual rules.
    EnLexicon *open = lexicon && lexicon->isOpen() ? lexicon.get() : nullptr;
    // Guessed words are still 'y', which is how the lexical rules reach them and not the words
    // found in the lexicon.
    for (size_t i = 0; i < n; ++i)
        if (state[i] == 'y')
            applyLexicalRules(*this, open, text, tags, i, verbose);
    applyContextualRules(*this, enContextualRules, text, tags, state, verbose);
    // 7. One tag each.
    for (size_t i = 0; i < n; ++i) {
        if (tags[i].empty())
            continue;
        char mark = state[i] == 'y' ? ' ' : '/';
        size_t slash = tags[i].find('/');
        if (verbose)
            traceMessage(false, "single tag: \"%s\" %c%s", text[i].c_str(), mark, tags[i].c_str());
        // "NN/VB" is cut at 2 to "NN". A '|' does not separate alternatives, so "NN|POS/NN|VBZ"
        // leaves "NN|POS".
        if (slash != std::string::npos) {
            tags[i].resize(slash);
            if (verbose)
                traceMessage(false, " -> %c%s", mark, tags[i].c_str());
        }
        if (verbose)
            traceMessage(true, "%s", "");
    }
    // 8. Write back; a possessive apostrophe tagged POS joins the word it follows.
    size_t j = 0;
    LngstItem *previousWord = nullptr;
    std::vector<LngstItem *> kept;
    kept.reserve(held.size());
    for (LngstItem *item : held) {
        // Such an item got no entry in the arrays, so j must not advance. It also parts its
        // neighbours: an apostrophe after it joins no word.
        if (!item->word && !item->punct) {
            kept.push_back(item);
            previousWord = nullptr;
            continue;
        }
        if (j >= n) {
            kept.push_back(item);
            continue;
        }
        if (item->word && item->punct)
            reportWarning("%s (%d): can't cope with items containing word and punctuation",
                          TAGGER_SOURCE, 217);
        // "dogs" tagged NNS and a following "'" tagged POS become one item "dogs'" tagged
        // "NNS|POS". The three strings are complete before the first field is replaced, because
        // they are built from those same fields.
        if (!item->word && tags[j] == "POS" && previousWord) {
            std::string word = std::string(previousWord->word.get()) + item->punct.get();
            std::string tag =
                std::string(previousWord->tag ? previousWord->tag.get() : "") + "|POS";
            std::string input =
                std::string(previousWord->inputText ? previousWord->inputText.get() : "") +
                (item->inputText ? item->inputText.get() : "");
            previousWord->word = word.c_str();
            previousWord->tag = tag.c_str();
            previousWord->inputText = input.c_str();
            // The removed item is left out of kept, so release will not touch it.
            removeItem(item, true);
            // A second apostrophe must not join the same word.
            previousWord = nullptr;
            ++j;
            continue;
        }
        if (tags[j].empty())
            item->tag.reset();
        else
            item->tag = tags[j].c_str();
        // A type set earlier is kept; otherwise 1 marks a tag that rests on a guess and 0 the
        // others.
        if (item->tagType == -1)
            item->tagType = state[j] == 'y' ? 1 : 0;
        previousWord = item->word ? item : nullptr;
        kept.push_back(item);
        ++j;
    }
    if (j != n)
        reportWarning("%s (%d): something terrible has happened ...", TAGGER_SOURCE, 282);
    // Release unlocks what is in held, so the list must now be without the joined apostrophes.
    held.swap(kept);
    wordsHeld = false;
}

ProcessingModule *EnTaggerModule::create(const Reporter *owner) {
    return new (std::nothrow) EnTaggerModule(owner);
}

ProcessingModule *createEnTaggerModule(const Reporter *owner) {
    return EnTaggerModule::create(owner);
}

} // namespace tessivane
