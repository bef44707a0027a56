/*
 * Reads the prosody tables of a voice, refits their numbers to recorded phone lengths and pitch,
 * and writes them back over the same files. The fit writes two probe configurations, runs each
 * prompt through the text chain under both, and turns the readings into observations that tie a
 * recorded phone to its table cells. Durations are solved first, by iteration, then pitch by a
 * line and per-entry medians. The defaults stay in memory untouched as the reference for both. The
 * voice's own files are replaced only in the last step, so an earlier error leaves them as they
 * were, and a second run takes the fitted files as its defaults.
 */
#include "tools/voicebuild/prosody_fit.h"

#include "tools/voicebuild/corpus_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace tessivane::voicebuild {

namespace {

constexpr int FIT_RATE = 16000;
constexpr int PROBE_DURATION = 5000; // ms: large enough that the additive terms barely move ratios
constexpr int PROBE_PITCH = 1000;    // scheme entry k reads back as 1000 + k
constexpr int MIN_CELL = 8;          // observations a class factor is fitted from
constexpr int MIN_PHONEME = 5;       // observations an intrinsic duration is fitted from
constexpr double PITCH_PRIOR = 6;    // weight of the register line in a scheme entry's estimate
constexpr int DONMEL_FIELDS = 12;    // mel, row, five (start, end) pairs
constexpr int VOWEL = 2;

// Cuts the line at the first "//" and trims blanks and a carriage return; a line with nothing else
// gives an empty string, which the caller treats as no data.
std::string stripComment(const std::string &line) {
    const size_t c = line.find("//");
    std::string s = c == std::string::npos ? line : line.substr(0, c);
    const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The comment lines before the first data line, and the data lines.
bool readSettingsLines(const std::string &path, std::string &head, std::vector<std::string> &lines,
                       std::string &error) {
    std::string text;
    if (!readWholeFile(path, text, error))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string data = stripComment(line);
        if (data.empty()) {
            // Only lines that begin with "//" in their first column and precede the data are kept
            // for rewriting. Indented comments, later ones and those at the end of a data line are
            // lost when the file is written back.
            if (lines.empty() && line.rfind("//", 0) == 0)
                head += line + "\n";
            continue;
        }
        lines.push_back(data);
    }
    return true;
}

// Rows must be as wide as the first one, because the fit indexes columns by the width of row 0. A
// file without data rows succeeds here; readFrProsody turns it down afterwards.
bool readIntRows(const std::string &path, std::string &head, std::vector<std::vector<int>> &rows,
                 std::string &error) {
    std::vector<std::string> lines;
    if (!readSettingsLines(path, head, lines, error))
        return false;
    for (const std::string &l : lines) {
        std::istringstream f(l);
        std::vector<int> row;
        for (int v; f >> v;)
            row.push_back(v);
        if (row.empty() || (!rows.empty() && row.size() != rows[0].size()))
            return error = path + ": uneven row '" + l + "'", false;
        rows.push_back(std::move(row));
    }
    return true;
}

std::string intRowsText(const std::string &head, const std::vector<std::vector<int>> &rows,
                        bool classComment) {
    std::string out = head + "// Fitted to this voice's speaker by tessivane-voicebuild.\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        char cell[16];
        for (size_t k = 0; k < rows[r].size(); ++k) {
            std::snprintf(cell, sizeof cell, k ? " %3d" : "%3d", rows[r][k]);
            out += cell;
        }
        if (classComment)
            out += "  // class " + std::to_string(r);
        out += "\n";
    }
    return out;
}

// Takes its argument by value because nth_element reorders it. For an even count it averages the
// two middle values: for {10, 1, 3, 2} the upper middle is 3, the largest of the lower half is 2,
// and the result is 2.5. Empty input gives NaN, which callers have to test for or rule out
// beforehand.
double medianOrNan(std::vector<double> v) {
    if (v.empty())
        return NAN;
    const size_t h = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(h), v.end());
    double m = v[h];
    if (v.size() % 2 == 0) {
        m = (m + *std::max_element(v.begin(), v.begin() + static_cast<long>(h))) / 2;
    }
    return m;
}

