/*
 * Gives the words of an item stream their tags, transcriptions and lemmas, taken from a lexicon
 * where it knows them and from language rules where it does not. Words enter a ring of WINDOW
 * slots; analyseWindow looks up the longest run starting at the oldest unanalysed word,
 * completePart guesses what is still empty, and emitWords writes the records back to their items.
 * A word read as several pieces becomes a chain of parts, which emitWord places around the
 * original item. Many steps share the scratch entry entry_, so its contents must be used before
 * the next look-up. init has to open the lexicon before words arrive.
 */
#include "modules/polyglot/lexique.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

// Words handed to the scanners go through buffers of this size; longer words are refused.
constexpr size_t SCAN_BUFFER = 1024;

// The ";"- or "/"-separated fields of text.
std::vector<std::string> splitOn(const std::string &text, const char *separators) {
    // The loop runs one step past the end so that the last field is closed like the others: "a;b"
    // gives "a" and "b", "a;" gives "a" and an empty field. An empty text gives one empty field,
    // not an empty list.
    std::vector<std::string> out;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); i++) {
        if (i == text.size() || std::strchr(separators, text[i])) {
            out.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return out;
}

// Empty parts keep their separators, so the i-th field stays the i-th when the result is split
// again. Tag groups and transcription groups are paired by position and depend on this.
std::string joinWith(const std::vector<std::string> &parts, const char *separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); i++) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

// ";" separates tag groups that run parallel to transcription groups, and "/" separates
// alternatives inside one group. "N;V" becomes "N/V", a single group that can stand beside a
// single transcription.
std::string semicolonsToSlashes(std::string tags) {
    std::replace(tags.begin(), tags.end(), ';', '/');
    return tags;
}

// The pointer borrows from text and ends with it, so the argument must be a named string that
// outlives the use, not a temporary.
const char *orNull(const std::string &text) {
    return text.empty() ? nullptr : text.c_str();
}

// The text, or nothing for null.
void assignOrClear(std::string &to, const char *text) {
    if (text)
        to = text;
    else
        to.clear();
}

// Bytes of the first letter of a word.
size_t firstLetterLength(const std::string &word, const Charset *charset) {
    if (word.empty())
        return 0;
    // In a single-byte charset every letter is one byte, so no decoding is needed.
    if (charset && !charset->isUtf8())
        return 1;
    uint32_t c = 0;
    int n = utf8Decode(word.data(), word.size(), &c);
    // A byte that does not decode counts as a letter of one byte, so the result is 0 for an empty
    // word and for nothing else.
    return n > 0 ? std::min(static_cast<size_t>(n), word.size()) : 1;
}

struct OriginMarker {
    int language;
    const char *marker;
};
// Every marker has exactly three letters. markOrigin finds a marker by counting back from the end
// of a tag, so one of another length would not be recognised.
constexpr OriginMarker originMarkers[] = {
    {7, "sla"},  {10, "eus"}, {31, "nld"},  {33, "fra"}, {34, "spa"}, {36, "hun"},
    {39, "ita"}, {40, "ron"}, {44, "eng"},  {46, "swe"}, {48, "pol"}, {49, "deu"},
    {81, "jpn"}, {96, "arb"}, {-99, "lat"}, {-1, "xxx"},
};

// A language outside the table gives null, on which markOrigin returns the tags unmarked.
const char *originMarkerOf(int language) {
    for (const OriginMarker &m : originMarkers)
        if (m.language == language)
            return m.marker;
    return nullptr;
}

bool isOriginMarker(const std::string &marker) {
    for (const OriginMarker &m : originMarkers)
        if (marker == m.marker)
            return true;
    return false;
}

} // namespace

// Nothing is loaded here: store_ stays empty until init, which is why the destructor and lookupKey
// test it before use.
LexiqueModule::LexiqueModule(const Reporter *owner, LanguageCode language, int encoding,
                             const Charset *charset, const LexiconCodings *codings)
    : ProcessingModule(owner), language_(language), encoding_(encoding), charset_(charset),
      codings_(codings), alphabet(language), entry_(this) {}

LexiqueModule::~LexiqueModule() {
    purge();
    if (store_)
        store_->close();
}

// Opens the lexicon and checks that it fits this module before any state is set, then puts the
// window and the settings in their starting state.
void LexiqueModule::init() {
    const char *path = getFileParam("lexiconFile");
    store_ = std::make_unique<LexiconStore>(this, charset_);
    if (!store_->open(path, "r", codings_))
        fail(this, ERR_CONFIG, "%s (%d): cannot load transcription lexicon from \"%s\"",
             "lexique.cpp", __LINE__, path);
    // A nonzero answer from checkHeader is taken as a mismatch. The stamps matter because
    // fillFromEntry and resolveForms guess the fields an entry lacks with the running rules; with
    // other rules, the same entry would be completed differently.
    if (store_->checkHeader(LEX_TRANS_RULES_STAMP, transRulesStamp()))
        fail(this, ERR_CONFIG, "%s (%d): lexicon requires a different set of transcription rules",
             "lexique.cpp", __LINE__);
    if (store_->checkHeader(LEX_TAG_RULES_STAMP, tagRulesStamp()))
        fail(this, ERR_CONFIG, "%s (%d): lexicon requires a different set of grammatical tag rules",
             "lexique.cpp", __LINE__);
    if (store_->checkHeader(LEX_PRONOUNCE_TEST_STAMP, pronounceTestRevision()))
        fail(this, ERR_CONFIG,
             "%s (%d): lexicon requires a different test to ensure transcriptions are "
             "pronounceable",
             "lexique.cpp", __LINE__);
    LexiconHeader header = lexiconHeaderOf(store_->hashDb());
    if (!header.present())
        fail(this, ERR_CONFIG,
             "%s (%d): lexicon \"%s\" has no header: the file is empty or not a lexicon (make "
             "one with tessivane-lexc)",
             "lexique.cpp", __LINE__, path);
    // The length is tested first so that byte 3 exists. The byte must equal WINDOW, the largest
    // number of words lookupWords joins into one key.
    if (header.length <= 3 || header.bytes[3] != WINDOW)
        fail(this, ERR_CONFIG,
             "%s (%d): incorrect LEX_WINDOW_SIZE: lexicon \"%s\" was made for another module",
             "lexique.cpp", __LINE__, path);
    forgetBarrenWords();
    // purge leaves the remembered readings and tags in place, so this is where they are dropped;
    // answers from an earlier set-up must not outlive it.
    readingMemo_.clear();
    tagMemo_.clear();
    if (filterLexiconKeys_)
        store_->buildKeyFilter();
    else // the look-ups alone gain from it
        store_->buildKeyFilterLater();
    // Kept in a flag because an entry under the empty key changes the search: lookupWords then
    // tries the cut rules before looking up the first word, and applyCutRules accepts empty
    // groups.
    emptyKey_ = store_->contains("") != 0;
    verbose_ = isVerbose();
    recursiveMorphology_ = getIntParam("recursive.morphology");
    if (const LanguageTag *voice = getVoiceLanguageOptional())
        countryCode_ = voice->countryCode();
    // Two copies on purpose: accentuation_ is the value in force, which an options item can
    // change, and configuredAccentuation_ is what a reset returns to.
    accentuation_ = configuredAccentuation_ = getBoolParam("accentuation");
    clearWindow();
    bracketDepth_ = 0;
    flushAll_ = false;
    subLanguage_ = 0;
}

// Drops the pointers to the items, not the items themselves, which stay in the stream. The records
// waiting in spare_ are kept for reuse.
void LexiqueModule::clearWindow() {
    for (int i = 0; i < WINDOW; i++) {
        items_[i] = nullptr;
        words_[i].reset();
    }
    start_ = added_ = analysed_ = 0;
}

void LexiqueModule::voiceChange(int) {}

// Discards the waiting words without analysing or emitting them, unlike flush, and takes back an
// accentuation set by an options item.
void LexiqueModule::purge() {
    clearWindow();
    bracketDepth_ = 0;
    flushAll_ = false;
    sayAsList_.clear();
    // The parameter as init read it: the destructor purges too, and must not throw when the
    // voice lacked it.
    accentuation_ = configuredAccentuation_;
}

// Analyses and emits everything still waiting. The accentuation stays as the last options item
// left it; purge is what restores the configured one.
void LexiqueModule::flush() {
    analyseWindow(true);
    emitWords();
    bracketDepth_ = 0;
    flushAll_ = false;
    sayAsList_.clear();
}

// An item that changes how words are read first drains the window, so that words already waiting
// are analysed under the setting they arrived with.
void LexiqueModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_SGM:
        // Codes from SGM_PHR upwards end the search for multi-word entries here; lower codes leave
        // the window waiting for more words.
        if (static_cast<SgmItem *>(item)->code >= SGM_PHR) {
            analyseWindow(true);
            emitWords();
        }
        break;
    case ITEM_LNGST:
        if (LngstItem *word = lockOwnWord(*this, item, encoding_)) {
            // An answer of 2 means that the item held no word, as with punctuation. The window is
            // then flushed, so a multi-word key does not reach across it. After a 1 the analysis
            // waits until the window is full.
            int added = addWord(word);
            analyseWindow(added == 2);
            emitWords();
        }
        break;
    case ITEM_OPTIONS: {
        // Request 0 returns to the configured value, 1 switches accentuation off and 2 switches it
        // on; another number keeps the value in force.
        int requested = static_cast<OptionsItem *>(item)->accentuation;
        int value = accentuation_;
        if (requested == 0)
            value = configuredAccentuation_;
        else if (requested == 1)
            value = 0;
        else if (requested == 2)
            value = 1;
        // Flushing cuts a multi-word search short, so it is done for a real change and not for a
        // request that repeats the current value.
        if (value != accentuation_) {
            analyseWindow(true);
            emitWords();
            accentuation_ = value;
        }
        break;
    }
    case ITEM_SAY_AS: {
        auto *sayAs = static_cast<SayAsItem *>(item);
        // A filled item opens a say-as and pushes a copy; an empty one pushes null, so the last
        // element is what holds now. Nothing is popped here because waiting words point to the
        // copies; emitWords trims the list once the window is empty.
        if (sayAs->interpretAs != 0 || !sayAs->sayAs.isNull()) {
            auto copy = std::make_unique<SayAsItem>();
            copy->interpretAs = sayAs->interpretAs;
            copy->sayAs = sayAs->sayAs;
            copy->format = sayAs->format;
            copy->detail = sayAs->detail;
            sayAsList_.push_back(std::move(copy));
        } else {
            sayAsList_.push_back(nullptr);
        }
        break;
    }
    case ITEM_LANGUAGE: {
        int code = static_cast<LanguageItem *>(item)->languageCode;
        // As with the accentuation, a language item repeating the current code leaves the window
        // undisturbed, so a multi-word entry can still be found across it.
        if (code != subLanguage_) {
            analyseWindow(true);
            emitWords();
            subLanguage_ = code;
        }
        break;
    }
    default:
        break;
    }
}

