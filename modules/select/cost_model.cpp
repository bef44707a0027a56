/*
 * Picks the extractor and cost function for a dictionary, turns the items of a phoneme group into
 * target features, and supplies the join costs of recorded units. createCostModel runs first; the
 * extractor it stores then makes a UnitFeature for a PHO item, which must be attached to that
 * item's link before buildTargets runs. buildTargets scans the owner's fifo once into the
 * GroupTargets arrays, then walks those arrays and passes each non-pause phoneme's values to
 * setFeature. The arrays are refilled for each group, but the extractor's emphasis carries over
 * from one group to the next. joinData and joinClassCost use none of that state and work on a
 * unit's record bytes and join classes alone.
 */
#include "modules/select/cost_model.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <new>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/select/ar_cost_model.h"
#include "modules/select/de_es_cost_model.h"
#include "modules/select/en_cost_model.h"
#include "modules/select/fr_cost_model.h"
#include "modules/select/it_cost_model.h"
#include "modules/select/ja_cost_model.h"
#include "modules/select/nl_pt_sw_cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "modules/select/wa_cost_model.h"

namespace tessivane {

namespace {

// These codes are compared with the result of getMacroLanguageCode. A new language needs a
// constant here, an entry in knownLanguages and a case in createCostModel; with the entry but no
// case it would silently get the Spanish classes.
constexpr int LANGUAGE_FRENCH = 33;
using language_code::ENGLISH;
constexpr int LANGUAGE_GERMAN = 49;
constexpr int LANGUAGE_SPANISH = 34;
constexpr int LANGUAGE_DUTCH = 31;
constexpr int LANGUAGE_PORTUGUESE = 3;
constexpr int LANGUAGE_SWAHILI = 254;
constexpr int LANGUAGE_ITALIAN = 39;
constexpr int LANGUAGE_ARABIC = 96;
constexpr int LANGUAGE_WOLOF = 221;
constexpr int LANGUAGE_FULA = 222;
constexpr int LANGUAGE_BAMBARA = 223;
constexpr int LANGUAGE_HAUSA = 227;
constexpr int LANGUAGE_ZARMA = 2270;
constexpr int LANGUAGE_JAPANESE = 81;
constexpr int16_t NO_MEL = -1; // 65535 read as a signed 16-bit value

// Yields null instead of throwing when the object's storage cannot be allocated, so callers must
// test the result; createCostModel does so once for both of its objects.
template <class T, class... Args> std::unique_ptr<T> makeNothrow(Args &&...args) {
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

constexpr std::array<std::array<int32_t, 128>, 128> makeJoinTable() {
    std::array<std::array<int32_t, 128>, 128> table{};
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            // The cost depends only on the distance, so the table is symmetric: classes 40 and 41
            // give 0, 40 and 45 give 5, 10 and 90 give 12. A distance of 2 already costs 2, so a
            // cost of 1 does not occur.
            int d = row > column ? row - column : column - row;
            table[row][column] = d <= 1 ? 0 : (d > 12 ? 12 : d);
        }
    return table;
}

// Computed at compile time; the 128 x 128 entries of 4 bytes take 64 KiB of constant data.
constexpr auto joinTable = makeJoinTable();

// Every instantiation has the same signature, which lets createCostModel pass a language's two
// variants as plain function arguments. Either pointer may be null afterwards; the check is left
// to the caller.
template <class Extractor, class Cost>
void setModel(CostModel &model, ProcessingModule *owner, const CostWeights *weights,
              const PhonemeList *phonemes) {
    model.extractor = makeNothrow<Extractor>(owner);
    model.costFunction = makeNothrow<Cost>(weights, phonemes);
}

} // namespace

int32_t joinClassCost(int rightClass, int leftClass) {
    // The mask drops the uncuttable flag in bit 7, so a class byte of 168 is looked up as 40, and
    // it also keeps both indices inside the 128 entries.
    return joinTable[static_cast<size_t>(rightClass & 0x7F)][static_cast<size_t>(leftClass & 0x7F)];
}

// Reads the two durations from the first four bytes of the record. With duration 60 and class byte
// 148, the class is 20 and the shift (60 + 20) >> 4 = 5: the side costs 5 for emphasis -1, -5 for
// emphasis at or above subtractFrom, and 0 for other values. Side costs can therefore be negative.
void joinData(int16_t emphasis, int leftJoinOffset, int rightJoinOffset, int16_t subtractFrom,
              UnitCandidate &candidate) {
    const uint8_t *record = unit_record::recordOf(candidate.entry);
    const uint8_t leftByte = record[leftJoinOffset];
    const uint8_t rightByte = record[rightJoinOffset];
    // The whole byte is kept, because bit 7 carries the uncuttable flag; code that needs only the
    // class has to mask it.
    candidate.leftJoinClass = leftByte;
    candidate.rightJoinClass = rightByte;
    const int32_t leftDuration = unit_record::int16At(record, 0);
    const int32_t rightDuration = unit_record::int16At(record, 2);
    candidate.leftJoinCost = leftDuration < 10 ? 5 : 0;
    candidate.rightJoinCost = rightDuration < 10 ? 5 : 0;
    // Without the mask, an uncuttable unit's flag would add 128 to the sum and so 8 to the shift.
    const int32_t leftShift = (leftDuration + (leftByte & 127)) >> 4;
    const int32_t rightShift = (rightDuration + (rightByte & 127)) >> 4;
    if (emphasis == -1) {
        candidate.leftJoinCost += leftShift;
        candidate.rightJoinCost += rightShift;
    } else if (emphasis >= subtractFrom) {
        candidate.leftJoinCost -= leftShift;
        candidate.rightJoinCost -= rightShift;
    }
}

UnitFeature::~UnitFeature() = default;

std::string UnitFeature::describe() const {
    return std::string();
}

// Must run before each scan, since buildTargets writes only the entries it reaches and relies on
// these defaults for the rest. The vectors keep their capacity, so a group no larger than an
// earlier one needs no new storage.
void GroupTargets::reset(int phonemeCount) {
    count = phonemeCount;
    // One spare entry per array: a syllable or word closed after the last phoneme is counted.
    size_t n = static_cast<size_t>(phonemeCount) + 1;
    syllable.assign(n, 0);
    word.assign(n, 0);
    partCode.assign(n, 0);
    syllableInWord.assign(n, 0);
    emphasis.assign(n, 0);
    metaValue.assign(n, 0);
    phoneme.assign(n, nullptr);
    syllableByte.assign(n, 0);
    breakValue.assign(n, 0);
    footValue.assign(n, 0);
    melValue.assign(n, NO_MEL);
    melSeen.assign(n, 0);
    syllableCount.assign(n, 0);
    highestBreak.assign(n, 0);
    // -1 equals no real index, so in a group of fewer than two phonemes no syllable or word counts
    // as the last one.
    lastSyllable = -1;
    lastWord = -1;
}

FeatureExtractor::~FeatureExtractor() {
    // The module is only referred to, not owned, so it is not deleted here.
    owner = nullptr;
}

// The value for extractors that do not override this: each phoneme gets context class 0.
int8_t FeatureExtractor::computeContextClass(const GroupTargets &, int) const {
    return 0;
}

// Builds a number for the syllable's shape, one phoneme at a time, so phonemes must arrive in
// order. Two onset consonants, a vowel and one coda consonant give 1, 2, 4, 5, 10: the start
// value, two doublings, plus 1 for the nucleus, and a doubling for the coda.
void FeatureExtractor::checkPhonemeType(const PhoItem &pho, int q, int &b) const {
    if (b < 0)
        b = 1;
    switch (pho.phonemeClass) {
    case 0:
        break;
    case 1:
        if (pho.subclass == 9 && q == PART_NUCLEUS)
            b += 1;
        else if (pho.subclass == 7)
            break;
        else if (q == PART_ONSET_FIRST || q == PART_ONSET_LATER) {
            // Caps the onset at three doublings, 1 to 8; further onset consonants leave the byte
            // unchanged.
            if (b <= 7)
                b *= 2;
        } else if (q == PART_CODA_FIRST || q == PART_CODA_LATER) {
            // Limits the coda's growth: 9 goes to 18, 36 and 72 and then stays, while 17 goes to
            // 34 and stops there.
            if ((b != 16 && b <= 20) || b == 36)
                b *= 2;
        }
        break;
    case 2:
        // A second nucleus phoneme has part code PART_NUCLEUS_SECOND and so adds nothing.
        if (q == PART_NUCLEUS && pho.subclass != 11)
            b += 1;
        break;
    case 3:
        owner->reportWarning("unexpected phoneme of type 'extra' encountered");
        break;
    case 4:
        // Overrides whatever the syllable had gathered; 72 also passes none of the doubling tests
        // above, so later consonants leave it alone.
        b = 72;
        break;
    default:
        owner->reportWarning("Unknown phoneme type");
        break;
    }
}

// The order of the tests decides: a group's only syllable gets 5 rather than 6, and a one-syllable
// word gets 2 before the first and last tests can see it. Within a later word of three syllables,
// the results are 4, 0 and 1.
int8_t FeatureExtractor::computePositionClass(const GroupTargets &t, int p,
                                              bool isLastSyllableOfGroup) const {
    int s = t.syllable[p];
    int syllables = t.syllableCount[t.word[p]];
    if (isLastSyllableOfGroup)
        return 5;
    if (s == 0)
        return 6;
    if (syllables == 1)
        return 2;
    if (t.syllableInWord[p] == 0)
        return 4;
    if (t.syllableInWord[p] == syllables - 1)
        return 1;
    return 0;
}

// Works in two passes because a word's syllable count and melody, and a syllable's break and foot,
// come from markers that follow their phonemes. The first pass gathers them, the second computes
// and stores the features.
void FeatureExtractor::buildTargets(int phonemeCount, bool showEnr, bool ignoreEmphasis) {
    GroupTargets &t = targets;
    t.reset(phonemeCount);
    const int limit = phonemeCount; // syllable and word indices never pass the phoneme count
    // k and w index the current syllable and word, j counts syllables closed in the word, n the
    // non-pause phonemes in the syllable, and p the phonemes stored. q is the part code, b the
    // syllable byte and m the word's highest break; e records that the next phoneme starts a new
    // word.
    int k = 0, w = 0, j = 0, n = 0, q = PART_ONSET_FIRST, b = -1, m = 0, p = 0;
    bool e = false;
    int lastFoot = -1;
    uint32_t meta = 0;
    // Stores the syllable's byte and break, then prepares the counters for the next one. A
    // syllable still open when the items end is not stored and keeps the zeros from reset.
    auto closeSyllable = [&](int16_t breakValue, bool highest) {
        if (k > limit)
            return;
        t.syllableByte[k] = static_cast<uint8_t>(b);
        t.breakValue[k] = breakValue;
        if (highest)
            m = std::max(m, static_cast<int>(breakValue));
        b = -1;
        ++k;
        ++j;
        n = 0;
        q = PART_ONSET_FIRST;
        if (k <= limit)
            t.footValue[k] = 0;
    };

    for (Item *item = owner->getFirstItem(); item; item = owner->getNextItem(item)) {
        if (item->type == ITEM_LNGST) {
            // Applies to the phonemes after it until the next LNGST item; it starts at 0 in each
            // group.
            meta = static_cast<LngstItem *>(item)->meta;
        } else if (item->type == ITEM_SGM) {
            auto *sgm = static_cast<SgmItem *>(item);
            const int16_t code = sgm->code;
            if (!ignoreEmphasis && code == SGM_EMD)
                emphasis = sgm->number;
            else if (!ignoreEmphasis && code == SGM_EMF)
                emphasis = 0;
            if (code == SGM_SLB) {
                // A boundary with no non-pause phoneme before it is ignored, so two SLB markers in
                // a row close one syllable, not two.
                if (n > 0)
                    closeSyllable(sgm->number, true);
            } else if (j > 0 && w <= limit) {
                // The word is only marked as finished here and w advances at the next phoneme, so
                // several markers after a word all write to that same word.
                if (code >= SGM_MOT && code != SGM_TAG)
                    e = true;
                if (code == SGM_MEL) {
                    t.melValue[w] = sgm->number;
                    t.melSeen[w] = 1;
                } else if (code == SGM_MOT) {
                    // MOT counts as seen without giving a value: the word keeps NO_MEL for
                    // computeMelodyClass, and the missing-MEL warning is suppressed.
                    t.melSeen[w] = 1;
                }
                t.syllableCount[w] = j;
                t.highestBreak[w] = static_cast<int8_t>(m);
                // k - 1 is the syllable just closed, which exists because j > 0. Only the first
                // FOT after a syllable is stored; lastFoot blocks later ones.
                if (code == SGM_FOT && k - 1 != lastFoot && k - 1 <= limit) {
                    t.footValue[k - 1] = sgm->number;
                    lastFoot = k - 1;
                }
            }
        } else if (item->type == ITEM_PHO) {
            // The arrays are sized from phonemeCount, so surplus PHO items are skipped.
            if (p >= phonemeCount)
                continue;
            auto *pho = static_cast<PhoItem *>(item);
            if (e) {
                ++w;
                e = false;
                j = 0;
                m = 0;
                q = PART_ONSET_FIRST;
            }
            // Part codes follow from the previous code: three consonants, a vowel and two
            // consonants get 1, 2, 2, 3, 5, 6. A pause takes over the current code unchanged.
            if (pho->phonemeClass == 2 || pho->subclass == 9) {
                q = q == PART_NUCLEUS ? PART_NUCLEUS_SECOND : PART_NUCLEUS;
            } else if (pho->phonemeClass == 1) {
                if (n > 0 && q == PART_ONSET_FIRST)
                    q = PART_ONSET_LATER;
                else if (q == PART_NUCLEUS || q == PART_NUCLEUS_SECOND)
                    q = PART_CODA_FIRST;
                else if (q == PART_CODA_FIRST)
                    q = PART_CODA_LATER;
            } else if (pho->phonemeClass == 4) {
                // A class 4 phoneme becomes a nucleus. If the open syllable is already past its
                // onset, it is closed first with break 0, which leaves the word's highest break
                // untouched; an onset alone stays and is joined to it.
                if (n > 0 && q != PART_ONSET_FIRST && q != PART_ONSET_LATER)
                    closeSyllable(0, false);
                q = PART_NUCLEUS;
            }
            checkPhonemeType(*pho, q, b);
            t.phoneme[p] = pho;
            t.syllable[p] = std::min(k, limit);
            t.word[p] = std::min(w, limit);
            t.partCode[p] = q;
            t.syllableInWord[p] = j;
            t.emphasis[p] = emphasis;
            t.metaValue[p] = meta;
            // Pauses get a position in the arrays but do not count as syllable content, so a pause
            // alone cannot make a syllable.
            if (pho->phonemeClass != 0)
                ++n;
            ++p;
        }
    }
    if (phonemeCount >= 2) {
        // The last syllable and word are those of the second-to-last phoneme, not the final one:
        // with 8 phonemes, position 6 decides.
        t.lastSyllable = t.syllable[phonemeCount - 2];
        t.lastWord = t.word[phonemeCount - 2];
    }
    // Comes after the scan and before any class is computed, so an override sees the complete
    // arrays.
    prepareGroup(t);

    // Runs to p rather than phonemeCount, since entries past the phonemes actually found hold
    // null.
    for (int i = 0; i < p; ++i) {
        const PhoItem *pho = t.phoneme[i];
        auto *feature = owner->getPrivateDataAs<UnitFeature>(pho);
        // Tested before the pause check below, so a pause needs an attached UnitFeature as well.
        if (!feature)
            fail(owner, ERR_MISUSE, "No attributes found");
        if (pho->phonemeClass == 0)
            continue;
        const int s = t.syllable[i];
        const int wi = t.word[i];
        if (!t.melSeen[wi])
            owner->reportWarning("missing MEL : phoneme %d syllable %d word %d", i, s, wi);
        // Stays false for a word whose syllable count no marker set, because the count is then 0.
        const bool lastOfWord = t.syllableInWord[i] == t.syllableCount[wi] - 1;
        int8_t melody =
            computeMelodyClass(t.melValue[wi], t.footValue[s], lastOfWord, wi == t.lastWord);
        int8_t position = computePositionClass(t, i, s == t.lastSyllable);
        int8_t context = computeContextClass(t, i);
        if (pho->phonemeClass == 4 && t.metaValue[i] == 0)
            owner->reportWarning(
                "missing meta attribute for polyfiller : phoneme %d syllable %d word %d", i, s, wi);
        int8_t syllableClass = static_cast<int8_t>(t.syllableByte[s]);
        // Narrowed to a local because setFeature reads 16 bits through the pointer, while the
        // array holds 32-bit values.
        int16_t emphasisLevel = static_cast<int16_t>(t.emphasis[i]);
        uint32_t metaValue = t.metaValue[i];
        try {
            feature->setFeature(TARGET_MELODY_CLASS, &melody);
            feature->setFeature(TARGET_CONTEXT_CLASS, &context);
            feature->setFeature(TARGET_POSITION_CLASS, &position);
            feature->setFeature(TARGET_SYLLABLE_CLASS, &syllableClass);
            feature->setFeature(TARGET_BREAK_VALUE, &t.breakValue[s]);
            feature->setFeature(TARGET_FOOT_VALUE, &t.footValue[s]);
            feature->setFeature(TARGET_EMPHASIS, &emphasisLevel);
            feature->setFeature(TARGET_META_VALUE, &metaValue);
        } catch (int) {
            owner->reportError("failed to set selection attributes");
            throw;
        }
        if (showEnr) {
            auto enr = makeOwned<EnrItem>();
            enr->value.set(feature->describe().c_str());
            // Inserting is possible here because this loop walks the phoneme array, not the fifo.
            owner->insertItemAfter(pho, std::move(enr), 0);
        }
    }
}

// The object ignores every feature, but buildTargets still requires one on each PHO item.
std::unique_ptr<UnitFeature> DiphoneFeatureExtractor::createUnitFeature(const PhoItem *pho) const {
    return makeNothrow<DiphoneUnitFeature>(pho);
}

CostModelChoice createCostModel(int dicoType, const LanguageTag &language, ProcessingModule *owner,
                                const CostWeights *weights, const PhonemeList *phonemes,
                                CostModel &model) {
    // Both are cleared first, so a return with COST_MODEL_LANGUAGE or COST_MODEL_TYPE leaves the
    // model empty rather than holding the previous dictionary's classes.
    model.extractor.reset();
    model.costFunction.reset();
    if (dicoType == DICO_DIPHONE) {
        model.extractor = makeNothrow<DiphoneFeatureExtractor>(owner);
        model.costFunction = makeNothrow<DiphoneCostFunction>(weights, phonemes);
    } else {
        const int code = getMacroLanguageCode(language);
        static constexpr int knownLanguages[] = {
            LANGUAGE_FRENCH,  ENGLISH,          LANGUAGE_GERMAN,
            LANGUAGE_SPANISH, LANGUAGE_DUTCH,   LANGUAGE_PORTUGUESE,
            LANGUAGE_SWAHILI, LANGUAGE_ITALIAN, LANGUAGE_ARABIC,
            LANGUAGE_WOLOF,   LANGUAGE_FULA,    LANGUAGE_BAMBARA,
            LANGUAGE_HAUSA,   LANGUAGE_ZARMA,   LANGUAGE_JAPANESE};
        // The language is tested before the type, so when neither is supported the result is
        // COST_MODEL_LANGUAGE.
        if (std::find(std::begin(knownLanguages), std::end(knownLanguages), code) ==
            std::end(knownLanguages))
            return COST_MODEL_LANGUAGE;
        if (dicoType != DICO_SPC && dicoType != DICO_SNF)
            return COST_MODEL_TYPE;
        const bool snf = dicoType == DICO_SNF;
        // Takes the language's two setModel instances, legacy first and SNF second, and calls just
        // one; swapping them would compile but pair the dictionary with the wrong record layout.
        auto choose = [&](auto legacy, auto snfModel) {
            if (snf)
                snfModel(model, owner, weights, phonemes);
            else
                legacy(model, owner, weights, phonemes);
        };
        switch (code) {
        case LANGUAGE_FRENCH:
            choose(setModel<FrFeatureExtractor, FrCostFunction>,
                   setModel<FrFeatureExtractorSnf, FrCostFunctionSnf>);
            break;
        case ENGLISH:
            choose(setModel<EnFeatureExtractor, EnCostFunction>,
                   setModel<EnFeatureExtractorSnf, EnCostFunctionSnf>);
            break;
        case LANGUAGE_GERMAN:
            choose(setModel<DeFeatureExtractor, DeCostFunction>,
                   setModel<DeFeatureExtractorSnf, DeCostFunctionSnf>);
            break;
        case LANGUAGE_DUTCH:
            choose(setModel<NlFeatureExtractor, NlCostFunction>,
                   setModel<NlFeatureExtractorSnf, NlCostFunctionSnf>);
            break;
        case LANGUAGE_PORTUGUESE:
            choose(setModel<PtFeatureExtractor, PtCostFunction>,
                   setModel<PtFeatureExtractorSnf, PtCostFunctionSnf>);
            break;
        case LANGUAGE_SWAHILI:
            choose(setModel<SwFeatureExtractor, SwCostFunction>,
                   setModel<SwFeatureExtractorSnf, SwCostFunctionSnf>);
            break;
        case LANGUAGE_ITALIAN:
            choose(setModel<ItFeatureExtractor, ItCostFunction>,
                   setModel<ItFeatureExtractorSnf, ItCostFunctionSnf>);
            break;
        case LANGUAGE_ARABIC:
            choose(setModel<ArFeatureExtractor, ArCostFunction>,
                   setModel<ArFeatureExtractorSnf, ArCostFunctionSnf>);
            break;
        case LANGUAGE_WOLOF:
            choose(setModel<WoFeatureExtractor, WoCostFunction>,
                   setModel<WoFeatureExtractorSnf, WoCostFunctionSnf>);
            break;
        case LANGUAGE_FULA:
            choose(setModel<FfFeatureExtractor, FfCostFunction>,
                   setModel<FfFeatureExtractorSnf, FfCostFunctionSnf>);
            break;
        case LANGUAGE_BAMBARA:
            choose(setModel<BmFeatureExtractor, BmCostFunction>,
                   setModel<BmFeatureExtractorSnf, BmCostFunctionSnf>);
            break;
        case LANGUAGE_HAUSA:
            choose(setModel<HaFeatureExtractor, HaCostFunction>,
                   setModel<HaFeatureExtractorSnf, HaCostFunctionSnf>);
            break;
        case LANGUAGE_ZARMA:
            choose(setModel<DjeFeatureExtractor, DjeCostFunction>,
                   setModel<DjeFeatureExtractorSnf, DjeCostFunctionSnf>);
            break;
        case LANGUAGE_JAPANESE:
            choose(setModel<JaFeatureExtractor, JaCostFunction>,
                   setModel<JaFeatureExtractorSnf, JaCostFunctionSnf>);
            break;
        // Reached only for Spanish: the list above has rejected unknown codes, and each other
        // listed language has its own case.
        default:
            choose(setModel<EsFeatureExtractor, EsCostFunction>,
                   setModel<EsFeatureExtractorSnf, EsCostFunctionSnf>);
            break;
        }
    }
    // Covers the DIPHONE branch and each language case; a single failed allocation is enough to
    // throw.
    if (!model.extractor || !model.costFunction)
        throwError(ERR_MEMORY);
    return COST_MODEL_OK;
}

CostFunction::~CostFunction() = default;

} // namespace tessivane
