/*
 * Derives target classes from a phoneme's surroundings and prices candidate units against those
 * targets for Wolof, Bambara, Hausa and Zarma. The functions in wa_rules depend on their arguments
 * alone; the feature extractor picks among them by language, and the Wolof context rule also
 * serves Fula. The cost function fixes its record offsets by language and SNF flag when it is
 * built. Each cost method then compares the left and right targets with the record at those
 * offsets, and the language decides which terms join the sum.
 */
#include "modules/select/wa_cost_model.h"

#include <cstring>

#include "kernel/voice/module.h"

namespace tessivane {

namespace {

using subcost::labelIs;
using Feature = LanguageUnitFeature;

// The whole label is "j" or "J".
bool isJ(const PhoItem *item) {
    return labelIs(item, "j") || labelIs(item, "J");
}
// The label is one character of the set.
bool labelIsOneOf(const PhoItem *item, const char *set) {
    // The empty label must be ruled out before strchr, which would find the set's terminating zero
    // and report a match.
    const char *label = item ? item->label.get() : nullptr;
    return label && label[0] && !label[1] && std::strchr(set, label[0]);
}
bool isConsonantPho(const PhoItem *item) {
    // Accepts null, so a missing neighbour simply counts as no consonant.
    return item && item->phonemeClass == 1;
}

// The phoneme at position i with its neighbours and syllable-in-word numbers.
struct WaAround {
    // Borrowed from the group; a neighbour beyond either end of the group is null.
    const PhoItem *pho, *previous, *next;
    // A neighbour's number is 0 when it is missing, but also when it lies in a word's first
    // syllable, so test the pointer to tell the two apart.
    int w, wPrevious, wNext;
    WaAround(const GroupTargets &t, int i) {
        // The position must lie in 0 to t.count - 1; only the neighbours are checked against the
        // ends.
        const size_t u = static_cast<size_t>(i);
        pho = t.phoneme[u];
        previous = i > 0 ? t.phoneme[u - 1] : nullptr;
        next = i + 1 < t.count ? t.phoneme[u + 1] : nullptr;
        w = t.syllableInWord[u];
        wPrevious = i > 0 ? t.syllableInWord[u - 1] : 0;
        wNext = next ? t.syllableInWord[u + 1] : 0;
    }
    // A consonant followed by the same phoneme in the same syllable of its word.
    bool geminate() const {
        // Only the first of two equal consonants qualifies: in k, k, a the second k is followed by
        // a different phoneme.
        return isConsonantPho(pho) && next && next->index == pho->index && wNext == w;
    }
    bool afterSubclass5Consonant() const {
        return isConsonantPho(previous) && previous->subclass == 5;
    }
};

// An SNF set is the legacy set moved up by the 8 bytes of the two meta values, for example 12 to
// 20 for the Wolof melody class; -1 stays -1. Bambara and Hausa share the default case.
const WaLayoutOffsets &layoutOf(WaLanguage language, bool snf) {
    switch (language) {
    case WaLanguage::Wolof:
        return snf ? WO_SNF_OFFSETS : WO_LEGACY_OFFSETS;
    case WaLanguage::Zarma:
        return snf ? DJE_SNF_OFFSETS : DJE_LEGACY_OFFSETS;
    default:
        return snf ? BM_HA_SNF_OFFSETS : BM_HA_LEGACY_OFFSETS;
    }
}

} // namespace

namespace wa_rules {

int8_t wolofContextClass(const GroupTargets &t, int i) {
    const WaAround a(t, i);
    if (!isConsonantPho(a.pho))
        return 0;
    // Comes before the word-final test, so a geminate gets 4 even where 5 might also apply.
    if (a.geminate())
        return 4;
    return isWordFinalPlainConsonant(t, i) ? 5 : 0;
}

int8_t zarmaContextClass(const GroupTargets &t, int i) {
    const WaAround a(t, i);
    if (!isConsonantPho(a.pho))
        return 0;
    // Geminate wins over the class for a preceding subclass-5 consonant.
    if (a.geminate())
        return 4;
    return a.afterSubclass5Consonant() ? 3 : 0;
}

int8_t bambaraContextClass(const GroupTargets &t, int i) {
    const WaAround a(t, i);
    // Narrower than the Zarma rule: the preceding subclass-5 consonant must carry syllable number
    // 1. With 0 or 2 the class is 0.
    return isConsonantPho(a.pho) && i > 0 && a.afterSubclass5Consonant() && a.wPrevious == 1 ? 3
                                                                                             : 0;
}

int8_t hausaContextClass(const GroupTargets &t, int i) {
    const WaAround a(t, i);
    if (isConsonantPho(a.pho)) {
        if (!a.next)
            return 0;
        // Must precede the test for number 0, or a geminate inside a word's first syllable would
        // get 0 instead of 4.
        if (a.geminate())
            return 4;
        if (a.wNext == 0) // the next phoneme begins a word
            return 0;
        // From here the following label decides, and a label without a rule gives 0: k before j
        // gives 7, s before i gives 7, k before w gives 8, but f before w gives 0.
        if (labelIs(a.next, "j"))
            return labelIsOneOf(a.pho, "fkKg") ? 7 : 0;
        if (labelIs(a.next, "i") || labelIs(a.next, "e"))
            return labelIs(a.pho, "s") || labelIs(a.pho, "z") ? 7 : 0;
        if (labelIs(a.next, "w"))
            return labelIsOneOf(a.pho, "kKg") ? 8 : 0;
        return 0;
    }
    // The vowel a gets 7 beside a j of either case. A following j must have a nonzero syllable
    // number, while a preceding one counts whatever its number.
    if (a.pho->phonemeClass == 2 && labelIs(a.pho, "a")) {
        if (a.next && a.wNext != 0 && isJ(a.next))
            return 7;
        if (i > 0 && isJ(a.previous))
            return 7;
    }
    return 0;
}

// The three listed codes win over the position in the phrase: code 3 gives 2 even in the last
// word. Any other code gives 3 there and 0 elsewhere.
int8_t wolofMelodyClass(int16_t melCode, bool isInLastWord) {
    switch (melCode) {
    case 3:
        return 2;
    case 4:
        return 1;
    case 5:
        return 3;
    default:
        return isInLastWord ? 3 : 0;
    }
}

// Same results as the Wolof table but for codes two lower, so the tables cannot be swapped: code 3
// gives 3 here and 2 there.
int8_t bambaraMelodyClass(int16_t melCode, bool isInLastWord) {
    switch (melCode) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return isInLastWord ? 3 : 0;
    }
}

} // namespace wa_rules