// Returns 1 when the item's word was put in the window and 2 when there was no word to put.
// Punctuation gets its tag here and bypasses the ring.
int LexiqueModule::addWord(LngstItem *item) {
    if (item->word.isNull()) {
        if (item->punct.isNull())
            return 2;
        if (item->inputText.isNull())
            item->inputText = item->punct;
        if (item->tag.isNull()) {
            item->tag = punctuationTag(item->punct, std::strlen(item->punct));
            item->tagType = LEX_ORIGIN_GUESSED;
        }
        return 2;
    }
    if (added_ >= WINDOW) // a full window is always analysed first; this guards the ring
        fail(this, ERR_MISUSE, "%s (%d): lexique window overflow", "lexique.cpp", __LINE__);
    // The slot wraps around the ring: with a window of 4, start_ at 3 and two words waiting, the
    // new word goes to slot (3 + 2) % 4 = 1.
    int slot = (start_ + added_) % WINDOW;
    items_[slot] = item;
    // A reused record carries its old contents. newWord and the lines after it overwrite them, and
    // emitWords has already dropped its further parts.
    if (spare_.empty()) {
        words_[slot] = std::make_unique<LexiqueWord>();
    } else { // a record of an emitted word, its buffers kept
        words_[slot] = std::move(spare_.back());
        spare_.pop_back();
    }
    LexiqueWord &word = *words_[slot];
    const SayAsItem *sayAs = sayAsList_.empty() ? nullptr : sayAsList_.back().get();
    // Case class 2 asks newWord to work the class out from the letters; the token kinds come from
    // the name held in the item's comment field.
    newWord(item->word, item->inputText, 2, item->tag, item->xsc, item->lemma,
            item->comment.isNull() ? 0 : static_cast<int>(tokenKindCode(item->comment)), sayAs,
            word);
    // newWord resets the three origins, so the ones given with the item have to be put back after
    // it.
    word.pronType = item->pronType;
    word.tagType = item->tagType;
    word.lemmaType = item->lemmaType;
    // The tag "-" means the same tags as the word before. For the items N, -, - the second word
    // takes N from the first item; the third finds "-" on the second item and so takes N from that
    // word's record. The first word in the window has nothing before it and stays untagged.
    if (word.sameAsPrevious) {
        word.tags.clear();
        if (added_ > 0) {
            int previous = (slot + WINDOW - 1) % WINDOW;
            const LngstItem *before = items_[previous];
            if (before->tag.isNull() || std::strcmp(before->tag, "-") != 0)
                word.tags = before->tag.isNull() ? "" : before->tag.get();
            else
                word.tags = words_[previous]->tags;
        }
    }
    // Only a single group of given tags is refined: "N/V" qualifies, while "N;V" already pairs its
    // groups with readings and is left alone.
    if (!word.sameAsPrevious && !word.tags.empty() && word.tags.find(';') == std::string::npos)
        prepareWord(word);
    added_++;
    return 1;
}

// Sharpens the tags given with the word by unifying them with those the lexicon, the morphology or
// the tag rules find for the same text. The work is done on a copy, so the word itself changes in
// its tags alone.
void LexiqueModule::prepareWord(LexiqueWord &word) {
    // A copy of the word analysed alone, as the window would without its given tags.
    LexiqueWord copy;
    newWord(word.text.c_str(), nullptr, 2, nullptr, nullptr, nullptr, word.tokenKinds, nullptr,
            copy);
    copy.caseClass = word.caseClass;
    // A word in another language than the module's is not looked up; its candidates come from the
    // tag rules and are marked with the language of origin.
    bool foreign = subLanguage_ != 0 && subLanguage_ != language_;
    LexiqueWord *one[1] = {&copy};
    int found = foreign ? 0 : lookupWords(one, 1);
    missedKey_.clear();
    if (found == 0 && !foreign) {
        // Accents are restored when accentuation is off or the word is all capitals (class 4). The
        // rules work on copy.folded in place, so the morphology after them sees the accented text.
        if ((accentuation_ == 0 || copy.caseClass == 4) && !copy.folded.empty())
            applyDiacrRules(*this, copy.folded.data(), copy.folded.size());
        checkMorphology(copy, recursiveMorphology_);
    }
    // If the look-up split the copy, the tags of its first part do not describe the whole word, so
    // the rules are asked about the text instead.
    std::string candidates = copy.nextPart ? std::string() : copy.tags;
    if (candidates.empty()) {
        candidates = guessTags(copy.folded.data(), copy.folded.size());
        if (foreign)
            candidates = markOrigin(candidates, subLanguage_, false);
    }
    if (candidates.empty())
        return;
    std::vector<std::string> given = splitOn(word.tags, "/");
    std::vector<bool> used(given.size(), false);
    std::string collected;
    std::vector<std::string> seen;
    char separator = 0;
    size_t begin = 0;
    // Walks the candidates and tries each against every given tag, keeping the unified results in
    // candidate order. The step past the end closes the last candidate.
    for (size_t i = 0; i <= candidates.size(); i++) {
        if (i < candidates.size() && candidates[i] != '/' && candidates[i] != ';')
            continue;
        std::string candidate = candidates.substr(begin, i - begin);
        begin = i + 1;
        for (size_t g = 0; g < given.size(); g++) {
            const std::string &a = given[g];
            if (tagSet.compareTags(a.data(), a.size(), candidate.data(), candidate.size()) != 0)
                continue;
            char out[65];
            size_t n = tagSet.unifyWithSuffix(a.data(), a.size(), candidate.data(),
                                              candidate.size(), out, sizeof out);
            // A result that is empty or does not fit in 64 bytes is skipped before the given tag
            // is marked as used, so that tag can still be added unrefined at the end.
            if (n == 0 || n >= sizeof out)
                continue;
            used[g] = true;
            std::string tag(out, n);
            if (std::find(seen.begin(), seen.end(), tag) != seen.end())
                continue;
            seen.push_back(tag);
            // If the given tags A and B match the candidates "a;b", the results are joined as
            // "a;b"; for "a/b" they are joined by "/". The separator is reset after each result,
            // so later matches in the same group get "/".
            if (!collected.empty())
                collected += separator == ';' ? ';' : '/';
            collected += tag;
            separator = 0;
        }
        // The group boundary is remembered, not written, and takes effect with the next accepted
        // tag. A group without a match therefore leaves no doubled or trailing ";".
        if (i < candidates.size() && candidates[i] == ';' && !collected.empty())
            separator = ';';
    }
    if (collected.empty())
        return;
    // Given tags that matched nothing join the last group, so a tag the input asked for is not
    // lost just because the lexicon does not know it.
    for (size_t g = 0; g < given.size(); g++)
        if (!used[g])
            collected += "/" + given[g];
    word.tags = collected;
}

// Without flushAll the window waits until it is full and then settles one run only, so that the
// next run again gets as much look-ahead as possible. With flushAll it goes on until no word is
// left.
void LexiqueModule::analyseWindow(bool flushAll) {
    // Set before the early returns because emitWords reads it afterwards, even when there was
    // nothing to analyse.
    flushAll_ = flushAll;
    if (analysed_ >= added_)
        return;
    if (!flushAll && added_ < WINDOW)
        return;
    while (analysed_ < added_) {
        int slot = (start_ + analysed_) % WINDOW;
        LexiqueWord &word = *words_[slot];
        bool foreign = subLanguage_ != 0 && subLanguage_ != language_;
        missedKey_.clear();
        // A positive answer is the number of words one entry covers, 0 means not found, and a
        // negative one that the first word was cut or split already. A foreign word is passed as
        // negative so that neither the lexicon nor analyseAlone handles it.
        int n = foreign ? -1 : lookupMultiWord(slot, added_ - analysed_);
        bool found = false;
        if (n == 0) {
            n = 1;
            found = analyseAlone(word);
        } else if (n < 0) {
            n = 1;
        } else {
            found = true;
        }
        missedKey_.clear();
        // A run gives several words and each word may have been split, so both the ring slots and
        // the chain of parts behind each are completed.
        for (int k = 0; k < n; k++) {
            LexiqueWord &analysed = *words_[(slot + k) % WINDOW];
            for (LexiqueWord *part = &analysed; part; part = part->nextPart.get())
                completePart(*part, found, n > 1);
        }
        analysed_ += n;
        if (!flushAll)
            break;
    }
}

// Fills what the look-up left empty, in a fixed order: morphology first, then tags, transcriptions
// and the lemma. Each step uses the result of the one before.
void LexiqueModule::completePart(LexiqueWord &part, bool found, bool multiWord) {
    if (part.kind == LEXWORD_PUNCT) {
        if (part.tags.empty()) {
            part.tags = punctuationTag(part.text.data(), part.text.size());
            part.tagType = LEX_ORIGIN_GUESSED;
        }
        return;
    }
    if (part.kind != LEXWORD_WORD || part.text.empty())
        return;
    bool foreign = subLanguage_ != 0 && subLanguage_ != language_;
    // True when exactly one of tags and transcriptions is there, so that the morphology can try to
    // supply the other. Tags inherited from the previous word do not count.
    bool onlyOne = part.tags.empty() != part.transcriptions.empty() && !part.sameAsPrevious;
    if ((found && part.tags.empty() && part.transcriptions.empty() &&
         part.pronType == LEX_ORIGIN_NONE) ||
        onlyOne)
        checkMorphology(part, recursiveMorphology_);
    std::string guessedTags;
    if (part.tags.empty() && !part.sameAsPrevious) {
        // A word that stands alone is tagged from its text as written, capitals included; the
        // words of a run from their folded text.
        const std::string &source = multiWord ? part.folded : part.text;
        guessedTags = guessTags(source.data(), source.size());
        if (foreign)
            guessedTags = markOrigin(guessedTags, subLanguage_, false);
    }
    if (part.transcriptions.empty()) {
        const char *given = part.tags.empty() ? nullptr : part.tags.c_str();
        // The guessed tags are passed by pointer because guessTranscriptions may regroup them to
        // match the readings it finds.
        std::string transcriptions =
            guessTranscriptions(part.folded.data(), part.folded.size(), given,
                                guessedTags.empty() ? nullptr : &guessedTags);
        // Without readings there is nothing for the tag groups to run parallel to, so they become
        // alternatives of one group.
        if (transcriptions.empty()) {
            guessedTags = semicolonsToSlashes(guessedTags);
        } else {
            part.transcriptions = transcriptions;
            if (part.pronType == LEX_ORIGIN_NONE)
                part.pronType = LEX_ORIGIN_GUESSED;
        }
    }
    // The guessed tags are stored only now, after the transcriptions, because their grouping was
    // not final before.
    if (!guessedTags.empty()) {
        part.tags = guessedTags;
        if (part.tagType == LEX_ORIGIN_NONE)
            part.tagType = LEX_ORIGIN_GUESSED;
    }
    // An answer that is the very pointer passed in means that the folded word is its own lemma.
    // The origin is then marked as guessed and the lemma left empty, so the comparison is of
    // addresses, not of text.
    if (part.lemmas.empty() && part.lemmaType == LEX_ORIGIN_NONE && !part.tags.empty()) {
        const char *lemma =
            runMorphology(part.folded.data(), part.folded.size(), part.tags.c_str());
        if (lemma) {
            part.lemmaType = LEX_ORIGIN_GUESSED;
            if (lemma != part.folded.data())
                part.lemmas = lemma;
        }
    }
}

