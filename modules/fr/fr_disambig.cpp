/*
 * Sets the shared disambiguation engine to work on the French record and answers word questions
 * through that same record, so rules and vocabulary come from one source.
 */
#include "modules/fr/fr_disambig.h"

#include <new>

#include "modules/fr/fr_disambig_tables.h"
#include "modules/fr/fr_language.h"

namespace tessivane {

FrDisambigModule::FrDisambigModule(const Reporter *owner) : DisambigModule(owner, frenchLanguage) {}

void fr_runDamScanner(const char *text, size_t length, uint8_t *answers, Reporter *reporter) {
    answerWordQuestions(frenchLanguage, text, length, answers, reporter);
}

ProcessingModule *createFrDisambigModule(const Reporter *owner) {
    return new (std::nothrow) FrDisambigModule(owner);
}

} // namespace tessivane