// The prosody paths of the analysis configuration ("../prosody/NAME") sent to FOLDER/NAME.
bool writeProbe(const std::string &analysisDir, const std::string &name,
                const FrProsodySettings &settings, std::string &error) {
    // donmark is not fitted: the probe reads the voice's own.
    std::string config, donmark;
    // The order matters: the probe's folder has to exist before the settings are written into it.
    // The final "/x" is only a placeholder file name that makes the folder itself a parent.
    if (!readWholeFile(analysisDir + "/voice.xml", config, error) ||
        !readWholeFile(analysisDir + "/../prosody/donmark", donmark, error) ||
        !makeParentFolders(analysisDir + "/" + name + "/x", error) ||
        !writeFrProsody(analysisDir + "/" + name, settings, error) ||
        !writeWholeFile(analysisDir + "/" + name + "/donmark", donmark, error))
        return false;
    // The opening quote is part of the search text, so only paths that start with the prosody
    // folder are changed. The replacement does not contain the search text, so searching again
    // from the same position still ends.
    const std::string from = "\"../prosody/", to = "\"" + name + "/";
    for (size_t at = config.find(from); at != std::string::npos; at = config.find(from, at))
        config.replace(at, from.size(), to);
    return writeWholeFile(analysisDir + "/" + name + ".xml", config, error);
}

// Every prompt's chain phones under a probe, pauses merged as the writer merges them; an empty
// list where the probe's phones differ from the prompt's.
bool readProbe(ChainReader &reader, const std::string &xml, const std::vector<FitPrompt> &prompts,
               std::vector<std::vector<ChainPhone>> &out, std::string &error) {
    // Opens the caller's reader on the probe configuration and does not put the former one back,
    // so after the fit the reader is left on the second probe.
    if (!reader.open(xml, error))
        return false;
    out.clear();
    for (const FitPrompt &p : prompts) {
        std::vector<ChainPhone> phones;
        if (!reader.read(p.text, phones, error))
            return false;
        // Keeps the first of a run of pauses. FitPhone::chain indexes the merged list, so without
        // this step the indices would point at the wrong phones after the first double pause.
        phones.erase(std::unique(phones.begin(), phones.end(),
                                 [](const ChainPhone &x, const ChainPhone &y) {
                                     return x.name == "#" && y.name == "#";
                                 }),
                     phones.end());
        // One entry is pushed per prompt, even when it is empty, so that the result stays parallel
        // to the prompts. Names are compared as well as counts, since a probe's phones are later
        // looked up by the prompt's chain index.
        bool same = phones.size() == p.chain->size();
        for (size_t k = 0; same && k < phones.size(); ++k)
            same = phones[k].name == (*p.chain)[k].name;
        if (!same)
            phones.clear();
        out.push_back(std::move(phones));
    }
    return true;
}

// The median F0 of the voiced periods of [a, b) of a prompt.
double f0Between(const FitPrompt &p, int64_t a, int64_t b) {
    std::vector<double> f;
    const std::vector<int64_t> &m = *p.marks;
    // A period counts when it lies wholly inside the span and both its marks are voiced, which
    // keeps pseudo-marks from passing as pitch. Marks 160 samples apart give 16000 / 160 = 100 Hz.
    // Fewer than two such periods give NaN.
    for (size_t k = 0; k + 1 < m.size(); ++k)
        if (m[k] >= a && m[k + 1] <= b && (*p.voicing)[k] && (*p.voicing)[k + 1] && m[k + 1] > m[k])
            f.push_back(double(FIT_RATE) / double(m[k + 1] - m[k]));
    return f.size() >= 2 ? medianOrNan(f) : NAN;
}

// One recorded phone with the table cell it belongs to: cls is the row and category picks the pair
// of columns, in the vowel or the consonant table.
struct Observation {
    std::string name;
    bool vowel = false;
    int category = 0, cls = 0;
    double base = 0;      // the rate and vowel factors the probe gave
    double actual = 0;    // ms recorded
    double predicted = 0; // ms the default settings gave
};

} // namespace