// Releases the items up to the first word not yet analysed, writing each finished record into its
// item on the way.
void LexiqueModule::emitWords() {
    if (!flushAll_ && analysed_ == 0)
        return;
    // With a null stop everything held back is released; otherwise the release ends before the
    // oldest word still waiting for analysis.
    const Item *stop = nullptr;
    if (!flushAll_ && analysed_ < added_)
        stop = items_[(start_ + analysed_) % WINDOW];
    releaseOwnWords(*this, encoding_, stop, [&](LngstItem *word) {
        if (isBracket(word, "("))
            bracketDepth_++;
        // Words leave in the order they came, so only the item at start_ can be the window's next
        // one. Other items, such as punctuation and brackets, pass through untouched.
        if (added_ > 0 && word == items_[start_]) {
            if (analysed_ == 0)
                return false; // the oldest word waits for its analysis
            // The record is taken out and the ring advanced before emitWord runs, so the counters
            // already describe the remaining words while new items are inserted.
            std::unique_ptr<LexiqueWord> record = std::move(words_[start_]);
            items_[start_] = nullptr;
            start_ = (start_ + 1) % WINDOW;
            added_--;
            analysed_--;
            emitWord(word, *record);
            // At most WINDOW records are kept for reuse. Their further parts are freed, as addWord
            // expects a record without any.
            if (spare_.size() < WINDOW) {
                record->nextPart.reset();
                spare_.push_back(std::move(record));
            }
        } else if (isBracket(word, ")")) {
            bracketDepth_--;
        }
        return true;
    });
    // With the window empty no waiting word points to a say-as copy, so the older ones can go. The
    // last is kept because it still applies to the words to come.
    if (added_ == 0) {
        start_ = analysed_ = 0;
        if (sayAsList_.size() > 1)
            sayAsList_.erase(sayAsList_.begin(), sayAsList_.end() - 1);
    }
}

// Writes the record into the item and adds an item for each further part. A word of several parts
// is enclosed in brackets to hold it together, unless it already stands at bracket depth 1.
void LexiqueModule::emitWord(LngstItem *item, LexiqueWord &word) {
    bool several = word.nextPart != nullptr;
    const bool bracketed = several && bracketDepth_ != 1;
    if (bracketed) {
        // A first part that is a bracket hands its token kinds to the opening bracket.
        int kinds = 0;
        if (word.kind == LEXWORD_BRACKET) {
            kinds = word.tokenKinds;
            word.tokenKinds = 0;
        }
        insertItemBefore(item, newBracketItem("(", kinds), 0);
    }
    // The word's own item carries its last part with text; parts without text (input the
    // reading skipped) become separators, but an empty cut piece with tags stays a word.
    LexiqueWord *reused = &word;
    // For parts with the texts "a", "" and "b" the item is reused for "b". The first two are
    // inserted before it, the empty one as a separator when it has no tags.
    for (LexiqueWord *part = &word; part; part = part->nextPart.get())
        if (!part->text.empty() || !part->tags.empty() || part == &word)
            reused = part;
    const Item *last = item;
    bool after = false;
    // Keeps the parts in order around the reused item: before it until its own part is reached,
    // then each behind the one placed last. The raw pointer is read before the move because next
    // is empty afterwards.
    auto place = [&](std::unique_ptr<Item> next) {
        if (!after) {
            insertItemBefore(item, std::move(next), 0);
        } else {
            const Item *raw = next.get();
            insertItemAfter(last, std::move(next), 0);
            last = raw;
        }
    };
    int pieceWords = 0;
    for (LexiqueWord *part = &word; part; part = part->nextPart.get()) {
        // Counts the parts that are words with text. With a limit of 3, the fourth such part is
        // preceded by the end of a phrase and starts the next piece, so the count goes back to 1
        // and not to 0.
        if (part->kind == LEXWORD_WORD && !part->text.empty() &&
            ++pieceWords > READING_PIECE_WORDS) {
            // The piece so far ends a sentence; the next one opens its own bracket.
            if (bracketed)
                place(newBracketItem(")", 0));
            auto end = std::make_unique<SgmItem>();
            end->code = SGM_PHR;
            place(std::move(end));
            if (bracketed)
                place(newBracketItem("(", 0));
            pieceWords = 1;
        }
        if (part == reused) {
            updateWordItem(*item, *part);
            after = true;
        } else {
            place(newWordItem(*item, *part));
        }
    }
    if (bracketed)
        insertItemAfter(last, newBracketItem(")", 0), 0);
}

std::unique_ptr<LngstItem> LexiqueModule::newBracketItem(const char *text, int tokenKinds) {
    auto item = std::make_unique<LngstItem>();
    item->encoding = encoding_;
    item->bracket = text;
    item->inputText = text;
    if (const char *name = tokenKindName(static_cast<uint32_t>(tokenKinds)))
        item->comment = name;
    return item;
}

// Builds the item for a part other than the reused one. A part with neither text nor tags stands
// for input the reading skipped and becomes a separator, so that its input text stays in the
// stream.
std::unique_ptr<Item> LexiqueModule::newWordItem(const LngstItem &source, const LexiqueWord &part) {
    if (part.text.empty() && part.tags.empty()) {
        auto separator = std::make_unique<PtmSeprItem>();
        separator->encoding = encoding_;
        separator->text.set(part.inputText.data(), part.inputText.size());
        return separator;
    }
    auto item = std::make_unique<LngstItem>();
    item->encoding = encoding_;
    // The word's strings are copied at their known lengths; an empty one leaves its field null.
    auto copy = [](OwnedString &field, const std::string &text) {
        if (!text.empty())
            field.set(text.data(), text.size());
    };
    // The kind decides which of the three text fields is filled; the other two stay null, and
    // addWord, for one, tells a word from punctuation by that.
    OwnedString &text = part.kind == LEXWORD_WORD    ? item->word
                        : part.kind == LEXWORD_PUNCT ? item->punct
                                                     : item->bracket;
    text.set(part.text.data(), part.text.size());
    item->inputText.set(part.inputText.data(), part.inputText.size());
    // Inherited tags are written back as "-", the way they came in, and not as the copied tags in
    // the record.
    if (part.sameAsPrevious)
        item->tag = "-";
    else
        copy(item->tag, part.tags);
    copy(item->xsc, part.transcriptions);
    copy(item->lemma, part.lemmas);
    if (const char *name = tokenKindName(static_cast<uint32_t>(part.tokenKinds)))
        item->comment = name;
    item->pronType = part.pronType;
    item->tagType = part.tagType;
    item->lemmaType = part.lemmaType;
    item->meta = source.meta;
    // Only the fact that the source has a phonetic field carries over, as an empty string; its
    // text is not repeated on the new parts.
    if (!source.phonetic.isNull() && part.kind != LEXWORD_BRACKET)
        item->phonetic = "";
    return item;
}

namespace {

// Sets a field of an item unless it already holds the text (most words keep theirs).
void setField(OwnedString &field, const std::string &text, bool nullWhenEmpty) {
    // Null and empty are different states of a field: tags, transcriptions and lemmas become null
    // when empty, while the text fields are set to an empty string.
    if (nullWhenEmpty && text.empty()) {
        field.reset();
        return;
    }
    const char *now = field.get();
    if (now && std::strlen(now) == text.size() && std::memcmp(now, text.data(), text.size()) == 0)
        return;
    field.set(text.c_str(), text.size());
}

} // namespace

// Writes a part into the item that already exists. The part may be of another kind than the item
// was, so the other two text fields are reset and exactly one is left to show the kind.
void LexiqueModule::updateWordItem(LngstItem &item, const LexiqueWord &part) {
    OwnedString *kept = part.kind == LEXWORD_WORD    ? &item.word
                        : part.kind == LEXWORD_PUNCT ? &item.punct
                                                     : &item.bracket;
    for (OwnedString *other : {&item.word, &item.punct, &item.bracket})
        if (other != kept)
            other->reset();
    setField(*kept, part.text, false);
    setField(item.inputText, part.inputText, false);
    // The item of such a word already holds "-". The tags in the record are inherited ones and
    // must not replace it.
    if (!part.sameAsPrevious)
        setField(item.tag, part.tags, true);
    setField(item.xsc, part.transcriptions, true);
    setField(item.lemma, part.lemmas, true);
    if (const char *name = tokenKindName(static_cast<uint32_t>(part.tokenKinds))) {
        if (!item.comment.get() || std::strcmp(item.comment.get(), name) != 0)
            item.comment = name;
    } else {
        item.comment.reset();
    }
    // An origin of -1 counts as not set. One that came with the item is kept, even if the analysis
    // recorded another.
    if (item.pronType == -1)
        item.pronType = part.pronType;
    if (item.tagType == -1)
        item.tagType = part.tagType;
    if (item.lemmaType == -1)
        item.lemmaType = part.lemmaType;
}

std::string LexiqueModule::fold(const char *text, size_t length) const {
    std::string out;
    foldInto(text, length, out);
    return out;
}

