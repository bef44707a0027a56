#include "modules/fr/fr_disambig.h"

#include <cstring>
#include <memory>
#include <new>

#include <tessivane/io.h>

#include "fr_dam_yy.h"
#include "kernel/text/charset.h"
#include "modules/fr/fr_disambig_tables.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

void frDamRewind(void *scanner);

namespace {

constexpr int FRENCH = 33;
constexpr int QUESTIONS = 23;
constexpr PassInfo FRENCH_PASS_INFO{8, 7};

struct ScannerDeleter {
    void operator()(void *scanner) const { fr_dam_yy_lex_destroy(scanner); }
};

} // namespace

FrDisambigModule::FrDisambigModule(const Reporter *owner)
    : DisambigModule(owner, FRENCH, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {}

void FrDisambigModule::voiceChange(int) {}

const char *FrDisambigModule::rulesStamp() const {
    return frDamTables.stamp;
}
std::span<const int32_t> FrDisambigModule::kindMasks() const {
    return frDamTables.kindMasks;
}
std::span<const SubRuleRef> FrDisambigModule::subRuleRefs() const {
    return frDamTables.subRuleRefs;
}
std::span<const char *const> FrDisambigModule::testStrings() const {
    return frDamTables.testStrings;
}
std::span<const ConditionTest> FrDisambigModule::conditionBlocks() const {
    return frDamTables.conditions;
}
std::span<const DisambigAction> FrDisambigModule::actionTable() const {
    return frDamTables.actions;
}
int32_t FrDisambigModule::passCount() const {
    return static_cast<int32_t>(frDamTables.passHeads.size());
}
const PassInfo &FrDisambigModule::passInfo() const {
    return FRENCH_PASS_INFO;
}
std::span<const int32_t> FrDisambigModule::passFirstEntry() const {
    return frDamTables.passHeads;
}
std::span<const ExecEntry> FrDisambigModule::execEntries() const {
    return frDamTables.execEntries;
}
int32_t FrDisambigModule::questionCount() const {
    return QUESTIONS;
}

void FrDisambigModule::answerQuestions(const char *text, size_t length, uint8_t *answers) {
    fr_runDamScanner(text, length, answers, this);
}

void fr_runDamScanner(const char *text, size_t length, uint8_t *answers, Reporter *reporter) {
    if (!answers)
        return;
    // A word that cannot be copied or scanned is answered no throughout.
    auto unanswered = [answers] { std::memset(answers, 0, QUESTIONS); };
    if (!scannerInputFits(reporter, length, 3))
        return unanswered();
    // The word, its end marker and the scanner's two closing NULs.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 3]);
    if (!copy)
        return unanswered();
    if (length)
        std::memcpy(copy.get(), text, length);
    copy[length] = '\x01';
    copy[length + 1] = copy[length + 2] = '\0';
    QuestionScannerContext context{reporter, -1};
    void *raw = nullptr;
    if (fr_dam_yy_lex_init_extra(&context, &raw) != 0)
        return unanswered();
    std::unique_ptr<void, ScannerDeleter> scanner(raw);
    YY_BUFFER_STATE buffer = fr_dam_yy__scan_buffer(copy.get(), length + 3, raw);
    if (!buffer)
        return unanswered();
    for (int i = 0; i < QUESTIONS; i++) {
        if (!answers[i])
            continue;
        context.question = i;
        answers[i] = fr_dam_yy_lex(raw) ? 1 : 0;
        frDamRewind(raw);
    }
    fr_dam_yy__delete_buffer(buffer, raw);
}

ProcessingModule *createFrDisambigModule(const Reporter *owner) {
    return new (std::nothrow) FrDisambigModule(owner);
}

} // namespace tessivane