bool readFrProsody(const std::string &folder, FrProsodySettings &s, std::string &error) {
    s = FrProsodySettings();
    std::vector<std::string> lines;
    if (!readSettingsLines(folder + "/durint", s.durintHead, lines, error))
        return false;
    for (const std::string &l : lines) {
        std::istringstream f(l);
        FrProsodySettings::Phoneme ph;
        if (!(f >> ph.name >> ph.duration >> ph.category))
            return error = folder + "/durint: bad line '" + l + "'", false;
        s.durint.push_back(ph);
    }
    if (!readIntRows(folder + "/data.voy", s.vowelsHead, s.vowels, error) ||
        !readIntRows(folder + "/data.con", s.consonantsHead, s.consonants, error) ||
        !readIntRows(folder + "/donmel", s.donmelHead, s.donmel, error))
        return false;
    // The fit relies on this layout: five start and end pairs per pitch row, and class tables with
    // an even number of columns, because each category owns a low and a high one.
    if (s.donmel.empty() || s.donmel[0].size() != DONMEL_FIELDS || s.vowels.empty() ||
        s.consonants.empty() || s.vowels[0].size() % 2 || s.consonants[0].size() % 2)
        return error = folder + ": unexpected settings layout", false;
    return true;
}

bool writeFrProsody(const std::string &folder, const FrProsodySettings &s, std::string &error) {
    std::string durint =
        s.durintHead + "// Fitted to this voice's speaker by tessivane-voicebuild.\n";
    for (const auto &ph : s.durint) {
        char line[64];
        std::snprintf(line, sizeof line, "%-4s %4d %d\n", ph.name.c_str(), ph.duration,
                      ph.category);
        durint += line;
    }
    return writeWholeFile(folder + "/durint", durint, error) &&
           writeWholeFile(folder + "/data.voy", intRowsText(s.vowelsHead, s.vowels, true), error) &&
           writeWholeFile(folder + "/data.con", intRowsText(s.consonantsHead, s.consonants, true),
                          error) &&
           writeWholeFile(folder + "/donmel", intRowsText(s.donmelHead, s.donmel, false), error);
}

