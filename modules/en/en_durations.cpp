/*
 * Gives the phones linked to a sentence's syllables their durations in milliseconds.
 * computeDurations first turns the syllable nodes into records, then times each record with its
 * neighbours at hand, because a consonant's group can depend on phones across a syllable edge. For
 * each phone the group picks a regression, the derived parameters become its coded inputs, and the
 * exponential of the sum is the prediction, which strength and lengthening then shift within
 * limits. computeF0 reads the same duration cells, so this must run before it.
 */
#include "modules/en/en_durations.h"

#include <algorithm>
#include <cmath>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_mrpa.h"
#include "modules/en/en_prosody_nodes.h"

namespace tessivane {

namespace {

using namespace prosody;

// Any class bit marks a consonant, so the contexts and groups below treat a phone without class
// bits as a vowel.
bool consonant(int p) {
    return phoneClassBits(p) != 0;
}

bool syllabicConsonant(int p) {
    return consonant(p) && isSyllabicPhone(p);
}

double optionalReal(const char *key, const Cell *cell) {
    return cell && cell_get_value_type(key, cell) == KEY_FLOAT ? cell_fget(key, cell) : 0;
}

// Hands the code back so that it can stand as the group in a conditional expression. When no group
// of the model has that id, the phone keeps its default duration.
int warnNoGroup(const Reporter *reporter, int phone, int code) {
    if (reporter)
        reporter->reportWarning("Target %d without corresponding position in tree : %d", phone,
                                code);
    return code;
}

} // namespace

double durationWeight(const DurationWeights &weights, int position, int location, int kind) {
    return weights[size_t(weightIndex(position, location, kind))];
}

// With o 100 and spread 10, an adjustment of 40 is cut to 125 and one of -50 to 75. If the value
// after the lower cut is under 30 ms, the unshifted prediction is used instead: o 40, spread 10
// and adjustment -20 give 40. This branch returns 30 only if o is below that too.
double boundedDuration(double o, double spread, double adjustment) {
    const double x = adjustment + o;
    const double lower = std::max(o - DURATION_BAND * spread, x);
    if (lower < SHORTEST_PHONE_DURATION)
        return std::max(o, SHORTEST_PHONE_DURATION);
    return std::min(o + DURATION_BAND * spread, lower);
}

void readSyllable(const Reporter *reporter, const ANode *syllable, const DList *phonemes,
                  SyllableRecord &record) {
    record = SyllableRecord();
    const Cell *cell = syllable->cell;
    record.lexStress = optionalInteger(cellkey::lex_stress, cell);
    record.strength = optionalReal(cellkey::strength, cell);
    // A lengthen value of any type makes the syllable word-final, but the amount is read only from
    // a float, so a word-final syllable can have lengthen 0.
    record.wordFinal = cell && cell_get_value_type(cellkey::lengthen, cell) ? 1 : 0;
    record.lengthen = optionalReal(cellkey::lengthen, cell);
    const std::vector<ANode *> phones = linksIn(syllable, phonemes);
    for (const ANode *phone : phones) {
        SyllablePhone p;
        p.position = optionalInteger(cellkey::position, phone->cell);
        p.phone = mrpaPhoneIndex(reporter, textOrEmpty(cellkey::label, phone->cell));
        p.cell = phone->cell;
        // Any position other than 1 or 2 counts as a coda, even one outside 1 to 3, for which
        // derivedParameters later warns.
        if (p.position == 1)
            ++record.onsets;
        else if (p.position == 2)
            record.hasNucleus = 1;
        else
            ++record.codas;
        record.phones.push_back(p);
    }
    if (phones.empty())
        return;
    // What follows the last phone in the stream.
    const ANode *last = phones.back();
    // The parent's links form a ring with parent->ring as its end mark. The first loop finds the
    // link to the last phone, the second the next link to a child of the same parent, and only
    // that neighbour is tested for silence. If there is none, pauseFollows stays 0.
    const ANode *parent = last->parent;
    const XLink *l = parent->ring->next;
    while (l != parent->ring && l->target != last)
        l = l->next;
    for (l = l == parent->ring ? l : l->next; l != parent->ring; l = l->next)
        if (isChildOf(parent, l->target)) {
            record.pauseFollows = isSilencePhone(mrpaPhoneIndex(
                                      reporter, textOrEmpty(cellkey::label, l->target->cell)))
                                      ? 1
                                      : 0;
            break;
        }
}

// Looks back at most two phones inside the syllable. A consonant gets 1 at the start or after a
// vowel or syllabic consonant, else 2. A vowel gets 3 after a voiced stop, 4 after a non-syllabic
// liquid that follows another non-syllabic consonant, else 6: stop, liquid, vowel gives 4, but
// liquid, vowel gives 6.
int leftContext(const SyllableRecord &r, size_t i) {
    const int p = r.phones[i].phone;
    const int b = i >= 1 ? r.phones[i - 1].phone : -1;
    const int c = i >= 2 ? r.phones[i - 2].phone : -1;
    if (consonant(p))
        return b < 0 || !consonant(b) || isSyllabicPhone(b) ? 1 : 2;
    if (b < 0)
        return 6;
    if (isStopPhone(b) && isVoicedPhone(b))
        return 3;
    if (isLiquidPhone(b) && !isSyllabicPhone(b) && c >= 0 && consonant(c))
        return isSyllabicPhone(c) ? 6 : 4;
    return 6;
}

int rightContext(const SyllableRecord &r, size_t i) {
    const int p = r.phones[i].phone;
    const bool hasNext = i + 1 < r.phones.size();
    if (consonant(p)) {
        if (!hasNext)
            return 1;
        const int n = r.phones[i + 1].phone;
        return !consonant(n) || isSyllabicPhone(n) ? 1 : 2;
    }
    // Only a vowel that ends its syllable depends on pauseFollows: 7 before a silence, 5
    // otherwise.
    if (!hasNext)
        return r.pauseFollows ? 7 : 5;
    for (size_t j = i + 2; j < r.phones.size(); ++j) {
        const int n = r.phones[j].phone;
        if (!isVoicedPhone(n) || isSilencePhone(n))
            return 6;
    }
    return 8;
}

// The values are labels, not amounts: deviationCoding looks each one up by equality in the group's
// value list, so the codes here must agree with the model's.
DerivedParameters derivedParameters(const Reporter *reporter, const SyllableRecord &r, size_t i) {
    DerivedParameters d{};
    d[0] = r.lexStress == 3 ? 0 : 1;
    d[1] = r.wordFinal ? 0 : 1;
    d[2] = r.phones[i].phone;
    switch (r.phones[i].position) {
    case 1:
        d[3] = 0;
        break;
    case 2:
        d[3] = 1;
        break;
    case 3:
        d[3] = 2;
        break;
    default:
        d[3] = 6;
        if (reporter)
            reporter->reportWarning("In sylpos computing : unknown position");
    }
    d[4] = leftContext(r, i);
    d[5] = rightContext(r, i);
    return d;
}

bool nextIsRhotic(const SyllableRecord &r, size_t i) {
    return i + 1 < r.phones.size() && isRhoticPhone(r.phones[i + 1].phone);
}

// Neighbours come from the adjoining syllable where the current one runs out, but never across the
// end of a word-final syllable. One voiced or rhotic phone may stand between the preceding vowel
// and this phone: in vowel, n, t, vowel the t counts as intervocalic.
bool isIntervocalic(const SyllableRecord *previous, const SyllableRecord &current,
                    const SyllableRecord *next, size_t i) {
    int following = -1;
    if (i + 1 < current.phones.size())
        following = current.phones[i + 1].phone;
    else if (!current.wordFinal && next && !next->phones.empty())
        following = next->phones.front().phone;
    // Holds up to two phones, nearest first.
    std::vector<int> before;
    for (size_t j = i; j-- > 0 && before.size() < 2;)
        before.push_back(current.phones[j].phone);
    if (previous && !previous->phones.empty() && !previous->wordFinal)
        for (size_t j = previous->phones.size(); j-- > 0 && before.size() < 2;)
            before.push_back(previous->phones[j].phone);
    if (following < 0 || !isVowelPhone(following) || before.empty())
        return false;
    const int b = before[0];
    if (isVowelPhone(b))
        return true;
    return (isRhoticPhone(b) || isVoicedPhone(b)) && before.size() > 1 && isVowelPhone(before[1]);
}

// The first test that fits decides. The intervocalic test comes before the position tests, so a
// voiceless stop between vowels gets 7 in onset and coda alike, and elsewhere 15 as an onset or 23
// as a coda.
int phoneGroup(const Reporter *reporter, const SyllableRecord *previous,
               const SyllableRecord &current, const SyllableRecord *next, size_t i) {
    const int p = current.phones[i].phone;
    if (syllabicConsonant(p))
        return 1;
    if (!consonant(p)) {
        if (isSchwaPhone(p))
            return 26;
        if (nextIsRhotic(current, i))
            return 27;
        return isMonophthongPhone(p) ? 28 : 29;
    }
    const bool voiced = isVoicedPhone(p);
    if (isIntervocalic(previous, current, next, i)) {
        if (voiced)
            return isNasalPhone(p) || isLiquidPhone(p) || isGlidePhone(p) || isStopPhone(p) ||
                           isFricativePhone(p)
                       ? 2
                       : warnNoGroup(reporter, p, -6);
        return isStopPhone(p) || isAspiratePhone(p) || isFricativePhone(p)
                   ? 7
                   : warnNoGroup(reporter, p, -7);
    }
    const int position = current.phones[i].position;
    if (position == 1) {
        if (voiced)
            return isNasalPhone(p)       ? 10
                   : isLiquidPhone(p)    ? 11
                   : isGlidePhone(p)     ? 12
                   : isStopPhone(p)      ? 13
                   : isFricativePhone(p) ? 14
                                         : warnNoGroup(reporter, p, -2);
        return isStopPhone(p)        ? 15
               : isAspiratePhone(p)  ? 16
               : isFricativePhone(p) ? 17
                                     : warnNoGroup(reporter, p, -3);
    }
    if (position == 3) {
        if (voiced)
            return isNasalPhone(p)       ? 18
                   : isLiquidPhone(p)    ? 19
                   : isGlidePhone(p)     ? 12
                   : isStopPhone(p)      ? 21
                   : isFricativePhone(p) ? 22
                                         : warnNoGroup(reporter, p, -4);
        return isStopPhone(p)        ? 23
               : isAspiratePhone(p)  ? 16
               : isFricativePhone(p) ? 25
                                     : warnNoGroup(reporter, p, -5);
    }
    return 1;
}

std::vector<double> deviationCoding(const PhoneGroupModel &group, const DerivedParameters &d) {
    std::vector<double> coded{1};
    size_t first = 0;
    for (int parameter = 0; parameter < DURATION_PARAMETERS; ++parameter) {
        const int k = group.valueCounts[size_t(parameter)];
        // Stays 0 when no listed value matches, so an unlisted value is coded like the first one,
        // without a warning.
        int a = 0;
        for (int j = 0; j < k && first + size_t(j) < group.values.size(); ++j)
            if (group.values[first + size_t(j)] == d[size_t(parameter)])
                a = j;
        // With four values, the second is coded 0, 1, 0 and the last -1, -1, -1. With two values
        // the first is -1 and the second 1, and the coefficients have to follow that sign.
        if (k == 2) {
            coded.push_back(a == 0 ? -1 : 1);
        } else {
            for (int j = 0; j + 1 < k; ++j)
                coded.push_back(a == j ? 1 : a == k - 1 ? -1 : 0);
        }
        first += size_t(std::max(k, 0));
    }
    return coded;
}

int evaluateGroupModel(const Reporter *reporter, const ProductModel *model, int groupId,
                       const DerivedParameters &values, double &sum, double &spread) {
    if (!model)
        return 0;
    for (const PhoneGroupModel &group : model->groups) {
        if (group.groupId != groupId)
            continue;
        const std::vector<double> coded = deviationCoding(group, values);
        sum = 0;
        // Stops at the shorter list, so missing coefficients count as 0 and surplus ones are
        // ignored.
        for (size_t i = 0; i < coded.size() && i < group.coefficients.size(); ++i)
            sum += coded[i] * group.coefficients[i];
        spread = group.spread;
        return 1;
    }
    if (reporter)
        reporter->reportWarning("unknown phone group: %d", groupId);
    return 0;
}

void syllablePhoneDurations(const Reporter *reporter, const SyllableRecord *previous,
                            const SyllableRecord &current, const SyllableRecord *next,
                            const DurationModel *model) {
    const bool onset = current.onsets > 0;
    const bool coda = current.codas > 0;
    for (size_t i = 0; i < current.phones.size(); ++i) {
        const SyllablePhone &phone = current.phones[i];
        // Combines the phone's place with the syllable's shape, only to pick the weights. A
        // nucleus gets 1 with onset and coda, 3 with an onset alone, 6 with a coda alone and 7
        // with neither.
        int location;
        if (phone.position == 2)
            location = onset ? (coda ? 1 : 3) : (coda ? 6 : 7);
        else if (phone.position == 1)
            location = coda ? 2 : 4;
        else
            location = onset ? 0 : 5;
        const int position = current.wordFinal ? 0 : 1;
        const DerivedParameters d = derivedParameters(reporter, current, i);
        const int group = phoneGroup(reporter, previous, current, next, i);
        double sum = 0;
        double spread = 0;
        double duration = DEFAULT_PHONE_DURATION;
        if (model && evaluateGroupModel(reporter, model->model.get(), group, d, sum, spread)) {
            // The regression sum is the logarithm of the milliseconds: 4.6 gives about 99.5 ms.
            const double o = std::exp(sum);
            double ws = 0;
            double wl = 0;
            if (model->weights) {
                ws = durationWeight(*model->weights, position, location, 0);
                wl = durationWeight(*model->weights, position, location, 1);
            }
            // The weighted sum counts in spreads: 1.2 moves the prediction by 1.2 spreads, while 3
            // is cut off at 2.5.
            duration = boundedDuration(o, spread,
                                       (ws * current.strength + wl * current.lengthen) * spread);
        }
        cell_fset(cellkey::duration, duration, phone.cell);
    }
}

void computeDurations(const Reporter *reporter, DList *syllables, DList *phonemes,
                      const DurationModel *model) {
    if (!syllables || !phonemes)
        return;
    // Syllables without phones are passed over: each syllable is timed with the nearest ones
    // that have phones.
    std::vector<SyllableRecord> records;
    for (const ANode *syllable : childrenOf(syllables->root)) {
        SyllableRecord record;
        readSyllable(reporter, syllable, phonemes, record);
        if (!record.phones.empty())
            records.push_back(std::move(record));
    }
    // Timing waits until all records are read, since a phone can look into the next syllable. The
    // vector no longer grows here, so pointers to its elements stay valid.
    for (size_t i = 0; i < records.size(); ++i)
        syllablePhoneDurations(reporter, i > 0 ? &records[i - 1] : nullptr, records[i],
                               i + 1 < records.size() ? &records[i + 1] : nullptr, model);
}

} // namespace tessivane
