/*
 * Builds a voice folder from a diphone database as a tab-separated recipe directs. runDiphone
 * reads the options, readDiphoneRecipe fills the recipe, and writeDiphoneVoice does the rest: it
 * ties phones to the voice's symbols, cuts the diphones at pitch marks, finds one gain, fills a
 * matrix of symbol pairs and writes the files. planDiphoneCells decides which unit serves each
 * pair, so cuts must be numbered before it runs and cells filled after. Functions that can fail
 * return false with a message in `error`, and the first failure ends the run, which may leave a
 * partly written folder.
 */
#include "tools/voicebuild/diphone_voice.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/dico_writer.h"
#include "tools/voicebuild/recipe.h"
#include "tools/voicebuild/voice_writer.h"

namespace tessivane::voicebuild {

namespace {

bool readFile(const std::string &path, std::string &text, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = "cannot read " + path, false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

bool writeFile(const std::string &path, const std::string &bytes, std::string &error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer before the stream is tested, so a write that fails only at the
    // flush is still reported.
    out.close();
    if (!out)
        return error = "cannot write " + path, false;
    return true;
}

// The voice configuration: the markup's lexicons (except, before alpha), the recipe's text
// modules, then groupe, select over the DIPHONE matrix, consigne, rgl, tds, the resampler, audio
// and volume. Pitch and durations are the prosody's (the units' own are read by none). The
// analysis voice (in analysis/, over the voice folder's files) stops after select: what it
// writes are the items of the reading, its pauses among them.
std::string diphoneVoiceConfig(const DiphoneRecipe &r, bool analysis) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + r.description +
                    " -->\n<TESSIVANE_VOICE tessivanename=\"" + xmlEscape(r.name) +
                    "\" default_name=\"" + xmlEscape(r.name) + "\" language=\"" +
                    xmlEscape(r.language) + "\"\n                 accent=\"" + xmlEscape(r.accent) +
                    "\" gender=\"" + xmlEscape(r.gender) +
                    "\" version=\"1\" pitch_mode=\"calculated\"\n                 voice_range=\"" +
                    std::to_string(r.pitchRange) + "\" voice_pitch_min=\"" +
                    std::to_string(r.pitchLow) +
                    "\" rate_mode=\"calculated\"\n"
                    "                 phonemes_alphabet=\"phonemes.txt\">\n" +
                    std::string(analysis ? ""
                                         : "  <module id=\"lexicon\" class=\"except\">\n"
                                           "    <voiceattribute attribute=\"language\"/>\n"
                                           "  </module>\n") +
                    r.chain +
                    "  <module id=\"groupe\" class=\"groupe\">\n"
                    "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
                    "  </module>\n"
                    "  <module id=\"select\" class=\"select\">\n"
                    "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
                    "    <file key=\"axm\" value=\"voice.axm\"/>\n"
                    "    <file key=\"cout.phonemes\" value=\"cout.phonemes\"/>\n"
                    // One unit a cell leaves select nothing to weigh.
                    "    <param key=\"cout.cc.alpha\" value=\"1\"/>\n"
                    "    <param key=\"cout.COEF_AD.alpha\" value=\"1\"/>\n"
                    "    <param key=\"cout.COEF_AL.alpha\" value=\"0\"/>\n"
                    "    <param key=\"cout.COEF_TM.alpha\" value=\"1\"/>\n"
                    "    <param key=\"cout.COEF_PA.alpha\" value=\"0\"/>\n"
                    "    <param key=\"cout.COEF_PS.alpha\" value=\"1\"/>\n"
                    "    <param key=\"cout.COEF_SS.alpha\" value=\"0\"/>\n"
                    "    <param key=\"cout.cc.moy\" value=\"0\"/>\n"
                    "    <param key=\"cout.cc.sigma\" value=\"0\"/>\n"
                    "    <param key=\"cout.cc.min\" value=\"0\"/>\n"
                    "  </module>\n";
    // The analysis configuration lies one folder below the files it shares, so their values gain
    // "../". The phoneme list is named by the phonemes_alphabet attribute, which this pattern does
    // not match; writeDiphoneVoice therefore puts a copy of it in analysis/.
    if (analysis) {
        x += "</TESSIVANE_VOICE>\n";
        std::vector<std::string> files = {"voice.axm", "cout.phonemes"};
        for (const auto &copy : r.copies)
            files.push_back(copy.first);
        for (const std::string &file : files) {
            // The quotes are part of the pattern, so only a whole value matches: "voice.axm" is
            // changed and "my-voice.axm" is not. A file listed twice is prefixed once, as the
            // changed value no longer matches.
            const std::string from = "value=\"" + file + "\"", to = "value=\"../" + file + "\"";
            for (size_t at = x.find(from); at != std::string::npos;
                 at = x.find(from, at + to.size()))
                x.replace(at, from.size(), to);
        }
        return x;
    }
    x += "  <module id=\"consigne\" class=\"consigne\"/>\n"
         "  <module id=\"rgl\" class=\"rgl\">\n"
         "    <param key=\"correlation\" value=\"1\"/>\n"
         "    <param key=\"lissage_FO\" value=\"0\"/>\n"
         "    <param key=\"lissage_energie\" value=\"1\"/>\n"
         "    <file key=\"sgm\" value=\"voice.sgm\"/>\n"
         "  </module>\n"
         "  <module id=\"tds\" class=\"tds\">\n"
         "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
         "    <file key=\"ana\" value=\"voice.ana\"/>\n"
         "  </module>\n"
         "  <module id=\"resampler\" class=\"resampler\"/>\n"
         "  <module id=\"audio\" class=\"audio\"/>\n"
         "  <module id=\"volume\" class=\"volume\"/>\n"
         "</TESSIVANE_VOICE>\n";
    return x;
}

// Level of the samples from a up to but not including b, in hundredths of a decibel over an RMS of
// 1. An RMS of 1000 is 60 dB and gives 6000; full scale gives about 9031, which fits 16 bits. An
// empty range or an RMS below 1 gives 0, which also keeps log10 away from zero.
int16_t energyOf(const std::vector<int16_t> &x, size_t a, size_t b) {
    double s = 0;
    for (size_t k = a; k < b && k < x.size(); ++k)
        s += double(x[k]) * x[k];
    const double rms = b > a ? std::sqrt(s / double(b - a)) : 0;
    return rms < 1 ? 0 : static_cast<int16_t>(std::lround(100 * 20 * std::log10(rms)));
}

} // namespace

// Works in one pass over the lines, then checks that the required keys were seen, and reads the
// chain file last. Relative paths count from `folder`, the recipe's own folder, not from the
// working directory. The recipe is reset first and may be partly filled on failure.
bool parseDiphoneRecipe(const std::string &content, const std::string &folder,
                        DiphoneRecipe &recipe, std::string &error) {
    recipe = DiphoneRecipe();
    recipe.folder = folder;
    auto resolve = [&](const std::string &path) {
        return path.empty() || path[0] == '/' ? path : folder + "/" + path;
    };
    std::map<std::string, std::string *> singles = {
        {"name", &recipe.name},         {"description", &recipe.description},
        {"language", &recipe.language}, {"accent", &recipe.accent},
        {"gender", &recipe.gender},     {"phonemes-comment", &recipe.phonemesComment}};
    std::map<std::string, std::string *> paths = {
        {"data", &recipe.dataDir}, {"group", &recipe.group}, {"copyright", &recipe.copyright}};
    std::set<std::string> seen, mapped;
    std::string chainPath;
    std::istringstream lines(content);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        // Splits at each tab and keeps empty fields, so two tabs in a row yield an empty string
        // that the checks below can refuse. At least one field results, which makes f[0] valid.
        for (size_t at = 0;;) {
            const size_t tab = line.find('\t', at);
            f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        const std::string &key = f[0];
        auto bad = [&](const std::string &why) {
            error = "recipe line " + std::to_string(number) + ": " + why + " '" + line + "'";
            return false;
        };
        // The full string must be a number within the closed range. The test for emptiness is
        // needed because strtod on "" also stops at the terminator; a NaN fails both comparisons.
        auto number_ = [&](const std::string &s, double low, double high, double &v) {
            char *end = nullptr;
            v = std::strtod(s.c_str(), &end);
            return !s.empty() && *end == '\0' && v >= low && v <= high;
        };
        // These keys may stand once. The keys copy, map, substitute and readme may repeat, and
        // their lines add up.
        const bool once = singles.count(key) || paths.count(key) || key == "chain" ||
                          key == "pitch" || key == "pause" || key == "level";
        if (once && !seen.insert(key).second)
            return bad("a second");
        if (singles.count(key) || paths.count(key) || key == "chain") {
            if (f.size() != 2 || f[1].empty())
                return bad("one value wanted in");
            if (singles.count(key))
                *singles[key] = f[1];
            else if (paths.count(key))
                *paths[key] = resolve(f[1]);
            else
                chainPath = resolve(f[1]);
        } else if (key == "pitch") {
            // The range is added to the lowest pitch, and the sum may not pass 600 Hz: 500 with
            // 100 is accepted, 500 with 101 is not. Fractions are cut off when the values are
            // stored.
            double low = 0, range = 0;
            if (f.size() != 3 || !number_(f[1], 30, 599, low) || !number_(f[2], 1, 300, range) ||
                low + range > 600)
                return bad("a lowest pitch and a range in Hz wanted in");
            recipe.pitchLow = static_cast<int>(low);
            recipe.pitchRange = static_cast<int>(range);
        } else if (key == "pause") {
            // The shortest length is the lower bound for the longest, so the pair cannot be
            // reversed.
            double low = 0, high = 0;
            if (f.size() != 4 || f[1].empty() || !number_(f[2], 1, 1000, low) ||
                !number_(f[3], low, 1000, high))
                return bad("a phone and its halves' shortest and longest ms wanted in");
            recipe.pause = f[1];
            recipe.pauseMinMs = static_cast<int>(low);
            recipe.pauseMaxMs = static_cast<int>(high);
        } else if (key == "level") {
            if (f.size() != 2 || !number_(f[1], -60, -1, recipe.levelDbfs))
                return bad("a level in dBFS wanted in");
        } else if (key == "copy") {
            // The target must stay inside the voice folder. Slashes are added at both ends so that
            // ".." is found as a whole path part wherever it stands: "../x" and "a/.." are
            // refused, "a..b" is accepted.
            if (f.size() != 3 || f[1].empty() || f[1][0] == '/' || f[2].empty() ||
                ("/" + f[1] + "/").find("/../") != std::string::npos)
                return bad("a name in the voice folder and a source wanted in");
            // A source starting with '@' is kept as written; writeDiphoneVoice passes it to
            // copySource along with the inputs from the command line. Other sources are resolved
            // like the recipe's paths.
            recipe.copies.emplace_back(f[1], f[2][0] == '@' ? f[2] : resolve(f[2]));
        } else if (key == "map") {
            if (f.size() < 3)
                return bad("a phone and its symbols wanted in");
            // A symbol may belong to one phone only and a phone may have one map line. The order
            // of the symbols is kept because the first one will own the phone's units.
            for (const auto &[phone, symbols] : recipe.map)
                if (phone == f[1])
                    return bad("a phone mapped twice in");
            for (size_t k = 2; k < f.size(); ++k)
                if (f[k].empty() || !mapped.insert(f[k]).second)
                    return bad("a symbol mapped twice in");
            recipe.map.emplace_back(f[1], std::vector<std::string>(f.begin() + 2, f.end()));
        } else if (key == "substitute") {
            if (f.size() < 3 || recipe.substitutes.count(f[1]))
                return bad("a phone and its substitutes, once, wanted in");
            // The order is kept too, as planDiphoneCells tries the substitutes from first to last.
            recipe.substitutes[f[1]].assign(f.begin() + 2, f.end());
        } else if (key == "readme") {
            if (f.size() > 2)
                return bad("one text wanted in");
            // A readme line without a text adds an empty line, which separates paragraphs.
            recipe.readme.push_back(f.size() == 2 ? f[1] : "");
        } else {
            return bad("unknown key in");
        }
    }
    // The description and phonemes-comment lines are optional and stay out of this list. The map
    // is tested on its own below, since `seen` records only keys that may stand once.
    for (const char *key : {"name", "language", "accent", "gender", "data", "chain", "group",
                            "copyright", "pitch", "pause", "level"})
        if (!seen.count(key))
            return error = std::string("the recipe has no '") + key + "' line", false;
    // The length is counted in bytes, so an accented letter in UTF-8 takes more than one.
    if (recipe.name.size() > 47)
        return error = "the voice's name '" + recipe.name + "' passes 47 characters", false;
    if (recipe.map.empty())
        return error = "the recipe maps no phone", false;
    return readFile(chainPath, recipe.chain, error);
}

bool readDiphoneRecipe(const std::string &path, DiphoneRecipe &recipe, std::string &error) {
    std::string text;
    if (!readFile(path, text, error))
        return false;
    // A bare file name gives the folder ".". A recipe directly under the root gives an empty
    // folder, and the slash added when resolving still makes an absolute path.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!parseDiphoneRecipe(text, folder, recipe, error))
        return error = path + ": " + error, false;
    return true;
}

// Fills an n by n matrix in row order, left symbol times n plus right symbol, with the first unit
// found for each pair. `diphone` holds unit numbers by phone pair, and both phones of each pair in
// it must have an entry in `ownerOf`, or at() throws. One pair without a unit fails the whole
// plan.
bool planDiphoneCells(const std::vector<std::string> &phoneOf,
                      const std::map<std::string, int> &ownerOf,
                      const std::map<std::pair<std::string, std::string>, int> &diphone,
                      const std::map<std::string, std::vector<std::string>> &substitutes,
                      std::vector<DiphoneCellPlan> &plans, std::string &error) {
    const size_t n = phoneOf.size();
    plans.assign(n * n, DiphoneCellPlan());
    // A phone without substitutes gets an empty list, which leaves only the tries that do not need
    // one.
    auto substitutesOf = [&](const std::string &phone) {
        auto it = substitutes.find(phone);
        return it == substitutes.end() ? std::vector<std::string>() : it->second;
    };
    for (size_t l = 0; l < n; ++l) {
        for (size_t r = 0; r < n; ++r) {
            const std::string &a = phoneOf[l], &b = phoneOf[r];
            // The pair itself, the right phone's substitutes, the left's, then both.
            std::vector<std::pair<std::string, std::string>> tries = {{a, b}};
            // If a has the substitute x and b has y, the order is a-b, a-y, x-b, x-y. A substitute
            // with no unit in the database is simply passed over.
            for (const std::string &s : substitutesOf(b))
                tries.emplace_back(a, s);
            for (const std::string &s : substitutesOf(a))
                tries.emplace_back(s, b);
            for (const std::string &s : substitutesOf(a))
                for (const std::string &t : substitutesOf(b))
                    tries.emplace_back(s, t);
            DiphoneCellPlan &plan = plans[l * n + r];
            for (const auto &pair : tries) {
                auto it = diphone.find(pair);
                if (it == diphone.end())
                    continue;
                plan.unit = it->second;
                // The real pair names the cell that owns the unit, which can differ from this cell
                // even when the phones are the same: with two symbols mapped to one phone, the
                // second points to the first. `natural` tells whether the phones match, not
                // whether the cell owns the unit.
                plan.realLeft = ownerOf.at(pair.first);
                plan.realRight = ownerOf.at(pair.second);
                plan.natural = pair.first == a && pair.second == b;
                break;
            }
            if (plan.unit < 0)
                return error = "no unit for the pair " + a + "-" + b + " nor its substitutes",
                       false;
        }
    }
    return true;
}

// Units and cells are completed in memory before the output folder is made, so a fault in the
// phoneme list, map or database leaves no new folder behind. Later failures, such as a copy source
// that was not given, can leave a part of the files.
bool writeDiphoneVoice(const DiphoneVoiceOptions &o, DiphoneVoiceReport &report,
                       std::string &error) {
    const DiphoneRecipe &recipe = o.recipe;
    report = DiphoneVoiceReport();
    std::vector<VoicePhoneme> phonemes;
    if (!readVoicePhonemes(recipe.dataDir + "/phonemes.txt", phonemes, error))
        return false;
    const size_t n = phonemes.size();

    // The map: every symbol of the voice stands for one phone; a phone's first symbol holds its
    // units.
    std::map<std::string, std::string> phoneOfSymbol;
    std::map<std::string, int> ownerOf;
    for (const auto &[phone, symbols] : recipe.map)
        for (const std::string &symbol : symbols)
            phoneOfSymbol[symbol] = phone;
    std::vector<std::string> phoneOf(n);
    std::set<std::string> symbols;
    // Map and phoneme list must agree in both directions: each listed symbol needs a phone here,
    // and the last of these loops refuses mapped symbols that the list lacks. Later lookups by
    // symbol or phone rely on this.
    for (size_t i = 0; i < n; ++i) {
        auto it = phoneOfSymbol.find(phonemes[i].name);
        if (it == phoneOfSymbol.end())
            return error = "the recipe maps no phone to the symbol " + phonemes[i].name, false;
        phoneOf[i] = it->second;
        symbols.insert(phonemes[i].name);
    }
    for (const auto &[phone, list] : recipe.map) {
        if (!symbols.count(list.front()))
            return error = "the phone " + phone + "'s first symbol " + list.front() +
                           " is not in the voice's phoneme list",
                   false;
        // The owner is stored as the symbol's position in the phoneme list, which is also its row
        // and column in the cell matrix.
        for (size_t i = 0; i < n; ++i)
            if (phonemes[i].name == list.front())
                ownerOf[phone] = static_cast<int>(i);
    }
    for (const auto &[symbol, phone] : phoneOfSymbol)
        if (!symbols.count(symbol))
            return error = "the recipe maps the symbol " + symbol +
                           ", which the voice's phoneme list lacks",
                   false;

    DiphoneGroup group;
    if (!readDiphoneGroup(recipe.group, group, error))
        return false;
    report.diphones = static_cast<int>(group.diphones.size());
    const int rate = group.rate;

    // The units: the diphones of mapped phones, cut from their first to their last mark, a pause
    // half shortened to the recipe's longest (at least a period, two on the right), from the
    // mark nearest the middle.
    struct Cut {
        int diphone = -1;
        size_t first = 0, last = 0;
    };
    std::vector<Cut> cuts;
    std::map<std::pair<std::string, std::string>, int> diphoneOf;
    // Limits become samples so they can be compared with marks: at 16000 Hz, 100 ms is 1600. The
    // 64-bit product comes before the division to keep precision.
    const int64_t pauseMax = int64_t(rate) * recipe.pauseMaxMs / 1000;
    const int64_t pauseMin = int64_t(rate) * recipe.pauseMinMs / 1000;
    for (size_t k = 0; k < group.diphones.size(); ++k) {
        const GroupDiphone &d = group.diphones[k];
        if (!ownerOf.count(d.left) || !ownerOf.count(d.right)) {
            ++report.unused;
            continue;
        }
        Cut cut;
        cut.diphone = static_cast<int>(k);
        cut.last = d.marks.size() - 1;
        const size_t mid = static_cast<size_t>(d.middle);
        // At least one period is needed on each side of the middle. The energy and period code
        // further down relies on this when it reads the mark after the first and the one before
        // the last.
        if (mid < 1 || mid + 2 > d.marks.size())
            return error = "diphone " + d.name + ": its middle mark leaves a half too short", false;
        if (d.left == recipe.pause) {
            // Drops periods from the outer end, so the cut still falls on a mark and the joint in
            // the middle is untouched. It stops once the half fits or a single period is left, so
            // a half may stay longer than the limit.
            while (cut.first + 1 < mid && d.marks[mid] - d.marks[cut.first] > pauseMax)
                ++cut.first;
            ++report.pauseHalves;
            // Adds 1 when the half is under the shortest length. Such a half is only counted for
            // the log; it is neither lengthened nor refused.
            report.shortPauseHalves += d.marks[mid] - d.marks[cut.first] < pauseMin;
        }
        if (d.right == recipe.pause) {
            while (cut.last > mid + 2 && d.marks[cut.last] - d.marks[mid] > pauseMax)
                --cut.last;
            ++report.pauseHalves;
            report.shortPauseHalves += d.marks[cut.last] - d.marks[mid] < pauseMin;
        }
        // The number stored is the position in `cuts`, not in the group, because diphones of
        // unmapped phones were skipped. If a pair occurs twice in the database, the later one
        // takes its place here.
        diphoneOf[{d.left, d.right}] = static_cast<int>(cuts.size());
        cuts.push_back(cut);
    }

    // One gain for the whole voice: the voiced halves' RMS at the recipe's level, lowered if a
    // sample would pass nine tenths of full scale.
    auto voiced = [&](const std::string &phone) {
        // Voicing is bit 0 of the flags of the phone's owning symbol, so the phone must have an
        // owner. Each cut meets this, as diphones with an unowned phone were left out.
        return (phonemes[static_cast<size_t>(ownerOf.at(phone))].flags & 1) != 0;
    };
    double sum = 0, count = 0, peak = 0;
    for (const Cut &cut : cuts) {
        const GroupDiphone &d = group.diphones[static_cast<size_t>(cut.diphone)];
        const int64_t a = d.marks[cut.first], m = d.marks[static_cast<size_t>(d.middle)],
                      b = d.marks[cut.last];
        // The peak is taken over all samples of the cuts, but the sum only over halves whose phone
        // is voiced. Samples trimmed from pauses affect neither.
        for (int64_t t = a; t < b; ++t) {
            const double v = d.samples[static_cast<size_t>(t)];
            peak = std::max(peak, std::fabs(v));
            if (voiced(t < m ? d.left : d.right))
                sum += v * v, count += 1;
        }
    }
    // Both values are divisors below, so zero has to end the run here.
    if (count == 0 || peak == 0)
        return error = "the database holds no voiced sound", false;
    // At -20 dBFS the target RMS is 0.1 * 32768 = 3276.8. With a voiced RMS of 1000 that asks for
    // a gain of about 3.28, but a peak of 10000 allows only 29490.3 / 10000, about 2.95, so the
    // lower value is used.
    report.gain = std::min(std::pow(10.0, recipe.levelDbfs / 20) * 32768 / std::sqrt(sum / count),
                           0.9 * 32767 / peak);

    std::vector<DicoCell> cells(n * n);
    std::vector<DiphoneCellPlan> plans;
    if (!planDiphoneCells(phoneOf, ownerOf, diphoneOf, recipe.substitutes, plans, error))
        return false;
    for (size_t c = 0; c < n * n; ++c) {
        const DiphoneCellPlan &plan = plans[c];
        const size_t l = c / n, r = c % n;
        report.natural += plan.natural;
        // Only the cell of the owning symbols stores the unit; the others refer to it by its row
        // and column. The cell referred to does hold a unit, since the pair found is that cell's
        // own pair and therefore its first try.
        if (static_cast<size_t>(plan.realLeft) == l && static_cast<size_t>(plan.realRight) == r) {
            const Cut &cut = cuts[static_cast<size_t>(plan.unit)];
            const GroupDiphone &d = group.diphones[static_cast<size_t>(cut.diphone)];
            const size_t mid = static_cast<size_t>(d.middle);
            DicoUnit u;
            // Ids are even and follow the cut's number: the first cut gets 2, the sixth gets 12.
            u.id = static_cast<uint32_t>(2 + 2 * plan.unit);
            // Counts the periods left of the middle within the cut, so periods trimmed from a
            // pause no longer count.
            u.nL = static_cast<int16_t>(mid - cut.first);
            const bool voicedLeft = voiced(d.left), voicedRight = voiced(d.right);
            // One entry per mark of the cut. The first has no period before it and carries only
            // the voicing of the left phone, 0 or -1; the others hold the distance from the mark
            // before, negative when unvoiced. Marks 100, 180, 262 with the middle at 180, unvoiced
            // then voiced, give -1, -80, 82.
            u.periods.push_back(voicedLeft ? 0 : -1);
            for (size_t m = cut.first + 1; m <= cut.last; ++m) {
                const auto period = static_cast<int16_t>(d.marks[m] - d.marks[m - 1]);
                u.periods.push_back((m <= mid ? voicedLeft : voicedRight) ? period : -period);
            }
            const auto a = static_cast<size_t>(d.marks[cut.first]),
                       b = static_cast<size_t>(d.marks[cut.last]);
            std::vector<int16_t> samples(b - a);
            // Rounds after applying the gain. The limits are symmetric, so -32768 is not produced.
            for (size_t t = a; t < b; ++t)
                samples[t - a] = static_cast<int16_t>(
                    std::clamp(std::lround(d.samples[t] * report.gain), -32767L, 32767L));
            u.signal = encodeSamples(samples, "lin");
            // Start and end energies cover just the first and the last period of the cut. The
            // marks are rebased by `a` because `samples` begins at the cut, not at the diphone.
            u.startEnergy = energyOf(samples, 0, static_cast<size_t>(d.marks[cut.first + 1]) - a);
            u.endEnergy = energyOf(samples, static_cast<size_t>(d.marks[cut.last - 1]) - a, b - a);
            cells[c].units.push_back(std::move(u));
            ++report.units;
        } else {
            cells[c].realLeft = plan.realLeft;
            cells[c].realRight = plan.realRight;
            // A natural cell that owns no unit is shared with another symbol of the same phone. So
            // natural = units + shared, and cells = natural + substituted.
            if (plan.natural)
                ++report.shared;
            else
                ++report.substituted;
        }
    }
    report.cells = static_cast<int>(n * n);

    // The voice folder.
    if (mkdir(o.output.c_str(), 0777) != 0 && errno != EEXIST)
        return error = "cannot make " + o.output, false;
    DicoSpec spec;
    spec.phonemeCount = static_cast<int>(n);
    spec.identifier = recipe.name;
    spec.language = recipe.language;
    spec.frequency = rate;
    DicoBytes dico = writeDico(spec, cells);
    std::string bytes;
    // Copies are written before the generated files, so a copy given the name of one of those,
    // such as voice.xml, is replaced further down.
    for (const auto &[name, source] : recipe.copies) {
        std::string path;
        if (!copySource(source, o.inputs, path))
            return error = "the recipe copies " + source + ", which was not given", false;
        if (!readFile(path, bytes, error) || !makeParentFolders(o.output + "/" + name, error) ||
            !writeFile(o.output + "/" + name, bytes, error))
            return false;
    }
    std::string credit;
    if (!readFile(recipe.copyright, credit, error))
        return false;
    std::string readme = "# " + recipe.name + "\n\n";
    for (const std::string &line : recipe.readme)
        readme += line + "\n";
    readme += "\n## The database's copyright file\n\n";
    std::istringstream creditLines(credit);
    for (std::string line; std::getline(creditLines, line);)
        readme += "    " + line + "\n";
    readme += "\n## Figures\n\n" + std::to_string(report.units) + " units from " +
              std::to_string(report.diphones) + " diphones; " + std::to_string(report.natural) +
              " of " + std::to_string(report.cells) + " cells with their own phone pair, " +
              std::to_string(report.substituted) + " substituted.\n";
    if (!writeFile(o.output + "/voice.axm", dico.axm, error) ||
        !writeFile(o.output + "/voice.sgm", dico.sgm, error) ||
        !writeFile(o.output + "/voice.ana", dico.ana, error) ||
        !writeFile(o.output + "/phonemes.txt", phonemeListText(phonemes, recipe.phonemesComment),
                   error) ||
        !writeFile(o.output + "/cout.phonemes", phonemeCostText(phonemes), error) ||
        !writeFile(o.output + "/README.md", readme, error) ||
        !writeFile(o.output + "/voice.xml", diphoneVoiceConfig(recipe, false), error))
        return false;
    // The analysis folder gets only its own phoneme list and configuration; the configuration
    // reaches the other files through "../".
    const std::string analysis = o.output + "/analysis";
    if (mkdir(analysis.c_str(), 0777) != 0 && errno != EEXIST)
        return error = "cannot make " + analysis, false;
    if (!writeFile(analysis + "/phonemes.txt", phonemeListText(phonemes, recipe.phonemesComment),
                   error) ||
        !writeFile(analysis + "/voice.xml", diphoneVoiceConfig(recipe, true), error))
        return false;
    // The size reported covers the voice folder's generated files and copies, but not analysis/. A
    // file that stat cannot find adds nothing and is not an error.
    std::vector<std::string> files = {"voice.axm",     "voice.sgm", "voice.ana", "phonemes.txt",
                                      "cout.phonemes", "README.md", "voice.xml"};
    for (const auto &copy : recipe.copies)
        files.push_back(copy.first);
    for (const std::string &file : files) {
        struct stat st {};
        if (stat((o.output + "/" + file).c_str(), &st) == 0)
            report.bytes += st.st_size;
    }
    // With a null log the run is silent, and the figures are still returned in the report.
    if (o.log)
        std::fprintf(o.log,
                     "diphone voice: %d diphones read (%d of unmapped phones left out), %d units; "
                     "%d cells: %d with their own phone pair (%d of them sharing another "
                     "symbol's unit), %d substituted; %d pause halves cut, %d left under %d ms; "
                     "gain %.3f; %.1f MB\n",
                     report.diphones, report.unused, report.units, report.cells, report.natural,
                     report.shared, report.substituted, report.pauseHalves, report.shortPauseHalves,
                     recipe.pauseMinMs, report.gain, static_cast<double>(report.bytes) / 1e6);
    return true;
}

// Takes the arguments in pairs of option and value; a repeated option keeps its last value.
// Returns 0 on success, 1 when reading the recipe or writing the voice fails, and 2 for wrong
// usage.
int runDiphone(const std::vector<std::string> &args) {
    DiphoneVoiceOptions o;
    o.log = stdout;
    std::string recipePath;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string &key = args[i];
        if (i + 1 >= args.size()) {
            // An empty recipe path marks any fault in the arguments, be it a missing value or an
            // unknown option, so the one test after the loop can print the usage.
            recipePath.clear();
            break;
        }
        if (key == "--recipe")
            recipePath = args[i + 1];
        else if (key == "--voice")
            o.output = args[i + 1];
        else if (key == "--lexicon" || key == "--rules")
            o.inputs[key.substr(2)] = args[i + 1];
        else {
            recipePath.clear();
            break;
        }
    }
    if (recipePath.empty() || o.output.empty()) {
        std::fprintf(stderr, "usage: tessivane-voicebuild diphone --recipe FILE --voice DIR "
                             "[--lexicon FILE] [--rules FILE]\n");
        return 2;
    }
    std::string error;
    DiphoneVoiceReport report;
    // The recipe must be read first, as it fills the options that writeDiphoneVoice works from.
    // The short circuit keeps a failed read from going on to write.
    if (!readDiphoneRecipe(recipePath, o.recipe, error) || !writeDiphoneVoice(o, report, error)) {
        std::fprintf(stderr, "tessivane-voicebuild diphone: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace tessivane::voicebuild
