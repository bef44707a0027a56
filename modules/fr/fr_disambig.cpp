#include "modules/fr/fr_disambig.h"

#include <cstring>
#include <memory>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "modules/fr/fr_disambig_tables.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(fr_dam_yy, tessivane::QuestionScannerContext *)

namespace tessivane {

namespace {

constexpr int FRENCH = 33;
constexpr int QUESTIONS = 23;
constexpr PassInfo FRENCH_PASS_INFO{8, 7};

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
    // A word too long to scan is answered no throughout.
    if (!scannerInputFits(reporter, length, 3)) {
        std::memset(answers, 0, QUESTIONS);
        return;
    }
    // The word, its end marker and the scanner's two closing NULs.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 3]);
    if (!copy)
        fail(reporter, ERR_MEMORY, "fr_disambig: no memory for a word of %zu bytes", length);
    if (length)
        std::memcpy(copy.get(), text, length);
    copy[length] = '\x01';
    copy[length + 1] = copy[length + 2] = '\0';
    QuestionScannerContext context{reporter, -1};
    if (!runQuestionScanner<fr_dam_yy_traits>(copy.get(), length + 3, context, answers, QUESTIONS))
        std::memset(answers, 0, QUESTIONS);
}

ProcessingModule *createFrDisambigModule(const Reporter *owner) {
    return new (std::nothrow) FrDisambigModule(owner);
}

} // namespace tessivane
