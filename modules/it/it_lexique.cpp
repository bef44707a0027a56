// The Italian lexique: the lexique base over the Italian record and codings.
#include "modules/it/it_lexique.h"

#include <cstring>
#include <new>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/it/it_language.h"
#include "modules/polyglot/lexicon_source.h"

namespace tessivane {

// The codings source data/it/it_codings.txt, embedded by the build.
extern const char itCodingsText[];
extern const size_t itCodingsTextSize;

const LexiconCodings &itLexiconCodings() {
    return embeddedCodings<itCodingsText, itCodingsTextSize>("it_codings.txt").codings();
}

ItLexiqueModule::ItLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, italianLanguage, &itLexiconCodings()) {
    // The endings of the Italian infinitives carry up to 181 records each.
    limitFirstLevel_ = false;
    // Every word proposes about a hundred prefix and ending candidates.
    filterLexiconKeys_ = true;
}

namespace {

bool sentenceEnd(const char *punct) {
    return std::strcmp(punct, ".") == 0 || std::strcmp(punct, "!") == 0 ||
           std::strcmp(punct, "?") == 0 || std::strcmp(punct, "...") == 0 ||
           std::strcmp(punct, "\x85") == 0;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool vowel(char c) {
    return std::strchr("aeiou", lower(c)) != nullptr && c != '\0';
}

// A host in -a with ti, ci, vi, si, li, le, ne or mi, or one in -i with ti, the host holding
// another vowel before its consonant (alzati, mandali, siediti; not dati).
bool hostAndPronoun(const char *w, size_t n) {
    if (n < 5)
        return false;
    const char a = lower(w[n - 2]), b = lower(w[n - 1]), host = lower(w[n - 3]);
    const bool pronoun = (b == 'i' && std::strchr("tcvslm", a) && a != '\0') ||
                         (a == 'l' && b == 'e') || (a == 'n' && b == 'e');
    if (!pronoun || vowel(w[n - 4]) || !(host == 'a' || (host == 'i' && a == 't' && b == 'i')))
        return false;
    for (size_t k = 0; k + 4 < n; k++)
        if (vowel(w[k]))
            return true;
    return false;
}

// Words that follow an imperative and no plural adjective or participle: adverbs of place and
// of the moment (Siediti qui, mandali subito). Written in cp1252.
bool afterImperative(const std::string &word) {
    static const char *const words[] = {"qui",    "qua",  "l\xEC",  "l\xE0",
                                        "subito", "pure", "adesso", "immediatamente"};
    std::string lowered(word);
    for (char &c : lowered)
        c = lower(c);
    for (const char *w : words)
        if (lowered == w)
            return true;
    return false;
}

} // namespace

void ItLexiqueModule::processItem(Item *item) {
    auto *lngst = item->type == ITEM_LNGST ? static_cast<LngstItem *>(item) : nullptr;
    if (lngst && lngst->encoding == encoding_ && !lngst->word.isNull()) {
        sentenceWords_++;
        clauseWords_++;
        LexiqueModule::processItem(item);
        return;
    }
    if (lngst && lngst->encoding == encoding_ && !lngst->punct.isNull()) {
        const char *punct = lngst->punct.get();
        arriving_ = punct;
        LexiqueModule::processItem(item);
        arriving_ = nullptr;
        if (sentenceEnd(punct) || !lngst->eos.isNull())
            sentenceWords_ = 0;
        clauseWords_ = 0;
        afterComma_ = std::strcmp(punct, ",") == 0;
        return;
    }
    LexiqueModule::processItem(item);
    if (item->type == ITEM_SGM && static_cast<SgmItem *>(item)->code >= SGM_PHR) {
        sentenceWords_ = clauseWords_ = 0;
        afterComma_ = false;
    }
}

void ItLexiqueModule::purge() {
    LexiqueModule::purge();
    sentenceWords_ = clauseWords_ = 0;
    afterComma_ = false;
    arriving_ = nullptr;
}

size_t ItLexiqueModule::runTagScanner(const char *word, size_t length, char *out, size_t size) {
    size_t n = LexiqueModule::runTagScanner(word, length, out, size);
    const int at = wordsAnalysed();
    // The words from the analysed one to the last one added.
    const int span = wordsAdded() - at;
    if (n == 0 || span < 1 || windowWord(at) == nullptr)
        return n;
    const bool opens = sentenceWords_ == span;
    const bool afterComma = !opens && afterComma_ && clauseWords_ == span;
    if (!opens && !afterComma)
        return n;
    bool imperative = false;
    if (span == 1 && arriving_) {
        // Before the punctuation now arriving: "!" or a comma when the word opens its sentence
        // (Alzati!, Siediti, per favore.); "!" or the end of a sentence that asks nothing after
        // a comma (..., mandali.).
        imperative = std::strcmp(arriving_, "!") == 0 ||
                     (opens ? std::strcmp(arriving_, ",") == 0
                            : sentenceEnd(arriving_) && std::strcmp(arriving_, "?") != 0);
    } else if (span >= 2 && windowWord(at + 1) != nullptr) {
        imperative = afterImperative(windowWord(at + 1)->text);
    }
    const std::string &text = windowWord(at)->text;
    if (!imperative || text.size() != length || text.compare(0, length, word, length) != 0 ||
        !hostAndPronoun(word, length) || tags().matchList("A.p./N..p.", out) != 1)
        return n;
    static const char tag[] = "VOm2sc";
    if (size < sizeof tag)
        return n;
    std::memcpy(out, tag, sizeof tag);
    return sizeof tag - 1;
}

ProcessingModule *createItLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ItLexiqueModule(owner);
}

} // namespace tessivane
