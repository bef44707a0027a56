#pragma once
// The diphone voice writer: from a grouped LPC diphone database (diphone_group.h) to a DIPHONE
// voice folder over a language's text chain, as the voice's recipe (voices/NAME/recipe.txt) says.
//
// Each of the database's diphones becomes one unit, cut at its middle mark, with its pause halves
// trimmed; every cell of the voice's matrix is filled: a voice symbol stands for one of the
// database's phones (the recipe's map), the cells of the symbols that share a phone pair take
// the unit of the pair's first-listed symbols, and a pair the database lacks takes the unit of a
// substitute pair (the recipe's substitutes).
//
// The recipe holds TAB-separated lines; '#' starts a comment line; relative paths are against
// the recipe's folder:
//   name, description, language, accent, gender, data (holds phonemes.txt), phonemes-comment,
//   chain (the text modules' XML), copy NAME SOURCE (SOURCE "@lexicon" is --lexicon's file),
//   group FILE, copyright FILE, pitch LOW RANGE (Hz: the voice's register),
//   pause PHONE MIN-MS MAX-MS (the database's silence and the length its halves are cut to),
//   level DBFS (the RMS the voiced halves are brought to), map PHONE SYMBOL... (the first
//   symbol is the phone's own), substitute PHONE PHONE... (in order of preference), readme TEXT.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/voicebuild/diphone_group.h"

namespace tessivane::voicebuild {

struct DiphoneRecipe {
    std::string folder;
    std::string name, description, language, accent, gender;
    std::string dataDir, phonemesComment, chain, group, copyright;
    std::vector<std::pair<std::string, std::string>> copies;
    int pitchLow = 0, pitchRange = 0;
    std::string pause;
    int pauseMinMs = 0, pauseMaxMs = 0;
    double levelDbfs = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> map; // phone, its symbols
    std::map<std::string, std::vector<std::string>> substitutes;
    std::vector<std::string> readme;
};

bool parseDiphoneRecipe(const std::string &content, const std::string &folder,
                        DiphoneRecipe &recipe, std::string &error);
bool readDiphoneRecipe(const std::string &path, DiphoneRecipe &recipe, std::string &error);

// How a voice symbol pair's cell is filled.
struct DiphoneCellPlan {
    int unit = -1;     // the database diphone whose unit it plays
    int realLeft = -1; // the cell that holds that unit (its own when equal to the cell)
    int realRight = -1;
    bool natural = false; // the database holds the symbols' own phone pair
};

// The cell plans of n x n symbol pairs: `phoneOf` gives each symbol's phone, `ownerOf` each
// phone's first symbol, `diphone` each recorded phone pair's unit. A missing pair is looked up
// with the right phone's substitutes, then the left's, then both; false and the pair's name when
// none is recorded.
bool planDiphoneCells(const std::vector<std::string> &phoneOf,
                      const std::map<std::string, int> &ownerOf,
                      const std::map<std::pair<std::string, std::string>, int> &diphone,
                      const std::map<std::string, std::vector<std::string>> &substitutes,
                      std::vector<DiphoneCellPlan> &plans, std::string &error);

struct DiphoneVoiceOptions {
    DiphoneRecipe recipe;
    std::string output;
    std::map<std::string, std::string> inputs; // "lexicon", "rules"
    FILE *log = nullptr;
};

struct DiphoneVoiceReport {
    int diphones = 0; // in the database
    int units = 0;    // written
    int unused = 0;   // diphones of phones the map does not name
    int cells = 0, natural = 0, shared = 0, substituted = 0;
    int pauseHalves = 0, shortPauseHalves = 0; // trimmed, and left under the minimum
    double gain = 0;
    long long bytes = 0;
};

bool writeDiphoneVoice(const DiphoneVoiceOptions &options, DiphoneVoiceReport &report,
                       std::string &error);

// diphone --recipe FILE --voice DIR [--lexicon FILE] [--rules FILE]
int runDiphone(const std::vector<std::string> &args);

} // namespace tessivane::voicebuild