bool fitFrProsody(ChainReader &reader, const std::string &analysisDir, const std::string &voiceDir,
                  const std::vector<FitPrompt> &prompts, FILE *log, std::string &error) {
    FrProsodySettings defaults;
    if (!readFrProsody(voiceDir + "/prosody", defaults, error))
        return false;
    // The probes.
    FrProsodySettings a = defaults, b = defaults;
    for (auto *s : {&a, &b}) {
        for (auto &ph : s->durint)
            ph.duration = PROBE_DURATION;
        for (auto &row : s->donmel)
            for (int c = 0; c < 5; ++c) {
                // The start and end of a cell get the same number, and the number can be split
                // again later. Mel 2, row 3, column 4 gives 1000 + 50 + 15 + 4 = 1069; less 1000
                // that is 69, where 69 / 5 = 13 is the key 2 * 5 + 3 in entryRow and 69 % 5 = 4 is
                // the column.
                const int id = PROBE_PITCH + row[0] * 25 + row[1] * 5 + c;
                row[static_cast<size_t>(2 + 2 * c)] = row[static_cast<size_t>(3 + 2 * c)] = id;
            }
    }
    for (auto *table : {&a.vowels, &a.consonants})
        for (auto &row : *table)
            std::fill(row.begin(), row.end(), 100);
    // The whole row gets one value, low and high alike, so the ratio between the probes depends on
    // the class and not on the category.
    for (auto *table : {&b.vowels, &b.consonants})
        for (size_t x = 0; x < table->size(); ++x)
            std::fill((*table)[x].begin(), (*table)[x].end(), 100 + 10 * static_cast<int>(x));
    std::vector<std::vector<ChainPhone>> readA, readB;
    if (!writeProbe(analysisDir, "probe-a", a, error) ||
        !writeProbe(analysisDir, "probe-b", b, error) ||
        !readProbe(reader, analysisDir + "/probe-a.xml", prompts, readA, error) ||
        !readProbe(reader, analysisDir + "/probe-b.xml", prompts, readB, error))
        return false;

    std::map<std::string, int> categoryOf;
    for (const auto &ph : defaults.durint)
        categoryOf[ph.name] = ph.category;
    std::map<int, std::pair<int, int>> entryRow; // mel * 5 + row: its donmel line
    for (size_t l = 0; l < defaults.donmel.size(); ++l)
        entryRow[defaults.donmel[l][0] * 5 + defaults.donmel[l][1]] = {static_cast<int>(l), 0};

    std::vector<Observation> obs;
    // Pitch: per scheme entry (mel * 25 + row * 5 + column) the recorded start and end F0.
    std::map<int, std::vector<double>> starts, ends;
    int probed = 0, unread = 0;
    for (size_t i = 0; i < prompts.size(); ++i) {
        const FitPrompt &p = prompts[i];
        if (readA[i].empty() || readB[i].empty()) {
            ++unread;
            continue;
        }
        ++probed;
        for (const FitPhone &t : p.phones) {
            if (t.chain < 0)
                continue;
            const size_t c = static_cast<size_t>(t.chain);
            const ChainPhone &normal = (*p.chain)[c];
            if (normal.name == "#" || !categoryOf.count(normal.name) || t.end <= t.start)
                continue;
            const double da = readA[i][c].durationMs, db = readB[i][c].durationMs;
            if (da <= 0 || db <= 0)
                continue;
            const double ratio = db / da;
            // Readings of 6500 and 5000 ms give a ratio of 1.3 and class 3. Rounding alone would
            // accept anything, so a ratio more than 0.04 from its class value is dropped: 1.25
            // rounds to class 3 but lies 0.05 away from 1.3.
            const int x = static_cast<int>(std::lround((ratio - 1) * 10));
            const bool vowel = normal.phonemeClass == VOWEL;
            const auto &table = vowel ? defaults.vowels : defaults.consonants;
            if (x < 0 || x >= static_cast<int>(table.size()) ||
                std::fabs(ratio - 1 - 0.1 * x) > 0.04)
                continue;
            Observation o;
            o.name = normal.name;
            o.vowel = vowel;
            o.category = categoryOf[normal.name];
            o.cls = x;
            o.base = da / PROBE_DURATION;
            o.actual = double(t.end - t.start) * 1000 / FIT_RATE;
            o.predicted = normal.durationMs;
            // The later steps index the tables by category without a check, so a phone whose
            // category has no column pair must be dropped before it is stored.
            if (2 * o.category + 1 >= static_cast<int>(table[0].size()))
                continue;
            obs.push_back(o);
            // The sign test comes before the division because -3 / 5 is 0 in C++, which would pass
            // for a real entry. The lookup in entryRow ensures that the ids stored here have a
            // donmel line, as defaultPitch requires.
            const int id = readA[i][c].startValue - PROBE_PITCH;
            if (vowel && normal.name != "E" && id >= 0 && entryRow.count(id / 5)) {
                // The start is measured over the first two fifths of the vowel and the end over
                // the last two, leaving the middle fifth out. A vowel of 1600 samples gives two
                // windows of 640. Both values are stored or neither, so starts and ends hold the
                // same ids with equal counts.
                const int64_t span = t.end - t.start;
                const double f0s = f0Between(p, t.start, t.start + span * 2 / 5);
                const double f0e = f0Between(p, t.end - span * 2 / 5, t.end);
                if (!std::isnan(f0s) && !std::isnan(f0e)) {
                    starts[id].push_back(f0s);
                    ends[id].push_back(f0e);
                }
            }
        }
    }
    if (obs.empty())
        return error = "prosody fit: no phone could be probed", false;

    // Durations: actual = D[phoneme] * T[class][category] * base, by alternating medians.
    FrProsodySettings fit = defaults;
    std::map<std::string, double> D;
    std::set<std::string> vowelNames;
    for (const Observation &o : obs)
        if (o.vowel)
            vowelNames.insert(o.name);
    for (const auto &ph : defaults.durint)
        D[ph.name] = ph.duration;
    // Mean of the low and high percentages as a factor: 80 and 100 give 0.9. It reads the fit
    // tables by reference, so it yields fitted factors only once those have been filled in below.
    auto T = [&](const Observation &o) {
        const auto &row = (o.vowel ? fit.vowels : fit.consonants)[static_cast<size_t>(o.cls)];
        return (row[static_cast<size_t>(2 * o.category)] +
                row[static_cast<size_t>(2 * o.category + 1)]) /
               200.0;
    };
    // Class factors as doubles, per table, class and category.
    std::map<std::tuple<bool, int, int>, double> factor, defaultFactor;
    std::map<std::tuple<bool, int, int>, int> cellCount;
    for (const Observation &o : obs)
        ++cellCount[{o.vowel, o.cls, o.category}];
    for (bool vowel : {true, false}) {
        const auto &table = vowel ? defaults.vowels : defaults.consonants;
        for (size_t x = 0; x < table.size(); ++x)
            for (size_t g = 0; 2 * g + 1 < table[x].size(); ++g)
                factor[{vowel, int(x), int(g)}] = defaultFactor[{vowel, int(x), int(g)}] =
                    (table[x][2 * g] + table[x][2 * g + 1]) / 200.0;
    }
    // Each round solves for the class factors with the durations held, rescales the factors, then
    // solves for the durations with the factors held. Dividing a recorded length by the other
    // terms leaves one estimate of the unknown per phone, and the median keeps a few badly aligned
    // phones from pulling it.
    for (int iteration = 0; iteration < 8; ++iteration) {
        std::map<std::tuple<bool, int, int>, std::vector<double>> cells;
        for (const Observation &o : obs)
            cells[{o.vowel, o.cls, o.category}].push_back(o.actual / (D[o.name] * o.base));
        // Cells with too few phones keep the factor they had, at first the default, though the
        // rescaling below still applies to them.
        for (auto &[key, v] : cells)
            if (static_cast<int>(v.size()) >= MIN_CELL)
                factor[key] = medianOrNan(v);
        // Each category's factors keep the defaults' geometric mean over the observed classes,
        // so that the speaker's pace goes into the intrinsic durations.
        std::map<std::pair<bool, int>, std::pair<double, double>> logSums;
        // Doubling the factors and halving the durations would predict the same lengths, so the
        // split between them has to be pinned. The mean is weighted by the phones in each cell: if
        // every observed factor of a category were twice its default, the mean would be 2, the
        // factors would be halved again, and the durations would take up the doubling in the next
        // step.
        for (const auto &[key, n] : cellCount) {
            auto &s = logSums[{std::get<0>(key), std::get<2>(key)}];
            s.first += n * std::log(factor[key] / defaultFactor[key]);
            s.second += n;
        }
        for (auto &[key, f] : factor) {
            auto it = logSums.find({std::get<0>(key), std::get<2>(key)});
            if (it != logSums.end() && it->second.second > 0)
                f /= std::exp(it->second.first / it->second.second);
        }
        std::map<std::string, std::vector<double>> perPhoneme;
        for (const Observation &o : obs)
            perPhoneme[o.name].push_back(o.actual /
                                         (factor[{o.vowel, o.cls, o.category}] * o.base));
        std::vector<double> vowelScale, consonantScale;
        for (const auto &ph : defaults.durint) {
            auto it = perPhoneme.find(ph.name);
            if (it == perPhoneme.end() || static_cast<int>(it->second.size()) < MIN_PHONEME)
                continue;
            // The clamp keeps an intrinsic duration between 20 and 400 ms. The ratio to the
            // default is collected for the phonemes that have too few recordings of their own.
            D[ph.name] = std::clamp(medianOrNan(it->second), 20.0, 400.0);
            (vowelNames.count(ph.name) ? vowelScale : consonantScale)
                .push_back(D[ph.name] / ph.duration);
        }
        // Phonemes seldom recorded keep their default scaled as the others of their kind.
        const double vs = vowelScale.empty() ? 1 : medianOrNan(vowelScale);
        const double cs = consonantScale.empty() ? 1 : medianOrNan(consonantScale);
        for (const auto &ph : defaults.durint) {
            auto it = perPhoneme.find(ph.name);
            // With a median vowel scale of 1.1, a seldom recorded vowel of 80 ms becomes 88. The
            // pause is left out here and gets no observations above, so it keeps its default
            // duration.
            if (ph.name != "#" &&
                (it == perPhoneme.end() || static_cast<int>(it->second.size()) < MIN_PHONEME))
                D[ph.name] = ph.duration * (vowelNames.count(ph.name) ? vs : cs);
        }
    }
    // The medians fit the typical phone; the speaking rate is that of the sums: one factor on
    // every intrinsic duration makes the fitted lengths add up to the recorded ones.
    {
        double recorded = 0, fitted = 0;
        for (const Observation &o : obs) {
            recorded += o.actual;
            fitted += D[o.name] * factor[{o.vowel, o.cls, o.category}] * o.base;
        }
        // If the recordings last 105 s and the fit predicts 100 s, each duration grows by 1.05.
        // Durations stopped by the clamp do not take the full factor, so the sums then agree only
        // approximately.
        const double scale = fitted > 0 ? recorded / fitted : 1;
        for (auto &[name, d] : D)
            if (name != "#")
                d = std::clamp(d * scale, 20.0, 400.0);
    }
    for (auto &ph : fit.durint)
        if (ph.name != "#")
            ph.duration = static_cast<int>(std::lround(D[ph.name]));
    for (bool vowel : {true, false}) {
        auto &table = vowel ? fit.vowels : fit.consonants;
        const auto &def = vowel ? defaults.vowels : defaults.consonants;
        for (size_t x = 0; x < table.size(); ++x)
            for (size_t g = 0; 2 * g + 1 < table[x].size(); ++g) {
                // Low and high are scaled by one factor, which keeps their proportion while their
                // mean reaches the fitted value. For 80 and 100 with a factor of 1.08, the mean is
                // 90, the target 108 and k 1.2, giving 96 and 120. A category without observations
                // still has its default factor, so k is 1.
                const double mean = (def[x][2 * g] + def[x][2 * g + 1]) / 2.0;
                const double want = 100 * factor[{vowel, int(x), int(g)}];
                const double k = mean > 0 ? want / mean : 1;
                table[x][2 * g] =
                    std::clamp(static_cast<int>(std::lround(def[x][2 * g] * k)), 10, 1000);
                table[x][2 * g + 1] =
                    std::clamp(static_cast<int>(std::lround(def[x][2 * g + 1] * k)), 10, 1000);
            }
    }
    // The residuals: RMS of the log ratio recorded / predicted, as a factor in percent.
    double before = 0, after = 0, sumActual = 0, sumBefore = 0, sumAfter = 0;
    // The prediction uses the rounded and clamped tables that will be written, not the doubles of
    // the fit, so the logged error is that of the files. The floor of 1 ms keeps the logarithm
    // finite.
    for (const Observation &o : obs) {
        double d = 0;
        for (const auto &ph : fit.durint)
            if (ph.name == o.name)
                d = ph.duration;
        const double predicted = d * T(o) * o.base;
        before += std::pow(std::log(o.actual / std::max(o.predicted, 1.0)), 2);
        after += std::pow(std::log(o.actual / std::max(predicted, 1.0)), 2);
        sumActual += o.actual, sumBefore += o.predicted, sumAfter += predicted;
    }
    const double n = static_cast<double>(obs.size());
    if (log)
        std::fprintf(log,
                     "prosody: durations fitted on %zu phones of %d prompts (%d unread): RMS "
                     "error %.0f %% with the default settings, %.0f %% fitted; recorded / "
                     "predicted length %.2f default, %.2f fitted\n",
                     obs.size(), probed, unread, 100 * (std::exp(std::sqrt(before / n)) - 1),
                     100 * (std::exp(std::sqrt(after / n)) - 1), sumActual / sumBefore,
                     sumActual / sumAfter);

    // Pitch: the register line from the default schemes to the recorded F0, then each entry
    // from its own medians, drawn toward the line where it was seldom seen.
    auto defaultPitch = [&](int id, bool end) {
        const auto &row = defaults.donmel[static_cast<size_t>(entryRow[id / 5].first)];
        return double(row[static_cast<size_t>(2 + 2 * (id % 5) + (end ? 1 : 0))]);
    };
    // Sums for a least-squares line from default to recorded F0, with starts and ends pooled, so m
    // grows by two for each measured vowel. Below 10 values the pitch rows keep their defaults,
    // while the fitted durations are still written.
    double sx = 0, sy = 0, sxx = 0, sxy = 0, m = 0;
    for (const auto *table : {&starts, &ends})
        for (const auto &[id, v] : *table)
            for (double f : v) {
                const double x = defaultPitch(id, table == &ends);
                sx += x, sy += f, sxx += x * x, sxy += x * f, ++m;
            }
    if (m < 10) {
        if (log)
            std::fprintf(log, "prosody: pitch not fitted (%.0f vowels with F0)\n", m);
    } else {
        // The small floor avoids dividing by zero when the default pitches are all equal. The
        // offset is computed from the clamped slope, so the line still passes through the mean of
        // the data.
        const double slope =
            std::clamp((m * sxy - sx * sy) / std::max(m * sxx - sx * sx, 1e-9), 0.2, 5.0);
        const double offset = (sy - slope * sx) / m;
        for (auto &row : fit.donmel)
            for (int c = 0; c < 5; ++c) {
                const int id = row[0] * 25 + row[1] * 5 + c;
                for (int e = 0; e < 2; ++e) {
                    const auto &table = e ? ends : starts;
                    const double line = slope * defaultPitch(id, e) + offset;
                    double est = line;
                    auto it = table.find(id);
                    if (it != table.end()) {
                        // The median counts for as many observations as it has, and the line for
                        // six. With the line at 200 Hz and a median of 230, two vowels give (460 +
                        // 1200) / 8 = 207.5, written as 208, while 54 vowels give 227. An entry
                        // without vowels takes the line itself.
                        const double k = static_cast<double>(it->second.size());
                        est =
                            (k * medianOrNan(it->second) + PITCH_PRIOR * line) / (k + PITCH_PRIOR);
                    }
                    row[static_cast<size_t>(2 + 2 * c + e)] =
                        std::clamp(static_cast<int>(std::lround(est)), 60, 500);
                }
            }
        // Squared errors in semitones for the default, the line and the written values. Twelve
        // times the base-2 logarithm makes an octave count as 12 in a low or a high register
        // alike.
        double rd = 0, rl = 0, rf = 0;
        for (const auto *table : {&starts, &ends})
            for (const auto &[id, v] : *table) {
                const bool end = table == &ends;
                const auto &row = fit.donmel[static_cast<size_t>(entryRow[id / 5].first)];
                const double fitted = row[static_cast<size_t>(2 + 2 * (id % 5) + (end ? 1 : 0))];
                for (double f : v) {
                    rd += std::pow(12 * std::log2(f / defaultPitch(id, end)), 2);
                    rl += std::pow(12 * std::log2(f / (slope * defaultPitch(id, end) + offset)), 2);
                    rf += std::pow(12 * std::log2(f / fitted), 2);
                }
            }
        if (log)
            std::fprintf(log,
                         "prosody: pitch fitted on %.0f vowel starts and ends of %zu scheme "
                         "entries: register line %.2f x default %+.0f Hz; RMS error %.1f "
                         "semitones default, %.1f line, %.1f fitted\n",
                         m, starts.size(), slope, offset, std::sqrt(rd / m), std::sqrt(rl / m),
                         std::sqrt(rf / m));
    }
    return writeFrProsody(voiceDir + "/prosody", fit, error);
}

} // namespace tessivane::voicebuild
