#pragma once
// espeak-ng, run as a separate program: its phoneme mnemonics (-x) mapped to the engine's French
// phoneme names, to the English voice symbols, or to the Spanish or the Italian phonemes.
#include "tools/voicebuild/corpus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessivane::voicebuild {

// Maps espeak-ng's `-x --sep=|` output (one clause a line, words separated by spaces, phonemes by
// '|') to the engine's names: clause edges become "#" (runs merged, one at each end), stress and
// length marks are dropped, [ɥ] ("y" before a vowel of the same word) joins a following "i" as
// UI and is read as U before other vowels. A language switch ("(en)") or an unknown mnemonic is
// an error naming it.
bool mapEspeakPhonemes(const std::string &mnemonics, std::vector<std::string> &phones,
                       std::string &error);

// Chooses the mapping of mapEspeakPhonemes (and so of the renderings) for the process by an
// espeak-ng voice name: English for "en..." voices (one voice symbol a mnemonic, "#" for
// pauses, stress and length marks dropped), Spanish for "es..." voices (the same, but a vowel
// under primary stress is the stressed vowel, AA for 'a, and a falling diphthong is its vowel and
// glide, "eI" E J, the glide timed over the second half), Italian for "it..." voices (a
// geminate written long one phone, the glide before a tapped r the r's, an unstressed i or u
// before a vowel of the same word the glide), else French. Called before any rendering starts.
void selectEspeakMapping(const std::string &voice);

// Runs `espeak-ng -q -x` on the text (voice and words per minute as given) and maps its output.
bool espeakPhonemes(const std::string &text, const std::string &voice, int rate,
                    std::vector<std::string> &phones, std::string &error);

// The voice name for espeak-ng's -v with its language part as a path under the data folder
// ("fr+f3" gives "roa/fr+f3"): espeak-ng then opens that file at once instead of reading every
// voice file to find the name, two fifths of a short rendering's instructions, with the same
// samples. The name is returned unchanged when espeak-ng or the file is not found.
std::string espeakVoicePath(const std::string &voice);

// espeak-ng's phonemes of a text: clauses of words of mnemonics as `-x --sep=|` prints them.
using EspeakClauses = std::vector<std::vector<std::vector<std::string>>>;
bool splitEspeakMnemonics(const std::string &mnemonics, EspeakClauses &clauses);

// A rendering with its phones: samples at `rate` (espeak-ng's 22,050 Hz), and the engine's phones
// on them, contiguous from 0 to the end, "#" at both ends and between clauses.
struct EspeakRendering {
    int rate = 0;
    std::vector<int16_t> samples;
    std::vector<Phone> phones;
    size_t estimated = 0; // phone starts placed between found ones (see espeakRender)
};

// The samples of a WAV stream as espeak-ng writes it to standard output (its sizes unset):
// 16-bit mono PCM, the data running to the end. False and a message otherwise.
bool parseEspeakWav(const std::string &bytes, EspeakRendering &out, std::string &error);

// Renders the text with espeak-ng and finds where each phone starts. espeak-ng prints no timing,
// so each clause is rendered from its phonemes with an amplitude command before every phoneme;
// a phoneme starts where the clause rendered with the amplitude lowered from that phoneme on
// first differs from it, sample for sample (found with fewer renderings: EspeakStartSearch). A
// phoneme whose amplitude leaves the sound unchanged gets a start between its neighbours'
// (`estimated`). `padMs` of silence is put at both ends and `pauseMs` between clauses.
bool espeakRender(const std::string &text, const std::string &voice, int rate,
                  EspeakRendering &rendering, std::string &error, int padMs = 100,
                  int pauseMs = 150);

// How espeakRender finds a clause's phone starts: one rendering a phoneme, or (the default)
// several phonemes lowered in one rendering, read only where its changed stretches show each
// phoneme's start apart, the same starts with fewer renderings. Set before renderings start.
enum class EspeakStartSearch { OneRunAPhoneme, Grouped };
void setEspeakStartSearch(EspeakStartSearch search);

// The espeak-ng runs of the process so far: clauses whose starts were searched and their
// sounding phonemes, all runs, runs for one phoneme's start, grouped runs, those not read, and
// those of them whose first head's start was taken all the same.
struct EspeakRunCounts {
    size_t clauses = 0, phonemes = 0, runs = 0, singleRuns = 0, groupRuns = 0, groupsRejected = 0,
           firstOfRejected = 0;
};
EspeakRunCounts espeakRunCounts();

} // namespace tessivane::voicebuild
