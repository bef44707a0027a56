#include "modules/polyglot/lexique.h"

#include <algorithm>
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
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// Words handed to the scanners go through buffers of this size; longer words are refused.
constexpr size_t SCAN_BUFFER = 1024;

// The ";"- or "/"-separated fields of text.
std::vector<std::string> splitOn(const std::string &text, const char *separators) {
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

std::string joinWith(const std::vector<std::string> &parts, const char *separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); i++) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string semicolonsToSlashes(std::string tags) {
    std::replace(tags.begin(), tags.end(), ';', '/');
    return tags;
}

const char *orNull(const std::string &text) {
    return text.empty() ? nullptr : text.c_str();
}

struct OriginMarker {
    int language;
    const char *marker;
};
constexpr OriginMarker originMarkers[] = {
    {7, "sla"},  {10, "eus"}, {31, "nld"},  {33, "fra"}, {34, "spa"}, {36, "hun"},
    {39, "ita"}, {40, "ron"}, {44, "eng"},  {46, "swe"}, {48, "pol"}, {49, "deu"},
    {81, "jpn"}, {96, "arb"}, {-99, "lat"}, {-1, "xxx"},
};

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

LexiqueModule::LexiqueModule(const Reporter *owner, LanguageCode language, int encoding,
                             const Charset *charset, const LexiconCodings *codings)
    : ProcessingModule(owner), language_(language), encoding_(encoding), charset_(charset),
      codings_(codings), alphabet(language), tagSet(language), entry_(this) {}

LexiqueModule::~LexiqueModule() {
    purge();
    if (store_)
        store_->close();
}

void LexiqueModule::init() {
    const char *path = getFileParam("lexiconFile");
    store_ = std::make_unique<LexiconStore>(this, charset_);
    if (!store_->open(path, "r", codings_))
        fail(this, ERR_CONFIG, "%s (%d): cannot load transcription lexicon from \"%s\"",
             "lexique.cpp", __LINE__, path);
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
    if (!header.present() || header.length <= 3 || header.bytes[3] != WINDOW)
        fail(this, ERR_CONFIG, "%s (%d): incorrect LEX_WINDOW_SIZE", "lexique.cpp", __LINE__);
    emptyKey_ = store_->contains("") != 0;
    verbose_ = isVerbose();
    recursiveMorphology_ = getIntParam("recursive.morphology");
    if (const LanguageTag *voice = getVoiceLanguageOptional())
        countryCode_ = voice->countryCode();
    accentuation_ = getBoolParam("accentuation");
    clearWindow();
    bracketDepth_ = 0;
    flushAll_ = false;
    subLanguage_ = 0;
}

void LexiqueModule::clearWindow() {
    for (int i = 0; i < WINDOW; i++) {
        items_[i] = nullptr;
        words_[i].reset();
    }
    start_ = added_ = analysed_ = 0;
}

void LexiqueModule::voiceChange(int) {}

void LexiqueModule::purge() {
    clearWindow();
    bracketDepth_ = 0;
    flushAll_ = false;
    sayAsList_.clear();
    if (config)
        accentuation_ = getBoolParam("accentuation");
}

void LexiqueModule::flush() {
    analyseWindow(true);
    emitWords();
    bracketDepth_ = 0;
    flushAll_ = false;
    sayAsList_.clear();
}

void LexiqueModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_SGM:
        if (static_cast<SgmItem *>(item)->code >= SGM_PHR) {
            analyseWindow(true);
            emitWords();
        }
        break;
    case ITEM_LNGST: {
        auto *word = static_cast<LngstItem *>(item);
        if (word->encoding != encoding_)
            break;
        lockItem(item);
        int added = addWord(word);
        analyseWindow(added == 2);
        emitWords();
        break;
    }
    case ITEM_OPTIONS: {
        int requested = static_cast<OptionsItem *>(item)->accentuation;
        int value = accentuation_;
        if (requested == 0)
            value = getBoolParam("accentuation");
        else if (requested == 1)
            value = 0;
        else if (requested == 2)
            value = 1;
        if (value != accentuation_) {
            analyseWindow(true);
            emitWords();
            accentuation_ = value;
        }
        break;
    }
    case ITEM_SAY_AS: {
        auto *sayAs = static_cast<SayAsItem *>(item);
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
    int slot = (start_ + added_) % WINDOW;
    items_[slot] = item;
    words_[slot] = std::make_unique<LexiqueWord>();
    LexiqueWord &word = *words_[slot];
    const SayAsItem *sayAs = sayAsList_.empty() ? nullptr : sayAsList_.back().get();
    newWord(item->word, item->inputText, 2, item->tag, item->xsc, item->lemma,
            static_cast<int>(tokenKindCode(item->comment)), sayAs, word);
    word.pronType = item->pronType;
    word.tagType = item->tagType;
    word.lemmaType = item->lemmaType;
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
    added_++;
    return 1;
}

