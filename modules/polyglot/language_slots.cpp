// The language slots of the lexique and the disambiguation, served from a language's record:
// the copy of a word into a scanner's buffer, the size checks and their warnings live here once.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

namespace {

const Charset *charsetOf(const LanguageRecord &language) {
    return &charsetTable[language.encoding - 1];
}

// Under AddressSanitizer every copy is on the heap at its exact size, so that a scanner reading
// past its NULs is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TESSIVANE_SCAN_COPY_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSIVANE_SCAN_COPY_ON_HEAP 1
#endif
#endif
#ifdef TESSIVANE_SCAN_COPY_ON_HEAP
constexpr size_t SCAN_COPY_LOCAL = 0;
#else
constexpr size_t SCAN_COPY_LOCAL = 512;
#endif

// A scanner's working copy of its text and some NULs after it: on the stack for a word, as
// nearly every text is, on the heap for a longer one.
class ScanCopy {
public:
    ScanCopy(const char *text, size_t length, size_t nuls) {
        char *at = local;
        if (length + nuls > SCAN_COPY_LOCAL) {
            heap.resize(length + nuls);
            at = heap.data();
        }
        if (length)
            std::memcpy(at, text, length);
        std::memset(at + length, 0, nuls);
        begin = at;
    }
    ScanCopy(const ScanCopy &) = delete;
    ScanCopy &operator=(const ScanCopy &) = delete;
    char *data() { return begin; }

private:
    char local[SCAN_COPY_LOCAL > 0 ? SCAN_COPY_LOCAL : 1];
    std::vector<char> heap;
    char *begin;
};

// Copies text into out (NUL-terminated, at most size bytes with it); a text that does not fit is
// refused with a warning, never cut short. Returns the length copied.
size_t copyOut(const Reporter &module, const char *what, const TextBuffer &text, char *out,
               size_t size) {
    if (!out || size == 0)
        return 0;
    const char *data = text.data() ? text.data() : "";
    size_t n = std::strlen(data);
    if (n >= size) {
        module.reportWarning("%s (%zu bytes) does not fit in %zu", what, n, size);
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, data, n + 1);
    return n;
}

} // namespace

LexiqueModule::LexiqueModule(const Reporter *owner, const LanguageRecord &language,
                             const LexiconCodings *codings)
    : LexiqueModule(owner, LanguageCode(language.code), language.encoding, charsetOf(language),
                    codings) {
    record_ = &language;
    tagSet = TagSet(language.tagTree);
}

const char *LexiqueModule::cutRulesStamp() {
    return record_ ? record_->stamps.cutRules : nullptr;
}
const CutRule *LexiqueModule::cutRules() {
    return record_ ? record_->cutRules : nullptr;
}
const char *LexiqueModule::diacrRulesStamp() {
    return record_ ? record_->stamps.diacrRules : nullptr;
}
const DiacrRule *LexiqueModule::diacrRules() {
    return record_ ? record_->diacrRules : nullptr;
}
int LexiqueModule::readNumbers(ReadingList &list, const LexiqueWord &word, int country) {
    return record_ && record_->readNumbers ? record_->readNumbers(*this, list, word, country) : 0;
}
const char *LexiqueModule::morphRulesStamp() {
    return record_ ? record_->stamps.morphRules : nullptr;
}
const MorphRule *LexiqueModule::morphTable() {
    return record_ ? record_->morphRules : nullptr;
}
// The word comes with its newline; the scanner works in place, on a copy of its own.
int LexiqueModule::runMorphScanner(const char *word, size_t length, LexResultList &results) {
    if (!record_ || !record_->morphScanner || length == 0 || length - 1 > record_->morphWordMax)
        return 0;
    ScanCopy buffer(word, length, 2);
    return record_->morphScanner(buffer.data(), length - 1, &results);
}
const char *LexiqueModule::morphTagPatterns() {
    return record_ ? record_->morphTagPatterns : nullptr;
}
const char *const *LexiqueModule::codeStrings() {
    return record_ ? record_->codeStrings : nullptr;
}
const char *LexiqueModule::tagRulesStamp() {
    return record_ ? record_->stamps.tagRules : nullptr;
}
size_t LexiqueModule::runTagScanner(const char *word, size_t length, char *out, size_t size) {
    if (out && size)
        out[0] = '\0';
    if (!record_ || !record_->tagScanner)
        return 0;
    // The word is followed by its newline and two NULs; the scanner works in place on a copy.
    ScanCopy text(word, length + 3, 0);
    TagScannerContext context{verbose() ? 1 : 0, this, 0};
    TextBuffer tags;
    if (record_->tagScanner(text.data(), length, context, &tagSet, tags) <= 0)
        return 0;
    return copyOut(*this, "tag list", tags, out, size);
}
const char *LexiqueModule::punctuationTag(const char *, size_t) {
    return record_ ? record_->punctuationTag : nullptr;
}
const char *LexiqueModule::transRulesStamp() {
    return record_ ? record_->stamps.transRules : nullptr;
}
size_t LexiqueModule::runTransScanner(const char *word, size_t length, char *out, size_t size,
                                      int *rules, const char *tags) {
    if (rules)
        std::fill(rules, rules + length, 0);
    TextBuffer text;
    if (record_ && record_->transScanner && record_->transRules) {
        // The scanner works in place on a copy of the text and two NULs.
        ScanCopy input(word, length, 2);
        int origin = readOriginMarker(tags, tags ? std::strlen(tags) : 0, record_->origins,
                                      record_->noOrigin);
        TransScannerContext context{&tagSet, this, tags, origin, verbose() ? 1 : 0};
        text.reset(2 * length + 1);
        record_->transScanner(input.data(), length, context, *record_->transRules, text, rules);
    }
    return copyOut(*this, "transcription", text, out, size);
}
int LexiqueModule::transRuleLength(int rule) {
    const TransRuleOutput *output =
        record_ && record_->transRules ? record_->transRules->of(rule) : nullptr;
    return output ? output->length : 0;
}
const char *LexiqueModule::pronounceTestRevision() {
    return record_ ? record_->stamps.pronounceTest : nullptr;
}
int LexiqueModule::isPronounceable(const char *transcription, size_t length, const char *tags) {
    if (!record_ || !record_->isPronounceable)
        return 1;
    return record_->isPronounceable(alphabet, tagSet, transcription, length, tags);
}
bool LexiqueModule::cutPieceKey(const std::string &, size_t, size_t, std::string &) {
    return false;
}
bool LexiqueModule::guessCutPiece(const std::string &, size_t, size_t, LexiconEntry &) {
    return false;
}
int LexiqueModule::hasVowelLetter(const char *text, size_t length, const char *tags) {
    if (!record_)
        return 0;
    if (record_->hasVowelLetter)
        return record_->hasVowelLetter(text, length, tags, tagSet);
    // Without a test of its own, a vowel letter is one of the letter-to-sound rules' vowels.
    const char *vowels = record_->transRules ? record_->transRules->vowels : nullptr;
    for (size_t i = 0; vowels && i < length; i++)
        if (text[i] && std::strchr(vowels, text[i]))
            return 1;
    return 0;
}

