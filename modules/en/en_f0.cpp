/*
 * Turns accents, boundaries and phone durations into pitch values in the phone cells. computeF0
 * lays the syllables out on a time axis, codes each one's context as features and lets a decision
 * tree give its target pitches; the targets become segments, which are then sampled phone by
 * phone. collectSyllableTimes and computeF0 each build the axis by adding up durations, so both
 * must count pauses and phones alike, or pitches would be read at the wrong times. The duration
 * cells must be filled beforehand, as a missing one counts as 0 ms.
 */
#include "modules/en/en_f0.h"

#include <cmath>
#include <utility>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_mrpa.h"
#include "modules/en/en_prosody_nodes.h"

namespace tessivane {

namespace {

using namespace prosody;

constexpr const char *F0_SOURCE = "modules/english/en_prosody/en_prosody_f0";
constexpr double LONG_PAUSE_MS = 50;
constexpr int32_t HIGH_LOW_FALL = 3; // H-L%

double durationOf(const Cell *cell) {
    return cell && cell_get_value_type(cellkey::duration, cell) == KEY_FLOAT
               ? cell_fget(cellkey::duration, cell)
               : 0;
}

// Intermediate phrase, intonational phrase, low phrase accent, low boundary tone.
std::array<int32_t, 4> boundaryCode(int32_t boundary) {
    switch (boundary) {
    case 1:
        return {1, 0, 0, 0};
    case 2:
        return {1, 0, 1, 0};
    case 3:
        return {0, 1, 0, 1};
    case 4:
        return {0, 1, 1, 1};
    case 5:
        return {0, 1, 0, 0};
    case 6:
        return {0, 1, 1, 0};
    default:
        return {0, 0, 0, 0};
    }
}

// Accents 5 and 6 share one code. Anything outside 1 to 6 gets 0, 0, 1, which also serves for
// positions beyond the sentence.
std::array<int32_t, 3> accentValues(int32_t accent) {
    switch (accent) {
    case 1:
        return {0, 1, 0};
    case 2:
        return {0, 0, 0};
    case 3:
        return {1, 1, 0};
    case 4:
        return {1, 0, 0};
    case 5:
    case 6:
        return {1, 0, 1};
    default:
        return {0, 0, 1};
    }
}

// The first two entries tell a plain syllable from a lengthened one and are both 0 at a boundary,
// so lengthening shows only without one. A null record is coded as a plain syllable.
std::array<int32_t, 6> boundaryValues(const SyllableTiming *record) {
    if (!record || (record->boundary < 1 || record->boundary > 6))
        return record && record->lengthened ? std::array<int32_t, 6>{0, 1, 0, 0, 0, 0}
                                            : std::array<int32_t, 6>{1, 0, 0, 0, 0, 0};
    const std::array<int32_t, 4> code = boundaryCode(record->boundary);
    return {0, 0, code[0], code[1], code[2], code[3]};
}

// Follows the straight line across a gap: from 120 at 100 ms to 100 at 200 ms, the value at 150 ms
// is 110. Without a gap there is nothing to divide by, and the earlier end value stands.
double bridge(const TargetSegment &from, const TargetSegment &to, double time) {
    if (to.startTime <= from.endTime)
        return from.endF0;
    return from.endF0 +
           (to.startF0 - from.endF0) * (time - from.endTime) / (to.startTime - from.endTime);
}

bool within(const TargetSegment &s, double time) {
    return time >= s.startTime && time <= s.endTime;
}

} // namespace

double interpolateSegment(const Reporter *reporter, const TargetSegment &s, double time) {
    if (time < s.startTime || time > s.endTime)
        return 0;
    // Reached only when the segment has no length and the time is exactly its start; returning
    // here avoids a division by zero.
    if (s.endTime <= s.startTime) {
        if (reporter)
            reporter->reportWarning("%s (%d): bad target requested", F0_SOURCE, 592);
        return s.startF0;
    }
    return s.startF0 + (s.endF0 - s.startF0) * (time - s.startTime) / (s.endTime - s.startTime);
}

// accounted is the number of phoneme list children already passed; those between it and the next
// phone, such as pauses, are added to the time first. After a pause of 200 ms, phones of 80 and
// 120 ms give start 200, end 400 and pauseBefore 200.
int collectSyllableTimes(const Reporter *reporter, DList *syllables, DList *phonemes,
                         std::vector<SyllableTiming> &records) {
    records.clear();
    const std::vector<ANode *> children = childrenOf(phonemes->root);
    const NodeIndex rank(children);
    double time = 0;
    size_t accounted = 0;
    int withBoundary = 0;
    for (const ANode *syllable : childrenOf(syllables->root)) {
        SyllableTiming record;
        bool started = false;
        bool voiced = false;
        bool nucleusTimed = false;
        for (const ANode *phone : linksIn(syllable, phonemes)) {
            const size_t index = rank.find(phone);
            if (index == NodeIndex::NONE)
                continue;
            const size_t at = index + 1;
            for (size_t q = accounted + 1; q < at; ++q) {
                const double d = durationOf(children[q - 1]->cell);
                time += d;
                if (!started)
                    record.pauseBefore += d;
            }
            accounted = std::max(accounted, at);
            if (!started) {
                record.start = time;
                started = true;
            }
            const double d = durationOf(phone->cell);
            if (optionalInteger(cellkey::position, phone->cell) == 2) {
                record.nucleusStart = time;
                record.nucleusEnd = time + d;
                nucleusTimed = d > 0 && time != 0;
            }
            time += d;
            if (isVoicedPhone(mrpaPhoneIndex(reporter, textOrEmpty(cellkey::label, phone->cell)))) {
                record.voicedEnd = time;
                voiced = true;
            }
        }
        // A syllable without length or without a voiced phone gets no record, but time and
        // accounted have already moved past it, so later syllables keep their places.
        if (!started || time <= record.start || !voiced)
            continue;
        record.end = time;
        record.accent = nucleusTimed ? optionalInteger(cellkey::accent, syllable->cell) : 0;
        record.boundary = optionalInteger(cellkey::boundary, syllable->cell);
        record.lengthened = cell_get_value_type(cellkey::lengthen, syllable->cell) ? 1 : 0;
        records.push_back(record);
    }
    // This way the forward search in encodeF0Features finds a boundary from every syllable.
    if (!records.empty() && records.back().boundary == 0)
        records.back().boundary = HIGH_LOW_FALL;
    for (const SyllableTiming &r : records)
        if (r.boundary != 0)
            ++withBoundary;
    return withBoundary;
}

// Entry 0 marks a syllable that is last or stands before a long pause, 1 to 4 code the nearest
// boundary at or before it, and 5 to 8 the nearest at or after it. The remaining 90 are ten blocks
// of three accent and six boundary entries. The tree names features by index, so this order must
// not change.
F0FeatureVector encodeF0Features(const Reporter *reporter,
                                 const std::vector<SyllableTiming> &records, size_t current) {
    F0FeatureVector v{};
    const size_t n = records.size();
    v[0] = current + 1 == n || records[current + 1].pauseBefore > LONG_PAUSE_MS ? 1 : 0;
    // Both searches begin at the current syllable, so one with a boundary of its own yields the
    // same four values twice.
    auto bound = [&](bool forward) -> std::array<int32_t, 4> {
        for (size_t i = current; i < n; forward ? ++i : --i) {
            const int32_t b = records[i].boundary;
            if (b != 0) {
                if (b >= 1 && b <= 6)
                    return boundaryCode(b);
                if (reporter)
                    reporter->reportWarning(
                        forward ? "%s (%d): Next significant bound (value, %d) INCORRECTLY "
                                  "identified!"
                                : "%s (%d): Previous significant bound (value, %d) INCORRECTLY "
                                  "identified!",
                        F0_SOURCE, forward ? 953 : 926, b);
                return {0, 0, 0, 0};
            }
            if (!forward && i == 0)
                break;
        }
        return {0, 0, 0, 0};
    };
    const std::array<int32_t, 4> before = bound(false);
    const std::array<int32_t, 4> after = bound(true);
    for (int i = 0; i < 4; ++i) {
        v[size_t(1 + i)] = before[size_t(i)];
        v[size_t(5 + i)] = after[size_t(i)];
    }
    // The blocks run from three syllables back to six ahead; k 3 is the current syllable, whose
    // block starts at entry 36.
    for (int k = 0; k < 10; ++k) {
        const long at = long(current) + k - 3;
        const SyllableTiming *r = at >= 0 && at < long(n) ? &records[size_t(at)] : nullptr;
        const std::array<int32_t, 3> accent = accentValues(r ? r->accent : 0);
        const std::array<int32_t, 6> boundary = boundaryValues(r);
        const size_t base = size_t(9 + 9 * k);
        for (size_t j = 0; j < 3; ++j)
            v[base + j] = accent[j];
        for (size_t j = 0; j < 6; ++j)
            v[base + 3 + j] = boundary[j];
    }
    return v;
}

F0Targets evaluateF0Tree(const F0FeatureVector &features) {
    const int32_t *node = enF0TreeNodes[EN_F0_TREE_NODES - 1];
    while (node[0] >= 0) {
        const int32_t feature = node[0];
        // A value equal to the threshold takes node[2]: against threshold 0, a feature of 1 goes
        // to node[3] and a feature of 0 to node[2].
        const bool above = feature < F0_FEATURES && features[size_t(feature)] > node[1];
        const int32_t child = above ? node[3] : node[2];
        // A child index outside the table ends the walk, and the current node's targets are
        // returned as if it were a leaf.
        if (child < 0 || child >= EN_F0_TREE_NODES)
            break;
        node = enF0TreeNodes[child];
    }
    return {node[4], node[5], node[6], node[7], node[8]};
}

// A target of 201 gives floor(100.5) + 5 = 105.
int32_t lowerVoiceTarget(int32_t target) {
    return int32_t(std::floor(target / 2.0)) + 5;
}

std::vector<TargetSegment> computeF0Targets(const Reporter *reporter,
                                            const std::vector<SyllableTiming> &records,
                                            bool female) {
    std::vector<TargetSegment> segments;
    for (size_t i = 0; i < records.size(); ++i) {
        const SyllableTiming &r = records[i];
        F0Targets t = evaluateF0Tree(encodeF0Features(reporter, records, i));
        if (!female)
            for (int32_t &value : t)
                value = lowerVoiceTarget(value);
        const double middle = (r.nucleusStart + r.nucleusEnd) / 2;
        // The five targets sit at the borders of these four spans. A span without length makes no
        // segment, so when a syllable begins with its nucleus the first target goes unused.
        const std::pair<double, double> spans[] = {{r.start, r.nucleusStart},
                                                   {r.nucleusStart, middle},
                                                   {middle, r.nucleusEnd},
                                                   {r.nucleusEnd, r.end}};
        const size_t before = segments.size();
        for (size_t j = 0; j < 4; ++j)
            if (spans[j].second > spans[j].first)
                segments.push_back(
                    {double(t[j]), double(t[j + 1]), spans[j].first, spans[j].second});
        // Meeting ends of neighbouring syllables take their mean.
        if (segments.size() > before && before > 0 &&
            segments[before - 1].endTime == segments[before].startTime) {
            // The exact comparison of times works because both sides come from the same running
            // sum; a pause in between makes them differ. Values of 110 and 100 both become 105.
            const double mean = (segments[before - 1].endF0 + segments[before].startF0) / 2;
            segments[before - 1].endF0 = segments[before].startF0 = mean;
        }
    }
    return segments;
}

// Collects the pitch at the phone's start and the bends inside it, placed from 0 to 1. A phone
// from 200 to 300 ms over segments that meet at 250 gets points at 0.5 and 1.
int phoneF0Points(const Reporter *reporter, Cell *phone, double x,
                  const std::vector<TargetSegment> &segments, size_t &cursor) {
    const double d = durationOf(phone);
    const double e = x + d;
    double startValue = 0;
    std::vector<std::pair<double, double>> points; // value, relative position
    // Where two segments meet, only the end of the earlier one is kept, since the second point has
    // the same position. With more than three bends the earliest win.
    auto add = [&](double value, double relative) {
        if (points.size() >= F0_CHANGE_POINTS)
            return;
        if (!points.empty() && points.back().second == relative)
            return;
        points.emplace_back(value, relative);
    };
    bool first = true;
    for (size_t i = cursor; i < segments.size(); ++i) {
        if (points.size() >= F0_CHANGE_POINTS || (!points.empty() && points.back().second == 1))
            break;
        const TargetSegment &s = segments[i];
        const bool last = i + 1 == segments.size();
        if (within(s, x))
            startValue = interpolateSegment(reporter, s, x);
        else if (first && s.startTime > x)
            startValue = s.startF0;
        else if (x > s.endTime) {
            // If the next segment has also begun by x, this one is finished, and the cursor moves
            // up so that later phones start their search here. That relies on phones being passed
            // in order of time.
            if (last)
                startValue = s.endF0;
            else if (segments[i + 1].startTime > x)
                startValue = bridge(s, segments[i + 1], x);
            else
                cursor = i;
        }
        first = false;
        if (d > 0) {
            if (x < s.startTime && s.startTime < e)
                add(s.startF0, (s.startTime - x) / d);
            if (x < s.endTime && s.endTime < e)
                add(s.endF0, (s.endTime - x) / d);
        }
        // Sets the pitch at the phone's end, position 1. A phone that ends before the first
        // segment gets 0 there, one that ends in a gap gets the value on the line across it, and
        // one that outlasts the last segment gets that segment's end value.
        if (points.size() < F0_CHANGE_POINTS) {
            if (s.startTime > e && last)
                add(0, 1);
            else if (within(s, e))
                add(interpolateSegment(reporter, s, e), 1);
            else if (e > s.endTime) {
                if (last)
                    add(s.endF0, 1);
                else if (segments[i + 1].startTime > e)
                    add(bridge(s, segments[i + 1], e), 1);
            }
        }
    }
    // A voiced phone holds its pitch where a point would fall to 0 Hz.
    const char *label = textOrEmpty(cellkey::label, phone);
    if (isVoicedPhone(mrpaPhoneIndex(nullptr, label))) {
        // With a start value of 110, a first point of 0 becomes 110, and a later 0 takes the value
        // of the point before it.
        double held = startValue;
        for (auto &point : points) {
            if (point.first == 0)
                point.first = held;
            held = point.first;
        }
    }
    cell_fset(cellkey::f0, startValue, phone);
    static constexpr const char *VALUES[] = {cellkey::f1, cellkey::f2, cellkey::f3};
    static constexpr const char *TIMES[] = {cellkey::pdur1, cellkey::pdur2, cellkey::pdur3};
    for (size_t i = 0; i < points.size(); ++i) {
        cell_fset(VALUES[i], points[i].first, phone);
        cell_fset(TIMES[i], points[i].second, phone);
    }
    return int(points.size());
}

void computeF0(const Reporter *reporter, DList *syllables, DList *phonemes, bool female) {
    if (!syllables || !phonemes || childrenOf(syllables->root).empty())
        return;
    std::vector<SyllableTiming> records;
    collectSyllableTimes(reporter, syllables, phonemes, records);
    if (records.empty())
        return;
    const std::vector<TargetSegment> segments = computeF0Targets(reporter, records, female);
    size_t cursor = 0;
    double time = 0;
    for (ANode *child : childrenOf(phonemes->root)) {
        Cell *cell = child->cell;
        // An f0 that is already there is kept, but the duration is still added below so that the
        // following phones stay in place on the axis.
        if (cell && !cell_get_value_type(cellkey::f0, cell))
            phoneF0Points(reporter, cell, time, segments, cursor);
        time += durationOf(cell);
    }
}

} // namespace tessivane
