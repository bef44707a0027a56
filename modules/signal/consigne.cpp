/*
 * Rewrites segment lengths, pause durations and pitch targets in place as items pass through. RATE
 * and PITCH items only update stored factors, which then act on the PHO and SIL items that come
 * after them, until purge makes them neutral again. A PROSODY item that opens a stretch is locked
 * in the list; when its end item arrives, the stretch is first fitted to the requested duration
 * and then given its pitch contour. That order matters because contour points are placed by
 * percentage of the final total time.
 */
#include "modules/signal/consigne.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace tessivane {

namespace {

constexpr int64_t MAX_PHONEME_MS = 30000;
constexpr int64_t MAX_SILENCE_MS = 60000;

int64_t segmentSum(const PhoItem *pho) {
    int64_t sum = 0;
    for (int i = 0; i < pho->segmentCount; ++i)
        sum += pho->segments[i].length;
    return sum;
}

bool hasPercent(const SilItem *sil) {
    return sil->percent > 0;
}

// A value truncated toward zero and held within [low, high] (NaN gives low).
int64_t truncateWithin(double v, int64_t low, int64_t high) {
    // The test is negated because comparisons with NaN are false, so NaN takes this branch instead
    // of reaching the cast.
    if (!(v > static_cast<double>(low)))
        return low;
    // Bounding before the cast matters: converting a double that does not fit the integer type is
    // undefined.
    if (v >= static_cast<double>(high))
        return high;
    return static_cast<int64_t>(v);
}

int16_t toInt16(double v) {
    return static_cast<int16_t>(truncateWithin(v, INT16_MIN, INT16_MAX));
}

} // namespace

ConsigneModule::ConsigneModule(const Reporter *owner) : ProcessingModule(owner) {}

ConsigneModule::~ConsigneModule() {
    purge();
}

void ConsigneModule::processItem(Item *item) {
    if (!item)
        return;
    switch (item->type) {
    case ITEM_PHO:
        scalePhoneme(static_cast<PhoItem *>(item));
        break;
    case ITEM_SIL:
        scalePause(static_cast<SilItem *>(item));
        break;
    case ITEM_RATE: {
        auto *rate = static_cast<RateItem *>(item);
        durationFactor = rate->value1;
        pauseFactor = rate->value2;
        break;
    }
    case ITEM_PITCH: {
        auto *pitch = static_cast<PitchItem *>(item);
        pitchScale = pitch->value1;
        pitchOffset = pitch->value2;
        pitchSwitch = pitch->mode;
        break;
    }
    // A PROSODY item with a duration or points opens a stretch and stays locked until its end; one
    // with neither is taken as the end and triggers the work on the items between.
    case ITEM_PROSODY: {
        auto *prosody = static_cast<ProsodyItem *>(item);
        if (prosody->duration != 0 || prosody->pointCount > 0)
            lockItem(prosody);
        else
            distributeProsody(prosody);
        break;
    }
    default:
        break;
    }
}

void ConsigneModule::scalePhoneme(PhoItem *pho) {
    if (durationFactor != 1.0f && pho->segmentCount > 0 && pho->segments) {
        // Scaled without wrapping to 16 bits, so that the cap keeps the segments' proportions
        // even for large factors.
        auto scaled = allocateArray<int64_t>(static_cast<size_t>(pho->segmentCount));
        int64_t sum = 0;
        for (int i = 0; i < pho->segmentCount; ++i) {
            float v = static_cast<float>(pho->segments[i].length) * durationFactor;
            scaled[i] = truncateWithin(v, 0, std::numeric_limits<int32_t>::max());
            sum += scaled[i];
        }
        for (int i = 0; i < pho->segmentCount; ++i) {
            // Above the cap, segments shrink in proportion: 10000 and 20000 ms at factor 2 give
            // 20000 and 40000, sum 60000, and are stored as 10000 and 20000.
            int64_t d = sum > MAX_PHONEME_MS ? scaled[i] * MAX_PHONEME_MS / sum : scaled[i];
            pho->segments[i].length = static_cast<uint16_t>(std::min<int64_t>(d, UINT16_MAX));
        }
    }
    // A start value of -1 means the phoneme has no pitch to scale, so it is left alone.
    if (pitchSwitch == 1 && !(pitchScale == 1.0f && pitchOffset == 0.0f) && pho->startValue != -1) {
        const float p = pho->startValue;
        // The lower bound of 0 also keeps a scaled pitch from becoming -1 and being skipped later
        // as missing.
        int64_t initial = truncateWithin(p * pitchScale + pitchOffset, 0, INT16_MAX);
        pho->startValue = static_cast<int16_t>(initial);
        // f follows the original pitch, so each delta comes from unrounded end points and the
        // offset cancels out. With start 100, delta 20, scale 1.5 and offset 10, the start becomes
        // 160, the target 190 and the delta 30.
        float f = p;
        for (int i = 0; i < pho->segmentCount && pho->segments; ++i) {
            float l = f + pho->segments[i].delta;
            pho->segments[i].delta =
                toInt16((l * pitchScale + pitchOffset) - (f * pitchScale + pitchOffset));
            f = l;
        }
    }
}

