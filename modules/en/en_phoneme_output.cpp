/*
 * Turns one prosody cell into at most one item of the output stream. putPhoneme reads label,
 * duration, f0 and up to three pitch points, lets Segments cut the time between the points into
 * pieces, and hands a PHO item to the placer; a pause label goes through emitSil instead, which
 * may drop it by the pause level. Lengths are in milliseconds and pitch in Hz, and a segment
 * carries the pitch change over its length, not a target.
 */
#include "modules/en/en_phoneme_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_mrpa.h"

namespace tessivane {

namespace {

constexpr const char *PHONEME_OUTPUT_SOURCE = "modules/english/en_prosody/en_prosody_put_strm";
constexpr int BAD_PHONEME_LINE = 71;
constexpr int OVERFLOW_LINE = 104;
constexpr int ZERO_DURATION_LINE = 187;
constexpr double SHORTEST_PAUSE_MS = 10;

bool has(const char *key, const Cell *cell) {
    return cell_get_value_type(key, cell) != 0;
}

// A value stored under another type counts as missing: an integer where a float is expected gives
// otherwise.
double real(const char *key, const Cell *cell, double otherwise) {
    return cell_get_value_type(key, cell) == KEY_FLOAT ? cell_fget(key, cell) : otherwise;
}

int32_t integer(const char *key, const Cell *cell) {
    return cell_get_value_type(key, cell) == KEY_INTEGER ? cell_iget(key, cell) : 0;
}

struct Piece {
    double length;
    int32_t change;
};

class Segments {
public:
    Segments(const Reporter *reporter, bool pause) : reporter(reporter), pause(pause) {}

    // Cuts a stretch into pieces of at most 255 ms, within the segments left.
    void add(double length, double change) {
        // A stretch of 600 ms gives 3 pieces of 200 ms. A pause stays whole, since only its total
        // is used later.
        int pieces = pause ? 1 : int(std::floor(length / 256)) + 1;
        const int left = PHO_MAX_SEGMENTS - int(list.size());
        if (pieces > left) {
            overflow();
            pieces = std::max(left, 1);
        }
        // The integer division drops the remainder: a rise of 50 Hz over 3 pieces becomes 16 Hz in
        // each.
        const int32_t perPiece = int32_t(std::floor(change + 0.5)) / pieces;
        for (int i = 0; i < pieces; ++i)
            list.push_back({length / pieces, std::clamp(perPiece, -128, 127)});
    }
    void overflow() const {
        if (reporter)
            reporter->reportWarning("%s (line %d): duration overflow - MAX_SEGMENT too low?",
                                    PHONEME_OUTPUT_SOURCE, OVERFLOW_LINE);
    }

