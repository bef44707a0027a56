#include "modules/it/it_disambig.h"

#include <new>

#include "modules/it/it_disambig_tables.h"
#include "modules/it/it_language.h"

namespace tessivane {

ItDisambigModule::ItDisambigModule(const Reporter *owner) : DisambigModule(owner, italianLanguage) {
    // The rules that tag words from their neighbours take only words that have no tags.
    nullTestUntaggedOnly = true;
}

void it_runDamScanner(const char *text, size_t length, uint8_t *answers, Reporter *reporter) {
    answerWordQuestions(italianLanguage, text, length, answers, reporter);
}

ProcessingModule *createItDisambigModule(const Reporter *owner) {
    return new (std::nothrow) ItDisambigModule(owner);
}

} // namespace tessivane