// Lower-cases text into out without changing its length in bytes. Cut positions are found in the
// folded text and applied to the text as written, so the two must agree byte for byte.
void LexiqueModule::foldInto(const char *text, size_t length, std::string &out) const {
    out.assign(text, length);
    if (!charset_ || charset_->isUtf8()) {
        size_t i = 0;
        while (i < length) {
            auto byte = static_cast<uint8_t>(text[i]);
            if (byte < 0x80) { // ASCII folds in place
                if (byte >= 'A' && byte <= 'Z')
                    out[i] = static_cast<char>(byte + ('a' - 'A'));
                i++;
                continue;
            }
            uint32_t c = 0;
            int n = utf8Decode(text + i, length - i, &c);
            if (n <= 0) { // a stray byte is kept as it is
                i++;
                continue;
            }
            char buffer[4];
            int m = utf8Encode(utolower(c), buffer, sizeof buffer);
            // "É" and "é" both take two bytes in UTF-8, but Unicode has a few letters whose lower
            // case takes more or fewer. Such a letter would shift all offsets behind it, so it is
            // refused.
            if (m != n)
                fail(this, ERR_MISUSE, "%s (%d): lower case of a character has another length",
                     "lexique.cpp", __LINE__);
            std::memcpy(&out[i], buffer, static_cast<size_t>(m));
            i += static_cast<size_t>(n);
        }
        return;
    }
    // With a ready table of lower-case bytes no conversion through Unicode is needed. A zero in it
    // is treated like a letter without a lower case in this charset.
    if (const uint8_t *lower = lowerBytesOf(charset_)) {
        for (size_t i = 0; i < length; i++) {
            const uint8_t folded = lower[static_cast<uint8_t>(text[i])];
            if (!folded)
                fail(this, ERR_MISUSE, "%s (%d): lower case of a character has another length",
                     "lexique.cpp", __LINE__);
            out[i] = static_cast<char>(folded);
        }
        return;
    }
    for (size_t i = 0; i < length; i++) {
        auto byte = static_cast<uint8_t>(text[i]);
        uint32_t c = charset_->charToUnicode(byte);
        uint32_t lower = utolower(c);
        // A character without a different lower case keeps its byte and is not sent through
        // unicodeToChar, where a failed conversion would be taken for an error.
        uint8_t folded = lower == c ? byte : charset_->unicodeToChar(lower);
        if (!folded)
            fail(this, ERR_MISUSE, "%s (%d): lower case of a character has another length",
                 "lexique.cpp", __LINE__);
        out[i] = static_cast<char>(folded);
    }
}

namespace {

// Walks the code points of a text in the module's charset.
struct LetterReader {
    const Charset *charset;
    const std::string &text;
    size_t at = 0;

    // Returns false at the end of the text. A byte that does not decode is handed out as its own
    // value and passed by, so a loop over malformed text still ends.
    bool next(uint32_t &c) {
        if (at >= text.size())
            return false;
        auto byte = static_cast<uint8_t>(text[at]);
        if (charset && !charset->isUtf8()) {
            c = charset->charToUnicode(byte);
            at++;
            return true;
        }
        if (byte < 0x80) {
            c = byte;
            at++;
            return true;
        }
        int n = utf8Decode(text.data() + at, text.size() - at, &c);
        if (n <= 0) {
            c = byte;
            n = 1;
        }
        at += static_cast<size_t>(n);
        return true;
    }
};

} // namespace

// Works the class out from the letters when current is 2 or 3 and returns other values unchanged.
// "paris" and "pH" give 1, "Paris" gives 3, "PARIS" and a lone "A" give 4. A word that starts with
// a digit gives 1 as well.
int LexiqueModule::caseClass(const std::string &text, int current) const {
    if (current != 2 && current != 3)
        return current;
    LetterReader letters{charset_, text};
    uint32_t c = 0;
    if (!letters.next(c) || !uisupper(c))
        return 1;
    while (letters.next(c))
        if (uislower(c))
            return 3;
    return 4;
}

// Works out the case bits again for a piece of a split word and leaves the other bits alone. It
// acts only on words marked TOKEN_IC or TOKEN_MC, since a piece of those can differ from the
// whole: of "Jean-PAUL", "Jean" gets TOKEN_IC and "PAUL" gets TOKEN_UC.
int LexiqueModule::caseKind(const std::string &text, int tokenKinds) const {
    constexpr uint32_t caseKinds = TOKEN_LC | TOKEN_UC | TOKEN_IC | TOKEN_MC;
    auto kinds = static_cast<uint32_t>(tokenKinds);
    if (!(kinds & (TOKEN_IC | TOKEN_MC)))
        return tokenKinds;
    LetterReader letters{charset_, text};
    uint32_t c = 0;
    uint32_t kind = TOKEN_UC;
    if (!letters.next(c) || !uisupper(c)) {
        kind = TOKEN_LC;
    } else {
        bool right = true; // the letter right after the first capital
        while (letters.next(c)) {
            if (uislower(c)) {
                // A lower-case letter right after the first capital gives TOKEN_IC, as in "Paris".
                // One that comes later gives TOKEN_MC, as in "DNase", where N stands between.
                kind = right ? TOKEN_IC : TOKEN_MC;
                break;
            }
            right = false;
        }
    }
    return static_cast<int>((kinds & ~caseKinds) | kind);
}

// Fills a fresh or reused record. It does not touch the links to other parts.
void LexiqueModule::newWord(const char *text, const char *inputText, int caseClassValue,
                            const char *tags, const char *transcriptions, const char *lemmas,
                            int tokenKinds, const SayAsItem *sayAs, LexiqueWord &word) {
    setText(text, text ? std::strlen(text) : 0, LEXWORD_WORD, word);
    // Without an input text the word's own text stands in for it. splitWordAt and lookupReading
    // compare the two to decide whether input can be divided along with the text.
    if (inputText)
        word.inputText = inputText;
    else
        word.inputText = word.text;
    word.caseClass = caseClass(word.text, caseClassValue);
    assignOrClear(word.tags, tags);
    word.sameAsPrevious = word.tags == "-";
    assignOrClear(word.transcriptions, transcriptions);
    assignOrClear(word.lemmas, lemmas);
    word.tokenKinds = tokenKinds;
    word.sayAs = sayAs;
    word.pronType = word.tagType = word.lemmaType = LEX_ORIGIN_NONE;
}

// Sets text and folded together, so that they keep the same length. The input text, the case class
// and the token kinds are left for the caller to bring up to date.
void LexiqueModule::setText(const char *text, size_t length, int kind, LexiqueWord &word) {
    word.text.assign(text ? text : "", text ? length : 0);
    foldInto(word.text.data(), word.text.size(), word.folded);
    word.kind = kind;
}

// Inserts an empty part directly behind word, so a chain a, c becomes a, new, c. Each part owns
// the next one; previousPart is a plain pointer back and has to be corrected on the part that
// moved.
LexiqueWord &LexiqueModule::newPart(LexiqueWord &word) {
    auto part = std::make_unique<LexiqueWord>();
    part->previousPart = &word;
    part->nextPart = std::move(word.nextPart);
    if (part->nextPart)
        part->nextPart->previousPart = part.get();
    word.nextPart = std::move(part);
    return *word.nextPart;
}

// Cuts the word after length bytes: "l'ami" cut at 2 leaves "l'" in word and puts "ami" in a new
// part right behind it, which is returned. Tags, transcriptions and lemmas are not divided; they
// stay with word.
LexiqueWord &LexiqueModule::splitWordAt(LexiqueWord &word, size_t length) {
    LexiqueWord &rest = newPart(word);
    // A copy, because setText overwrites word.text further down while both halves are still read
    // from here.
    std::string whole = word.text;
    length = std::min(length, whole.size());
    setText(whole.data() + length, whole.size() - length, LEXWORD_WORD, rest);
    rest.tokenKinds = word.tokenKinds;
    rest.sayAs = word.sayAs;
    rest.caseClass = caseClass(rest.text, 2);
    // When the input text is the text itself, it is cut at the same place. Otherwise there is no
    // telling where it divides, so it stays whole with the first half and the rest gets none;
    // joined together, the parts still give the original input.
    if (word.inputText == whole) {
        rest.inputText = rest.text;
        word.inputText = whole.substr(0, length);
    } else {
        rest.inputText.clear();
    }
    setText(whole.data(), length, LEXWORD_WORD, word);
    word.caseClass = caseClass(word.text, 2);
    word.tokenKinds = caseKind(word.text, word.tokenKinds);
    rest.tokenKinds = caseKind(rest.text, rest.tokenKinds);
    return rest;
}

// Lemma masks have one bit for each tag alternative, and remapLemmas looks at no more than
// TAG_FILTER_SIZE of them. The number of alternatives is one more than that of the separators:
// "N/V;A" has 3.
void LexiqueModule::warnTagFilter(const char *tags) {
    if (!tags)
        return;
    int alternatives = 1;
    for (const char *p = tags; *p; p++)
        alternatives += *p == '/' || *p == ';';
    if (alternatives >= TAG_FILTER_SIZE)
        reportWarning("tag filter size %d is insufficient", TAG_FILTER_SIZE);
}

// Merges an entry into a word without overwriting what the word already has. Where the entry has
// several groups, the part the word came with selects the group that supplies the rest.
void LexiqueModule::setAlternatives(const char *transcriptions, const char *tags,
                                    const char *lemmas, LexiqueWord &word) {
    bool hadTags = !word.tags.empty(), hadTranscriptions = !word.transcriptions.empty();
    if (!hadTags && !hadTranscriptions && word.lemmas.empty()) {
        // Nothing given: the word takes the entry as it is (lemma masks still counted).
        assignOrClear(word.tags, tags);
        assignOrClear(word.transcriptions, transcriptions);
        if (lemmas) {
            if (std::strchr(lemmas, '@'))
                warnTagFilter(tags);
            word.lemmas = lemmas;
        }
        return;
    }
    std::vector<std::string> tagGroups = splitOn(tags ? tags : "", ";");
    std::vector<std::string> transGroups = splitOn(transcriptions ? transcriptions : "", ";");
    if (word.tags.empty() && tags) {
        // With the entry transcriptions "x;y" and tags "N;V", a word given as "y" gets the tags
        // "V". A transcription the entry does not have selects no group, and the word gets "N/V".
        // position counts from 1 so that 0 can mean not found.
        if (!word.transcriptions.empty() && tagGroups.size() > 1) {
            size_t position = 0;
            for (size_t i = 0; i < transGroups.size(); i++)
                if (transGroups[i] == word.transcriptions) {
                    position = i + 1;
                    break;
                }
            word.tags = position && position <= tagGroups.size() ? tagGroups[position - 1]
                                                                 : semicolonsToSlashes(tags);
        } else {
            word.tags = tags;
        }
    }
    if (word.transcriptions.empty() && transcriptions) {
        // The reverse choice: each tag group of the word takes the transcription of the first
        // entry group it matches. hadTags is tested and not word.tags, because the step above may
        // just have filled those from this same entry.
        if (tags && hadTags && transGroups.size() > 1) {
            std::vector<std::string> chosen;
            for (const std::string &given : splitOn(word.tags, ";")) {
                size_t match = tagGroups.size();
                for (size_t i = 0; i < tagGroups.size(); i++)
                    if (tagSet.matchList(given.c_str(), tagGroups[i].c_str())) {
                        match = i;
                        break;
                    }
                // One group without a match empties the whole choice, as the rest would no longer
                // run parallel to the word's tags. The transcriptions then stay empty, and
                // completePart supplies them.
                if (match >= tagGroups.size() || match >= transGroups.size()) {
                    chosen.clear();
                    break;
                }
                chosen.push_back(transGroups[match]);
            }
            word.transcriptions = joinWith(chosen, ";");
        } else {
            word.transcriptions = transcriptions;
        }
    }
    if (word.lemmas.empty() && lemmas) {
        bool masked = std::strchr(lemmas, '@') != nullptr;
        if (masked)
            warnTagFilter(tags);
        // The bits of a mask count the entry's tag alternatives. When the word has other tags than
        // the entry, they must be renumbered for the word's own list.
        if (masked && tags && !word.tags.empty() && word.tags != tags)
            word.lemmas = remapLemmas(lemmas, tags, word.tags);
        else
            word.lemmas = lemmas;
    }
}

