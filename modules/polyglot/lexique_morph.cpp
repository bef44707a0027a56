#include "modules/polyglot/lexique_morph.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

size_t replacementLength(const MorphRule &r) {
    return r.replacement ? r.replacement[0] : 0;
}

bool atStart(const LexResult &r) {
    return r.position == 0 && r.record->offset == 0;
}

// The word with the result's rewrite; false when the rewrite runs past the word.
bool rewrite(const std::string &word, const LexResult &r, std::string &out) {
    size_t at = static_cast<size_t>(r.position) + r.record->offset;
    if (r.position < 0 || at + r.record->removed > word.size())
        return false;
    out.assign(word, 0, at);
    if (r.record->replacement)
        out.append(reinterpret_cast<const char *>(r.record->replacement + 1),
                   r.record->replacement[0]);
    out.append(word, at + r.record->removed, std::string::npos);
    return true;
}

std::vector<std::string> alternativesOf(const std::string &tags) {
    std::vector<std::string> out;
    size_t begin = 0;
    for (size_t i = 0; i <= tags.size(); i++)
        if (i == tags.size() || tags[i] == '/' || tags[i] == ';') {
            out.push_back(tags.substr(begin, i - begin));
            begin = i + 1;
        }
    return out;
}

} // namespace

void LexResultList::reset(size_t n) {
    results.clear();
    results.reserve(n ? n : 10);
}

void LexResultList::sort() {
    std::stable_sort(results.begin(), results.end(), [](const LexResult &a, const LexResult &b) {
        if (atStart(a) == atStart(b)) {
            size_t ca = replacementLength(*a.record) + a.record->removed;
            size_t cb = replacementLength(*b.record) + b.record->removed;
            if (ca != cb)
                return ca < cb;
            if (a.length != b.length)
                return a.length > b.length;
        }
        return a.record < b.record;
    });
}

void pushLexResult(LexResultList &list, int action, int32_t position, uint64_t length) {
    if (!list.table || action < 0)
        fail(list.module, ERR_MISUSE, "%s (%d): morphology action %d has no record",
             "lexique_morph.cpp", __LINE__, action);
    try {
        list.results.push_back({list.table + action, position, length});
    } catch (const std::bad_alloc &) {
        fail(list.module, ERR_MEMORY, "%s (%d): out of memory", "lexique_morph.cpp", __LINE__);
    }
}

int LexiqueModule::checkMorphology(LexiqueWord &word, int depth) {
    if (!hasVowelLetter(word.folded.data(), word.folded.size(), orNullTags(word)))
        return 0;
    morphWork_ = 0;
    return analyseMorphology(word, depth, 0, 0);
}

const char *LexiqueModule::orNullTags(const LexiqueWord &word) {
    return word.tags.empty() ? nullptr : word.tags.c_str();
}

bool LexiqueModule::scanMorphology(const std::string &word, LexResultList &list) {
    if (!morphTable()) // a language without records has no rewrite to propose
        return false;
    if (word.size() > MORPH_WORD_MAX) {
        reportWarning("%s (%d): word of %zu bytes too long for morphological analysis",
                      "lexique_morph.cpp", __LINE__, word.size());
        return false;
    }
    char input[MORPH_WORD_MAX + 3];
    std::memcpy(input, word.data(), word.size());
    input[word.size()] = '\n';
    input[word.size() + 1] = input[word.size() + 2] = '\0';
    list.module = this;
    list.table = morphTable();
    list.reset(10);
    runMorphScanner(input, word.size() + 1, list);
    list.sort();
    return true;
}

