#pragma once
// A voice's recipe: what the builder needs to know of one voice (its language, the text chain
// that reads its prompts, the data it copies, its phoneme classes, the espeak-ng voice of the
// aligner's reference, the text fixes and the corpus), read from voices/<voice>/recipe.txt.
//
// The file holds TAB-separated lines "key<TAB>value..."; lines starting with '#' and empty lines
// are skipped. Paths that do not start with '/' are relative to the recipe's folder. A source of
// a `copy` line that starts with '@' names an input given on the command line (@lexicon is the
// value of --lexicon).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/voicebuild/dico_writer.h"
#include "tools/voicebuild/inventory.h"

namespace tessivane::voicebuild {

// Phoneme names the aligner's corrections look for.
struct PhoneClasses {
    std::set<std::string> vowels, stops, voicedStops;
};

struct VoiceRecipe {
    std::string folder;      // the recipe's folder
    std::string name;        // the voice's identifier, at most 47 characters
    std::string description; // the voice configuration's comment
    std::string language, accent, gender;
    RecordLayout records = RecordLayout::None;
    // The features select's target descriptions list, in order: "context", "position",
    // "melody", "break", "foot", "syllable".
    std::vector<std::string> targets;
    std::string dataDir;         // holds phonemes.txt
    std::string phonemesComment; // the voice's phoneme list opens with it
    std::string chain;           // the text modules of the voice configuration, as XML
    std::string espeakVoice;
    int espeakRate = 0;
    // Bytes of unit signals the voice may hold (0: the writer's own), so that with its text
    // side's files it stays under 30 MB.
    size_t signalBudget = 0;
    // The `articulation-rate` line: the full voice's default_articulation_rate, the duration
    // factor its phonemes open every utterance with (below 1 faster), 0.1 to 10; 0 when the
    // recipe has none, and the voice configuration then holds none (the speaker's own pace).
    double articulationRate = 0;
    std::string fixes, sounds, texts, copyright;
    // Files copied into the voice folder: (name in the folder, source).
    std::vector<std::pair<std::string, std::string>> copies;
    std::vector<std::string> readme; // the README's lines after its title, before the credit
    // "doubled-phones chain": a phone the text chain doubles and the labels hold once, or the
    // reverse, is timed as the chain counts it (see timeChainPhones).
    bool fitDoubledPhones = false;
    // "fit-prosody fr": the copied French prosody settings are fitted to the speaker (see
    // prosody_fit.h); empty when the recipe has none.
    std::string fitProsody;
    SubstituteTable substitutes;
    PhoneClasses classes;
};

// Parses a recipe's text; relative paths are resolved against `folder`, and the chain file is
// read. False and a message naming the line on a fault.
bool parseVoiceRecipe(const std::string &content, const std::string &folder, VoiceRecipe &recipe,
                      std::string &error);
bool readVoiceRecipe(const std::string &path, VoiceRecipe &recipe, std::string &error);

// The source path of a copy line: the file itself, or for "@key" the input named key; false when
// no such input was given.
bool copySource(const std::string &source, const std::map<std::string, std::string> &inputs,
                std::string &path);

} // namespace tessivane::voicebuild