// The highest bit stands for the first alternative. For the entry tags "A/B/C" a lemma with mask 4
// (binary 100) belongs to A. If the word's tags are "C/A", A is the second of two, so the mask
// becomes 1.
std::string LexiqueModule::remapLemmas(const char *lemmas, const char *entryTags,
                                       const std::string &wordTags) const {
    std::vector<std::string> entryAlternatives = splitOn(entryTags, "/;");
    std::vector<std::string> wordAlternatives = splitOn(wordTags, "/;");
    size_t ne = std::min<size_t>(entryAlternatives.size(), TAG_FILTER_SIZE);
    size_t nw = std::min<size_t>(wordAlternatives.size(), TAG_FILTER_SIZE);
    // One bit for each of the word's alternatives. Shifting a 64-bit value by 64 is undefined,
    // hence the separate case.
    uint64_t all = nw >= 64 ? ~uint64_t(0) : (uint64_t(1) << nw) - 1;
    // The word's alternatives each entry alternative matches.
    std::vector<uint64_t> matches(ne, 0);
    for (size_t e = 0; e < ne; e++)
        for (size_t w = 0; w < nw; w++) {
            const std::string &a = entryAlternatives[e], &b = wordAlternatives[w];
            if (tagSet.compareTags(a.data(), a.size(), b.data(), b.size()) == 0)
                matches[e] |= uint64_t(1) << (nw - 1 - w);
        }
    std::string out;
    for (const std::string &group : splitOn(lemmas, ";")) {
        int64_t id = parseEntryId(group.c_str());
        uint64_t mask = 0;
        // A negative id means a lemma without a mask, which applies to every alternative of the
        // entry.
        for (size_t e = 0; e < ne; e++)
            if (id < 0 || ((static_cast<uint64_t>(id) >> (ne - 1 - e)) & 1))
                mask |= matches[e];
        // The lemma belongs to tags the word does not have and is dropped.
        if (!mask)
            continue;
        std::string text = group.substr(0, group.find('@'));
        // A lemma that serves all of the word's alternatives needs no mask and is written without
        // one.
        if (mask != all)
            setEntryId(text, static_cast<int64_t>(mask));
        out += (out.empty() ? "" : ";") + text;
    }
    return out;
}

// Tags a word by the scanner rules. The three extra bytes are the newline and two null bytes put
// behind the word, so the longest word accepted has 1021 bytes; a longer one gives a warning and
// no tags.
std::string LexiqueModule::scanTags(const char *text, size_t length) {
    if (length + 3 > SCAN_BUFFER) {
        reportWarning("%s (%d): word of %zu bytes too long to tag", "lexique.cpp", __LINE__,
                      length);
        return {};
    }
    char input[SCAN_BUFFER];
    std::memcpy(input, text, length);
    input[length] = '\n';
    input[length + 1] = input[length + 2] = '\0';
    char out[SCAN_BUFFER];
    out[0] = '\0';
    size_t n = runTagScanner(input, length, out, sizeof out);
    // The scanner's count may be larger than what the buffer holds; the limit keeps the string
    // from being built past its end.
    return std::string(out, std::min(n, sizeof out - 1));
}

// Replaces each byte by its code string and leaves out bytes that have none. readTranscription
// uses it when the rules give no usable reading. The result is empty when the language has no
// table.
std::string LexiqueModule::expandCodes(const char *text, size_t length) {
    const char *const *codes = codeStrings();
    std::string out;
    for (size_t i = 0; i < length && codes; i++)
        if (const char *name = codes[static_cast<uint8_t>(text[i])])
            out += name;
    return out;
}

// Runs the transcription rules on one piece, set between the bytes 0x02 and 0x03 as start and end
// marks. A piece that does not fit with its marks gives an empty reading without a warning, and
// the caller falls back on the code strings.
std::string LexiqueModule::readByRules(const char *text, size_t length, const char *tagGroup) {
    if (length + 3 > SCAN_BUFFER)
        return {};
    char input[SCAN_BUFFER];
    char out[SCAN_BUFFER];
    input[0] = '\x02';
    std::memcpy(input + 1, text, length);
    input[length + 1] = '\x03';
    input[length + 2] = '\0';
    out[0] = '\0';
    size_t m = runTransScanner(input, length + 2, out, sizeof out, nullptr, tagGroup);
    return std::string(out, std::min(m, sizeof out - 1));
}

// Answers from the memo or calls read. The key for "mot" with the tags "N" is a byte of value 3,
// then "mot/N". READING_WORD_MAX must stay below 256 for the length to fit that byte. readingKey_
// is a shared buffer, so read must not come back into this method.
template <class Read>
std::string LexiqueModule::rememberedReading(ReadingMemo &memo, const char *text, size_t length,
                                             const char *tags, Read read) {
    if (length > READING_WORD_MAX)
        return read();
    // The length first, so that no spelling and tag group make another's key.
    readingKey_.assign(1, static_cast<char>(length));
    readingKey_.append(text, length);
    if (tags) {
        readingKey_.push_back('/');
        readingKey_.append(tags);
    }
    return memo.answer(readingKey_, read);
}

// The tag group is part of what is remembered, since the same spelling can be read differently as
// another part of speech. In verbose mode the memo is passed over and the rules run every time.
std::string LexiqueModule::transcribe(const char *text, size_t length, const char *tagGroup) {
    if (!rememberReadings_ || verbose_)
        return readTranscription(text, length, tagGroup);
    return rememberedReading(readingMemo_, text, length, tagGroup,
                             [&] { return readTranscription(text, length, tagGroup); });
}

// Reads a text piece by piece, cutting at hyphens and blanks. Readings parted by a blank are
// joined with "|" and those parted by a hyphen directly, so "a b" gives two fields and "a-b" one.
// fillFromEntry relies on "|" to hand each word its own share.
std::string LexiqueModule::readTranscription(const char *text, size_t length,
                                             const char *tagGroup) {
    char out[SCAN_BUFFER];
    // An empty text still goes to the rules, as the two marks with nothing between them.
    if (length == 0) {
        const char marks[3] = {'\x02', '\x03', '\0'};
        out[0] = '\0';
        size_t n = runTransScanner(marks, 2, out, sizeof out, nullptr, tagGroup);
        return std::string(out, std::min(n, sizeof out - 1));
    }
    std::string result;
    size_t begin = 0;
    char separator = 0;
    for (size_t i = 0; i <= length; i++) {
        if (i < length && text[i] != '-' && text[i] != ' ')
            continue;
        size_t n = i - begin;
        if (n > 0) {
            // The rules' reading of a piece that fails the pronounceability test, said when the
            // spelling of its letters says nothing (a language whose code strings name none of
            // them), rather than leaving the word silent.
            std::string piece, refused;
            // A piece for which hasVowelLetter says no skips the rules and is spelled out by the
            // code strings. A reading that is refused as unpronounceable is kept back as the last
            // resort.
            if (hasVowelLetter(text + begin, n, tagGroup)) {
                std::string read = readByRules(text + begin, n, tagGroup);
                if (!read.empty()) {
                    if (isPronounceable(read.data(), read.size(), tagGroup))
                        piece = std::move(read);
                    else
                        refused = std::move(read);
                }
            }
            if (piece.empty())
                piece = expandCodes(text + begin, n);
            if (piece.empty())
                piece = refused;
            if (!result.empty() && separator == ' ')
                result += '|';
            result += piece;
        }
        if (i < length)
            separator = text[i];
        begin = i + 1;
    }
    return result;
}

// Reads the text once for each ";" group of its tags. Tags passed in tags are fixed, while those
// in guessedTags may be regrouped to fit the result.
std::string LexiqueModule::guessTranscriptions(const char *text, size_t length, const char *tags,
                                               std::string *guessedTags) {
    if (!tags && (!guessedTags || guessedTags->empty()))
        return transcribe(text, length, nullptr);
    const char *given = tags ? tags : guessedTags->c_str();
    if (!std::strchr(given, ';')) // one group: its reading as it is
        return transcribe(text, length, given);
    std::string groupsText = given;
    std::vector<std::string> groups = splitOn(groupsText, ";");
    std::vector<std::string> results;
    for (const std::string &group : groups) {
        std::string t = transcribe(text, length, group.c_str());
        // A single group without a reading voids the whole result, because the groups left over
        // would no longer line up with the tags.
        if (t.empty())
            return {};
        results.push_back(t);
    }
    if (results.size() == 1)
        return results[0];
    // Given tags keep their groups, so equal transcriptions are repeated here and not merged.
    if (tags)
        return joinWith(results, ";");
    // Equal transcriptions share one group of "/" tags.
    std::vector<std::string> mergedTrans, mergedTags;
    // For the guessed tags "N;V;A" with the readings x, y, x the result is "x;y" and the tags
    // become "N/A;V".
    for (size_t i = 0; i < results.size(); i++) {
        auto at = std::find(mergedTrans.begin(), mergedTrans.end(), results[i]);
        if (at == mergedTrans.end()) {
            mergedTrans.push_back(results[i]);
            mergedTags.push_back(groups[i]);
        } else {
            mergedTags[static_cast<size_t>(at - mergedTrans.begin())] += "/" + groups[i];
        }
    }
    *guessedTags = joinWith(mergedTags, ";");
    return joinWith(mergedTrans, ";");
}

// Adds the marker of a language to each tag alternative: for code 33, "N/V" becomes "N_fra/V_fra".
// Alternatives that are the same up to the first "_" are kept once, the first one winning.
std::string LexiqueModule::markOrigin(const std::string &tags, int languageCode, bool force) const {
    const char *marker = originMarkerOf(languageCode);
    if (!marker || tags.empty())
        return tags;
    std::string out;
    std::vector<std::string> copied;
    size_t begin = 0;
    for (size_t i = 0; i <= tags.size(); i++) {
        if (i < tags.size() && tags[i] != '/' && tags[i] != ';')
            continue;
        std::string alternative = tags.substr(begin, i - begin);
        std::string body = alternative.substr(0, alternative.find('_'));
        bool seen = false;
        for (const std::string &c : copied)
            if (c == body)
                seen = true;
        if (!seen) {
            copied.push_back(body);
            // The last four bytes decide. "N_eng" already has an origin and stays, while "N_xyz"
            // merely has the shape of one and becomes "N_xyz_fra". With force, whatever follows
            // the first "_" is replaced.
            bool hasMarker = alternative.size() >= 4 && alternative[alternative.size() - 4] == '_';
            if (force || !hasMarker) {
                alternative = body + "_" + marker;
            } else if (!isOriginMarker(alternative.substr(alternative.size() - 3))) {
                alternative += std::string("_") + marker;
            }
            // Takes the separator that stood before this alternative, so the grouping is kept when
            // a repeated alternative is left out.
            if (!out.empty())
                out += tags[begin - 1];
            out += alternative;
        }
        begin = i + 1;
    }
    return out;
}

