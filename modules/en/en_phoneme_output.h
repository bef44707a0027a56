#pragma once
// Writing the English prosody structure back to the stream: a phoneme as a PHO item of at most
// three segments, a pause as a SIL item (kept or dropped by the pause level), and SGM marks.
#include <cstdint>
#include <functional>
#include <memory>

namespace tessivane {

class Item;
class PhonemeList;
class Reporter;
struct Cell;

enum PauseLevel : int32_t {
    PAUSE_LEVEL_SYNTAGMA = 2,
    PAUSE_LEVEL_PUNCTUATION = 3,
};

constexpr int PHO_MAX_SEGMENTS = 3;
constexpr int PHO_MAX_SEGMENT_MS = 255;

// Takes each item made, in order (the module places it before the oldest item it holds).
using ItemPlacer = std::function<void(std::unique_ptr<Item>)>;

// Writes a phoneme or pause cell; an ill-defined one is warned about and dropped.
void putPhoneme(const Reporter *reporter, const PhonemeList *phonemes, const Cell *phoneme,
                PauseLevel level, const ItemPlacer &place);
void emitSgm(int16_t code, int16_t value, const ItemPlacer &place);
// A pause of the phrasing (silType 2) only at level syntagma, one at punctuation (3) at either
// level, the others always.
void emitSil(int32_t duration, int32_t silType, int32_t percent, PauseLevel level,
             const ItemPlacer &place);

} // namespace tessivane