int8_t WaFeatureExtractor::computeMelodyClass(int16_t melCode, int16_t, bool,
                                              bool isInLastWord) const {
    // The foot value and the last-syllable flag play no part. Hausa and Zarma take the Bambara
    // table.
    return language == WaLanguage::Wolof ? wa_rules::wolofMelodyClass(melCode, isInLastWord)
                                         : wa_rules::bambaraMelodyClass(melCode, isInLastWord);
}

int8_t WaFeatureExtractor::computeContextClass(const GroupTargets &t, int i) const {
    switch (language) {
    case WaLanguage::Wolof:
        return wa_rules::wolofContextClass(t, i);
    case WaLanguage::Bambara:
        return wa_rules::bambaraContextClass(t, i);
    case WaLanguage::Hausa:
        return wa_rules::hausaContextClass(t, i);
    case WaLanguage::Zarma:
        return wa_rules::zarmaContextClass(t, i);
    }
    // Reached only by a value outside the enumerators, each of which returns above.
    return 0;
}

// Updates b in place, so the phonemes of a syllable must come in order. From -1, a short vowel
// gives 2, a first coda consonant 3 and a later one 4; a long vowel gives 5, then 6, and stays at
// 6.
void WaFeatureExtractor::checkPhonemeType(const PhoItem &pho, int q, int &b) const {
    // Bit 7 of the low byte marks a weight not yet begun: -1 has the byte 0xFF and becomes 1.
    if (static_cast<uint8_t>(b) & 0x80)
        b = 1;
    switch (pho.phonemeClass) {
    case 0:
    case 3:
        break;
    case 1:
        // Consonants in other parts of the syllable leave the weight alone.
        if (q == PART_CODA_FIRST)
            b += 1;
        else if (q == PART_CODA_LATER && b == 3)
            b = 4;
        break;
    case 2:
        if (q == PART_NUCLEUS) {
            const char *label = pho.label.get();
            // An "aa" label is long. For a one-letter label the second character is the
            // terminating zero, so it compares unequal and the vowel is short.
            const bool doubled = label && label[0] && label[0] == label[1];
            b = doubled ? 5 : 2;
        }
        break;
    case 4:
        b = 72;
        break;
    default:
        // The weight keeps the value it had, so an unknown class costs a warning but not the
        // syllable.
        owner->reportWarning("Unknown phoneme type");
        break;
    }
}