// Moves the result of the last look-up from entry_ into the word, so no other look-up into entry_
// may come between. An origin already recorded on the word is kept.
void LexiqueModule::takeEntry(LexiqueWord &word) {
    setAlternatives(entry_.transcriptions(), entry_.tags(), entry_.lemmas(), word);
    for (int *type : {&word.pronType, &word.tagType, &word.lemmaType})
        if (*type == LEX_ORIGIN_NONE)
            *type = LEX_ORIGIN_LEXICON;
}

// Fills the caller's own entry, so a caller can look something up without disturbing entry_.
// Before init has created the store it simply answers false.
bool LexiqueModule::lookupKey(const char *key, size_t length, LexiconEntry &entry) {
    return store_ && store_->lookup(key, length, entry) != 0;
}

// Looks one word up, whole at first and then in hyphenated pieces. It returns 1 as soon as any
// part was found, so the chain may still hold parts that completePart has to guess.
int LexiqueModule::lookupWord(LexiqueWord &word) {
    // The whole word, unless it is the key the look-up of the window just missed.
    if (word.folded != missedKey_ &&
        store_->lookup(word.folded.c_str(), word.folded.size(), entry_)) {
        resolveForms(entry_, word.folded.c_str(), word.folded.size(), word.caseClass,
                     word.tokenKinds);
        // An entry may hold nothing but other forms, and resolveForms may add no analysis from
        // them. The entry is therefore tested again before it counts as found.
        if (entry_.transcriptions() || entry_.tags()) {
            takeEntry(word);
            return 1;
        }
    }
    // Only a hyphenated word is split: from the left, the longest run of at most three
    // segments the lexicon knows becomes a part (an apostrophe stays with its segment).
    if (word.folded.find('-') == std::string::npos)
        return 0;
    int found = 0;
    LexiqueWord *current = &word;
    while (current) {
        const std::string &text = current->folded;
        std::vector<size_t> ends; // segment ends, a separator excluded unless an apostrophe
        // For "a-b-c-d" the ends are 1, 3, 5 and 7, so "a-b-c", "a-b" and "a" are tried in that
        // order. If "a-b" is known, it is cut off and the search goes on with "c-d". A hyphen at
        // the very start ends no segment.
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == '-' && i > 0)
                ends.push_back(i);
            else if (text[i] == '\'' && i + 1 < text.size())
                ends.push_back(i + 1);
        }
        ends.push_back(text.size());
        size_t run = 0;
        for (size_t r = std::min<size_t>(3, ends.size()); r >= 1 && !run; r--)
            if (store_->lookup(text.c_str(), ends[r - 1], entry_) &&
                (entry_.transcriptions() || entry_.tags()))
                run = ends[r - 1];
        // No run from the left is known. The parts already cut off stay as they are, and the rest
        // remains one last part without an analysis.
        if (!run)
            break;
        found = 1;
        if (run >= text.size()) {
            takeEntry(*current);
            if (current != &word)
                current->tokenKinds = static_cast<int>(TOKEN_HYPHEN);
            break;
        }
        LexiqueWord &rest = splitWordAt(*current, run);
        takeEntry(*current);
        current->tokenKinds = static_cast<int>(TOKEN_HYPHEN);
        if (rest.text[0] == '-') { // the hyphen stays in the rest's input text only
            std::string input = rest.inputText;
            setText(rest.text.data() + 1, rest.text.size() - 1, LEXWORD_WORD, rest);
            rest.inputText = input.empty() ? std::string("-") + rest.text : input;
        }
        if (rest.text.empty())
            break;
        current = &rest;
    }
    return found;
}

// Cuts off endings that the lexicon lists with their hyphen. With "-moi" known, "donne-moi"
// becomes "donne" and "-moi". Words that came with tags or a transcription are not touched.
int LexiqueModule::splitAtHyphens(LexiqueWord &word) {
    if (!word.tags.empty() || !word.transcriptions.empty())
        return 0;
    bool split = false;
    for (size_t i = 1; i < word.folded.size(); i++) {
        if (word.folded[i] != '-')
            continue;
        size_t at = i;
        std::string rest = word.folded.substr(i);
        // In "va-t'en" the text from the hyphen on is "-t'en". If "-t'" is known, the cut moves to
        // the apostrophe and the key tried is "-en", which leaves "va-t" for the next scan.
        size_t apostrophe = rest.find('\'');
        if (apostrophe != std::string::npos && apostrophe + 1 < rest.size() &&
            store_->lookup(rest.c_str(), apostrophe + 1, entry_)) {
            // The part from the apostrophe on, read as a hyphen.
            at = i + apostrophe;
            rest = "-" + word.folded.substr(at + 1);
        }
        // An ending counts only when its entry has both a transcription and tags; otherwise the
        // scan moves on to the next hyphen.
        if (!store_->lookup(rest.c_str(), rest.size(), entry_) || !entry_.transcriptions() ||
            !entry_.tags())
            continue;
        LexiqueWord &suffix = splitWordAt(word, at);
        takeEntry(suffix);
        split = true;
        // Each cut makes the word shorter, so starting over comes to an end. An ending found later
        // is put directly behind the word and so lands before those cut earlier, which keeps the
        // parts in text order.
        i = 0; // the shortened word is scanned again
    }
    // Answers 1 only if the shortened word is known as well. Otherwise the endings stay cut off,
    // and the answer 0 sends the remaining stem on to the caller's next method.
    if (split && store_->lookup(word.folded.c_str(), word.folded.size(), entry_) &&
        (entry_.transcriptions() || entry_.tags())) {
        takeEntry(word);
        return 1;
    }
    return 0;
}

// An entry can list other forms of its key, as the accented spellings of an unaccented one.
// Depending on the accentuation and the case of the word, their analyses are merged into the
// entry, so that a word written without accents gets the readings of its accented forms.
void LexiqueModule::resolveForms(LexiconEntry &entry, const char *key, size_t length,
                                 int caseClassValue, int tokenKinds) {
    const char *forms = entry.forms();
    if (!forms)
        return;
    bool mixed = (static_cast<uint32_t>(tokenKinds) & TOKEN_MC) != 0;
    if ((accentuation_ == 1 && (caseClassValue == 1 || caseClassValue == 2)) ||
        (accentuation_ == 0 && caseClassValue == 1 && mixed))
        return; // a word not capitalised keeps its own accents
    bool capitals = accentuation_ == 1 && caseClassValue == 4;
    // With accentuation on, a word in capitals takes the other forms only if the entry has no
    // analysis of its own.
    if (capitals && (entry.transcriptions() || entry.tags()))
        return;
    // The entry's own analysis has to be complete before others are merged into it, so the missing
    // half is guessed: the tags as one group, or a transcription for each group of tags.
    if (!capitals) {
        if (entry.transcriptions() && !entry.tags()) {
            std::string guessed = semicolonsToSlashes(guessTags(key, length));
            entry.setField(LEX_TAGS, guessed.data(), guessed.size());
        } else if (entry.tags() && !entry.transcriptions()) {
            std::string guessed = guessTranscriptions(key, length, entry.tags(), nullptr);
            entry.setField(LEX_TRANSCRIPTIONS, guessed.data(), guessed.size());
        }
    }
    // The key becomes the lemma of the entry's own analysis. Without it, the lemmas the forms
    // bring along would be the only ones.
    if ((entry.transcriptions() || entry.tags()) && !entry.lemmas())
        entry.setField(LEX_LEMMAS, key, length);
    std::string formList = forms;
    // A separate entry, because the one being filled can be entry_ itself and must survive the
    // look-ups of the forms.
    LexiconEntry formEntry(this);
    for (const std::string &form : splitOn(formList, ";")) {
        if (form.empty())
            continue;
        if (accentuation_ == 1 && caseClassValue == 3) {
            // Only a form that differs from the key in the first letters of its words.
            std::vector<std::string> a = splitOn(form, " "),
                                     b = splitOn(std::string(key, length), " ");
            bool same = a.size() == b.size();
            // Compares the words from their second letter on. For the key "etat" the form "état"
            // passes, since "tat" equals "tat". For "eleve" the form "élève" is left out, because
            // its second accent would have been written. The first letters may differ in length in
            // bytes, hence the two offsets.
            for (size_t k = 0; same && k < a.size(); k++) {
                size_t fa = firstLetterLength(a[k], charset_);
                size_t fb = firstLetterLength(b[k], charset_);
                same = a[k].compare(fa, std::string::npos, b[k], fb, std::string::npos) == 0;
            }
            if (!same)
                continue;
        }
        // Without an entry of its own the form serves as its own lemma, and its tags and
        // transcription are guessed below. A form for which no transcription can be made is left
        // out.
        std::string tags, transcriptions, lemmas = form;
        if (store_->lookup(form.c_str(), form.size(), formEntry)) {
            tags = formEntry.field(LEX_TAGS);
            transcriptions = formEntry.field(LEX_TRANSCRIPTIONS);
            if (formEntry.lemmas())
                lemmas = formEntry.field(LEX_LEMMAS);
        }
        if (tags.empty())
            tags = guessTags(form.data(), form.size());
        if (transcriptions.empty()) {
            transcriptions = guessTranscriptions(form.data(), form.size(), nullptr, &tags);
            if (transcriptions.empty())
                continue;
        }
        entry.merge(transcriptions.c_str(), orNull(tags), lemmas.c_str(), nullptr, tagSet);
    }
}

namespace {

// One word given an entry's analyses, the lexicon named as the origin of what it lacked.
void fillOneWord(LexiqueModule &lexique, const char *transcriptions, const char *tags,
                 const char *lemmas, LexiqueWord &w) {
    // The origins are set before setAlternatives fills the fields, because afterwards it could no
    // longer be seen which ones the word lacked.
    if (w.transcriptions.empty() && w.pronType == LEX_ORIGIN_NONE)
        w.pronType = LEX_ORIGIN_LEXICON;
    if (w.tags.empty() && w.tagType == LEX_ORIGIN_NONE)
        w.tagType = LEX_ORIGIN_LEXICON;
    if (w.lemmas.empty() && w.lemmaType == LEX_ORIGIN_NONE)
        w.lemmaType = LEX_ORIGIN_LEXICON;
    lexique.setAlternatives(transcriptions, tags, lemmas, w);
}

} // namespace

