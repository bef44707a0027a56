/*
 * Gives the phoneme sequences of a cp1252 word their primary stress mark. init must run first: it
 * looks up the ids of the marks and binds placeStress as the visitor handed to stressAlternatives.
 * placeStress scans a sequence from its end and keeps the rightmost mark it finds beyond the first
 * position; otherwise it picks a vowel by the vowel count, the weights from isHeavySyllable and
 * the word's tags. Vowel positions and weights are indexed from the end, 0 being the last counted
 * vowel. When verbose is set, the result is also written out as a trace item.
 */
#include "modules/it/it_accent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/it/it_tags.h"

namespace tessivane {

namespace {
// The first three are compared with phonemeClass and the last two with manner, so the two codes of
// value 2 never meet.
constexpr int32_t ACCENT_VOWEL = 0;
constexpr int32_t ACCENT_SEMIVOWEL = 1;
constexpr int32_t ACCENT_CONSONANT = 2;
constexpr int32_t LIQUID = 6;
constexpr int32_t ACCENT_TRILL = 2;
} // namespace

ItAccentModule::ItAccentModule(const Reporter *owner)
    : ProcessingModule(owner), alphabet(39), tagSet(italianTagTree), encoding(TESSIVANE_CP1252) {}

void ItAccentModule::init() {
    verbose = isVerbose();
    multitrans = getBoolParam("multitrans");
    callback = MemberSequenceVisitor<ItAccentModule, TranscriptionVariant>(
        this, &ItAccentModule::placeStress);
    stressId = alphabet.index("'");
    secondaryId = alphabet.index(",");
    lengthId = alphabet.index(":");
    cliticId = alphabet.index(".");
    prefixId = alphabet.index("\xB0");
    // The stress rules compare ids with these five without further checks, so an alphabet lacking
    // one of the symbols stops the module here.
    if (stressId < 0 || secondaryId < 0 || lengthId < 0 || cliticId < 0 || prefixId < 0) {
        reportError("Could not find mandatory symbol(s) in the phonemes definitions");
        throwError(ERR_MISUSE);
    }
}

void ItAccentModule::processItem(Item *item) {
    if (!item || item->type != ITEM_LNGST)
        return;
    auto &word = static_cast<LngstItem &>(*item);
    if (word.encoding == encoding)
        stressWord(word);
}

void ItAccentModule::stressWord(LngstItem &word) {
    stressAlternatives(word, alphabet, multitrans ? 0 : 1, callback);
}

int ItAccentModule::isHeavySyllable(const int32_t *ids, size_t count, size_t v) const {
    auto cls = [&](size_t k) { return alphabet.phonemeClass(ids[k]); };
    if (v > 0 && cls(v - 1) == ACCENT_SEMIVOWEL)
        return 1;
    if (v + 1 >= count)
        return 0;
    // A semivowel after the nucleus closes the syllable only when no vowel follows it; before a
    // vowel it belongs to the next syllable.
    if (cls(v + 1) == ACCENT_SEMIVOWEL && (v + 2 == count || cls(v + 2) != ACCENT_VOWEL))
        return 1;
    size_t counted = 0, c1 = 0, c2 = 0;
    bool vowel = false;
    for (size_t k = v + 1; k < count; k++) {
        if (cls(k) == ACCENT_VOWEL) {
            vowel = true;
            break;
        }
        // A length mark counts like a consonant. Semivowels and other marks are passed over, so
        // vowel, consonant, semivowel, vowel counts 1 and comes out light.
        if (cls(k) == ACCENT_CONSONANT || ids[k] == lengthId) {
            if (counted == 0)
                c1 = k;
            else if (counted == 1)
                c2 = k;
            counted++;
        }
    }
    if (counted == 0)
        return 0;
    // Without a later vowel there is no next syllable to take the consonants, so even one makes
    // this one heavy.
    if (!vowel || counted >= 3)
        return 1;
    if (counted == 1)
        return 0;
    auto liquid = [](int32_t m) { return m == LIQUID || m == ACCENT_TRILL; };
    // Two adjacent consonants open the next syllable when only the second is a liquid or trill:
    // "pr" leaves this syllable light, "rp" makes it heavy.
    bool onset =
        c2 == c1 + 1 && !liquid(alphabet.manner(ids[c1])) && liquid(alphabet.manner(ids[c2]));
    return onset ? 0 : 1;
}

int ItAccentModule::placeStress(std::span<const int32_t> sequence, TranscriptionVariant &record) {
    const int32_t *cur = sequence.data();
    size_t count = sequence.size();
    // These own the edited copies that cur and added may point into, so they must live until the
    // trace is written.
    std::vector<int32_t> work, stressed;
    int vowels = 0;
    bool counting = true;
    size_t pos[3] = {0, 0, 0}; // final, penult, antepenult
    auto countVowel = [&](size_t p) {
        if (!counting || alphabet.phonemeClass(cur[p]) != ACCENT_VOWEL)
            return;
        // Only the last three positions are kept, but the count goes on, since four or more vowels
        // have their own rule.
        if (vowels < 3)
            pos[vowels] = p;
        vowels++;
    };
    // Scanning leftwards, a clitic mark restarts the count, which drops the enclitic vowels to its
    // right, and a prefix mark ends counting. Neither acts before a vowel has been counted.
    auto boundary = [&](size_t p) {
        if (vowels > 0 && cur[p] == cliticId) {
            vowels = 0;
            return true;
        }
        if (vowels > 0 && cur[p] == prefixId)
            counting = false;
        return false;
    };
    const int32_t *added = nullptr;
    size_t addedCount = 0;
    ptrdiff_t inserted = -1; // the vowel a new mark follows
    bool chosen = false;
    for (size_t p = count; p-- > 0;) {
        if (cur[p] == stressId && !chosen) {
            if (p == 0) {
                // A leading mark stresses nothing: it goes and the rules place the stress.
                cur++;
                count--;
                // Dropping the first symbol moves the recorded vowels down by one, while entries
                // still 0 stay 0.
                for (size_t &q : pos)
                    q = q > 0 ? q - 1 : 0;
                record.changed = true;
                break;
            }
            chosen = true;
            // Only the rightmost mark stays.
            size_t removed = static_cast<size_t>(std::count(cur, cur + p, stressId));
            if (removed) {
                work.reserve(count - removed);
                for (size_t k = 0; k < count; k++)
                    if (cur[k] != stressId || k == p)
                        work.push_back(cur[k]);
                // The removed marks all stood left of p, so the vowels recorded to its right shift
                // by that number; the minimum keeps unset entries from wrapping below 0.
                for (size_t &q : pos)
                    q -= std::min(q, removed);
                p -= removed;
                cur = work.data();
                count = work.size();
                record.changed = true;
            }
            record.addSequence({cur, count});
            added = cur;
            addedCount = count;
            if (!verbose)
                return 0;
            // The vowels before the mark are counted for the trace only.
            for (size_t q = p; q-- > 0;)
                if (!boundary(q))
                    countVowel(q);
            break;
        }
        if (boundary(p))
            continue;
        countVowel(p);
    }
    const size_t final = pos[0], penult = pos[1], antepenult = pos[2];
    int weights[3] = {0, 0, 0};
    if (!chosen) {
        for (int k = 0; k < std::min(vowels, 3); k++)
            weights[k] = isHeavySyllable(cur, count, pos[k]);
        // With no vowel in the domain, or a single one that ends the sequence, the sequence is
        // recorded without a mark.
        if (vowels == 0 || (vowels == 1 && final + 1 == count)) {
            record.addSequence({cur, count});
            added = cur;
            addedCount = count;
        } else {
            // The order of the tests matters. A heavy penult wins before the larger counts are
            // looked at, and only words of exactly three vowels reach the tag tests. For such a
            // word with neither tag match, weights {1, 0, 0} and an antepenult past index 0, the
            // final vowel is chosen.
            size_t s;
            if (vowels == 1)
                s = final;
            else if (vowels == 2)
                s = penult;
            else if (weights[1])
                s = penult;
            else if (vowels >= 4)
                s = antepenult;
            else if (tagSet.matchList("V.ip3p/V.sp3p", record.tags.c_str()) == 1)
                s = antepenult;
            else if (tagSet.matchList("V..", record.tags.c_str()) == 1)
                s = penult;
            else if (antepenult == 0 || weights[2])
                s = antepenult;
            else if (weights[0])
                s = final;
            else
                s = penult;
            stressed.assign(cur, cur + count);
            // A secondary mark already after the chosen vowel is turned into the primary one, so
            // the vowel does not carry both.
            if (s + 1 < count && stressed[s + 1] == secondaryId)
                stressed[s + 1] = stressId;
            else
                stressed.insert(stressed.begin() + static_cast<ptrdiff_t>(s) + 1, stressId);
            // The new mark exists only in stressed, not in cur, so the trace needs the vowel's
            // position to show it as marked.
            inserted = static_cast<ptrdiff_t>(s);
            record.addSequence(stressed);
            record.changed = true;
            added = stressed.data();
            addedCount = stressed.size();
        }
    } else {
        // The kept mark has already settled the stress; these weights serve the trace alone.
        for (int k = 0; k < std::min(vowels, 3); k++)
            weights[k] = isHeavySyllable(cur, count, pos[k]);
    }
    if (verbose) {
        bool marked[3] = {false, false, false};
        for (int k = 0; k < std::min(vowels, 3); k++)
            marked[k] = static_cast<ptrdiff_t>(pos[k]) == inserted ||
                        (pos[k] + 1 < count && cur[pos[k] + 1] == stressId);
        auto enr = std::make_unique<EnrItem>();
        std::string line = traceLine(added, addedCount, vowels, weights, marked);
        enr->value = line.c_str();
        insertItemAfter(&record.word, std::move(enr), 0);
    }
    return 0;
}

std::string ItAccentModule::traceLine(const int32_t *ids, size_t count, int vowels,
                                      const int *weights, const bool *marked) const {
    std::string line = std::string(getModuleId() ? getModuleId() : "") + ": ";
    for (size_t k = 0; k < count; k++)
        if (const char *s = alphabet.symbol(ids[k]))
            line += s;
    if (count) {
        char number[16];
        // The remainder limits the count to three digits, which fit the buffer.
        std::snprintf(number, sizeof number, " %u", static_cast<unsigned>(vowels) % 1000);
        line += number;
    }
    if (vowels >= 1) {
        line += ' ';
        // Runs from the earliest kept vowel to the last so that the letters read in word order:
        // weights {0, 1, 0} with the penult marked give "LH'L".
        for (int k = std::min(vowels, 3) - 1; k >= 0; k--) {
            line += weights[k] ? 'H' : 'L';
            if (marked[k])
                line += '\'';
        }
    }
    return line;
}

ProcessingModule *createItAccentModule(const Reporter *owner) {
    return new (std::nothrow) ItAccentModule(owner);
}

} // namespace tessivane
