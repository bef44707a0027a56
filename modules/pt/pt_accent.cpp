#include "modules/pt/pt_accent.h"

#include <cstring>
#include <new>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"

namespace tessivane {

namespace {
constexpr int32_t ALPHABET_VOWEL = 0;
constexpr int32_t ALPHABET_NASAL = 1; // the manner of the nasal vowels
} // namespace

PtAccentModule::PtAccentModule(const Reporter *owner)
    : ProcessingModule(owner), alphabet(3), textEncoding(TESSIVANE_CP1252) {}

void PtAccentModule::init() {
    multitrans = getBoolParam("multitrans");
    callback = MemberSequenceVisitor<PtAccentModule, TranscriptionVariant>(
        this, &PtAccentModule::placeStress);
    primaryMark = alphabet.index("'");
    secondaryMark = alphabet.index(",");
    domainMark = alphabet.index("\xB0");
    if (primaryMark < 0 || secondaryMark < 0 || domainMark < 0) {
        reportError("Could not find mandatory symbol(s) in the phonemes definitions");
        throwError(ERR_MISUSE);
    }
}

void PtAccentModule::processItem(Item *item) {
    if (!item || item->type != ITEM_LNGST)
        return;
    auto &word = static_cast<LngstItem &>(*item);
    if (word.encoding == textEncoding)
        stressWord(word);
}

bool PtAccentModule::leftAsItIs(std::span<const int32_t> ids) const {
    const size_t n = ids.size();
    int vowels = 0;
    size_t lastVowel = 0;
    bool counting = true;
    for (size_t k = n; k-- > 0;) {
        int32_t e = ids[k];
        if (e == primaryMark) {
            // Kept when it is the only one and stands after some phoneme.
            if (k == 0)
                return false;
            for (size_t j = 0; j < k; j++)
                if (ids[j] == primaryMark)
                    return false;
            return true;
        }
        if (vowels != 0 && e == domainMark) {
            counting = false;
        } else if (counting && alphabet.phonemeClass(e) == ALPHABET_VOWEL) {
            if (++vowels == 1)
                lastVowel = k;
        }
    }
    return vowels == 0 || (vowels == 1 && lastVowel + 1 == n);
}

bool PtAccentModule::stressedAsItIs(const char *xsc) {
    // Each alternative one sequence (no group) that placeStress would leave as it is.
    for (const char *at = xsc;;) {
        const char *end = std::strchr(at, ';');
        size_t length = end ? static_cast<size_t>(end - at) : std::strlen(at);
        if (!TranscriptionParser::linearSequence(&alphabet, at, length, linearIds) ||
            !leftAsItIs(linearIds))
            return false;
        if (!end)
            return true;
        at = end + 1;
    }
}

void PtAccentModule::stressWord(LngstItem &word) {
    // A word whose every sequence would be left as it is keeps its text: no graph is built.
    if (!word.xsc.get() || stressedAsItIs(word.xsc.get()))
        return;
    pending.clear();
    pendingEnds.clear();
    pendingTextSize = 0;
    pendingHasText = false;
    stressAlternatives(word, alphabet, multitrans == 1 ? 0 : 1, callback);
}

void PtAccentModule::addSequence(std::span<const int32_t> ids, TranscriptionVariant &variant,
                                 bool changed) {
    if (variant.text.size() != pendingTextSize || variant.hasText != pendingHasText) {
        // A new alternative: the last one's waiting sequences went with its copied text.
        pending.clear();
        pendingEnds.clear();
        pendingTextSize = variant.text.size();
        pendingHasText = variant.hasText;
    }
    if (!changed && !variant.changed) {
        pending.insert(pending.end(), ids.begin(), ids.end());
        pendingEnds.push_back(pending.size());
        return;
    }
    size_t begin = 0;
    for (size_t end : pendingEnds) {
        variant.addSequence(std::span<const int32_t>(pending.data() + begin, end - begin));
        begin = end;
    }
    pending.clear();
    pendingEnds.clear();
    variant.addSequence(ids);
    variant.changed = variant.changed || changed;
}

int PtAccentModule::placeStress(std::span<const int32_t> ids, TranscriptionVariant &variant) {
    const size_t n = ids.size();
    if (n == 0) {
        addSequence(ids, variant, false);
        return 0;
    }
    // From the end: the last primary mark, else the last two vowels of the last stress domain
    // (a domain mark ends the count only once a vowel has been counted).
    int vowels = 0;
    size_t lastVowel = 0, penultVowel = 0, mark = n;
    bool counting = true;
    for (size_t k = n; k-- > 0;) {
        int32_t e = ids[k];
        if (e == primaryMark) {
            mark = k;
            break;
        }
        if (vowels != 0 && e == domainMark) {
            counting = false;
        } else if (counting && alphabet.phonemeClass(e) == ALPHABET_VOWEL) {
            if (++vowels == 1)
                lastVowel = k;
            else if (vowels == 2)
                penultVowel = k;
        }
    }
    // The new sequence is built apart from the enumerated one, with room for the inserted mark.
    std::vector<int32_t> &s = stressed;
    s.reserve(n + 1);
    s.assign(ids.begin(), ids.end());
    if (mark < n) {
        size_t before = 0;
        for (size_t k = 0; k < mark; k++)
            before += ids[k] == primaryMark;
        if (before < mark) {
            // A mark after some phoneme is kept; the others are surplus.
            if (before == 0) {
                addSequence(ids, variant, false);
                return 0;
            }
            std::erase_if(s, [&, k = size_t{0}](int32_t e) mutable {
                return k++ < mark && e == primaryMark;
            });
            addSequence(s, variant, true);
            return 0;
        }
        // Only marks stand before the phonemes: they are dropped and the default applies to
        // the rest, whose vowels the scan has counted.
        s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(mark + 1));
        lastVowel -= mark + 1;
        penultVowel -= mark + 1;
        const size_t length = s.size();
        if (vowels == 0 || (vowels == 1 && lastVowel + 1 == length)) {
            addSequence(s, variant, true);
            return 0;
        }
    }
    const size_t length = s.size();
    size_t target;
    if (vowels == 0 || (vowels == 1 && lastVowel + 1 == length)) {
        // No mark and nothing to place: the sequence as it was.
        addSequence(ids, variant, false);
        return 0;
    }
    if (vowels == 1 || alphabet.manner(s[lastVowel]) == ALPHABET_NASAL)
        target = lastVowel;
    else
        target = penultVowel;
    if (target + 1 < length && s[target + 1] == secondaryMark)
        s[target + 1] = primaryMark;
    else
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(target + 1), primaryMark);
    addSequence(s, variant, true);
    return 0;
}

ProcessingModule *createPtAccentModule(const Reporter *owner) {
    return new (std::nothrow) PtAccentModule(owner);
}

} // namespace tessivane