void ConsigneModule::scalePause(SilItem *sil) {
    if (pauseFactor != 1.0f && sil->silType == 0) {
        float v = static_cast<float>(sil->duration) * pauseFactor;
        sil->duration = static_cast<int32_t>(truncateWithin(v, 0, MAX_SILENCE_MS));
    }
    // This step only warns; a percentage is turned into a duration in distributeDurations, once
    // the whole stretch is known.
    if (sil->percent >= 1) {
        bool inside = false;
        for (Item *i = getPrevItemOfType(sil, ITEM_PROSODY); i && !inside;
             i = getPrevItemOfType(i, ITEM_PROSODY))
            inside = static_cast<ProsodyItem *>(i)->duration != 0;
        if (!inside)
            reportWarning("Found <break> item with percent value = %d out of a <prosody> item "
                          "with duration attribute. Percent value will be ignored.",
                          sil->percent);
    }
}

void ConsigneModule::distributeProsody(ProsodyItem *end) {
    // The start is the nearest held PROSODY item: an inner prosody's end item, already passed
    // through here, may stand between them.
    ProsodyItem *start = nullptr;
    for (Item *i = getPrevItemOfType(end, ITEM_PROSODY); i && !start;
         i = getPrevItemOfType(i, ITEM_PROSODY))
        if (getLinkValue(i))
            start = static_cast<ProsodyItem *>(i);
    if (!start)
        fail(this, ERR_MISUSE, "No item for starting prosody");
    // A negative duration also holds the start item but leaves the lengths as they are. Durations
    // go first, since applyContour measures the lengths they leave behind.
    if (start->duration > 0)
        distributeDurations(start);
    if (start->pointCount > 0 && start->points)
        applyContour(start);
    unlockItem(start);
}

