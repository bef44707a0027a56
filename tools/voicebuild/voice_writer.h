#pragma once
// The voice writer: from a work folder of prompts (texts, 16 kHz recordings, phone labels, pitch
// marks) to a unit-selection voice folder, as the voice's recipe says. The prompt texts are read by
// the engine's own text chain of the recipe, so that every unit's record holds the features select
// computes for its targets; the chain's phonemes are aligned with the labels, every diphone
// instance is cut at the pitch marks nearest the phone middles, and the cells the corpus lacks
// borrow the units of a substitute.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/dico_writer.h"
#include "tools/voicebuild/inventory.h"
#include "tools/voicebuild/recipe.h"

namespace tessivane::voicebuild {

// One phoneme of the chain's reading of a text, with the target features select gave it
// (-1 for pauses, which it gives none).
struct ChainPhone {
    std::string name;
    int index = -1;
    int phonemeClass = 0;
    int subclass = 0;
    int durationMs = 0;
    int startValue = 0; // the pitch the phoneme starts at (Hz)
    int8_t contextClass = -1;
    int8_t positionClass = -1;
    int8_t melodyClass = -1;
    int8_t breakValue = -1;
    int8_t footValue = -1;
    int8_t syllableClass = -1;
};

// The field of a chain phone that a target feature's name ("context", "position", "melody",
// "break", "foot", "syllable") stands for; null for another name.
int8_t *targetField(ChainPhone &phone, const std::string &name);

// What aligning a chain reading with the labels did, phone by phone.
struct AlignmentCounts {
    int matched = 0, substituted = 0, inserted = 0, deleted = 0;
};

// One step of the alignment: a chain phone with the label it takes the times of, a chain phone
// the labels lack (label -1), or a label the chain lacks (chain -1).
struct AlignedPair {
    int chain = -1;
    int label = -1;
};

// The phoneme kinds the alignment compares: 0 silence, 1 vowel, 2 semivowel, 3 consonant.
int phonemeKind(const VoicePhoneme &phoneme);

// Edit-distance alignment by phoneme kind: equal names cost 0, the same kind 1, a vowel for a
// semivowel 2; a silence is never put for a phoneme; an insertion or deletion costs 1.
std::vector<AlignedPair> alignPhones(const std::vector<std::string> &chain,
                                     const std::vector<std::string> &labels,
                                     const std::vector<VoicePhoneme> &phonemes,
                                     AlignmentCounts &counts);

// The times a chain reading takes from its labels along an alignment path: every step that
// holds a label gives one timed phone, the chain's phone (chain -1 for a label the chain lacks)
// over the label's samples; the chain's phones the labels lack get none. With `fitDoubled`, a
// phone the chain reads twice in a row where the labels hold it once (an Italian geminate, which
// espeak-ng writes as one long consonant) takes the label's two halves, one each, and one the
// chain reads once where the labels hold it twice takes both labels' samples.
struct TimedLabel {
    int chain = -1;
    std::string name; // the label's
    int64_t start = 0, end = 0;
};
std::vector<TimedLabel> timeChainPhones(const std::vector<AlignedPair> &path,
                                        const std::vector<std::string> &chain,
                                        const std::vector<Phone> &labels, bool fitDoubled);

// Reads texts through the text chain of a voice configuration whose last module is select
// with "showEnr" (the analysis voice the writer makes).
class ChainReader {
public:
    ChainReader();
    ~ChainReader();
    ChainReader(const ChainReader &) = delete;
    ChainReader &operator=(const ChainReader &) = delete;
    bool open(const std::string &voiceXml, std::string &error);
    // The features select's target descriptions list, in order (the recipe's "targets"):
    // "context position melody" unless set.
    void setTargetOrder(const std::vector<std::string> &order);
    bool read(const std::string &text, std::vector<ChainPhone> &phones, std::string &error);

private:
    struct Impl;
    Impl *impl;
};

struct VoiceWriterOptions {
    std::string work;   // the work folder: prompts.tsv, audio/, labels/, marks/
    std::string output; // the voice folder to write
    VoiceRecipe recipe;
    std::map<std::string, std::string> inputs; // the recipe's @inputs: "lexicon", "rules"
    std::string copyright;  // the corpus's copyright file, else the recipe's when installed
    std::string identifier; // else the recipe's name
    FILE *log = nullptr;    // progress and figures, or null
    // Units kept per diphone (0: every instance), fewer when their signals and segments would
    // pass the budget in bytes (0: no budget), so that the voice stays under 30 MB.
    size_t maxUnitsPerDiphone = 40;
    size_t signalBudget = 26'000'000;
};

struct VoiceReport {
    int prompts = 0, promptsSkipped = 0;
    int units = 0;           // units written
    int instances = 0;       // diphone instances cut from the recordings
    int unitsPerDiphone = 0; // the bound the budget left
    int cells = 0, natural = 0, substituted = 0, empty = 0;
    int redirected = 0;  // substituted cells of marked variants that take their plain phonemes
    int shortUnits = 0;  // diphone instances with a half too short to cut
    int forbidden = 0;   // units listed in interdits
    int repairs[7] = {}; // cells by Repair
    AlignmentCounts alignment;
    long long bytes = 0; // the voice folder's files
};

bool writeVoice(const VoiceWriterOptions &options, VoiceReport &report, std::string &error);

// The phoneme list of the voice from the language data's list: the same phonemes in the same
// order, the silence "#" marked as the pause that groupe and tds look for (class 0, subclass 15).
bool readVoicePhonemes(const std::string &path, std::vector<VoicePhoneme> &phonemes,
                       std::string &error);

// The work folder's prompt list: "name<TAB>text" lines; a name is a relative path that stays
// inside the folder. A fault gives false and a message naming the line.
bool readPromptList(const std::string &path,
                    std::vector<std::pair<std::string, std::string>> &prompts, std::string &error);

// The text with &, <, > and " written as entities, for an XML attribute value.
std::string xmlEscape(const std::string &s);

// voice --recipe FILE --work DIR --voice DIR [--lexicon FILE] [--rules FILE] [--data DIR]
//       [--copyright FILE] [--name NAME] [--fit-prosody fr]
// Writes the voice folder from the work folder and prints its figures. Returns 0 on success,
// else prints the fault and returns 1 (2 on bad usage).
int runVoice(const std::vector<std::string> &args);

} // namespace tessivane::voicebuild