// The base class is built before the members, so layoutOf works from the constructor's parameters,
// not from the fields of the same names.
WaCostFunction::WaCostFunction(const CostWeights *weights, const PhonemeList *phonemes,
                               WaLanguage language, bool snf)
    : LayoutCostFunction(weights, phonemes, layoutOf(language, snf)), language(language), snf(snf) {
}

void WaCostFunction::setJoinData(const DiphoneContext &d, UnitCandidate &candidate) const {
    // Only the left phoneme's emphasis and the left join offset go into the join data.
    sharedJoinData(leftOf(d).emphasis, o.leftJoin, candidate);
}

int32_t WaCostFunction::neighbourMismatch(const DiphoneContext &d, const uint8_t *entry) const {
    return subcost::neighbourMismatch(d, unit_record::recordOf(entry), o.contextPhoneme);
}

int32_t WaCostFunction::contextCost(const DiphoneContext &d, const uint8_t *entry) const {
    int32_t terms = 0;
    // Only Wolof compares the five class pairs here, without weights. The other languages are
    // judged by the neighbouring phonemes alone.
    if (language == WaLanguage::Wolof) {
        const uint8_t *record = unit_record::recordOf(entry);
        const Feature &l = leftOf(d), &r = rightOf(d);
        terms = subcost::pairDiffers(l.contextClass, r.contextClass, record, o.contextClass) +
                subcost::pairDiffers(l.positionClass, r.positionClass, record, o.positionClass) +
                subcost::pairDiffers(l.syllableClass, r.syllableClass, record, o.syllableClass) +
                subcost::pairDiffers(l.breakValue, r.breakValue, record, o.breakValue) +
                subcost::pairDiffers(l.melodyClass, r.melodyClass, record, o.melodyClass);
    }
    return terms + neighbourMismatch(d, entry);
}

int32_t WaCostFunction::weightedCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    // Wrapping arithmetic: sums that leave the 32-bit range are left unspecified.
    auto term = [](int32_t cost, int32_t weight) {
        // Unsigned multiplication wraps where signed overflow would be undefined. A cost of -1
        // with weight 3 still comes out as -3 after the final cast.
        return static_cast<uint32_t>(cost) * static_cast<uint32_t>(weight);
    };
    uint32_t sum = term(subcost::positionCost(l, r, record, o.positionClass), weights->coefPS) +
                   term(subcost::melodyCost(l, r, record, o.melodyClass), weights->coefTM);
    // The Bambara and Hausa offsets have -1 for the break value, so this term must stay closed to
    // them.
    if (language == WaLanguage::Wolof || language == WaLanguage::Zarma)
        sum += term(subcost::breakCost(l, r, record, o.breakValue), weights->coefAL);
    // Wolof weighs the context class where the others weigh a syllable class difference; its own
    // syllable comparison is in contextCost.
    if (language == WaLanguage::Wolof)
        sum += term(subcost::contextClassCost(l, r, record, o.contextClass), weights->coefAD);
    else
        sum += term(subcost::pairDiffers(l.syllableClass, r.syllableClass, record, o.syllableClass),
                    weights->coefSS);
    return static_cast<int32_t>(sum);
}

int32_t WaCostFunction::filterCost(const DiphoneContext &d, const uint8_t *entry) const {
    const uint8_t *record = unit_record::recordOf(entry);
    const Feature &l = leftOf(d), &r = rightOf(d);
    int32_t total = subcost::forbidPosition(l, r, record, o.positionClass) +
                    subcost::forbidContext(l, r, record, o.contextClass);
    // Wolof offsets have no foot value, and those of Bambara and Hausa no break value. Zarma has
    // both and is filtered by foot here, though weightedCost charges it for breaks.
    if (language == WaLanguage::Wolof)
        total += subcost::forbidBreak(l, r, record, o.breakValue);
    else
        total += subcost::forbidFoot(l, r, record, o.footValue);
    // Legacy records carry no meta values, so the term applies to SNF records only.
    if (snf)
        total += subcost::forbidMetaValue(l, r, record, o.leftJoin);
    return total;
}

} // namespace tessivane
