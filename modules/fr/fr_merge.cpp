/*
 * Folds equal suffixed tags of one cp1252 word across its readings and rewrites its tag, lemma and
 * transcription texts to match. processItem hands a suitable word to mergeWord, which runs
 * mergeTags first: that fills the alternative records and counts from which mergeLemmas renumbers
 * the ids and mergeTranscriptions unites the groups. Those two steps therefore make sense only
 * after mergeTags has returned a text. The word is written once all the new texts are ready, so an
 * early return leaves it as it came.
 */
#include "modules/fr/fr_merge.h"

#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"
#include "modules/fr/fr_language.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/transcription_parser.h"

namespace tessivane {

namespace {

using language_code::FRENCH;

bool isSeparator(char c) {
    return c == '/' || c == ';';
}

// The ";" groups of text, empty ones included.
std::vector<std::string> splitGroups(const char *text) {
    // Empty groups keep their place because mergeTranscriptions finds a reading by its index:
    // "a;;b" gives three groups, with "b" at index 2.
    std::vector<std::string> groups;
    const char *p = text;
    for (;;) {
        const char *q = std::strchr(p, ';');
        if (!q) {
            groups.emplace_back(p);
            return groups;
        }
        groups.emplace_back(p, q);
        p = q + 1;
    }
}

} // namespace

FrMergeModule::FrMergeModule(const Reporter *owner)
    : ProcessingModule(owner), tagSet(frenchTagTree), phonemeAlphabet(FRENCH),
      encodingId(TESSIVANE_CP1252) {}

FrMergeModule::~FrMergeModule() {
    // Inside a destructor the virtual call resolves to this class's own purge, whatever derives
    // from it.
    purge();
}

void FrMergeModule::init() {
    altCount = bitCount = 0;
    capacity = 0;
    alternatives.clear();
    try {
        reserve(5);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

void FrMergeModule::reserve(int n) {
    // Capacity goes 5, 8, 11 and so on and does not shrink here: nine alternatives raise 5 to 11.
    // Added records start with owner 0, which mergeTags takes as not yet placed.
    while (capacity < n)
        capacity += capacity ? 3 : 5;
    alternatives.resize(static_cast<size_t>(capacity));
}

void FrMergeModule::clearRecords() {
    for (TagAlternative &a : alternatives)
        a = TagAlternative{};
}

void FrMergeModule::processItem(Item *item) {
    if (item->type != ITEM_LNGST)
        return;
    auto *word = static_cast<LngstItem *>(item);
    if (word->encoding != encodingId)
        return;
    try {
        clearRecords();
        mergeWord(*word);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

void FrMergeModule::purge() {
    altCount = bitCount = 0;
    clearRecords();
}

void FrMergeModule::flush() {
    purge();
}

void FrMergeModule::voiceChange(int) {}

void FrMergeModule::mergeWord(LngstItem &word) {
    const char *xsc = word.xsc.get();
    if (!xsc || !*xsc)
        return;
    const char *tags = word.tag.get() ? word.tag.get() : "";
    // A word tagged "-" has no readings to fold; the state of the previous word must not
    // reach its lemmas and transcription, so it is left as it came.
    if (std::strcmp(tags, "-") == 0)
        return;
    // mergeTags skips records whose owner is already set, so those of the previous word must be
    // cleared before it runs.
    purge();
    if (!std::strchr(tags, '_'))
        return;
    std::optional<std::string> newTags = mergeTags(tags);
    if (!newTags || altCount == 0)
        return;
    std::optional<std::string> newLemmas;
    const char *lemma = word.lemma.get();
    if (lemma && std::strchr(lemma, '@'))
        newLemmas = mergeLemmas(lemma);
    std::optional<std::string> newXsc;
    // A transcription without ";" is kept as it is, however the tags are regrouped.
    if (std::strchr(xsc, ';')) {
        newXsc = mergeTranscriptions(xsc);
        // Without a united transcription the groups would no longer follow the tags.
        if (!newXsc)
            return;
    }
    // The records' begin and end were taken from the old tag text, so neither may be read after
    // this assignment until mergeTags fills them again.
    word.tag = newTags->c_str();
    if (newLemmas)
        word.lemma = newLemmas->c_str();
    if (newXsc)
        word.xsc = newXsc->c_str();
}

std::optional<std::string> FrMergeModule::mergeTags(const char *tags) {
    altCount = bitCount = 0;
    struct Span {
        const char *begin;
        const char *end;
        int reading;
    };
    std::vector<Span> spans;
    int reading = 1;
    for (const char *p = tags;;) {
        const char *q = p;
        while (*q && !isSeparator(*q))
            q++;
        spans.push_back({p, q, reading});
        if (!*q)
            break;
        if (*q == ';')
            reading++;
        p = q + 1;
    }
    int n = static_cast<int>(spans.size());
    // Beyond what the masks can name the word keeps its readings as they are.
    if (reading > MAX_READINGS || n > MAX_ALTERNATIVES)
        return std::nullopt;
    reserve(n);
    auto body = [&](int i, const char *&begin, const char *&end) {
        begin = spans[i].begin;
        end = spans[i].end;
        // Scanning back from the end cuts at the last "_" only: "A_B_1" becomes "A_B".
        for (const char *p = end; p > begin; --p)
            if (p[-1] == '_') {
                end = p - 1;
                return true;
            }
        return false;
    };
    int identity = 0;
    bool claimed = false;
    for (int i = 0; i < n; ++i) {
        TagAlternative &a = alternatives[i];
        if (a.owner)
            continue;
        bool suffixed = body(i, a.begin, a.end);
        a.readingMask = uint32_t{1} << spans[i].reading;
        a.bit = 0;
        a.owner = ++identity;
        // A tag without "_" neither takes in others nor is taken in, even when its text equals a
        // trimmed one.
        if (!suffixed || i + 1 >= n)
            continue;
        for (int j = i + 1; j < n; ++j) {
            TagAlternative &b = alternatives[j];
            const char *bb, *be;
            if (b.owner || !body(j, bb, be))
                continue;
            if (tagSet.compareTags(a.begin, static_cast<size_t>(a.end - a.begin), bb,
                                   static_cast<size_t>(be - bb)) != 0)
                continue;
            // Equal tags within one reading fold too; the mask then stays unchanged.
            a.readingMask |= uint32_t{1} << spans[j].reading;
            // The null begin marks a folded record, while the owner it keeps leads to its bit
            // further down.
            b = TagAlternative{nullptr, nullptr, 0, 0, a.owner};
            claimed = true;
        }
    }
    if (!claimed)
        return std::nullopt;
    altCount = n;
    std::string out;
    std::vector<int> order;
    // Tags with the same set of readings form one group, placed where its first tag stood. If the
    // two N compare equal, "N_1/V_2;N_3" gives N mask 6 and V mask 2, so the output is "N;V".
    for (int i = 0; i < n; ++i) {
        TagAlternative &a = alternatives[i];
        if (!a.readingMask)
            continue;
        if (!order.empty())
            out += ';';
        out.append(a.begin, a.end);
        order.push_back(i);
        for (int j = i + 1; j < n; ++j) {
            TagAlternative &b = alternatives[j];
            if (b.readingMask != a.readingMask)
                continue;
            out += '/';
            out.append(b.begin, b.end);
            // A zero mask keeps this tag from being written again and leaves one nonzero mask per
            // output group, which mergeTranscriptions relies on.
            b.readingMask = 0;
            order.push_back(j);
        }
    }
    // Bits follow the written order, the first tag getting the highest: in "N;V", N gets 2 and V
    // gets 1.
    bitCount = static_cast<int>(order.size());
    for (int k = 0; k < bitCount; ++k)
        alternatives[order[k]].bit = uint64_t{1} << (bitCount - 1 - k);
    for (int i = 0; i < n; ++i) {
        TagAlternative &b = alternatives[i];
        if (b.begin)
            continue;
        // A folded tag's owner always stands before it, so searching below i is enough.
        for (int k = 0; k < i; ++k)
            if (alternatives[k].owner == b.owner && alternatives[k].begin) {
                b.bit = alternatives[k].bit;
                break;
            }
    }
    return out;
}

std::string FrMergeModule::mergeLemmas(const char *lemmas) const {
    uint64_t all = bitCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << bitCount) - 1;
    std::string out;
    bool first = true;
    for (std::string &group : splitGroups(lemmas)) {
        int64_t id = parseEntryId(group.c_str(), group.size());
        // A negative id counts as naming every alternative.
        uint64_t old = id < 0 ? ~uint64_t{0} : static_cast<uint64_t>(id);
        uint64_t fresh = 0;
        // Old ids count from the last alternative, bit 0, back to the first. For "N_1/V_2;N_3", id
        // 5 names both N, which share one bit, so the new id is 2.
        for (int j = 0; j < altCount && j < 64; ++j)
            if (old >> j & 1)
                fresh |= alternatives[altCount - 1 - j].bit;
        fresh &= all;
        // A lemma group that names none of the alternatives is dropped.
        if (fresh == 0)
            continue;
        // After a fold there are at most 63 output tags, so an id for part of them stays
        // nonnegative and cannot be confused with -1, which stands for all.
        setEntryId(group, fresh == all ? -1 : static_cast<int64_t>(fresh));
        if (!first)
            out += ';';
        out += group;
        first = false;
    }
    return out;
}

std::optional<std::string> FrMergeModule::mergeTranscriptions(const char *transcriptions) const {
    std::vector<std::string> groups = splitGroups(transcriptions);
    std::string out;
    bool first = true;
    for (int i = 0; i < altCount; ++i) {
        uint32_t mask = alternatives[i].readingMask;
        if (!mask)
            continue;
        if (!first)
            out += ';';
        first = false;
        // A single reading needs no uniting: mask 4 is reading 2, so groups[1] is copied verbatim.
        // If that group does not exist, the output group stays empty but keeps its ";" so that
        // positions still match the tags.
        if ((mask & (mask - 1)) == 0) {
            size_t g = static_cast<size_t>(__builtin_ctz(mask)) - 1;
            if (g < groups.size())
                out += groups[g];
            continue;
        }
        TranscriptionParser parser(&phonemeAlphabet);
        parser.newGraph();
        bool any = false;
        // Every reading in the mask is parsed into the one graph started above; the bound on g
        // keeps the shift below 32.
        for (size_t g = 0; g < groups.size() && g + 1 <= MAX_READINGS; ++g) {
            if (!(mask >> (g + 1) & 1))
                continue;
            if (!parser.parse(groups[g].data(), groups[g].size()))
                return std::nullopt;
            any = true;
        }
        if (!any)
            continue;
        std::optional<std::string> united = parser.toText();
        if (!united)
            return std::nullopt;
        out += *united;
    }
    return out;
}

ProcessingModule *createFrMergeModule(const Reporter *owner) {
    // The nothrow form gives null when the object itself cannot be allocated; exceptions from the
    // constructor still pass through.
    return new (std::nothrow) FrMergeModule(owner);
}

} // namespace tessivane
