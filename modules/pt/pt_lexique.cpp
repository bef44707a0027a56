/*
 * Supplies the Portuguese parts of the lexique: construction over the Portuguese record and
 * codings, a filtered morphology table, and two word tests that the record points to. Constructing
 * a module obtains the codings through ptLexiconCodings. The morphTable override hands out one
 * filtered copy of the record's rules, built at its first call and shared by every module. The
 * word tests keep no state of their own and work from their arguments.
 */
#include "modules/pt/pt_lexique.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/vowel_letter.h"
#include "modules/pt/pt_language.h"
#include "modules/pt/pt_morph_scanner.h"

namespace tessivane {

// The codings source, carried by the library (generated from data/pt/pt_codings.txt).
extern const char ptCodingsText[];
extern const size_t ptCodingsTextSize;

PtLexiqueModule::PtLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, portugueseLanguage, &ptLexiconCodings().codings()) {}

ProcessingModule *PtLexiqueModule::create(const Reporter *owner) {
    return new (std::nothrow) PtLexiqueModule(owner);
}

ProcessingModule *createPtLexiqueModule(const Reporter *owner) {
    return PtLexiqueModule::create(owner);
}

namespace {

// The morphology line that pairs a masculine in -e with a feminine in -a.
constexpr int32_t E_A_LINE = 30;

// A null tag string is no contraction, so a pair with a null side can still be kept.
bool isContraction(const char *tags) {
    return tags && tags[0] == 'S' && tags[1] == 'C';
}

// A copy of the record's morphology table whose e-a records keep their other tag pairs.
struct PtMorphTable {
    std::vector<MorphRule> rules;
    // The patched rules point into this vector, so it must live as long as they do and never
    // reallocate.
    std::vector<MorphTagCondition> conditions;

    PtMorphTable() : rules(ptMorphRules, ptMorphRules + ptMorphRuleCount) {
        const MorphTagCondition *original = nullptr;
        // If several records have this line, the last one's list is taken; only records sharing
        // that list are patched below.
        for (const MorphRule &r : rules)
            if (r.line == E_A_LINE)
                original = r.conditions;
        size_t count = 0;
        for (const MorphTagCondition *c = original; c; c = c->next)
            count++;
        conditions.reserve(count); // the links below point into it
        for (const MorphTagCondition *c = original; c; c = c->next)
            if (!isContraction(c->first) && !isContraction(c->second))
                conditions.push_back(*c);
        // Also taken when no record has the line; the rules then stay as copied.
        if (conditions.empty()) // a record without pairs would pass any tags
            return;
        // The copied links still lead into the record's list, so they are rebuilt: with three
        // pairs kept, 0 leads to 1, 1 to 2, and 2 ends in null.
        for (size_t i = 0; i < conditions.size(); i++)
            conditions[i].next = i + 1 < conditions.size() ? &conditions[i + 1] : nullptr;
        for (MorphRule &r : rules)
            if (r.line == E_A_LINE && r.conditions == original)
                r.conditions = conditions.data();
    }
};

} // namespace

const MorphRule *PtLexiqueModule::morphTable() {
    // Built once even if threads race here, and the returned pointer stays valid until the program
    // exits.
    static const PtMorphTable table;
    return table.rules.data();
}

const OwnedLexiconCodings &ptLexiconCodings() {
    return embeddedCodings<ptCodingsText, ptCodingsTextSize>("pt_codings.txt");
}

int ptIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags) {
    // Null tags, or any match result but 1, pass the word without reading its transcription.
    if (!tags || tagSet.matchList("N.c..", tags) != 1)
        return 1;
    return anySequencePasses(alphabet, text, length, nullptr);
}

// The literal must break between \xE3 and e, because a hex escape takes in every hex digit that
// follows it.
int ptHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    // The common vowel letters with the nasal ã and õ.
    static const char vowels[] = "a\xE0\xE1\xE4\xE2\xE5\xE3"
                                 "e\xE8\xE9\xEB\xEA"
                                 "i\xEC\xED\xEF\xEE"
                                 "o\xF2\xF3\xF6\xF4\xF5"
                                 "u\xF9\xFA\xFC\xFB"
                                 "y\xE6\x9C"
                                 "A\xC0\xC1\xC4\xC2\xC5\xC3"
                                 "E\xC8\xC9\xCB\xCA"
                                 "I\xCC\xCD\xCF\xCE"
                                 "O\xD2\xD3\xD6\xD4\xD5"
                                 "U\xD9\xDA\xDC\xDB"
                                 "Y\xC6\x8C";
    return properNounOrVowelLetter(text, length, tags, tagSet, "N.e..", "N.c../N.n..", vowels);
}

} // namespace tessivane