// Gives one entry's analysis to the count words its key spans. A field the entry lacks is guessed
// from the whole key, not word by word.
void LexiqueModule::fillFromEntry(const LexiconEntry &entry, const char *key, size_t length,
                                  LexiqueWord *const *words, int count) {
    if (count == 1 && entry.tags() && entry.transcriptions()) {
        // Nothing to guess: the entry's fields as they are, without copies.
        fillOneWord(*this, entry.transcriptions(), entry.tags(), entry.lemmas(), *words[0]);
        return;
    }
    std::string tags = entry.field(LEX_TAGS);
    std::string transcriptions = entry.field(LEX_TRANSCRIPTIONS);
    // Remembers whether the tags were guessed: guessTranscriptions may regroup guessed tags but
    // has to keep those of the entry.
    bool guessedTags = false;
    if (tags.empty()) {
        tags = guessTags(key, length);
        guessedTags = !tags.empty();
    }
    if (transcriptions.empty() && (!tags.empty() || count == 1))
        transcriptions = guessTranscriptions(key, length, guessedTags ? nullptr : orNull(tags),
                                             guessedTags ? &tags : nullptr);
    if (count == 1) {
        fillOneWord(*this, orNull(transcriptions), orNull(tags), entry.lemmas(), *words[0]);
        return;
    }
    if (guessedTags)
        tags = semicolonsToSlashes(tags);
    // The i-th word takes the i-th "|" part of every transcription alternative.
    std::vector<std::string> alternatives = splitOn(transcriptions, ";");
    for (int k = 0; k < count; k++) {
        LexiqueWord &w = *words[k];
        std::string own;
        // For the transcriptions "a|b;c|d" and two words, the first gets "a;c" and the second
        // "b;d". A word without a piece gets an empty one, with the ";" kept so that the
        // alternatives still line up.
        if (!transcriptions.empty())
            for (size_t a = 0; a < alternatives.size(); a++) {
                std::vector<std::string> pieces = splitOn(alternatives[a], "|");
                if (a)
                    own += ';';
                own += static_cast<size_t>(k) < pieces.size() ? pieces[k] : "";
            }
        w.transcriptions = own;
        // The first word carries the tags and lemmas of the whole run; the others are tagged "-".
        // sameAsPrevious is cleared so that this "-" is written out as a tag of its own.
        if (k == 0) {
            if (w.tags.empty())
                w.tags = tags;
            if (w.lemmas.empty())
                w.lemmas = entry.field(LEX_LEMMAS);
        } else {
            w.tags = "-";
            w.sameAsPrevious = false;
            w.lemmas.clear();
        }
        w.pronType = w.tagType = w.lemmaType = LEX_ORIGIN_LEXICON;
        // The words of a run are emitted in the folded spelling under which they were found.
        w.text = w.folded;
    }
}

// Cuts a word into pieces by a table of patterns and takes the first rule whose group pieces are
// all found and pass its tag filter. Returns 1 when the word was cut or taken, 0 when no rule
// holds; the word is then unchanged.
int LexiqueModule::applyCutRules(LexiqueWord &word) {
    if (!word.tags.empty() || !word.transcriptions.empty())
        return 0;
    const CutRule *rule = cutRules();
    if (!rule)
        return 0;
    // Prepared once per table: for each rule, the number of the letter run its pattern requires,
    // or -1 for none. Neighbouring rules with the same run share a number, so the word is searched
    // once for all of them.
    if (rule != cutRuleTable_) {
        cutRuleTable_ = rule;
        cutRuleRun_.clear();
        cutRuns_.clear();
        for (const CutRule *r = rule; r->program; r++) {
            std::string run = requiredLiteralRun(r->program);
            if (run.empty()) {
                cutRuleRun_.push_back(-1);
                continue;
            }
            if (cutRuns_.empty() || cutRuns_.back() != run)
                cutRuns_.push_back(run);
            cutRuleRun_.push_back(static_cast<int>(cutRuns_.size()) - 1);
        }
    }
    OwnedList pieces;
    const uint8_t *splitProgram = nullptr;
    int split = 0;
    // A copy, because splitWordAt rewrites word.folded below while the ends of the pieces still
    // point into this string.
    const std::string folded = word.folded;
    int testedRun = -1;
    bool hasRun = false;
    // A rule that holds only with pieces the language's rules read (guessCutPiece) is taken
    // when no rule holds with the lexicon's pieces alone: the first such, in a second pass.
    const CutRule *const table = rule;
    size_t guessedRule = SIZE_MAX;
    bool takeGuesses = false;
    // Say rule 2 holds only with a guessed piece and rule 4 with the lexicon alone: rule 4 is
    // taken. If no such rule follows, the loop jumps back to rule 2 and accepts its guesses, and
    // the second pass ends right behind it.
    for (size_t index = 0;; rule++, index++) {
        if (!rule->program || (takeGuesses && index > guessedRule)) {
            if (takeGuesses || guessedRule == SIZE_MAX)
                return 0;
            takeGuesses = true;
            index = guessedRule;
            rule = table + guessedRule;
            // The pieces at hand belong to a later rule's pattern, so the remembered rule has to
            // be split again.
            splitProgram = nullptr;
        }
        // A rule needing a run of letters the word lacks cannot match.
        if (const int run = cutRuleRun_[index]; run >= 0) {
            if (run != testedRun) {
                testedRun = run;
                hasRun = folded.find(cutRuns_[run]) != std::string::npos;
            }
            if (!hasRun)
                continue;
        }
        // Successive rules can share a pattern and differ in their filters. The word is split once
        // for them, and the old pieces are deleted only when the pattern changes.
        if (rule->program != splitProgram) {
            while (pieces.count > 0) {
                auto *node = pieces.tail;
                pieces.remove(node);
                delete node;
            }
            splitProgram = rule->program;
            split = splitByPattern(this, folded.c_str(), pieces, rule->program);
        }
        if (!split)
            continue;
        // Look each piece up; a group piece must be found.
        std::vector<LexiconEntry> entries;
        std::vector<bool> hasEntry, guessed;
        std::vector<size_t> ends;
        std::vector<int> isGroup;
        const char *begin = folded.c_str();
        bool failed = false, anyGuessed = false;
        // The pieces follow each other without gaps: each starts where the one before it ended, so
        // only the ends are stored.
        for (auto *node = pieces.head; node; node = node->next) {
            size_t from = static_cast<size_t>(begin - folded.c_str());
            size_t to = static_cast<size_t>(node->value.end - folded.c_str());
            entries.emplace_back(this);
            // An empty group is found only when the lexicon has an entry under the empty key.
            std::string key;
            bool found = (to > from || emptyKey_) &&
                         (store_->lookup(folded.c_str() + from, to - from, entries.back()) ||
                          (cutPieceKey(folded, from, to, key) &&
                           store_->lookup(key.c_str(), key.size(), entries.back())));
            if (found)
                resolveForms(entries.back(), folded.c_str() + from, to - from, word.caseClass,
                             word.tokenKinds);
            // Guessing is tried until the first rule that holds with guesses is noted, and again
            // in the second pass. In between it could not change which rule is taken.
            const bool guessedPiece = !found && node->value.group && to > from &&
                                      (guessedRule == SIZE_MAX || takeGuesses) &&
                                      guessCutPiece(folded, from, to, entries.back());
            found = found || guessedPiece;
            anyGuessed = anyGuessed || guessedPiece;
            guessed.push_back(guessedPiece);
            hasEntry.push_back(found);
            ends.push_back(to);
            isGroup.push_back(node->value.group);
            begin = node->value.end;
            if (!found && node->value.group) {
                failed = true;
                break;
            }
        }
        if (failed)
            continue;
        // The patterns form a table with a row for each alternative and a column for each group.
        // With two groups, alternative 1 and group 0 are at index 1 * 2 + 0 = 2. An alternative is
        // kept when the tags of every group piece match its row; pieces outside groups are not
        // tested.
        if (const CutTagFilter *filter = rule->filter) {
            std::vector<int> kept;
            for (int a = 0; a < filter->alternativeCount; a++) {
                bool all = true;
                int g = 0;
                for (size_t p = 0; p < entries.size() && all; p++) {
                    if (!isGroup[p])
                        continue;
                    const char *pattern = g < filter->groupCount
                                              ? filter->patterns[a * filter->groupCount + g]
                                              : nullptr;
                    g++;
                    all = pattern && entries[p].tags() &&
                          tagSet.matchAlternatives(entries[p].tags(), pattern);
                }
                if (all)
                    kept.push_back(a);
            }
            if (kept.empty())
                continue;
            // Each group piece then keeps only the tags that match its column in one of the kept
            // rows. If that leaves a piece without tags, the rule fails.
            int g = 0;
            for (size_t p = 0; p < entries.size() && !failed; p++) {
                if (!isGroup[p])
                    continue;
                std::string list;
                for (int a : kept)
                    if (g < filter->groupCount) {
                        list += list.empty() ? "" : "/";
                        list += filter->patterns[a * filter->groupCount + g];
                    }
                g++;
                filterEntryTags(*this, entries[p], list.c_str());
                failed = entries[p].tags() == nullptr;
            }
            if (failed)
                continue;
        }
        if (anyGuessed && !takeGuesses) {
            if (guessedRule == SIZE_MAX)
                guessedRule = index;
            continue;
        }
        // Cut the word at the pieces' ends.
        LexiqueWord *current = &word;
        size_t from = 0;
        for (size_t p = 0; p < entries.size(); p++) {
            size_t n = ends[p] - from;
            if (p + 1 < entries.size())
                splitWordAt(*current, n);
            // A piece outside the groups may have no entry. It still becomes a part of its own,
            // without tags or transcription, for completePart to fill.
            if (hasEntry[p]) {
                const LexiconEntry &e = entries[p];
                current->transcriptions = e.field(LEX_TRANSCRIPTIONS);
                current->tags = e.field(LEX_TAGS);
                current->lemmas = e.field(LEX_LEMMAS);
                const int origin = guessed[p] ? LEX_ORIGIN_GUESSED : LEX_ORIGIN_LEXICON;
                for (int *type : {&current->pronType, &current->tagType, &current->lemmaType})
                    if (*type == LEX_ORIGIN_NONE)
                        *type = origin;
                if (entries.size() > 1)
                    current->tokenKinds = static_cast<int>(TOKEN_CUT);
            }
            from = ends[p];
            if (current->nextPart && p + 1 < entries.size())
                current = current->nextPart.get();
        }
        if (verbose_)
            reportInfo("cutrules.r (%d): rule matches word", rule->line);
        return 1;
    }
}

// Gathers the pending records into a plain array, oldest first, so that lookupWords need not know
// that the ring can wrap around.
int LexiqueModule::lookupMultiWord(int slot, int pending) {
    LexiqueWord *words[WINDOW];
    int count = std::min(pending, WINDOW);
    for (int k = 0; k < count; k++)
        words[k] = words_[(slot + k) % WINDOW].get();
    return lookupWords(words, count);
}