const char *LexiqueModule::runMorphology(const char *text, size_t length, const char *tags) {
    if (!tags || !*tags || !text)
        return nullptr;
    std::string word(text, length);
    std::vector<std::string> alternatives = alternativesOf(tags);
    size_t n = alternatives.size();
    if (n > 64) {
        reportWarning("tag filter size %d is insufficient", TAG_FILTER_SIZE);
        n = 64;
    }
    uint64_t lemmaSet = 0;
    const char *lemmaTags = morphTagPatterns();
    for (size_t i = 0; i < n; i++) {
        const std::string &a = alternatives[n - 1 - i];
        if (lemmaTags && tagSet.matchTag(a.c_str(), a.size(), lemmaTags))
            lemmaSet |= uint64_t(1) << i;
    }
    uint64_t all = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    if (lemmaSet == all)
        return text;
    LexResultList list;
    if (!scanMorphology(word, list))
        return nullptr;
    for (const LexResult &r : list.results) {
        uint64_t ruleSet = 0;
        for (size_t i = 0; i < n; i++) {
            const std::string &a = alternatives[n - 1 - i];
            for (const MorphTagCondition *c = r.record->conditions; c; c = c->next) {
                bool useFirst = r.record->direction == 0 && c->useB && !c->useA;
                bool useSecond = r.record->direction == 1 && c->useA && !c->useB;
                const char *tested = useFirst ? c->first : useSecond ? c->second : nullptr;
                if (tested && tagSet.matchTag(a.c_str(), a.size(), tested))
                    ruleSet |= uint64_t(1) << i;
            }
        }
        uint64_t lemmas = lemmaSet;
        if (ruleSet != lemmas) {
            if ((lemmas & ruleSet) == ruleSet)
                lemmas = 0;
            ruleSet &= ~lemmas;
        }
        if (!ruleSet)
            continue;
        std::string lemma;
        if (!rewrite(word, r, lemma))
            continue;
        morphLemma_ = lemma;
        if (ruleSet != all)
            setEntryId(morphLemma_, static_cast<int64_t>(ruleSet));
        if (lemmas) {
            std::string self = word;
            setEntryId(self, static_cast<int64_t>(lemmas));
            morphLemma_ += ";" + self;
        }
        return morphLemma_.c_str();
    }
    return nullptr;
}

std::string LexiqueModule::filterTags(const std::string &tags, const MorphRule &record) {
    if (!record.conditions)
        return tags;
    std::vector<std::string> derived;
    for (const std::string &group : [&] {
             std::vector<std::string> groups;
             size_t begin = 0;
             for (size_t i = 0; i <= tags.size(); i++)
                 if (i == tags.size() || tags[i] == ';') {
                     groups.push_back(tags.substr(begin, i - begin));
                     begin = i + 1;
                 }
             return groups;
         }()) {
        std::vector<std::string> groupAlternatives = alternativesOf(group);
        for (const MorphTagCondition *c = record.conditions; c; c = c->next) {
            const char *tested = record.direction == 0 ? c->second : c->first;
            const char *produced = record.direction == 0 ? c->first : c->second;
            if (!tested || !produced)
                continue;
            std::vector<std::string> testedAlternatives = alternativesOf(tested);
            std::vector<const std::string *> matched;
            bool applies = true;
            for (const std::string &t : testedAlternatives) {
                bool any = false;
                for (const std::string &g : groupAlternatives)
                    if (tagSet.compareTags(t.data(), t.size(), g.data(), g.size()) == 0) {
                        any = true;
                        if (std::find(matched.begin(), matched.end(), &g) == matched.end())
                            matched.push_back(&g);
                    }
                applies = applies && any;
            }
            if (!applies)
                continue;
            for (const std::string &p : alternativesOf(produced)) {
                bool unified = false;
                for (const std::string *g : matched) {
                    if (g->empty() || p.empty() || (*g)[0] != p[0])
                        continue;
                    char out[65];
                    size_t n = tagSet.unifyWithSuffix(g->data(), g->size(), p.data(), p.size(), out,
                                                      sizeof out);
                    if (n == 0 || n >= sizeof out)
                        continue;
                    unified = true;
                    std::string tag(out, n);
                    if (std::find(derived.begin(), derived.end(), tag) == derived.end())
                        derived.push_back(tag);
                }
                if (!unified && std::find(derived.begin(), derived.end(), p) == derived.end())
                    derived.push_back(p);
                if (derived.size() > 64)
                    fail(this, ERR_MISUSE, "too many (>%d) tags in %s", 64, tags.c_str());
            }
        }
    }
    std::string out;
    for (const std::string &d : derived)
        out += (out.empty() ? "" : "/") + d;
    return out;
}

