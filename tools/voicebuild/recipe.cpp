/*
 * Turns a recipe's text of TAB-separated lines into a VoiceRecipe. readVoiceRecipe loads the file
 * and takes the folder from its path; parseVoiceRecipe goes through the lines, then checks the
 * recipe as a whole, converts the numbers and last loads the chain file. A fault ends the parse at
 * once with false and a message, so the recipe may be left filled in part. copySource serves
 * later, when the voice is written, to turn the source of a copy line into a path.
 */
#include "tools/voicebuild/recipe.h"

#include "tools/voicebuild/corpus_reader.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tessivane::voicebuild {

namespace {

// Compares the name with layoutName of each value from None to IT1, so a new layout must lie
// within that range to be found. An unknown name leaves layout as it was.
bool layoutOf(const std::string &name, RecordLayout &layout) {
    for (int k = static_cast<int>(RecordLayout::None); k <= static_cast<int>(RecordLayout::IT1);
         ++k)
        if (name == layoutName(static_cast<RecordLayout>(k)))
            return layout = static_cast<RecordLayout>(k), true;
    return false;
}

} // namespace

bool parseVoiceRecipe(const std::string &content, const std::string &folder, VoiceRecipe &recipe,
                      std::string &error) {
    // Nothing set in the recipe before the call survives, which is why runVoice applies its
    // command line values after the reading.
    recipe = {};
    recipe.folder = folder;
    // With the folder voices/x, "fixes.txt" becomes "voices/x/fixes.txt"; an empty path stays
    // empty instead of naming the folder.
    auto resolve = [&](const std::string &path) {
        return path.empty() || path[0] == '/' ? path : folder + "/" + path;
    };
    // The keys of one value, and where each goes; a path is resolved.
    struct Single {
        std::string *value;
        bool path;
    };
    // The table points into recipe, so recipe must not be moved or swapped while the lines are
    // read.
    const std::map<std::string, Single> singles = {
        {"name", {&recipe.name, false}},
        {"description", {&recipe.description, false}},
        {"language", {&recipe.language, false}},
        {"accent", {&recipe.accent, false}},
        {"gender", {&recipe.gender, false}},
        {"data", {&recipe.dataDir, true}},
        {"phonemes-comment", {&recipe.phonemesComment, false}},
        {"espeak-voice", {&recipe.espeakVoice, false}},
        {"fixes", {&recipe.fixes, true}},
        {"sounds", {&recipe.sounds, true}},
        {"texts", {&recipe.texts, true}},
        {"copyright", {&recipe.copyright, true}},
    };
    const std::map<std::string, std::set<std::string> *> lists = {
        {"vowels", &recipe.classes.vowels},
        {"stops", &recipe.classes.stops},
        {"voiced-stops", &recipe.classes.voicedStops},
    };
    // The test for required keys after the loop reads this set too, and a key gets in only through
    // `once` below; a required key must therefore be one of those.
    std::set<std::string> seen;
    std::string chainPath, records, rate, budget, articulation;
    std::istringstream lines(content);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline leaves the carriage return of a CRLF file, which would otherwise end up in the
        // last value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = splitTabs(line);
        const std::string &key = f[0];
        auto bad = [&](const char *why) {
            error = "recipe line " + std::to_string(number) + ": " + why + " '" + line + "'";
            return false;
        };
        auto single = singles.find(key);
        // Lines with copy, readme, neighbours, variants or voicing may come again, as each adds to
        // what is there.
        const bool once = single != singles.end() || key == "chain" || key == "records" ||
                          key == "espeak-rate" || key == "signal-budget" ||
                          key == "articulation-rate" || key == "targets" ||
                          key == "doubled-phones" || key == "fit-prosody" || lists.count(key);
        if (once && !seen.insert(key).second)
            return bad("a second");
        if (single != singles.end()) {
            if (f.size() != 2 || f[1].empty())
                return bad("one value wanted in");
            *single->second.value = single->second.path ? resolve(f[1]) : f[1];
        } else if (key == "chain" || key == "records" || key == "espeak-rate" ||
                   key == "signal-budget" || key == "articulation-rate") {
            // These values are only kept as text here; they are resolved or converted once all
            // lines are read.
            if (f.size() != 2 || f[1].empty())
                return bad("one value wanted in");
            (key == "chain"           ? chainPath
             : key == "records"       ? records
             : key == "espeak-rate"   ? rate
             : key == "signal-budget" ? budget
                                      : articulation) = f[1];
        } else if (lists.count(key)) {
            if (f.size() < 2)
                return bad("names wanted in");
            lists.at(key)->insert(f.begin() + 1, f.end());
        } else if (key == "targets") {
            static const std::set<std::string> known = {"context", "position", "melody",
                                                        "break",   "foot",     "syllable"};
            if (f.size() < 2 || f.size() > 8 ||
                !std::all_of(f.begin() + 1, f.end(),
                             [](const std::string &t) { return known.count(t) != 0; }))
                return bad("up to seven of context, position, melody, break, foot, syllable in");
            // The order matters: PhoneCollector matches the numbers of a target description to
            // these names by position.
            recipe.targets.assign(f.begin() + 1, f.end());
        } else if (key == "doubled-phones") {
            if (f.size() != 2 || f[1] != "chain")
                return bad("'chain' wanted in");
            recipe.fitDoubledPhones = true;
        } else if (key == "fit-prosody") {
            if (f.size() != 2 || f[1] != "fr")
                return bad("'fr' wanted in");
            recipe.fitProsody = f[1];
        } else if (key == "copy") {
            // The name is joined to the voice folder, so an absolute one or one with a ".." part
            // is refused. The slashes added at both ends make only whole parts match: "a/../b" is
            // caught, "a..b" passes.
            if (f.size() != 3 || f[1].empty() || f[2].empty() || f[1][0] == '/' ||
                ("/" + f[1] + "/").find("/../") != std::string::npos)
                return bad("a name in the voice folder and a source wanted in");
            // An '@' source stays as written, for copySource to look up among the inputs.
            recipe.copies.emplace_back(f[1], f[2][0] == '@' ? f[2] : resolve(f[2]));
        } else if (key == "readme") {
            if (f.size() > 2)
                return bad("one text wanted in");
            // A bare key gives an empty line in the README.
            recipe.readme.push_back(f.size() == 2 ? f[1] : "");
        } else if (key == "neighbours") {
            if (f.size() < 3 || recipe.substitutes.neighbours.count(f[1]))
                return bad("a phoneme and its neighbours, once, wanted in");
            recipe.substitutes.neighbours[f[1]].assign(f.begin() + 2, f.end());
        } else if (key == "variants") {
            if (f.size() < 3)
                return bad("a phoneme and its marked variants wanted in");
            // emplace does not replace an entry, so a variant named twice is caught on one line or
            // over several.
            for (size_t k = 2; k < f.size(); ++k)
                if (!recipe.substitutes.plain.emplace(f[k], f[1]).second)
                    return bad("a variant named twice in");
        } else if (key == "voicing") {
            if (f.size() != 3 || f[1].empty() || f[2].empty())
                return bad("a voiceless and a voiced phoneme wanted in");
            recipe.substitutes.voicing.emplace_back(f[1], f[2]);
        } else {
            return bad("unknown key in");
        }
    }
    // A variant's neighbours: its plain phoneme, then the plain phoneme's.
    for (const auto &[variant, plain] : recipe.substitutes.plain) {
        // The list built below would replace the variant's own line, so such a line is refused.
        if (recipe.substitutes.neighbours.count(variant))
            return error = "the variant '" + variant + "' has neighbours of its own", false;
        // If the plain phoneme a has the neighbours b and c, its variant gets a, b, c; without a
        // line for a it gets a alone.
        std::vector<std::string> near = {plain};
        auto it = recipe.substitutes.neighbours.find(plain);
        if (it != recipe.substitutes.neighbours.end())
            near.insert(near.end(), it->second.begin(), it->second.end());
        recipe.substitutes.neighbours[variant] = near;
    }
    for (const char *key : {"name", "language", "accent", "gender", "records", "targets", "data",
                            "chain", "espeak-voice", "espeak-rate", "fixes", "sounds", "texts"})
        if (!seen.count(key))
            return error = std::string("the recipe has no '") + key + "' line", false;
    if (recipe.name.size() > 47)
        return error = "the voice's name '" + recipe.name + "' passes 47 characters", false;
    if (!layoutOf(records, recipe.records))
        return error = "unknown record layout '" + records + "'", false;
    char *rest = nullptr;
    const long wpm = std::strtol(rate.c_str(), &rest, 10);
    // strtol stops at the first character it cannot use, so *rest is not zero for "175x". A number
    // too large for a long comes back as LONG_MAX and fails the upper bound.
    if (*rest || wpm < 80 || wpm > 450)
        return error = "espeak-rate '" + rate + "' is not 80 to 450 words a minute", false;
    recipe.espeakRate = static_cast<int>(wpm);
    if (!budget.empty()) {
        const unsigned long long bytes = std::strtoull(budget.c_str(), &rest, 10);
        // strtoull accepts a minus sign and wraps the value round, hence the test of the first
        // character.
        if (*rest || budget[0] == '-' || bytes < 1'000'000 || bytes > 30'000'000)
            return error = "signal-budget '" + budget + "' is not 1000000 to 30000000 bytes", false;
        recipe.signalBudget = static_cast<size_t>(bytes);
    }
    if (!articulation.empty()) {
        // The bounds the voice configuration reads default_articulation_rate within.
        const double factor = std::strtod(articulation.c_str(), &rest);
        // Written as a negated range so that a NaN, which strtod can return and which fails both
        // comparisons, is refused too.
        if (*rest || !(factor >= 0.1 && factor <= 10))
            return error = "articulation-rate '" + articulation +
                           "' is not a duration factor from 0.1 to 10 (below 1 faster)",
                   false;
        recipe.articulationRate = factor;
    }
    return readWholeFile(resolve(chainPath), recipe.chain, error);
}

bool readVoiceRecipe(const std::string &path, VoiceRecipe &recipe, std::string &error) {
    std::string content;
    if (!readWholeFile(path, content, error))
        return false;
    const size_t slash = path.find_last_of('/');
    // A bare file name gives ".". A file in the root folder gives an empty folder, which resolve
    // still joins to "/name".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!parseVoiceRecipe(content, folder, recipe, error))
        return error = path + ": " + error, false;
    return true;
}

// Leaves path untouched when it returns false, which happens for an '@' name that is missing from
// the inputs or has an empty value there.
bool copySource(const std::string &source, const std::map<std::string, std::string> &inputs,
                std::string &path) {
    if (source.empty() || source[0] != '@')
        return path = source, true;
    auto it = inputs.find(source.substr(1));
    if (it == inputs.end() || it->second.empty())
        return false;
    path = it->second;
    return true;
}

} // namespace tessivane::voicebuild
