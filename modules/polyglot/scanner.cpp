/*
 * Supplies what generated scanners need around their rules: memory hooks, input checks and helpers
 * that turn fired rules into tag text. collectTagRules walks the rule groups, asks a TagGuardCache
 * whether the word meets a group's conditions, calls the lexer and merges the fired rule's list
 * into a TextBuffer. collectTagScan wraps a complete scan and hands over its text. One memory
 * block per thread outlives the calls, lent to one scan at a time.
 */
#include "modules/polyglot/scanner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/core/reporter.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

void *scannerAlloc(size_t size) {
    void *p = malloc(size);
    if (!p)
        throwError(ERR_MEMORY);
    return p;
}

void *scannerRealloc(void *block, size_t size) {
    void *p = realloc(block, size);
    if (!p) {
        free(block);
        throwError(ERR_MEMORY);
    }
    return p;
}

void scannerFree(void *block) {
    free(block);
}

namespace {

// The thread's kept block; freed with the thread.
struct KeptBlock {
    void *block = nullptr;
    size_t size = 0;
    bool inUse = false;
    ~KeptBlock() { free(block); }
};
thread_local KeptBlock kept;

} // namespace

void *scannerAllocKept(size_t size) {
    if (kept.inUse)
        return scannerAlloc(size);
    if (kept.size < size) {
        // Allocated before the old block is freed: if this throws, kept still describes a valid
        // block. The old contents are not carried over.
        void *p = scannerAlloc(size);
        free(kept.block);
        kept.block = p;
        kept.size = size;
    }
    kept.inUse = true;
    return kept.block;
}

// Must run on the thread that took the block, since kept is per thread; the memory then stays
// allocated for a later scan.
void scannerFreeKept(void *block) {
    if (block && block == kept.block)
        kept.inUse = false;
    else
        free(block);
}

void scannerFatalError(const Reporter *module, const char *msg) {
    if (!module)
        fprintf(stderr, "%s\n", msg);
    fail(module, ERR_MISUSE, "%s", msg);
}

int scannerBufferValid(const char *buffer, size_t size) {
    return buffer && size >= 2 && buffer[size - 1] == 0 && buffer[size - 2] == 0;
}

bool scannerInputFits(const Reporter *module, size_t length, size_t extra) {
    // Equality still fits: with two extra bytes, a word of 16382 passes and one of 16383 is
    // refused.
    if (length + extra <= SCANNER_MAX_INPUT)
        return true;
    if (module)
        module->reportWarning("word of %zu bytes too long to analyse, left as it is", length);
    return false;
}

int readOriginMarker(const char *tags, size_t length, const OriginCode *codes, int none) {
    if (!tags || !codes)
        return none;
    size_t group = 0;
    while (group < length && tags[group] != ';' && tags[group] != 0)
        ++group;
    // A marker is the three characters that end the group after a "_".
    if (group < 4 || tags[group - 4] != '_')
        return none;
    // For "NOM_eng;ADJ", group is 7, the underscore sits at index 3 and "eng" is compared with the
    // markers, case included.
    for (const OriginCode *c = codes; c->marker; ++c)
        if (memcmp(tags + group - 3, c->marker, 3) == 0)
            return c->number;
    return none;
}

void recordRulePerByte(int *perByte, size_t start, size_t length, int rule) {
    if (!perByte || length == 0)
        return;
    perByte[start] = rule;
    for (size_t i = 1; i < length; ++i)
        perByte[start + i] = 0;
}

// The conditions must all hold and are tested in order until one fails; a group without guards
// holds. Results are stored by test number alone, so one cache must serve a single subject.
bool TagGuardCache::holds(const TagRuleTable &table, int group, const char *subject) {
    const TagGuard *guard = table.guards ? table.guards[group] : nullptr;
    int n = table.guardCounts ? table.guardCounts[group] : 0;
    for (int i = 0; i < n; ++i) {
        int test = guard[i].test;
        if (test >= table.testCount || test >= static_cast<int>(results.size()))
            return false;
        if (results[test] == 2) {
            PatternGroups groups;
            const char *start, *end;
            results[test] = static_cast<int8_t>(
                matchPattern(groups, subject, table.programs[test], &start, &end));
        }
        // Fails on the unwanted outcome: no match with negated 0, or a match with negated 1.
        if ((results[test] != 0) == (guard[i].negated != 0))
            return false;
    }
    return true;
}

void mergeTagAlternatives(const TagSet *tags, const TagRuleList &list, TextBuffer &result) {
    const char *p = list.text;
    const char *end = list.text + list.length;
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '/' && *q != ';')
            ++q;
        // Pieces added earlier in this loop are already in result, so later ones are checked
        // against them too. If matchTag returns 1 for B alone, merging "A/B;C" into "B" gives
        // "B;A;C". Empty pieces are skipped.
        if (q > p && !(tags && tags->matchTag(p, q - p, result.data()) == 1)) {
            result.append(";", 1);
            result.append(p, q - p);
        }
        p = q + 1;
    }
}

int collectTagRules(const TagRuleTable &table, const TagSet &tags, const char *subject,
                    const std::function<int(int group)> &lex, TextBuffer &result) {
    TagGuardCache cache(table.testCount);
    int fired = 0;
    int group = 0;
    while (group < table.groupCount) {
        if (!cache.holds(table, group, subject)) {
            ++group;
            continue;
        }
        int rule = lex(group);
        if (rule <= 0 || rule > table.listCount) {
            ++group;
            continue;
        }
        const TagRuleList &list = table.lists[rule - 1];
        // The first list goes in verbatim, since merging would put a ";" in front of it.
        if (fired == 0 || result.size() == 0)
            result.append(list.text, list.length);
        else
            mergeTagAlternatives(&tags, list, result);
        ++fired;
        int next = table.successors ? table.successors[group] + 1 : group + 1;
        // A successor of 5 at group 2 resumes at 6; a successor of 0 would give 1, so group 3
        // comes next.
        group = next > group ? next : group + 1; // never step back, so the walk ends
    }
    return fired;
}

namespace {

char asciiLowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameLettersFolded(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (asciiLowerByte(a[i]) != asciiLowerByte(b[i]))
            return false;
    return true;
}

} // namespace

bool tagExcluded(const TagExclusion &exclusion, const char *word, size_t n) {
    const size_t length = exclusion.length;
    // Also keeps the unsigned n - length below from wrapping.
    if (length > n)
        return false;
    switch (exclusion.kind) {
    case TAG_EXCLUDE_ENDING:
        return sameLettersFolded(word + n - length, exclusion.letters, length);
    case TAG_EXCLUDE_START:
        return sameLettersFolded(word, exclusion.letters, length);
    default:
        // For letters "nan" in "banana", i may run from 0 to 3 and the match comes at 2.
        for (size_t i = 0; i + length <= n; i++)
            if (sameLettersFolded(word + i, exclusion.letters, length))
                return true;
        return false;
    }
}

void collectTagScan(TagScanFunction scan, char *word, size_t length, std::string *outText,
                    size_t *outSize, const TagSet *tags, int trace, Reporter *module) {
    TagScannerContext context{trace, module, 0};
    TextBuffer collected;
    const int fired = scan(word, length, context, tags, collected);
    if (fired < 0)
        return;
    // The data pointer is checked as well as the count, because std::string cannot be assigned
    // from null. The assignment copies the text out before the local buffer goes.
    const bool found = fired && collected.data();
    if (outText)
        *outText = found ? collected.data() : "";
    if (outSize)
        *outSize = found ? collected.size() : 0;
}

} // namespace tessivane