int LexiqueModule::analyseMorphology(LexiqueWord &word, int depth, size_t head, size_t tail) {
    if (accentuation_ == 0 && word.caseClass == 1 &&
        (static_cast<uint32_t>(word.tokenKinds) & TOKEN_MC))
        return 0;
    LexResultList list;
    if (!scanMorphology(word.folded, list))
        return 0;
    std::string tags, transcriptions, lemmas;
    std::string fallbackTags, fallbackLemmas;
    for (const LexResult &r : list.results) {
        if (++morphWork_ > MORPH_WORK_LIMIT) {
            if (morphWork_ == MORPH_WORK_LIMIT + 1)
                reportWarning("%s (%d): morphological analysis of '%s' stopped after %d "
                              "candidates",
                              "lexique_morph.cpp", __LINE__, word.folded.c_str(), MORPH_WORK_LIMIT);
            break;
        }
        std::string candidate;
        if (!rewrite(word.folded, r, candidate))
            continue;
        size_t at = static_cast<size_t>(r.position) + r.record->offset;
        size_t removedEnd = at + r.record->removed;
        size_t rep = replacementLength(*r.record);
        size_t newHead = head, newTail = tail;
        bool touched = false;
        if (at == 0) {
            newHead = head > removedEnd ? rep + head - removedEnd : rep;
            touched = head > 0;
        }
        if (removedEnd == word.folded.size()) {
            size_t fromEnd = word.folded.size() - at;
            newTail = tail > fromEnd ? rep + tail - fromEnd : rep;
            touched = touched || tail > 0;
        }
        if (candidate.size() <= newHead + newTail + 1)
            continue;
        if (touched && !hasVowelLetter(candidate.data() + newHead,
                                       candidate.size() - newHead - newTail, nullptr))
            continue;
        std::string vTags, vTranscriptions, vLemmas;
        if (store_->lookup(candidate.c_str(), candidate.size(), entry_)) {
            vTags = entry_.field(LEX_TAGS);
            vTranscriptions = entry_.field(LEX_TRANSCRIPTIONS);
            vLemmas = entry_.field(LEX_LEMMAS);
        } else if (depth > 0 && r.record->recursive) {
            LexiqueWord inner;
            newWord(candidate.c_str(), nullptr, 2, nullptr, nullptr, nullptr, word.tokenKinds,
                    nullptr, inner);
            if (!analyseMorphology(inner, depth - 1, newHead, newTail))
                continue;
            vTags = inner.tags;
            vTranscriptions = inner.transcriptions;
            vLemmas = inner.lemmas;
        } else {
            continue;
        }
        if (vTags.empty())
            vTags = guessTags(candidate.data(), candidate.size());
        if (vTags.empty() && vTranscriptions.empty())
            continue;
        std::string derived = filterTags(vTags, *r.record);
        if (derived.empty())
            continue;
        if (vLemmas.empty())
            vLemmas = candidate;
        // The word's own letter-to-sound reading stands for its part of the candidate's
        // transcription, given only when the candidate has one.
        std::string wTranscriptions;
        if (!vTranscriptions.empty())
            wTranscriptions = guessTranscriptions(word.folded.data(), word.folded.size(),
                                                  derived.c_str(), nullptr);
        if (verbose_)
            reportInfo("morphrules.r (%d): rule applied with '%.*s'%s", r.record->line,
                       static_cast<int>(candidate.size()), candidate.c_str(),
                       wTranscriptions.empty() ? " (lemma only)" : "");
        if (!wTranscriptions.empty()) {
            tags = derived;
            transcriptions = wTranscriptions;
            lemmas = vLemmas;
            break;
        }
        if (fallbackTags.empty()) {
            fallbackTags = derived;
            fallbackLemmas = vLemmas;
        }
    }
    if (tags.empty() && !fallbackTags.empty()) {
        tags = fallbackTags;
        lemmas = fallbackLemmas;
    }
    if (tags.empty())
        return 0;
    if (word.pronType == LEX_ORIGIN_NONE && !transcriptions.empty())
        word.pronType = LEX_ORIGIN_MORPHOLOGY;
    if (word.tagType == LEX_ORIGIN_NONE)
        word.tagType = LEX_ORIGIN_MORPHOLOGY;
    if (lemmas == word.folded)
        lemmas.clear();
    if (word.lemmaType == LEX_ORIGIN_NONE && !lemmas.empty())
        word.lemmaType = LEX_ORIGIN_MORPHOLOGY;
    setAlternatives(transcriptions.empty() ? nullptr : transcriptions.c_str(), tags.c_str(),
                    lemmas.empty() ? nullptr : lemmas.c_str(), word);
    return 1;
}

} // namespace tessivane
