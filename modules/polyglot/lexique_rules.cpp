/*
 * Rewrites words and lexicon entries by a language's data. One function changes bytes of a word in
 * place, by the first diacritic rule whose pattern matches. The other rebuilds an entry from the
 * tag alternatives that match a filter, carrying along the transcription group and the lemmas that
 * go with each one. The two do not call each other and share no state.
 */
#include "modules/polyglot/lexique_rules.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/pattern.h"

namespace tessivane {

int applyDiacrRules(LexiqueModule &module, char *text, size_t length) {
    const DiacrRule *rule = module.diacrRules();
    if (!rule || !text)
        return 0;
    for (; rule->replacement; rule++) {
        PatternGroups groups;
        const char *start = nullptr, *end = nullptr;
        if (!rule->program || !matchPattern(groups, text, rule->program, &start, &end))
            continue;
        // The first matching rule decides, an exception rule or a short match included.
        size_t need = static_cast<size_t>(rule->position) + rule->length;
        // A match shorter than the rewritten range, or a replacement with fewer bytes than the
        // rule rewrites, stops the search with no change. With position 2 and length 1 the match
        // must cover at least 3 bytes.
        if (rule->length == 0 || static_cast<size_t>(end - start) < need ||
            rule->replacement[0] < rule->length ||
            static_cast<size_t>(start - text) + need > length)
            return 0;
        std::memcpy(const_cast<char *>(start) + rule->position, rule->replacement + 1,
                    rule->length);
        if (module.verbose())
            module.reportInfo("diacrrules.r (%d): rule applied", rule->line);
        return 1;
    }
    return 0;
}

void filterEntryTags(LexiqueModule &module, LexiconEntry &entry, const char *filter) {
    const char *tags = entry.tags();
    if (!tags)
        return;
    std::string tagText = tags;
    int count = 1;
    for (char c : tagText)
        count += c == '/' || c == ';';
    if (count >= LexiqueModule::TAG_FILTER_SIZE) {
        module.reportWarning("tag filter size %d is insufficient", LexiqueModule::TAG_FILTER_SIZE);
        count = LexiqueModule::TAG_FILTER_SIZE - 1;
    }
    std::vector<std::string> transGroups;
    {
        std::string t = entry.field(LEX_TRANSCRIPTIONS);
        size_t begin = 0;
        for (size_t i = 0; i <= t.size(); i++)
            if (i == t.size() || t[i] == ';') {
                transGroups.push_back(t.substr(begin, i - begin));
                begin = i + 1;
            }
    }
    std::string lemmas = entry.field(LEX_LEMMAS);
    LexiconEntry kept(&module);
    size_t group = 0, begin = 0;
    int index = 0;
    for (size_t i = 0; i <= tagText.size(); i++) {
        if (i < tagText.size() && tagText[i] != '/' && tagText[i] != ';')
            continue;
        std::string alternative = tagText.substr(begin, i - begin);
        // The leftmost alternative has the highest bit of a lemma's id. For tags "A/B;C" count is
        // 3, so A, B and C have bits 2, 1 and 0, and a lemma with id 5 goes with A and C.
        int bit = count - 1 - index;
        if (module.tags().matchTag(alternative.c_str(), alternative.size(), filter)) {
            std::string lemmaText;
            size_t lb = 0;
            for (size_t j = 0; j <= lemmas.size() && !lemmas.empty(); j++) {
                if (j < lemmas.size() && lemmas[j] != ';')
                    continue;
                std::string one = lemmas.substr(lb, j - lb);
                int64_t id = parseEntryId(one.c_str());
                // A lemma with a negative id goes with every alternative. The test on bit prevents
                // a shift by a negative amount, which a capped count can give.
                bool belongs = id < 0 || (bit >= 0 && ((id >> bit) & 1));
                if (belongs) {
                    one = one.substr(0, one.find('@'));
                    lemmaText += (lemmaText.empty() ? "" : ";") + one;
                }
                lb = j + 1;
            }
            const char *trans = group < transGroups.size() && !transGroups[group].empty()
                                    ? transGroups[group].c_str()
                                    : nullptr;
            kept.merge(trans, alternative.c_str(), lemmaText.empty() ? nullptr : lemmaText.c_str(),
                       nullptr, module.tags());
        }
        // Only ";" moves on to the next transcription group; alternatives separated by "/" share
        // one.
        if (i < tagText.size() && tagText[i] == ';')
            group++;
        index++;
        begin = i + 1;
    }
    // The entry is overwritten only here, after the whole walk; if no alternative matched, it
    // takes the fields of an entry nothing was merged into.
    for (int f = 0; f < LEX_FIELD_COUNT; f++)
        entry.setField(f, kept.field(f), kept.fieldLength(f));
}

} // namespace tessivane