    std::vector<Piece> list;

private:
    const Reporter *reporter;
    bool pause;
};

} // namespace

void emitSgm(int16_t code, int16_t value, const ItemPlacer &place) {
    auto sgm = std::make_unique<SgmItem>();
    sgm->code = code;
    sgm->number = value;
    place(std::move(sgm));
}

void emitSil(int32_t duration, int32_t silType, int32_t percent, PauseLevel level,
             const ItemPlacer &place) {
    if (silType == 2 && level != PAUSE_LEVEL_SYNTAGMA)
        return;
    if (silType == 3 && level != PAUSE_LEVEL_SYNTAGMA && level != PAUSE_LEVEL_PUNCTUATION)
        return;
    auto sil = std::make_unique<SilItem>();
    sil->duration = duration;
    sil->percent = percent;
    // The item's flag turns the cell's type round: type 0 gives 1, every other type gives 0.
    sil->silType = silType == 0 ? 1 : 0;
    place(std::move(sil));
}

void putPhoneme(const Reporter *reporter, const PhonemeList *phonemes, const Cell *cell,
                PauseLevel level, const ItemPlacer &place) {
    if (!cell)
        return;
    const char *label = has(cellkey::label, cell) ? cell_pget(cellkey::label, cell) : nullptr;
    // A missing duration becomes -1 and is refused below, while a missing f0 becomes 0 and passes.
    const double duration = real(cellkey::duration, cell, -1);
    const double f0 = real(cellkey::f0, cell, 0);
    const double startPitch = std::floor(f0 + 0.5);
    if (!label || !*label || duration < 0 || startPitch < 0 || startPitch > 32767) {
        if (reporter)
            reporter->reportWarning(
                "%s (line %d): phoneme (MRPA label %s duration %f f0 %f) not well defined",
                PHONEME_OUTPUT_SOURCE, BAD_PHONEME_LINE, label ? label : "(null)", duration, f0);
        return;
    }
    // No reporter is passed, so a label outside the MRPA table gives no warning here.
    const bool voiced = isVoicedPhone(mrpaPhoneIndex(nullptr, label)) != 0;
    const bool pause = (label[0] == '#' || label[0] == '^') && !label[1];

    Segments segments(reporter, pause);
    double sum = 0;
    double pitch = f0;
    double lastValue = f0;
    static constexpr const char *TIMES[] = {cellkey::pdur1, cellkey::pdur2, cellkey::pdur3};
    static constexpr const char *VALUES[] = {cellkey::f1, cellkey::f2, cellkey::f3};
    for (int k = 0; k < PHO_MAX_SEGMENTS && segments.list.size() < PHO_MAX_SEGMENTS; ++k) {
        if (!has(TIMES[k], cell) || !has(VALUES[k], cell))
            break;
        double value = real(VALUES[k], cell, 0);
        // A point at 0 Hz on a voiced phone holds the pitch.
        if (voiced && value == 0)
            value = pitch;
        lastValue = value;
        // The times are fractions of the whole duration, counted from its start, so the part
        // already used is taken off. For 200 ms and f0 100, the points 0.5 at 120 Hz and 1.0 at
        // 110 Hz give 100 ms with +20 and 100 ms with -10.
        const double length = real(TIMES[k], cell, 0) * duration - sum;
        // A stretch under 1 ms makes no piece. As sum and pitch stay unchanged, its time and its
        // pitch change pass to the next stretch.
        if (std::trunc(length) == 0)
            continue;
        segments.add(length, voiced ? value - pitch : 0);
        pitch = value;
        sum += length;
    }
    const double rest = duration - sum;
    if (std::trunc(rest) != 0) {
        if (segments.list.size() >= PHO_MAX_SEGMENTS) {
            segments.overflow();
            segments.list.back().length += rest;
        } else {
            // lastValue differs from pitch only when the last point read was skipped as too short;
            // its change is then made over the rest.
            segments.add(rest, voiced ? lastValue - pitch : 0);
        }
    }

    if (pause) {
        double total = 0;
        for (const Piece &p : segments.list)
            total += p.length;
        const int32_t silType = integer(cellkey::silType, cell);
        // Only a pause of type 0 may be shorter than 10 ms, and only that type takes a percentage
        // from the cell.
        if (silType != 0 && total <= SHORTEST_PAUSE_MS)
            total = SHORTEST_PAUSE_MS;
        emitSil(int32_t(total), silType,
                silType == 0 ? integer(cellkey::silPercentDuration, cell) : 0, level, place);
        return;
    }
    if (segments.list.empty()) {
        if (reporter)
            reporter->reportWarning("%s (line %d): phoneme duration zero", PHONEME_OUTPUT_SOURCE,
                                    ZERO_DURATION_LINE);
        return;
    }
    const Phoneme *known = phonemes ? phonemes->getPhoneme(label) : nullptr;
    auto pho = known ? std::make_unique<PhoItem>(*known) : std::make_unique<PhoItem>();
    pho->label = label;
    pho->segmentCount = int16_t(segments.list.size());
    pho->startValue = voiced ? int16_t(startPitch) : 0;
    pho->startAux = 0;
    pho->segments = std::make_unique<PhoSegment[]>(segments.list.size());
    for (size_t i = 0; i < segments.list.size(); ++i) {
        const Piece &p = segments.list[i];
        // Pieces can still be too long when add ran out of segments: a single stretch of 900 ms
        // needs 4 pieces, gets 3 of 300 ms, and each is cut to 255 here.
        pho->segments[i] = {-1, uint16_t(std::min(p.length, double(PHO_MAX_SEGMENT_MS))),
                            int16_t(voiced ? p.change : 0), 0};
    }
    place(std::move(pho));
}

} // namespace tessivane
