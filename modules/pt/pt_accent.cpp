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

bool PtAccentModule::stressLinear(LngstItem &word) {
    // Every alternative one sequence (no group), stressed here; the text of a stressed one is
    // its symbols in turn, taken only where reading them back gives the same symbols (as the
    // graph of the sequences would write them).
    if (alphabet.getSeparator())
        return false;
    const char *xsc = word.xsc.get();
    const size_t total = std::strlen(xsc);
    linearText.clear();
    bool anyChanged = false;
    for (size_t at = 0;;) {
        const char *semicolon = static_cast<const char *>(std::memchr(xsc + at, ';', total - at));
        const size_t end = semicolon ? static_cast<size_t>(semicolon - xsc) : total;
        if (!TranscriptionParser::linearSequence(&alphabet, xsc + at, end - at, linearIds))
            return false;
        if (at != 0)
            linearText += ';';
        if (stressSequence(linearIds, stressed)) {
            const size_t start = linearText.size();
            for (int32_t id : stressed)
                if (const char *symbol = alphabet.symbol(id))
                    linearText += symbol;
            const size_t written = linearText.size() - start;
            if (written == 0 || !TranscriptionParser::linearSequence(
                                    &alphabet, linearText.data() + start, written, linearIds))
                return false;
            size_t k = start;
            for (int32_t id : linearIds) {
                const char *symbol = id >= 0 ? alphabet.symbol(id) : nullptr;
                const size_t length = symbol ? std::strlen(symbol) : 0;
                if (length == 0 || linearText.compare(k, length, symbol) != 0)
                    return false;
                k += length;
            }
            if (k != linearText.size())
                return false;
            anyChanged = true;
        } else {
            linearText.append(xsc + at, end - at);
        }
        // A ";" ending the text ends the walk.
        if (end == total || end + 1 == total)
            break;
        at = end + 1;
    }
    if (anyChanged)
        word.xsc = linearText.c_str();
    return true;
}

void PtAccentModule::stressWord(LngstItem &word) {
    const char *xsc = word.xsc.get();
    if (!xsc || !*xsc || stressLinear(word))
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
    const bool changed = stressSequence(ids, stressed);
    addSequence(changed ? std::span<const int32_t>(stressed) : ids, variant, changed);
    return 0;
}

bool PtAccentModule::stressSequence(std::span<const int32_t> ids, std::vector<int32_t> &s) const {
    const size_t n = ids.size();
    if (n == 0)
        return false;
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
    size_t before = 0; // the primary marks before the last one
    if (mark < n) {
        for (size_t k = 0; k < mark; k++)
            before += ids[k] == primaryMark;
        // A lone mark after some phoneme is kept.
        if (before == 0 && mark > 0)
            return false;
    } else if (vowels == 0 || (vowels == 1 && lastVowel + 1 == n)) {
        // No mark and nothing to place: the sequence as it was.
        return false;
    }
    // The new sequence is built apart from the enumerated one, with room for the inserted mark.
    s.reserve(n + 1);
    s.assign(ids.begin(), ids.end());
    if (mark < n) {
        if (before < mark) {
            // A mark after some phoneme is kept; the others are surplus.
            std::erase_if(s, [&, k = size_t{0}](int32_t e) mutable {
                return k++ < mark && e == primaryMark;
            });
            return true;
        }
        // Only marks stand before the phonemes: they are dropped and the default applies to
        // the rest, whose vowels the scan has counted.
        s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(mark + 1));
        lastVowel -= mark + 1;
        penultVowel -= mark + 1;
        if (vowels == 0 || (vowels == 1 && lastVowel + 1 == s.size()))
            return true;
    }
    const size_t length = s.size();
    const size_t target =
        vowels == 1 || alphabet.manner(s[lastVowel]) == ALPHABET_NASAL ? lastVowel : penultVowel;
    if (target + 1 < length && s[target + 1] == secondaryMark)
        s[target + 1] = primaryMark;
    else
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(target + 1), primaryMark);
    return true;
}

ProcessingModule *createPtAccentModule(const Reporter *owner) {
    return new (std::nothrow) PtAccentModule(owner);
}

} // namespace tessivane
