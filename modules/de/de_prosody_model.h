#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/de/de_phonemes.h"

namespace tessivane {

class Reporter;

// The syllables of one sentence, with what the prosody model computes on them.
struct DeSyllable {
    static constexpr int MAX_PHONEMES = 10;
    int phonemeCount = 0;
    char names[MAX_PHONEMES][3] = {};
    int32_t durations[MAX_PHONEMES] = {};
    // At the start of the syllable, then at the end of each phoneme.
    int32_t f0[MAX_PHONEMES + 1] = {};
    char kinds[MAX_PHONEMES] = {}; // 'n' syllabic, 'v' voiced, 'u' voiceless
    int32_t pause = 0;             // ms of silence after the syllable
    int32_t accent = 0;            // 0 none, 1 lexical stress, 11 to 61 from the parser
    char marker[4] = "-";          // "-" inside a word, "|" at its end, or a phrase marker

    void setMarker(const char *text);
};

struct SyllableTable {
    static constexpr int MAX_SYLLABLES = 500;
    int count = 0;
    DeSyllable syllables[MAX_SYLLABLES];
    // The first syllable of each word, then the end of the last one.
    std::vector<int> wordStarts;

    void clear() {
        count = 0;
        wordStarts.assign(1, 0);
    }
};

// A feature coding of a syllable: fills the features and gives their count.
using DeCoding = int (*)(const PtoolsTables &tables, const SyllableTable &table, int syllable,
                         int32_t *features);

// The codings of the prosody model and the phoneme classes they read. Only the syllable context
// coding (type 5) exists; its size is measured once at start and checked on every run.
struct ProsocodeData {
    static constexpr int CODING_TYPES = 2000;
    static constexpr int SYLLABLE_CONTEXT = 5;
    std::unique_ptr<PtoolsTables> tables;
    struct Coding {
        DeCoding function = nullptr;
        int count = -1;
    } codings[CODING_TYPES];
};

std::unique_ptr<ProsocodeData> prosocodeCreate(const Reporter *owner);
void registerCodings(ProsocodeData &data);
// The coding of a type: 5 when its size differs from the measured one; a warning and 0 for a
// type without coding.
int inputCoding(const Reporter *owner, const ProsocodeData &data, int type,
                const SyllableTable &table, int syllable, int &size, int32_t *features);

int syllableContextFeatures(const PtoolsTables &tables, const SyllableTable &table, int syllable,
                            int32_t *features);
// The 64 features of phoneme j of syllable s; 5 for a syllable number of 500 or more.
int phonemeDurationFeatures(const Reporter *owner, const PtoolsTables &tables,
                            const SyllableTable &table, int syllable, int phoneme,
                            int32_t *features);

void adjustAccents(SyllableTable &table);
void pausesFromMarkers(SyllableTable &table);
void syllableDurations(const Reporter *owner, const PtoolsTables &tables, SyllableTable &table,
                       int syllable);
void syllableF0(const Reporter *owner, const ProsocodeData &data, SyllableTable &table,
                int syllable);
// The whole model over a complete sentence: the closing marker, accents, pauses, durations and
// F0 targets.
void computeProsody(const Reporter *owner, const ProsocodeData &data, SyllableTable &table);

// Linear interpolation of y0..y1 over t0..t1 at t, rounded half away from zero.
int32_t interpolate(int32_t t0, int32_t t1, int32_t y0, int32_t y1, int32_t t);

} // namespace tessivane