// Fits the stretch to D ms. s sums the phonemes and the pauses without a percentage, P sums the
// percentages, and B is the time given to the percentage pauses. What is left, D - B, is spread
// over the s part by the factor k.
void ConsigneModule::distributeDurations(ProsodyItem *start) {
    const int64_t D = start->duration;
    int64_t s = 0;
    int64_t P = 0;
    for (Item *i = getNextItem(start); i && i->type != ITEM_PROSODY; i = getNextItem(i)) {
        if (i->type == ITEM_SIL) {
            auto *sil = static_cast<SilItem *>(i);
            if (!hasPercent(sil)) {
                s += sil->duration;
            } else if (P + sil->percent > std::numeric_limits<int32_t>::max()) {
                reportWarning("total percent duration too high, it will be truncated");
                P = std::numeric_limits<int32_t>::max();
            } else {
                P += sil->percent;
            }
        } else if (i->type == ITEM_PHO) {
            s += segmentSum(static_cast<PhoItem *>(i));
        }
    }

    int64_t B = 0;
    if (P > 0) {
        for (Item *i = getNextItem(start); i && i->type != ITEM_PROSODY; i = getNextItem(i)) {
            if (i->type != ITEM_SIL || !hasPercent(static_cast<SilItem *>(i)))
                continue;
            auto *sil = static_cast<SilItem *>(i);
            int64_t share = 0;
            // A pause gets its percentage of D, but no more than its part of the room left by s.
            // With D 1000, s 700 and one 10% pause, the two limits are 100 and 300, so it gets 100
            // and k becomes 900 / 700. When s already fills D, these pauses drop to 0.
            if (s < D) {
                const float q = static_cast<float>(sil->percent);
                float v = std::min(static_cast<float>(D) * q / 100.0f,
                                   static_cast<float>(D - s) * q / static_cast<float>(P));
                share = truncateWithin(v, 0, std::numeric_limits<int32_t>::max());
                if (share > MAX_SILENCE_MS) {
                    reportWarning("maximum silence duration %dms reached",
                                  static_cast<int>(MAX_SILENCE_MS));
                    share = MAX_SILENCE_MS;
                }
            }
            sil->duration = static_cast<int32_t>(share);
            // B counts the share after the cap, so time cut from a long pause goes to the other
            // items through k.
            B += share;
        }
    }

    // Also keeps the division by s below from dividing by zero.
    if (s <= 0 || s + B == D)
        return;
    const double k = static_cast<double>(D - B) / static_cast<double>(s);
    // r carries the rounding error from one length to the next so that errors do not add up. With
    // k 1.5, two lengths of 3 become 5 (r is then -0.5) and 4, which sum to the exact 9.
    double r = 0;
    for (Item *i = getNextItem(start); i; i = getNextItem(i)) {
        if (i->type == ITEM_PHO) {
            auto *pho = static_cast<PhoItem *>(i);
            if (!pho->segments)
                continue;
            for (int j = 0; j < pho->segmentCount; ++j) {
                double v = pho->segments[j].length * k + r + 0.5;
                // Held at the 16-bit limit rather than wrapped.
                if (v > UINT16_MAX)
                    reportWarning("truncated out-of-range phoneme duration : total duration won't "
                                  "be correct");
                int64_t stored = truncateWithin(v, 0, UINT16_MAX);
                pho->segments[j].length = static_cast<uint16_t>(stored);
                // After a clamp at the 16-bit limit, r holds the excess, which the next length
                // takes up.
                r = v - static_cast<double>(stored) - 0.5;
            }
            // This cap comes after r is set, so the time it cuts is lost, not carried on. sum is
            // fixed before the loop, which keeps the proportions while lengths are overwritten.
            int64_t sum = segmentSum(pho);
            if (sum > MAX_PHONEME_MS) {
                reportWarning("phoneme duration exceeds %dms, it will be truncated by %dms",
                              static_cast<int>(MAX_PHONEME_MS),
                              static_cast<int>(sum - MAX_PHONEME_MS));
                for (int j = 0; j < pho->segmentCount; ++j)
                    pho->segments[j].length =
                        static_cast<uint16_t>(pho->segments[j].length * MAX_PHONEME_MS / sum);
            }
        } else if (i->type == ITEM_SIL && !hasPercent(static_cast<SilItem *>(i))) {
            auto *sil = static_cast<SilItem *>(i);
            double v = sil->duration * k + r + 0.5;
            if (v > 2147483648.0) {
                reportWarning(
                    "truncated out-of-range silence duration : total duration won't be correct");
                v = MAX_SILENCE_MS;
            }
            int64_t d = truncateWithin(v, 0, std::numeric_limits<int32_t>::max());
            // Taken before the cap below, so what the cap removes is not pushed into the next
            // item.
            r = v - static_cast<double>(d) - 0.5;
            if (d > MAX_SILENCE_MS) {
                reportWarning("silence duration exceeds %dms, it will be truncated by %dms",
                              static_cast<int>(MAX_SILENCE_MS),
                              static_cast<int>(d - MAX_SILENCE_MS));
                d = MAX_SILENCE_MS;
            }
            sil->duration = static_cast<int32_t>(d);
        }
    }
}

