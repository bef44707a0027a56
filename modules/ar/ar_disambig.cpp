#include "modules/ar/ar_disambig.h"

#include <new>

#include "modules/ar/ar_disambig_tables.h"
#include "modules/ar/ar_language.h"

namespace tessivane {

// The record gives the words' language, encoding, charset and tag tree; the rules are the
// module's own.
ArRuleSetModule::ArRuleSetModule(const Reporter *owner, const DisambigTables &tables, PassInfo info)
    : DisambigModule(owner, arabicLanguage), tables_(tables), info_(info) {}

ArPredisambigModule::ArPredisambigModule(const Reporter *owner)
    : ArRuleSetModule(owner, arPredamTables, {1, 1}) {}

ArDisambigModule::ArDisambigModule(const Reporter *owner)
    : ArRuleSetModule(owner, arDamTables, {3, 3}) {}

ProcessingModule *createArPredisambigModule(const Reporter *owner) {
    return new (std::nothrow) ArPredisambigModule(owner);
}

ProcessingModule *createArDisambigModule(const Reporter *owner) {
    return new (std::nothrow) ArDisambigModule(owner);
}

} // namespace tessivane