DisambigModule::DisambigModule(const Reporter *owner, const LanguageRecord &language)
    : DisambigModule(owner, LanguageCode(language.code), language.encoding, charsetOf(language)) {
    record_ = &language;
    tagSet = TagSet(language.tagTree);
}

namespace {
const DisambigTables noTables{};
constexpr PassInfo NO_PASS_INFO{0, 0};
} // namespace

#define TESSIVANE_DISAMBIG_TABLE(type, slot, field)                                                \
    type DisambigModule::slot() const {                                                            \
        return record_ && record_->disambig ? record_->disambig->field : noTables.field;           \
    }
TESSIVANE_DISAMBIG_TABLE(std::span<const int32_t>, kindMasks, kindMasks)
TESSIVANE_DISAMBIG_TABLE(std::span<const SubRuleRef>, subRuleRefs, subRuleRefs)
TESSIVANE_DISAMBIG_TABLE(std::span<const char *const>, testStrings, testStrings)
TESSIVANE_DISAMBIG_TABLE(std::span<const ConditionTest>, conditionBlocks, conditions)
TESSIVANE_DISAMBIG_TABLE(std::span<const DisambigAction>, actionTable, actions)
TESSIVANE_DISAMBIG_TABLE(std::span<const int32_t>, passFirstEntry, passHeads)
TESSIVANE_DISAMBIG_TABLE(std::span<const ExecEntry>, execEntries, execEntries)
#undef TESSIVANE_DISAMBIG_TABLE

const char *DisambigModule::rulesStamp() const {
    return record_ && record_->disambig ? record_->disambig->stamp : nullptr;
}
int32_t DisambigModule::passCount() const {
    return static_cast<int32_t>(passFirstEntry().size());
}
const PassInfo &DisambigModule::passInfo() const {
    return record_ ? record_->passInfo : NO_PASS_INFO;
}
int32_t DisambigModule::questionCount() const {
    return record_ ? record_->questionCount : 0;
}
void DisambigModule::answerQuestions(const char *text, size_t length, uint8_t *answers) {
    if (record_)
        answerWordQuestions(*record_, text, length, answers, this);
}

void answerWordQuestions(const LanguageRecord &language, const char *text, size_t length,
                         uint8_t *answers, Reporter *reporter) {
    if (!answers || language.questionCount <= 0)
        return;
    auto unanswered = [&] { std::memset(answers, 0, static_cast<size_t>(language.questionCount)); };
    if (!language.questionScanner || !scannerInputFits(reporter, length, 3))
        return unanswered();
    // The word, its end marker and the scanner's two closing NULs.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 3]);
    if (!copy)
        fail(reporter, ERR_MEMORY, "no memory for a word of %zu bytes", length);
    if (length)
        std::memcpy(copy.get(), text, length);
    copy[length] = '\x01';
    copy[length + 1] = copy[length + 2] = '\0';
    QuestionScannerContext context{reporter, -1};
    if (!language.questionScanner(copy.get(), length + 3, context, answers, language.questionCount))
        unanswered();
}

const LanguageRecord *findLanguageRecord(LanguageTable table, int32_t code) {
    for (const LanguageRecord *record : table)
        if (record && record->code == code)
            return record;
    return nullptr;
}

} // namespace tessivane