void LexiqueModule::analyseWindow(bool flushAll) {
    flushAll_ = flushAll;
    if (analysed_ >= added_)
        return;
    if (!flushAll && added_ < WINDOW)
        return;
    while (analysed_ < added_) {
        int slot = (start_ + analysed_) % WINDOW;
        LexiqueWord &word = *words_[slot];
        bool foreign = subLanguage_ != 0 && subLanguage_ != language_;
        int n = foreign ? -1 : lookupMultiWord(slot, added_ - analysed_);
        bool found = false;
        if (n == 0) {
            n = 1;
            if (word.tags.empty() && word.transcriptions.empty()) {
                if ((accentuation_ == 0 || word.caseClass == 4) && !word.folded.empty())
                    applyDiacrRules(*this, word.folded.data(), word.folded.size());
                if (!checkMorphology(word, recursiveMorphology_)) {
                    ReadingList readings;
                    setReadingInput(readings, word.text.data(), word.text.size());
                    if (readNumbers(readings, word, countryCode_))
                        found = lookupReading(readings, word) != 0;
                    else
                        found = lookupWord(word) != 0;
                }
            }
        } else if (n < 0) {
            n = 1;
        } else {
            found = true;
        }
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

void LexiqueModule::completePart(LexiqueWord &part, bool found, bool multiWord) {
    (void)found;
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
    std::string guessedTags;
    if (part.tags.empty() && !part.sameAsPrevious) {
        const std::string &source = multiWord ? part.folded : part.text;
        guessedTags = guessTags(source.data(), source.size());
        if (foreign)
            guessedTags = markOrigin(guessedTags, subLanguage_, false);
    }
    if (part.transcriptions.empty()) {
        const char *given = part.tags.empty() ? nullptr : part.tags.c_str();
        std::string transcriptions =
            guessTranscriptions(part.folded.data(), part.folded.size(), given,
                                guessedTags.empty() ? nullptr : &guessedTags);
        if (transcriptions.empty()) {
            guessedTags = semicolonsToSlashes(guessedTags);
        } else {
            part.transcriptions = transcriptions;
            if (part.pronType == LEX_ORIGIN_NONE)
                part.pronType = LEX_ORIGIN_GUESSED;
        }
    }
    if (!guessedTags.empty()) {
        part.tags = guessedTags;
        if (part.tagType == LEX_ORIGIN_NONE)
            part.tagType = LEX_ORIGIN_GUESSED;
    }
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

void LexiqueModule::emitWords() {
    if (!flushAll_ && analysed_ == 0)
        return;
    const Item *stop = nullptr;
    if (!flushAll_ && analysed_ < added_)
        stop = items_[(start_ + analysed_) % WINDOW];
    Item *item = getFirstItemOfType(ITEM_LNGST);
    while (item && item != stop) {
        Item *next = getNextItemOfType(item, ITEM_LNGST);
        auto *word = static_cast<LngstItem *>(item);
        if (word->encoding == encoding_) {
            if (!word->bracket.isNull() && std::strcmp(word->bracket, "(") == 0)
                bracketDepth_++;
            if (added_ > 0 && item == items_[start_]) {
                if (analysed_ == 0)
                    break; // the oldest word waits for its analysis
                std::unique_ptr<LexiqueWord> record = std::move(words_[start_]);
                items_[start_] = nullptr;
                start_ = (start_ + 1) % WINDOW;
                added_--;
                analysed_--;
                emitWord(word, *record);
            } else if (!word->bracket.isNull() && std::strcmp(word->bracket, ")") == 0) {
                bracketDepth_--;
            }
            unlockItem(item);
        }
        item = next;
    }
    if (added_ == 0) {
        start_ = analysed_ = 0;
        if (sayAsList_.size() > 1)
            sayAsList_.erase(sayAsList_.begin(), sayAsList_.end() - 1);
    }
}

void LexiqueModule::emitWord(LngstItem *item, LexiqueWord &word) {
    bool several = word.nextPart != nullptr;
    if (several && bracketDepth_ != 1) {
        int kinds = word.kind == LEXWORD_BRACKET ? word.tokenKinds : 0;
        insertItemBefore(item, newBracketItem("(", kinds), 0);
        insertItemAfter(item, newBracketItem(")", 0), 0);
    }
    for (LexiqueWord *part = &word; part; part = part->nextPart.get()) {
        if (part->nextPart)
            insertItemBefore(item, newWordItem(*item, *part), 0);
        else
            updateWordItem(*item, *part);
    }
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

std::unique_ptr<Item> LexiqueModule::newWordItem(const LngstItem &source, const LexiqueWord &part) {
    if (part.text.empty()) {
        auto separator = std::make_unique<PtmSeprItem>();
        separator->encoding = encoding_;
        separator->text = part.inputText.c_str();
        return separator;
    }
    auto item = std::make_unique<LngstItem>();
    item->encoding = encoding_;
    const char *text = part.text.c_str();
    if (part.kind == LEXWORD_WORD)
        item->word = text;
    else if (part.kind == LEXWORD_PUNCT)
        item->punct = text;
    else
        item->bracket = text;
    item->inputText = part.inputText.c_str();
    item->tag = orNull(part.sameAsPrevious ? std::string("-") : part.tags);
    item->xsc = orNull(part.transcriptions);
    item->lemma = orNull(part.lemmas);
    if (const char *name = tokenKindName(static_cast<uint32_t>(part.tokenKinds)))
        item->comment = name;
    item->pronType = part.pronType;
    item->tagType = part.tagType;
    item->lemmaType = part.lemmaType;
    item->meta = source.meta;
    if (!source.phonetic.isNull() && part.kind != LEXWORD_BRACKET)
        item->phonetic = "";
    return item;
}

void LexiqueModule::updateWordItem(LngstItem &item, const LexiqueWord &part) {
    const char *text = part.text.c_str();
    item.word.reset();
    item.punct.reset();
    item.bracket.reset();
    if (part.kind == LEXWORD_WORD)
        item.word = text;
    else if (part.kind == LEXWORD_PUNCT)
        item.punct = text;
    else
        item.bracket = text;
    item.inputText = part.inputText.c_str();
    if (!part.sameAsPrevious)
        item.tag = orNull(part.tags);
    item.xsc = orNull(part.transcriptions);
    item.lemma = orNull(part.lemmas);
    item.comment = tokenKindName(static_cast<uint32_t>(part.tokenKinds));
    if (item.pronType == -1)
        item.pronType = part.pronType;
    if (item.tagType == -1)
        item.tagType = part.tagType;
    if (item.lemmaType == -1)
        item.lemmaType = part.lemmaType;
}

std::string LexiqueModule::fold(const char *text, size_t length) const {
    std::string out;
    out.reserve(length);
    if (!charset_ || charset_->isUtf8()) {
        size_t i = 0;
        while (i < length) {
            uint32_t c = 0;
            int n = utf8Decode(text + i, length - i, &c);
            if (n <= 0) { // a stray byte is kept as it is
                out += text[i++];
                continue;
            }
            char buffer[4];
            int m = utf8Encode(utolower(c), buffer, sizeof buffer);
            if (m != n)
                fail(this, ERR_MISUSE, "%s (%d): lower case of a character has another length",
                     "lexique.cpp", __LINE__);
            out.append(buffer, static_cast<size_t>(m));
            i += static_cast<size_t>(n);
        }
        return out;
    }
    for (size_t i = 0; i < length; i++) {
        auto byte = static_cast<uint8_t>(text[i]);
        uint32_t c = charset_->charToUnicode(byte);
        uint32_t lower = utolower(c);
        uint8_t folded = lower == c ? byte : charset_->unicodeToChar(lower);
        if (!folded)
            fail(this, ERR_MISUSE, "%s (%d): lower case of a character has another length",
                 "lexique.cpp", __LINE__);
        out += static_cast<char>(folded);
    }
    return out;
}

int LexiqueModule::caseClass(const std::string &text, int current) const {
    if (current != 2 && current != 3)
        return current;
    std::vector<uint32_t> letters;
    if (!charset_ || charset_->isUtf8()) {
        size_t i = 0;
        while (i < text.size()) {
            uint32_t c = 0;
            int n = utf8Decode(text.data() + i, text.size() - i, &c);
            if (n <= 0) {
                c = static_cast<uint8_t>(text[i]);
                n = 1;
            }
            letters.push_back(c);
            i += static_cast<size_t>(n);
        }
    } else {
        for (char byte : text)
            letters.push_back(charset_->charToUnicode(static_cast<uint8_t>(byte)));
    }
    if (letters.empty() || !uisupper(letters[0]))
        return 1;
    for (size_t i = 1; i < letters.size(); i++)
        if (uislower(letters[i]))
            return 3;
    return 4;
}

void LexiqueModule::newWord(const char *text, const char *inputText, int caseClassValue,
                            const char *tags, const char *transcriptions, const char *lemmas,
                            int tokenKinds, const SayAsItem *sayAs, LexiqueWord &word) {
    setText(text, text ? std::strlen(text) : 0, LEXWORD_WORD, word);
    word.inputText = inputText ? inputText : word.text;
    word.caseClass = caseClass(word.text, caseClassValue);
    word.tags = tags ? tags : "";
    word.sameAsPrevious = word.tags == "-";
    word.transcriptions = transcriptions ? transcriptions : "";
    word.lemmas = lemmas ? lemmas : "";
    word.tokenKinds = tokenKinds;
    word.sayAs = sayAs;
    word.pronType = word.tagType = word.lemmaType = LEX_ORIGIN_NONE;
}

void LexiqueModule::setText(const char *text, size_t length, int kind, LexiqueWord &word) {
    word.text.assign(text ? text : "", text ? length : 0);
    word.folded = fold(word.text.data(), word.text.size());
    word.kind = kind;
}

LexiqueWord &LexiqueModule::newPart(LexiqueWord &word) {
    auto part = std::make_unique<LexiqueWord>();
    part->previousPart = &word;
    part->nextPart = std::move(word.nextPart);
    if (part->nextPart)
        part->nextPart->previousPart = part.get();
    word.nextPart = std::move(part);
    return *word.nextPart;
}

LexiqueWord &LexiqueModule::splitWordAt(LexiqueWord &word, size_t length) {
    LexiqueWord &rest = newPart(word);
    std::string whole = word.text;
    length = std::min(length, whole.size());
    setText(whole.data() + length, whole.size() - length, LEXWORD_WORD, rest);
    rest.tokenKinds = word.tokenKinds;
    rest.sayAs = word.sayAs;
    rest.caseClass = caseClass(rest.text, 2);
    if (word.inputText == whole) {
        rest.inputText = rest.text;
        word.inputText = whole.substr(0, length);
    } else {
        rest.inputText.clear();
    }
    setText(whole.data(), length, LEXWORD_WORD, word);
    word.caseClass = caseClass(word.text, 2);
    return rest;
}

void LexiqueModule::warnTagFilter(const char *tags) {
    if (!tags)
        return;
    int alternatives = 1;
    for (const char *p = tags; *p; p++)
        alternatives += *p == '/' || *p == ';';
    if (alternatives >= TAG_FILTER_SIZE)
        reportWarning("tag filter size %d is insufficient", TAG_FILTER_SIZE);
}

void LexiqueModule::setAlternatives(const char *transcriptions, const char *tags,
                                    const char *lemmas, LexiqueWord &word) {
    std::vector<std::string> tagGroups = splitOn(tags ? tags : "", ";");
    std::vector<std::string> transGroups = splitOn(transcriptions ? transcriptions : "", ";");
    if (word.tags.empty() && tags) {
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
        if (tags && !word.tags.empty() && transGroups.size() > 1) {
            std::vector<std::string> chosen;
            for (const std::string &given : splitOn(word.tags, ";")) {
                size_t match = tagGroups.size();
                for (size_t i = 0; i < tagGroups.size(); i++)
                    if (tagSet.matchList(given.c_str(), tagGroups[i].c_str())) {
                        match = i;
                        break;
                    }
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
        if (parseEntryId(lemmas) >= 0)
            warnTagFilter(tags);
        word.lemmas = lemmas;
    }
}

std::string LexiqueModule::guessTags(const char *text, size_t length) {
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
    size_t n = runTagScanner(input, length + 1, out, sizeof out);
    return std::string(out, std::min(n, sizeof out - 1));
}

std::string LexiqueModule::expandCodes(const char *text, size_t length) {
    const char *const *codes = codeStrings();
    std::string out;
    for (size_t i = 0; i < length && codes; i++)
        if (const char *name = codes[static_cast<uint8_t>(text[i])])
            out += name;
    return out;
}

std::string LexiqueModule::transcribe(const char *text, size_t length, const char *tagGroup) {
    char out[SCAN_BUFFER];
    char input[SCAN_BUFFER];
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
            std::string piece;
            if (hasVowelLetter(text + begin, n, tagGroup) && n + 3 <= SCAN_BUFFER) {
                input[0] = '\x02';
                std::memcpy(input + 1, text + begin, n);
                input[n + 1] = '\x03';
                input[n + 2] = '\0';
                out[0] = '\0';
                size_t m = runTransScanner(input, n + 2, out, sizeof out, nullptr, tagGroup);
                m = std::min(m, sizeof out - 1);
                if (m > 0 && isPronounceable(out, m, tagGroup))
                    piece.assign(out, m);
            }
            if (piece.empty())
                piece = expandCodes(text + begin, n);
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

std::string LexiqueModule::guessTranscriptions(const char *text, size_t length, const char *tags,
                                               std::string *guessedTags) {
    if (!tags && (!guessedTags || guessedTags->empty()))
        return transcribe(text, length, nullptr);
    std::string groupsText = tags ? tags : *guessedTags;
    std::vector<std::string> groups = splitOn(groupsText, ";");
    std::vector<std::string> results;
    for (const std::string &group : groups) {
        std::string t = transcribe(text, length, group.c_str());
        if (t.empty())
            return {};
        results.push_back(t);
    }
    if (results.size() == 1)
        return results[0];
    if (tags)
        return joinWith(results, ";");
    // Equal transcriptions share one group of "/" tags.
    std::vector<std::string> mergedTrans, mergedTags;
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
            bool hasMarker = alternative.size() >= 4 && alternative[alternative.size() - 4] == '_';
            if (force || !hasMarker) {
                alternative = body + "_" + marker;
            } else if (!isOriginMarker(alternative.substr(alternative.size() - 3))) {
                alternative += std::string("_") + marker;
            }
            if (!out.empty())
                out += tags[begin - 1];
            out += alternative;
        }
        begin = i + 1;
    }
    return out;
}

int LexiqueModule::lookupWord(LexiqueWord &word) {
    // With an entry under the empty key the cut rules come before the look-up.
    if (emptyKey_ && applyCutRules(word))
        return 1;
    if (store_->lookup(word.folded.c_str(), word.folded.size(), entry_)) {
        setAlternatives(entry_.transcriptions(), entry_.tags(), entry_.lemmas(), word);
        word.pronType = word.tagType = word.lemmaType = LEX_ORIGIN_LEXICON;
        return 1;
    }
    // A hyphenated word whose first segment is known is split there.
    size_t hyphen = word.folded.find('-');
    if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 >= word.folded.size() ||
        !store_->lookup(word.folded.c_str(), hyphen, entry_))
        return emptyKey_ ? 0 : applyCutRules(word);
    LexiqueWord &rest = splitWordAt(word, hyphen);
    setAlternatives(entry_.transcriptions(), entry_.tags(), entry_.lemmas(), word);
    word.pronType = word.tagType = word.lemmaType = LEX_ORIGIN_LEXICON;
    // The rest starts with the hyphen, which is dropped from the looked-up text.
    setText(rest.text.data() + 1, rest.text.size() - 1, LEXWORD_WORD, rest);
    lookupWord(rest);
    return 1;
}

int LexiqueModule::applyCutRules(LexiqueWord &word) {
    if (!word.tags.empty() || !word.transcriptions.empty())
        return 0;
    const CutRule *rule = cutRules();
    if (!rule)
        return 0;
    OwnedList pieces;
    const uint8_t *splitProgram = nullptr;
    int split = 0;
    const std::string folded = word.folded;
    for (; rule->program; rule++) {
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
        std::vector<bool> hasEntry;
        std::vector<size_t> ends;
        std::vector<int> isGroup;
        const char *begin = folded.c_str();
        bool failed = false;
        for (auto *node = pieces.head; node; node = node->next) {
            size_t from = static_cast<size_t>(begin - folded.c_str());
            size_t to = static_cast<size_t>(node->value.end - folded.c_str());
            entries.emplace_back(this);
            bool found =
                to > from && store_->lookup(folded.c_str() + from, to - from, entries.back());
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
        // Cut the word at the pieces' ends.
        LexiqueWord *current = &word;
        size_t from = 0;
        for (size_t p = 0; p < entries.size(); p++) {
            size_t n = ends[p] - from;
            if (p + 1 < entries.size())
                splitWordAt(*current, n);
            if (hasEntry[p]) {
                const LexiconEntry &e = entries[p];
                current->transcriptions = e.field(LEX_TRANSCRIPTIONS);
                current->tags = e.field(LEX_TAGS);
                current->lemmas = e.field(LEX_LEMMAS);
                for (int *type : {&current->pronType, &current->tagType, &current->lemmaType})
                    if (*type == LEX_ORIGIN_NONE)
                        *type = LEX_ORIGIN_LEXICON;
                if (entries.size() > 1)
                    current->tokenKinds = static_cast<int>(tokenKindCode("_CUT_"));
            }
            from = ends[p];
            if (current->nextPart && p + 1 < entries.size())
                current = current->nextPart.get();
        }
        if (verbose_)
            reportInfo("cutrules.r (%d): rule matches word", rule->line);
        return 1;
    }
    return 0;
}

int LexiqueModule::lookupMultiWord(int slot, int pending) {
    int most = std::min(pending, WINDOW);
    for (int n = most; n >= 2; n--) {
        std::string key;
        bool usable = true;
        for (int k = 0; k < n; k++) {
            const LexiqueWord &w = *words_[(slot + k) % WINDOW];
            if (w.kind != LEXWORD_WORD || !w.tags.empty() || !w.transcriptions.empty())
                usable = false;
            if (k)
                key += ' ';
            key += w.folded;
        }
        // Keys longer than the lexicon's longest key of n words cannot be in it.
        if (!usable || key.size() > store_->maxKeyLengths()[n - 1] ||
            !store_->lookup(key.c_str(), key.size(), entry_))
            continue;
        std::vector<std::string> alternatives = splitOn(entry_.field(LEX_TRANSCRIPTIONS), ";");
        for (int k = 0; k < n; k++) {
            LexiqueWord &w = *words_[(slot + k) % WINDOW];
            std::vector<std::string> own;
            for (const std::string &a : alternatives) {
                std::vector<std::string> pieces = splitOn(a, "|");
                own.push_back(static_cast<size_t>(k) < pieces.size() ? pieces[k] : "");
            }
            w.transcriptions = entry_.transcriptions() ? joinWith(own, ";") : "";
            if (k == 0) {
                w.tags = entry_.field(LEX_TAGS);
                w.lemmas = entry_.field(LEX_LEMMAS);
            } else {
                w.tags = "-";
                w.sameAsPrevious = false;
            }
            w.pronType = w.tagType = w.lemmaType = LEX_ORIGIN_LEXICON;
            w.text = w.folded;
        }
        return n;
    }
    return 0;
}

int LexiqueModule::lookupReading(const ReadingList &list, LexiqueWord &word) {
    size_t count = getReadingCount(list);
    if (count == 0)
        return 0;
    int found = 0;
    LexiqueWord *part = &word;
    std::string wholeInput = word.inputText;
    for (size_t i = 0; i < count; i++) {
        const ReadingPiece *piece = getReadingPiece(list, i);
        if (i > 0) {
            while (part->nextPart) // past the parts a hyphen split made
                part = part->nextPart.get();
            part = &newPart(*part);
        }
        // Pieces "(" and ")" bracket a group of the reading; "," and ";" stand between groups.
        const std::string_view text(piece->output ? piece->output : "",
                                    piece->output ? piece->outputLength : 0);
        const int kind = text == "(" || text == ")"   ? LEXWORD_BRACKET
                         : text == "," || text == ";" ? LEXWORD_PUNCT
                                                      : LEXWORD_WORD;
        setText(piece->output, piece->outputLength, kind, *part);
        part->inputText = piece->input ? std::string(piece->input, piece->inputLength) : "";
        part->tokenKinds = word.tokenKinds;
        part->sayAs = word.sayAs;
        part->caseClass = caseClass(part->text, 2);
        part->tags.clear();
        part->transcriptions.clear();
        part->lemmas.clear();
        if (kind == LEXWORD_WORD)
            found |= lookupWord(*part);
    }
    return found;
}

} // namespace tessivane