// Replaces the pitch of the phonemes after start with a piecewise linear contour. Relative points
// refer to base, the first start value found that is not -1; without one, nothing changes.
void ConsigneModule::applyContour(ProsodyItem *start) {
    int64_t base = -1;
    for (Item *i = getNextItemOfType(start, ITEM_PHO); i && base < 0;
         i = getNextItemOfType(i, ITEM_PHO))
        if (static_cast<PhoItem *>(i)->startValue != -1)
            base = static_cast<PhoItem *>(i)->startValue;
    if (base < 0)
        return;
    int64_t T = 0;
    for (Item *i = getNextItem(start); i; i = getNextItem(i)) {
        if (i->type == ITEM_SIL)
            T += static_cast<SilItem *>(i)->duration;
        else if (i->type == ITEM_PHO)
            T += segmentSum(static_cast<PhoItem *>(i));
    }

    const ProsodyPoint *points = start->points.get();
    const int32_t n = start->pointCount;
    try {
        contour.clear();
        contour.reserve(static_cast<size_t>(n) + 2);
        // The contour must begin at time 0, so a placeholder goes in first to keep the times in
        // order; its pitch is copied from the first real point once that exists.
        const bool leading = points[0].position != 0;
        if (leading)
            contour.push_back({0, 0});
        for (int32_t j = 0; j < n; ++j) {
            const double b = static_cast<double>(base);
            const double value = points[j].pitch;
            double pitch;
            // Formats 1 to 3 are relative to base: an offset, semitones and a percentage. With
            // base 100, a value of 12 gives 112, 200 and 112 respectively.
            switch (points[j].format) {
            case 0:
                pitch = value;
                break;
            case 1:
                pitch = b + value;
                break;
            case 2:
                pitch = b * std::pow(2.0, value / 12.0);
                break;
            case 3:
                pitch = b * (value / 100.0 + 1.0);
                break;
            default:
                contour.clear();
                fail(this, ERR_MISUSE, "Unknown prosody point format %d",
                     static_cast<int>(points[j].format));
            }
            // Positions are percentages of T: with T 2000, position 25 falls at 500 ms. The pitch
            // is held within 20 to 450.
            int64_t time = T * points[j].position / 100;
            contour.push_back({static_cast<int32_t>(
                                   truncateWithin(static_cast<double>(time), INT32_MIN, INT32_MAX)),
                               static_cast<int32_t>(truncateWithin(pitch, 20, 450))});
        }
        // Holds the last pitch up to the end of the stretch, because contourAt gives 0 beyond the
        // last point.
        if (points[n - 1].position != 100)
            contour.push_back(
                {static_cast<int32_t>(std::min<int64_t>(T, INT32_MAX)), contour.back().pitch});
        if (leading)
            contour[0].pitch = contour[1].pitch;
    } catch (const std::bad_alloc &) {
        contour.clear();
        throwError(ERR_MEMORY);
    }

    int64_t t = 0;
    for (Item *i = getNextItem(start); i; i = getNextItem(i)) {
        if (i->type == ITEM_SIL) {
            t += static_cast<SilItem *>(i)->duration;
        } else if (i->type == ITEM_PHO) {
            auto *pho = static_cast<PhoItem *>(i);
            int32_t previous = contourAt(t);
            // Phonemes whose start value was -1 get a pitch here too.
            pho->startValue = toInt16(previous);
            for (int j = 0; j < pho->segmentCount && pho->segments; ++j) {
                t += pho->segments[j].length;
                int32_t now = contourAt(t);
                // Deltas are differences of whole contour values, so adding them to the start
                // value lands on the contour at each segment's end without drift.
                pho->segments[j].delta = toInt16(static_cast<double>(now) - previous);
                previous = now;
            }
        }
    }
    contour.clear();
    contour.shrink_to_fit();
}

// Interpolates between neighbouring points: from 100 at 0 ms to 200 at 1000 ms, t 250 gives 125.
// The strict comparisons keep two points at the same time from dividing by zero; at exactly that
// time the first one wins.
int32_t ConsigneModule::contourAt(int64_t t) const {
    for (size_t i = 0; i < contour.size(); ++i) {
        if (contour[i].time == t)
            return contour[i].pitch;
        if (i + 1 < contour.size() && contour[i].time < t && t < contour[i + 1].time) {
            int64_t t0 = contour[i].time, t1 = contour[i + 1].time;
            int64_t p0 = contour[i].pitch, p1 = contour[i + 1].pitch;
            return static_cast<int32_t>(p0 + (p1 - p0) * (t - t0) / (t1 - t0));
        }
    }
    return 0;
}

// Restores neutral factors so that earlier RATE and PITCH requests do not reach later items.
void ConsigneModule::purge() {
    durationFactor = 1.0f;
    pauseFactor = 1.0f;
    pitchScale = 1.0f;
    pitchOffset = 0.0f;
    pitchSwitch = 0;
}

void ConsigneModule::flush() {
    Item *i = getFirstItemOfType(ITEM_PROSODY);
    while (i) {
        // The next item is looked up before this one leaves the list, since the search starts from
        // the item itself.
        Item *next = getNextItemOfType(i, ITEM_PROSODY);
        removeItem(i, true);
        i = next;
    }
}

// Gives null, not an exception, when the module's memory cannot be allocated.
ProcessingModule *ConsigneModule::create(const Reporter *owner) {
    return new (std::nothrow) ConsigneModule(owner);
}

ProcessingModule *createConsigneModule(const Reporter *owner) {
    return ConsigneModule::create(owner);
}

} // namespace tessivane