// Finds the longest key made of the first word and those after it. A positive result is the number
// of words settled, 0 means nothing was found, and -1 that the first word was cut or split into
// known parts.
int LexiqueModule::lookupWords(LexiqueWord *const *words, int count) {
    LexiqueWord &first = *words[0];
    bool firstTagged = !first.tags.empty();
    if (firstTagged && !first.transcriptions.empty())
        return 1;
    // The key: the words' folded texts joined by blanks, in a buffer of 254 bytes.
    constexpr size_t KEY_MAX = 254;
    char key[KEY_MAX + 1];
    size_t length = 0;
    struct Boundary {
        size_t end;
        int word;        // the word the boundary lies in or ends
        bool apostrophe; // after an elision inside the word
    };
    Boundary bounds[WINDOW * 4];
    int boundCount = 0;
    size_t wordStart[WINDOW] = {};
    int highest = 1, joined = 0;
    for (int k = 0; k < std::min(count, WINDOW); k++) {
        const LexiqueWord &w = *words[k];
        if (w.kind != LEXWORD_WORD || w.folded.empty())
            break;
        if (k > 0) {
            // A first word without tags is joined by words that have none or are marked "-". A
            // first word with tags of its own is joined only by words marked "-", which the input
            // itself has tied to it.
            bool joins = (!firstTagged && (w.tags.empty() || w.sameAsPrevious)) ||
                         (firstTagged && !first.sameAsPrevious && w.sameAsPrevious);
            if (!joins || length + 1 + w.folded.size() > KEY_MAX)
                break;
            key[length++] = ' ';
        } else if (w.folded.size() > KEY_MAX) {
            break;
        }
        wordStart[k] = length;
        std::memcpy(key + length, w.folded.data(), w.folded.size());
        // An elision is a possible end of a key too: "l'ami" can end at 2, after "l'", or at 5.
        // The limit on apostrophes leaves WINDOW places in the array, so the end of each word
        // still fits.
        if (!firstTagged && first.transcriptions.empty())
            for (size_t i = 0; i + 1 < w.folded.size(); i++) {
                auto next = static_cast<uint8_t>(w.folded[i + 1]);
                if (w.folded[i] == '\'' && next != '\'' && next != '-' && next != ' ' &&
                    boundCount < WINDOW * 4 - WINDOW)
                    bounds[boundCount++] = {length + i + 1, k, true};
            }
        length += w.folded.size();
        bounds[boundCount++] = {length, k, false};
        highest = std::max(highest, w.caseClass);
        joined++;
    }
    if (joined == 0)
        return 0;
    key[length] = '\0';
    for (int i = 1; i < boundCount; i++) // longest first; a handful of boundaries
        for (int j = i; j > 0 && bounds[j - 1].end < bounds[j].end; j--)
            std::swap(bounds[j - 1], bounds[j]);
    bool cutTried = false;
    const uint8_t *longest = store_->maxKeyLengths();
    for (int i = 0; i < boundCount; i++) {
        const Boundary &b = bounds[i];
        int n = b.word + 1;
        if (!b.apostrophe && b.word == 0 && emptyKey_) {
            // With an entry under the empty key the cut rules come before the look-up.
            cutTried = true;
            if (applyCutRules(first))
                return -1;
        }
        // Keys longer than the lexicon's longest key of n words cannot be in it.
        if (b.end > longest[n - 1] || !store_->lookup(key, b.end, entry_)) {
            // Noted so that lookupWord, which may get the same word next, does not repeat a
            // look-up known to fail.
            if (!b.apostrophe && b.word == 0)
                missedKey_.assign(key, b.end);
            continue;
        }
        resolveForms(entry_, key, b.end, highest, first.tokenKinds);
        // The entry has forms but none gave an analysis, so a shorter key is tried.
        if (!entry_.transcriptions() && !entry_.tags() && entry_.forms())
            continue;
        if (!b.apostrophe) {
            fillFromEntry(entry_, key, b.end, words, n);
            return n;
        }
        // The key ends at an elision: the elided part is cut from its word.
        size_t cut = b.end - wordStart[b.word];
        splitWordAt(*words[b.word], cut);
        if (b.word > 0) {
            fillFromEntry(entry_, key, b.end, words, n);
            return n;
        }
        // The elided part is settled alone. What follows it takes the place of the first word, so
        // in "l'eau de vie" a key "eau de vie" can still be found.
        fillFromEntry(entry_, key, b.end, words, 1);
        // The search starts again with the rest of the first word.
        LexiqueWord *rest[WINDOW];
        rest[0] = first.nextPart.get();
        for (int k = 1; k < count && k < WINDOW; k++)
            rest[k] = words[k];
        int r = lookupWords(rest, std::min(count, WINDOW));
        if (r == 0)
            analyseAlone(*rest[0]);
        // The rest belongs to the first word, so r already counts words of the window. When it is
        // 0 or negative, the first word alone is settled.
        return r > 0 ? r : 1;
    }
    if (emptyKey_)
        return splitAtHyphens(first) ? -1 : 0;
    if ((!cutTried && applyCutRules(first)) || splitAtHyphens(first))
        return -1;
    return 0;
}

// Tries, in this order, restored accents, the morphology, a reading as a number and the look-up of
// the single word. Answers whether an analysis was found; a word that came with tags or a
// transcription is left to completePart.
bool LexiqueModule::analyseAlone(LexiqueWord &word) {
    if (!word.tags.empty() || !word.transcriptions.empty())
        return false;
    if ((accentuation_ == 0 || word.caseClass == 4) && !word.folded.empty() &&
        applyDiacrRules(*this, word.folded.data(), word.folded.size()))
        missedKey_.clear(); // the accented text is a new key
    if (checkMorphology(word, recursiveMorphology_))
        return true;
    ReadingList readings;
    setReadingInput(readings, word.text.data(), word.text.size());
    if (readNumbers(readings, word, countryCode_))
        return lookupReading(readings, word) != 0;
    return lookupWord(word) != 0;
}

// Replaces the word by the pieces of its reading and looks those up. Returns 1 only if there was
// more than one word among them.
int LexiqueModule::lookupReading(const ReadingList &list, LexiqueWord &word) {
    size_t count = getReadingCount(list);
    if (count == 0)
        return 0;
    // The pieces become the word's parts, in order; when the word's input text is its own
    // text, input the reading skipped gets a part of its own.
    bool track = word.inputText == word.text && list.inputCopy;
    uint64_t done = 0; // input covered so far
    std::vector<LexiqueWord *> parts;
    LexiqueWord *part = &word;
    // Skipped input gets a part with an input text but no text, which newWordItem turns into a
    // separator. It is not added to parts and so is not looked up. part moves on to it, so that
    // the next piece is put behind.
    auto skipped = [&](uint64_t from, uint64_t to) {
        part = &newPart(*part);
        part->kind = LEXWORD_WORD;
        part->inputText.assign(list.inputCopy + from, to - from);
        part->sayAs = word.sayAs;
    };
    for (size_t i = 0; i < count; i++) {
        const ReadingPiece *piece = getReadingPiece(list, i);
        std::string input = piece->input ? std::string(piece->input, piece->inputLength) : "";
        // Say the input is "12 kg" and the pieces cover 0 to 2 and 3 to 5. At the second piece
        // done is 2, so the blank from 2 to 3 gets a part of its own and done becomes 5.
        if (track && piece->input) {
            uint64_t at = piece->input >= list.inputCopy
                              ? static_cast<uint64_t>(piece->input - list.inputCopy)
                              : UINT64_MAX;
            uint64_t length = piece->inputLength;
            // A piece that points outside the input or back into covered text is moved to done,
            // and its length is then cut to what is left. The input is thus covered once and in
            // order, at the cost of a warning.
            if (at == UINT64_MAX || at < done || at > list.inputLength) {
                reportWarning("reading may have incorrect input text");
                at = done;
            }
            if (length > list.inputLength - at) {
                reportWarning("reading may have lost characters from input text");
                length = list.inputLength - at;
            }
            if (at > done && i > 0) {
                skipped(done, at);
            } else if (at > done) { // input before the first piece stays with it
                length += at - done;
                at = done;
            }
            input.assign(list.inputCopy + at, length);
            done = at + length;
        }
        // The first piece overwrites the word's own record; the later ones become new parts behind
        // it.
        if (i > 0)
            part = &newPart(*part);
        int kind = LEXWORD_WORD;
        if (piece->outputLength == 1 && (piece->output[0] == '(' || piece->output[0] == ')'))
            kind = LEXWORD_BRACKET;
        else if (piece->outputLength == 1 && std::ispunct(static_cast<uint8_t>(piece->output[0])))
            kind = LEXWORD_PUNCT;
        if (kind == LEXWORD_WORD) { // a reading is looked up as written: not folded
            part->text.assign(piece->output ? piece->output : "",
                              piece->output ? piece->outputLength : 0);
            part->folded = part->text;
            part->kind = kind;
        } else {
            setText(piece->output, piece->outputLength, kind, *part);
        }
        part->inputText = input;
        if (i > 0)
            part->tokenKinds = 0;
        part->sayAs = word.sayAs;
        // The capitals of the original word say nothing about the reading. With accentuation on,
        // resolveForms treats class 2 like an uncapitalised word and adds no other forms.
        part->caseClass = 2;
        part->tags.clear();
        part->transcriptions.clear();
        part->lemmas.clear();
        part->pronType = part->tagType = part->lemmaType = LEX_ORIGIN_NONE;
        parts.push_back(part);
    }
    if (track && done < list.inputLength) // input after the last span
        skipped(done, list.inputLength);
    // Each word looked up, paired with the next when that is a word too.
    int words = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        if (parts[i]->kind != LEXWORD_WORD)
            continue;
        words++;
        // Looks for an entry spanning two neighbouring words first. When one is found, the second
        // word is settled with it and skipped; when nothing is found, the word is looked up on its
        // own.
        LexiqueWord *pair[2] = {parts[i], i + 1 < parts.size() ? parts[i + 1] : nullptr};
        int pairCount = pair[1] && pair[1]->kind == LEXWORD_WORD ? 2 : 1;
        // A hyphen split inside a part adds parts after it; they are past the pair.
        int n = lookupWords(pair, pairCount);
        if (n == 0)
            lookupWord(*parts[i]);
        if (n == 2)
            i++;
    }
    return words > 1 ? 1 : 0;
}

// Guesses tags from the spelling through the memo, with no tag group in the key. As in transcribe,
// verbose mode runs the scanner every time.
std::string LexiqueModule::guessTags(const char *text, size_t length) {
    if (!rememberReadings_ || verbose_)
        return scanTags(text, length);
    return rememberedReading(tagMemo_, text, length, nullptr,
                             [&] { return scanTags(text, length); });
}

} // namespace tessivane
