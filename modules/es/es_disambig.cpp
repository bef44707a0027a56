#include "modules/es/es_disambig.h"

#include <new>

#include "modules/es/es_language.h"
#include "modules/polyglot/language.h"

namespace tessivane {

namespace {

const int32_t esKindMasks[] = {0};
const SubRuleRef esSubRuleRefs[] = {{-1, -1}};
const char *const esTestStrings[] = {nullptr};
const int32_t esPassHeads[] = {0, 2, 4, 6, 8, 10};
const ExecEntry esExecEntries[] = {
    {0, EXEC_PASS, -1, -1}, {1, EXEC_END, 0, 0}, {2, EXEC_PASS, -1, -1},  {3, EXEC_END, 0, 0},
    {4, EXEC_PASS, -1, -1}, {5, EXEC_END, 0, 0}, {6, EXEC_PASS, -1, -1},  {7, EXEC_END, 0, 0},
    {8, EXEC_PASS, -1, -1}, {9, EXEC_END, 0, 0}, {10, EXEC_PASS, -1, -1}, {11, EXEC_END, 0, 0},
};

} // namespace

const DisambigTables esDamTables{
    "Mon May 22 16:22:59 2017",
    esKindMasks,
    esSubRuleRefs,
    esTestStrings,
    {},
    {},
    esPassHeads,
    esExecEntries,
    {},
};

EsDisambigModule::EsDisambigModule(const Reporter *owner)
    : DisambigModule(owner, spanishLanguage) {}

ProcessingModule *createEsDisambigModule(const Reporter *owner) {
    return new (std::nothrow) EsDisambigModule(owner);
}

} // namespace tessivane
