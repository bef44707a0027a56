/*
 * Turns the aligned recordings of a work folder into a voice folder of diphone units. runVoice
 * reads the command line and the recipe, then writeVoice works in a fixed order: the text files, a
 * silent analysis voice, each prompt read through it by ChainReader and aligned with its labels,
 * units cut at the pitch marks, a choice of units under a byte budget, and the output files. The
 * order of phonemes.txt ties the tables together: with n phonemes, the cell of a diphone is left *
 * n + right.
 */
#include "tools/voicebuild/voice_writer.h"

#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/pitchmarks.h"
#include "tools/voicebuild/progress.h"
#include "tools/voicebuild/prosody_fit.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include <tessivane/tessivane.h>

namespace tessivane::voicebuild {

namespace {

// Samples a second; times in samples below count at this rate, and the three values that follow
// come to 400, 320 and 80 samples.
constexpr int RATE = 16000;
constexpr int PAUSE_HALF = RATE * 25 / 1000; // samples of a pause kept next to a phone
// 320 samples are 20 ms, the period of a 50 Hz voice.
constexpr int MAX_PERIOD = RATE / 50;        // longer mark gaps are split into 5 ms steps
constexpr int UNVOICED_STEP = RATE / 200;

// Reads errno, so it must be called right after the call that failed, before another one can
// change it.
std::string fileError(const std::string &what, const std::string &path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

bool readText(const std::string &path, std::string &text, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = fileError("read", path), false;
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return true;
}

bool writeText(const std::string &path, const std::string &bytes, std::string &error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return error = fileError("write", path), false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Without the flush, a full disk might show only when the stream closes, after the test below.
    out.flush();
    if (!out)
        return error = fileError("write", path), false;
    return true;
}

// A folder that is already there counts as success, so a voice can be built again in place. mkdir
// makes one level only: the parent must exist.
bool makeDirectory(const std::string &path, std::string &error) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return error = fileError("create", path), false;
    return true;
}

// A string of blanks alone gives an empty one; the test of a is needed because substr would throw
// on npos.
std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The attribute lets the compiler check the arguments against the format at each call.
void logf(FILE *log, const char *format, ...) __attribute__((format(printf, 2, 3)));
void logf(FILE *log, const char *format, ...) {
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
    // Flushed after each message, so the log is up to date during a long build.
    std::fflush(log);
}

} // namespace

// Leaves the apostrophe alone, so a value escaped here belongs between double quotes, as
// voiceConfig writes them.
std::string xmlEscape(const std::string &s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

namespace {

// The voice configuration: the except module of the markup's lexicons (named "lexicon", before
// alpha; not in the analysis voice, whose readings the units are cut by), the recipe's text modules
// over the files copied into the voice folder, then groupe and select; the full voice adds consigne
// (the markup's rate and pitch requests), rgl, tds, the resampler (to the rate the host asks for,
// 24000 Hz by default), audio (the markup's clips) and volume (its levels), and the recipe's
// articulation rate when it has one; the analysis voice ends at select and describes every target.
// The register written is the speaker's (see writeVoice): its middle, which markup takes absolute
// pitches against, is the speaker's median pitch.
std::string voiceConfig(const VoiceRecipe &recipe, const std::string &name, bool analysis,
                        int pitchMin = 80, int pitchRange = 100) {
    // The select module's weights are put together first because both voices get the same ones.
    std::string weights;
    const std::pair<const char *, int> select[] = {
        {"cout.cc.alpha", 1},      {"cout.COEF_AD.alpha", 2}, {"cout.COEF_AL.alpha", 0},
        {"cout.COEF_TM.alpha", 4}, {"cout.COEF_PA.alpha", 0}, {"cout.COEF_PS.alpha", 4},
        {"cout.COEF_SS.alpha", 0}, {"cout.cc.moy", 0},        {"cout.cc.sigma", 0},
        {"cout.cc.min", 0}};
    for (const auto &[key, value] : select)
        weights += std::string("    <param key=\"") + key + "\" value=\"" + std::to_string(value) +
                   "\"/>\n";
    // The recipe's articulation rate, written in the shortest form that reads back the same.
    std::string articulation;
    // to_chars does not depend on the locale, so the decimal point stays a point. It adds no final
    // zero, hence the string built from the two ends.
    if (!analysis && recipe.articulationRate > 0) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, recipe.articulationRate).ptr;
        articulation = " default_articulation_rate=\"" + std::string(text, end) + "\"";
    }
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!-- " +
                    recipe.description +
                    " -->\n"
                    "<TESSIVANE_VOICE tessivanename=\"" +
                    xmlEscape(name) + "\" default_name=\"" + xmlEscape(name) + "\" language=\"" +
                    xmlEscape(recipe.language) +
                    "\"\n"
                    "                 accent=\"" +
                    xmlEscape(recipe.accent) + "\" gender=\"" + xmlEscape(recipe.gender) +
                    "\" version=\"1\" "
                    "pitch_mode=\"intrinsic\"\n"
                    "                 voice_range=\"" +
                    std::to_string(pitchRange) + "\" voice_pitch_min=\"" +
                    std::to_string(pitchMin) +
                    "\" "
                    "rate_mode=\"calculated\"" +
                    articulation +
                    "\n"
                    "                 phonemes_alphabet=\"phonemes.txt\">\n" +
                    std::string(analysis ? ""
                                         : "  <module id=\"lexicon\" class=\"except\">\n"
                                           "    <voiceattribute attribute=\"language\"/>\n"
                                           "  </module>\n") +
                    recipe.chain +
                    "  <module id=\"groupe\" class=\"groupe\">\n"
                    "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
                    "  </module>\n"
                    "  <module id=\"select\" class=\"select\">\n"
                    "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
                    "    <file key=\"axm\" value=\"voice.axm\"/>\n"
                    "    <file key=\"cout.phonemes\" value=\"cout.phonemes\"/>\n";
    // The file is named for the full voice only, as writeVoice puts no interdits file in the
    // analysis folder.
    if (!analysis)
        x += "    <file key=\"interdits\" value=\"interdits\"/>\n";
    x += weights;
    // PhoneCollector depends on the ENR items of the analysis voice; the full voice is written
    // without this parameter.
    if (analysis)
        x += "    <param key=\"showEnr\" value=\"1\"/>\n";
    x += "  </module>\n";
    if (!analysis)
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
             "  <module id=\"volume\" class=\"volume\"/>\n";
    x += "</TESSIVANE_VOICE>\n";
    return x;
}

// Engine messages of the chain reader: errors are kept for the caller.
class CollectTrace : public TessivaneTrace {
public:
    std::string errors;
    void output(TraceLevel level, int, const char *name, const void *, const char *format,
                va_list args) override {
        // Messages of a level other than 0 are dropped.
        if (level != 0)
            return;
        char line[1024];
        // A message longer than 1023 characters is cut, not overrun.
        std::vsnprintf(line, sizeof line, format, args);
        errors += std::string(name ? name : "?") + ": " + line + "\n";
    }
};

// Hands a string to the engine in as many pieces as it asks for. position never passes the end of
// the text, so the last calls return 0.
class StringText : public InputText {
public:
    explicit StringText(std::string text)
        : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8), text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }

private:
    std::string text;
    size_t position = 0;
};

// Keeps the PHO items and the target descriptions (ENR) that follow them.
class PhoneCollector : public OutputBinary {
public:
    explicit PhoneCollector(const std::vector<std::string> &order) : order(order) {}
    // A reference, not a copy: the list must outlive the collector. ChainReader::read passes the
    // one its Impl owns.
    const std::vector<std::string> &order; // the features a target description lists
    std::vector<ChainPhone> phones;
    bool broken = false;
    // Fills phones across calls, and a description is given to the last phone seen, even one from
    // an earlier call. A PHO item that cannot be read sets broken and returns 1, which makes
    // ChainReader::read fail.
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, static_cast<size_t>(bytes));
        while (items.next()) {
            ItemBodyReader body(items.body(), items.bodyLength());
            if (items.type() == TESSIVANE_ITEM_PHO) {
                int16_t segments = 0, index = 0, startValue = 0, startAux = 0;
                int8_t cls = 0, sub = 0, flags = 0;
                ChainPhone phone;
                // The fields are read in the order they lie in the item, so the order of these
                // calls must not change. A count of segments outside 0 to 3 is taken as a damaged
                // item.
                if (!body.readInt16(segments) || !body.readInt16(index) || !body.readInt8(cls) ||
                    !body.readInt8(sub) || !body.readInt8(flags) || !body.readInt16(startValue) ||
                    !body.readInt16(startAux) || !body.readString(phone.name) || segments < 0 ||
                    segments > 3) {
                    broken = true;
                    return 1;
                }
                for (int s = 0; s < segments; ++s) {
                    int16_t reference = 0, length = 0, delta = 0, aux = 0;
                    if (!body.readInt16(reference) || !body.readInt16(length) ||
                        !body.readInt16(delta) || !body.readInt16(aux)) {
                        broken = true;
                        return 1;
                    }
                    // The phone's length is the sum of its segments; the other three fields are
                    // read only to get past them.
                    phone.durationMs += length;
                }
                phone.index = index;
                phone.startValue = startValue;
                phone.phonemeClass = cls;
                phone.subclass = sub;
                phones.push_back(std::move(phone));
            } else if (items.type() == TESSIVANE_ITEM_ENR && !phones.empty()) {
                std::string value;
                std::vector<int> values;
                if (body.readString(value)) {
                    std::istringstream fields(value);
                    // Reads up to one value more than wanted, so that a list that is too long
                    // shows. With three features, a fourth number makes the sizes differ and the
                    // description is ignored.
                    for (int v; values.size() <= order.size() && fields >> v;)
                        values.push_back(v);
                }
                // On a wrong count the phone keeps its default features. The names in order must
                // be ones targetField knows, since its result is used without a test.
                if (values.size() == order.size())
                    for (size_t k = 0; k < values.size(); ++k)
                        *targetField(phones.back(), order[k]) = static_cast<int8_t>(values[k]);
            }
        }
        return items.failed() ? (broken = true, 1) : 0;
    }
};

// One labelled phone of a recording: the chain's phone aligned with it (its name and target
// features), or for a label the chain lacks, the label's name without features.
struct TimedPhone {
    ChainPhone phone;
    // An index into PromptData::chain after its double pauses are joined.
    int chain = -1; // the chain phone it is, or -1
    // In samples, with the end not included.
    int64_t start = 0, end = 0;
    bool breakBefore = true; // not contiguous with the previous timed phone
};

// The range is cut to the recording first, so callers may pass windows that reach over either end.
// An empty range gives 0.
double rmsOf(const std::vector<int16_t> &x, int64_t a, int64_t b) {
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, static_cast<int64_t>(x.size()));
    if (b <= a)
        return 0;
    double s = 0;
    for (int64_t k = a; k < b; ++k)
        s += double(x[static_cast<size_t>(k)]) * x[static_cast<size_t>(k)];
    return std::sqrt(s / static_cast<double>(b - a));
}

// The nearest mark to t within [lo, hi] (mark indices), or -1.
int nearestMark(const std::vector<int64_t> &marks, int64_t t, int lo, int hi) {
    // The strict comparison below keeps the earlier mark when two are equally near. lo may be
    // negative and hi may pass the last mark.
    int best = -1;
    for (int k = std::max(lo, 0); k <= hi && k < static_cast<int>(marks.size()); ++k)
        if (best < 0 || std::llabs(marks[static_cast<size_t>(k)] - t) <
                            std::llabs(marks[static_cast<size_t>(best)] - t))
            best = k;
    return best;
}

// Needs sorted marks. Returns the number of marks when all lie before t, so the result is not
// always a valid index.
int firstMarkAtOrAfter(const std::vector<int64_t> &marks, int64_t t) {
    return static_cast<int>(std::lower_bound(marks.begin(), marks.end(), t) - marks.begin());
}

// Join class of a unit edge from the period there: 0 unvoiced, else the F0 in steps of a sixth
// of an octave above 50 Hz, so that joins of near pitch cost nothing.
uint8_t joinClassOf(int16_t period) {
    // writeVoice stores unvoiced periods as negative numbers, so they end here. The clamp below
    // starts at 1 so that a low voiced pitch cannot turn into the unvoiced class: a period of 160
    // samples is 100 Hz, one octave above 50, and gives 6.
    if (period <= 0)
        return 0;
    double f0 = double(RATE) / period;
    int c = static_cast<int>(std::lround(6 * std::log2(f0 / 50)));
    return static_cast<uint8_t>(std::clamp(c, 1, 127));
}

int16_t energyOf(const std::vector<int16_t> &x, int64_t a, int64_t b) {
    double rms = rmsOf(x, a, b);
    // Avoids the logarithm of 0 in digital silence.
    if (rms < 1)
        return 0;
    // Hundredths of a decibel: an rms of 1000 gives 6000. The largest 16-bit level gives about
    // 9030, which fits the type.
    return static_cast<int16_t>(std::lround(100 * 20 * std::log10(rms)));
}

// What is known of one prompt. After prepareMarks, marks and voicing have the same length, and the
// code counts a period as voiced only when the marks at both its ends are flagged.
struct PromptData {
    std::string name, text;
    std::vector<int16_t> samples;
    std::vector<Phone> labels;
    std::vector<int64_t> marks;
    std::vector<int> voicing; // per mark: the period that starts there is voiced
    std::vector<ChainPhone> chain;
    std::vector<TimedPhone> timed;
};

} // namespace

// Reads "name TAB text" lines and adds them to out without clearing it. A later TAB stays part of
// the text.
bool readPromptList(const std::string &path, std::vector<std::pair<std::string, std::string>> &out,
                    std::string &error) {
    std::string text;
    if (!readText(path, text, error))
        return false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        size_t tab = line.find('\t');
        // The name becomes part of paths under the work folder, hence the refusal of absolute
        // names and of ".." parts. Without a TAB it is empty, and the tests below stop before
        // looking at its first character.
        const std::string name = line.substr(0, tab == std::string::npos ? 0 : tab);
        if (tab == std::string::npos || tab == 0 || name[0] == '/' ||
            ("/" + name + "/").find("/../") != std::string::npos)
            return error = path + " (" + std::to_string(number) + "): bad prompt line", false;
        out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return true;
}

namespace {

// Adds pseudo-marks in gaps too long for a period. A period is voiced when both its marks lie
// on glottal cycles.
void prepareMarks(PromptData &p) {
    // Both lists are built anew and swapped in together, which keeps them the same length.
    std::vector<int64_t> marks;
    std::vector<int> voicing;
    for (size_t k = 0; k < p.marks.size(); ++k) {
        if (k > 0 && p.marks[k] - p.marks[k - 1] > MAX_PERIOD) {
            // For marks at 1000 and 1350 this adds 1080, 1160 and 1240. The half step in the
            // condition stops it before 1320, which would leave a last piece of only 30 samples;
            // the last piece is always more than 40 and at most 120.
            for (int64_t t = p.marks[k - 1] + UNVOICED_STEP; t + UNVOICED_STEP / 2 < p.marks[k];
                 t += UNVOICED_STEP) {
                marks.push_back(t);
                voicing.push_back(0);
            }
            // The mark that closes the gap is kept but flagged unvoiced, like those added.
            marks.push_back(p.marks[k]);
            voicing.push_back(0);
            continue;
        }
        marks.push_back(p.marks[k]);
        // A mark without a voicing value counts as unvoiced.
        voicing.push_back(k < p.voicing.size() ? p.voicing[k] : 0);
    }
    p.marks = std::move(marks);
    p.voicing = std::move(voicing);
}

// A unit as the writer keeps it before the matrix is laid out.
struct BuiltUnit {
    int left = 0, right = 0;
    DicoUnit unit;
    bool forbidden = false;
    // Six features by two sides; keptUnits uses the whole array as the key of a set.
    std::array<int8_t, 12> features{}; // the target features of both sides
    int duration = 0;                  // ms, both halves
};

// At most cap units of one diphone: the target features spread as widely as the instances
// allow (one of each feature set in turn, the most frequent sets first), within a set those
// whose length is nearest the diphone's median, and units with short halves last.
std::vector<size_t> keptUnits(const std::vector<BuiltUnit> &units, std::vector<size_t> cell,
                              size_t cap) {
    // A cap of 0 means no limit. Past this point the cell holds more units than the cap, which is
    // what lets the loop over rounds end.
    if (cap == 0 || cell.size() <= cap)
        return cell;
    std::vector<int> lengths;
    for (size_t k : cell)
        lengths.push_back(units[k].duration);
    // nth_element puts only the middle value in place, which is enough; for an even count that is
    // the upper of the two.
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<long>(lengths.size() / 2),
                     lengths.end());
    const int median = lengths[lengths.size() / 2];
    std::map<std::array<int8_t, 12>, std::vector<size_t>> sets;
    for (size_t k : cell)
        sets[units[k].features].push_back(k);
    std::vector<std::vector<size_t>> order;
    for (auto &[key, members] : sets) {
        // Forbidden units go last within their own set only: a set of forbidden units alone still
        // gets its turn in the first round.
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            if (units[a].forbidden != units[b].forbidden)
                return !units[a].forbidden;
            return std::abs(units[a].duration - median) < std::abs(units[b].duration - median);
        });
        order.push_back(members);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.size() > b.size(); });
    std::vector<size_t> kept;
    // With sets of 3 and 1 units and a cap of 3, round 0 takes one of each and round 1 the second
    // of the larger set.
    for (size_t round = 0; kept.size() < cap; ++round)
        for (const auto &members : order)
            if (round < members.size() && kept.size() < cap)
                kept.push_back(members[round]);
    // Puts the units back in the order they were cut, so the choice does not disturb the order in
    // the cell.
    std::sort(kept.begin(), kept.end());
    return kept;
}

} // namespace

// Returns a pointer into the phone, so one function serves for every name. The names are those
// parseVoiceRecipe accepts for `targets`; a new feature must be added in both places, and another
// name gives null.
int8_t *targetField(ChainPhone &phone, const std::string &name) {
    if (name == "context")
        return &phone.contextClass;
    if (name == "position")
        return &phone.positionClass;
    if (name == "melody")
        return &phone.melodyClass;
    if (name == "break")
        return &phone.breakValue;
    if (name == "foot")
        return &phone.footValue;
    if (name == "syllable")
        return &phone.syllableClass;
    return nullptr;
}

// Sorts phonemes into four kinds, for alignPhones to weigh substitutions and readVoicePhonemes to
// set join costs: 0 for class 0, 1 for class 2, 2 for subclass 8 in the other classes, and 3 for
// the rest. The class is tested first, so the subclass does not matter in classes 0 and 2.
int phonemeKind(const VoicePhoneme &phoneme) {
    if (phoneme.phonemeClass == 0)
        return 0;
    if (phoneme.phonemeClass == 2)
        return 1;
    return phoneme.subclass == 8 ? 2 : 3;
}

// Finds the cheapest way to turn the chain's names into the labels' by a table of edit costs, then
// walks it back from the end. A pair with -1 on one side is a phone the other side lacks. The
// counts are added to, not reset, so writeVoice gets totals over all prompts.
std::vector<AlignedPair> alignPhones(const std::vector<std::string> &chain,
                                     const std::vector<std::string> &labels,
                                     const std::vector<VoicePhoneme> &phonemes,
                                     AlignmentCounts &counts) {
    auto kindOf = [&](const std::string &name) {
        for (const VoicePhoneme &ph : phonemes)
            if (ph.name == name)
                return phonemeKind(ph);
        // A name missing from the phoneme list is weighed as kind 3, except the silence.
        return name == "#" ? 0 : 3;
    };
    const size_t n = chain.size(), m = labels.size();
    // Far above the cost of dropping both sides, so it is not chosen, yet small enough that adding
    // to it does not overflow an int.
    constexpr int FORBIDDEN = 1000000;
    auto substitution = [&](size_t i, size_t j) {
        if (chain[i] == labels[j])
            return 0;
        int a = kindOf(chain[i]), b = kindOf(labels[j]);
        // A silence can pair only with the same name, so a pause is not timed by a speech label.
        if (a == 0 || b == 0)
            return FORBIDDEN;
        if (a == b)
            return 1;
        // Costs as much as leaving out one phone on each side; the walk back tries the pair first,
        // so the pair wins the tie.
        if ((a == 1 && b == 2) || (a == 2 && b == 1))
            return 2;
        return FORBIDDEN;
    };
    // One row more than chain phones and one column more than labels; row 0 and column 0 stand for
    // an empty side and cost one for each phone left out.
    std::vector<int> d((n + 1) * (m + 1));
    auto at = [&](size_t i, size_t j) -> int & { return d[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; ++i)
        at(i, 0) = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j)
        at(0, j) = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j - 1) + substitution(i - 1, j - 1), at(i - 1, j) + 1,
                                 at(i, j - 1) + 1});
    std::vector<AlignedPair> path;
    size_t i = n, j = m;
    while (i > 0 || j > 0) {
        // The pair is tried first, so ties go to it. For the chain "a a" and the one label "a",
        // the second a takes the label and the first is left without one, a case timeChainPhones
        // provides for.
        if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + substitution(i - 1, j - 1)) {
            path.push_back({static_cast<int>(i - 1), static_cast<int>(j - 1)});
            if (chain[i - 1] == labels[j - 1])
                ++counts.matched;
            else
                ++counts.substituted;
            --i, --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            path.push_back({static_cast<int>(i - 1), -1});
            ++counts.inserted;
            --i;
        } else {
            path.push_back({-1, static_cast<int>(j - 1)});
            ++counts.deleted;
            --j;
        }
    }
    // The walk ran from the end, and timeChainPhones needs the pairs in time order.
    std::reverse(path.begin(), path.end());
    return path;
}

// Gives each label's time to the chain phone paired with it. Labels without a chain phone stay,
// with chain -1. Chain phones without a label are dropped unless fitDoubled is set, when a phone
// next to its double shares the time of one label, and two touching labels for one chain phone are
// joined.
std::vector<TimedLabel> timeChainPhones(const std::vector<AlignedPair> &path,
                                        const std::vector<std::string> &chain,
                                        const std::vector<Phone> &labels, bool fitDoubled) {
    std::vector<TimedLabel> out;
    auto chainName = [&](int c) { return c >= 0 ? chain[static_cast<size_t>(c)] : std::string(); };
    for (size_t k = 0; k < path.size(); ++k) {
        const AlignedPair &step = path[k];
        if (step.label < 0) {
            // A chain phone without a label: the second of a doubled phone whose first took
            // the label splits it.
            if (fitDoubled && !out.empty() && out.back().chain >= 0 && k > 0 &&
                path[k - 1].label >= 0 && out.back().chain + 1 == step.chain &&
                chainName(step.chain) == chainName(out.back().chain) && out.back().name != "#") {
                TimedLabel &first = out.back();
                // A label from 1000 to 1800 becomes 1000 to 1400 and 1400 to 1800. One of a single
                // sample cannot be split, so the second phone is then dropped.
                const int64_t middle = first.start + (first.end - first.start) / 2;
                if (middle > first.start) {
                    // Copied before first is shortened, so the second half keeps the old end.
                    // first is a reference into out and must not be used after the push_back.
                    TimedLabel second = first;
                    second.chain = step.chain;
                    second.start = first.end = middle;
                    out.push_back(second);
                }
            }
            continue;
        }
        const Phone &l = labels[static_cast<size_t>(step.label)];
        if (fitDoubled && step.chain >= 0 && k > 0 && path[k - 1].label < 0 &&
            path[k - 1].chain + 1 == step.chain &&
            chainName(path[k - 1].chain) == chainName(step.chain) && l.name != "#") {
            // The first of a doubled phone had no label: the two share this one.
            const int64_t middle = l.start + (l.end - l.start) / 2;
            // A label too short to halve falls through and goes whole to the second phone.
            if (middle > l.start) {
                out.push_back({path[k - 1].chain, l.name, l.start, middle});
                out.push_back({step.chain, l.name, middle, l.end});
                continue;
            }
        }
        // Needs labels that touch and have the same name, with exactly one of the two paired.
        // Labels "l" from 0 to 500 and from 500 to 900 against a single chain "l" become one phone
        // from 0 to 900.
        if (fitDoubled && !out.empty() && out.back().end == l.start && out.back().name == l.name &&
            l.name != "#" &&
            ((step.chain < 0 && out.back().chain >= 0 && chainName(out.back().chain) == l.name) ||
             (step.chain >= 0 && out.back().chain < 0 && chainName(step.chain) == l.name))) {
            // A label the chain reads once beside one it doubles: one phone over both.
            out.back().end = l.end;
            // One of the two is -1, so the larger is the real chain index.
            out.back().chain = std::max(out.back().chain, step.chain);
            continue;
        }
        out.push_back({step.chain, l.name, l.start, l.end});
    }
    return out;
}

struct ChainReader::Impl {
    // The order used until setTargetOrder is called.
    std::vector<std::string> order = {"context", "position", "melody"};
    CollectTrace trace;
    std::unique_ptr<TessivaneEngine> engine;
    // Set once the library is initialised, so that the destructor does not end one that never
    // started.
    bool library = false;
};

ChainReader::ChainReader() : impl(new Impl) {}

// The list is copied; read uses the one set at the time of the call.
void ChainReader::setTargetOrder(const std::vector<std::string> &order) {
    impl->order = order;
}

ChainReader::~ChainReader() {
    // The engine must go before the library ends, and the trace given to the library lives in
    // impl, so impl is freed last.
    impl->engine.reset();
    if (impl->library)
        TessivaneLibrary::terminate();
    delete impl;
}

// May be called again for another voice: the library is initialised once and the engine is
// replaced.
bool ChainReader::open(const std::string &voiceXml, std::string &error) {
    if (!impl->library) {
        if (TessivaneLibrary::init(&impl->trace) != 0)
            return error = "cannot initialise the engine library", false;
        impl->library = true;
    }
    impl->engine = std::make_unique<TessivaneEngine>();
    // Cleared so that the message below holds only the errors of this voice.
    impl->trace.errors.clear();
    if (impl->engine->loadVoice(voiceXml.c_str()) < 0)
        return error = "cannot load the analysis voice: " + impl->trace.errors, false;
    return true;
}

// Needs open first. phones is replaced only on success, and the message quotes the text, so a
// failing prompt can be found in the list.
bool ChainReader::read(const std::string &text, std::vector<ChainPhone> &phones,
                       std::string &error) {
    if (!impl->engine)
        return error = "no analysis voice", false;
    impl->trace.errors.clear();
    StringText input(text);
    PhoneCollector output(impl->order);
    int result = impl->engine->speak(input, output);
    if (result != 0 || output.broken)
        return error = "the text chain failed on '" + text + "': " + impl->trace.errors, false;
    phones = std::move(output.phones);
    return true;
}

// Each line gives a name, a class, a subclass and flags; what follows "//" is dropped and lines
// that start with "case " are skipped. A phoneme's place in the list becomes its index in all
// tables, so the order of the file matters.
bool readVoicePhonemes(const std::string &path, std::vector<VoicePhoneme> &phonemes,
                       std::string &error) {
    std::string text;
    if (!readText(path, text, error))
        return false;
    std::istringstream lines(text);
    std::string line;
    phonemes.clear();
    for (int number = 1; std::getline(lines, line); ++number) {
        size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.resize(comment);
        line = trim(line);
        if (line.empty() || line.compare(0, 5, "case ") == 0)
            continue;
        std::istringstream fields(line);
        VoicePhoneme ph;
        std::string cls, sub, flags;
        if (!(fields >> ph.name >> cls >> sub >> flags) || ph.name.size() > 4)
            return error = path + " (" + std::to_string(number) + "): bad phoneme line", false;
        // Base 0 lets the file write its numbers in decimal, octal or hexadecimal.
        ph.phonemeClass = static_cast<int>(std::strtol(cls.c_str(), nullptr, 0));
        ph.subclass = static_cast<int>(std::strtol(sub.c_str(), nullptr, 0));
        ph.flags = static_cast<int>(std::strtol(flags.c_str(), nullptr, 0));
        // The silence gets fixed values whatever the file says, so phonemeKind gives 0 for it.
        if (ph.name == "#")
            ph.phonemeClass = 0, ph.subclass = 15;
        // Joins cost by how much they are heard: vowels most, stop closures least.
        int kind = phonemeKind(ph);
        ph.cost = kind == 0                              ? 0
                  : kind == 1                            ? 10
                  : kind == 2                            ? 8
                  : ph.subclass == 5 || ph.subclass == 2 ? 2
                  : ph.subclass == 4                     ? 4
                                                         : 6;
        phonemes.push_back(ph);
    }
    int silences = 0;
    for (const VoicePhoneme &ph : phonemes)
        silences += ph.name == "#";
    // writeVoice looks up the silence without testing that it exists, so exactly one is required
    // here.
    if (silences != 1 || phonemes.size() > 255)
        return error = path + ": the list needs one silence \"#\" and at most 255 phonemes", false;
    return true;
}

// Builds the whole voice folder and fills the report. It stops with false and a message on a fault
// of the recipe, the text chain or a write; a prompt whose recording, labels or marks cannot be
// read is only skipped. Files written before a fault stay in the folder.
bool writeVoice(const VoiceWriterOptions &o, VoiceReport &report, std::string &error) {
    FILE *log = o.log;
    std::vector<VoicePhoneme> phonemes;
    const VoiceRecipe &recipe = o.recipe;
    const std::string identifier = o.identifier.empty() ? recipe.name : o.identifier;
    if (!readVoicePhonemes(recipe.dataDir + "/phonemes.txt", phonemes, error))
        return false;
    const int n = static_cast<int>(phonemes.size());
    int silence = 0;
    for (int i = 0; i < n; ++i)
        if (phonemes[static_cast<size_t>(i)].name == "#")
            silence = i;
    // Gives -1 for an unknown name. Unknown phones are dropped before they reach
    // PromptData::timed, so the loops over timed phones use the result as an index without a test.
    auto indexOf = [&](const std::string &name) {
        for (int i = 0; i < n; ++i)
            if (phonemes[static_cast<size_t>(i)].name == name)
                return i;
        return -1;
    };

    // The voice folder with the text side's files.
    if (!makeDirectory(o.output, error))
        return false;
    std::string bytes;
    // Copied before the generated files, so a generated one wins if a copy has the same name. The
    // fitting of the prosody further down also needs the copies in place.
    for (const auto &[name, source] : recipe.copies) {
        std::string path;
        if (!copySource(source, o.inputs, path))
            return error = "the recipe copies " + source + ", which was not given", false;
        if (!readText(path, bytes, error) || !makeParentFolders(o.output + "/" + name, error) ||
            !writeText(o.output + "/" + name, bytes, error))
            return false;
    }
    if (!writeText(o.output + "/phonemes.txt", phonemeListText(phonemes, recipe.phonemesComment),
                   error) ||
        !writeText(o.output + "/cout.phonemes", phonemeCostText(phonemes), error))
        return false;

    // The analysis voice: the same text side, then select over a placeholder matrix (one
    // silent unit a cell) that describes the targets of every phoneme.
    const std::string analysis = o.output + "/analysis";
    if (!makeDirectory(analysis, error))
        return false;
    {
        DicoSpec spec;
        spec.phonemeCount = n;
        spec.layout = recipe.records;
        spec.identifier = identifier;
        spec.language = recipe.language;
        spec.frequency = RATE;
        std::vector<DicoCell> cells(static_cast<size_t>(n * n));
        for (size_t c = 0; c < cells.size(); ++c) {
            DicoUnit u;
            // Consecutive ids mark units that follow each other in a recording (see the units
            // below); steps of 2 keep the placeholders apart.
            u.id = static_cast<uint32_t>(2 + 2 * c);
            u.nL = 2;
            // The first entry only says whether the first mark is voiced; then come two periods of
            // 5 ms for each side. That makes the 10 ms durations below and 4 * 80 samples of two
            // bytes.
            u.periods = {-1, -UNVOICED_STEP, -UNVOICED_STEP, -UNVOICED_STEP, -UNVOICED_STEP};
            u.signal.assign(4 * UNVOICED_STEP * 2, '\0');
            UnitRecord r;
            r.leftDuration = r.rightDuration = 10;
            u.record = unitRecord(recipe.records, r);
            cells[c].units.push_back(std::move(u));
        }
        // Only the axm part is written: the analysis voice ends at select and names no sgm or ana
        // file.
        DicoBytes dico = writeDico(spec, cells);
        if (!writeText(analysis + "/voice.axm", dico.axm, error) ||
            !writeText(analysis + "/phonemes.txt", phonemeListText(phonemes, "analysis"), error) ||
            !writeText(analysis + "/cout.phonemes", phonemeCostText(phonemes), error))
            return false;
        // The analysis voice shares the text side's files with the voice folder.
        std::string config = voiceConfig(recipe, identifier + "-analysis", true);
        // Points the copied files one folder up. The quotes are part of what is searched, so a
        // name does not match inside a longer path, and the search goes on after the new text so
        // as not to look at it again.
        for (const auto &copy : recipe.copies) {
            const std::string from = "\"" + copy.first + "\"", to = "\"../" + copy.first + "\"";
            for (size_t at = config.find(from); at != std::string::npos;
                 at = config.find(from, at + to.size()))
                config.replace(at, from.size(), to);
        }
        if (!writeText(analysis + "/voice.xml", config, error))
            return false;
    }
    ChainReader reader;
    // Must be set before the first read, or the descriptions would be matched with the default
    // order.
    reader.setTargetOrder(recipe.targets);
    if (!reader.open(analysis + "/voice.xml", error))
        return false;

    // Every prompt: its reading, its recording, labels and marks.
    std::vector<std::pair<std::string, std::string>> list;
    if (!readPromptList(o.work + "/prompts.tsv", list, error))
        return false;
    std::vector<PromptData> prompts;
    std::vector<float> periodsF0; // Hz, every voiced period of the kept prompts
    Progress progress("voice: prompts read and aligned", list.size());
    for (const auto &[name, text] : list) {
        progress.advance();
        PromptData p;
        p.name = name;
        p.text = text;
        std::string why;
        std::vector<uint8_t> voiced;
        // A file that cannot be read costs one prompt, not the build.
        if (!readSamples(o.work + "/audio/" + name + ".raw", p.samples, why) ||
            !readPhones(o.work + "/labels/" + name + ".lab", p.labels, why) ||
            !readMarks(o.work + "/marks/" + name + ".pm", p.marks, voiced, why)) {
            logf(log, "skipped %s: %s\n", name.c_str(), why.c_str());
            ++report.promptsSkipped;
            continue;
        }
        // A text the chain cannot read stops the build, unlike a missing recording.
        if (!reader.read(text, p.chain, error))
            return false;
        // A group's closing pause and the next one's opening pause are one pause of the
        // recording.
        p.chain.erase(std::unique(p.chain.begin(), p.chain.end(),
                                  [](const ChainPhone &x, const ChainPhone &y) {
                                      return x.name == "#" && y.name == "#";
                                  }),
                      p.chain.end());
        // prepareMarks changes both lists together, so the voicing has to be in place before it
        // runs.
        p.voicing.assign(voiced.begin(), voiced.end());
        prepareMarks(p);
        // Two marks 160 samples apart add 100 Hz. The gaps filled by prepareMarks are flagged
        // unvoiced and add nothing. Writing k + 1 on the left keeps an empty list from wrapping
        // the unsigned size round.
        for (size_t k = 0; k + 1 < p.marks.size(); ++k)
            if (p.voicing[k] && p.voicing[k + 1])
                periodsF0.push_back(static_cast<float>(RATE) /
                                    static_cast<float>(p.marks[k + 1] - p.marks[k]));
        // Align the reading with the labels; matched and substituted phones take the label
        // times.
        std::vector<std::string> chainNames, labelNames;
        for (const ChainPhone &c : p.chain)
            chainNames.push_back(c.name);
        for (const Phone &l : p.labels)
            labelNames.push_back(l.name);
        std::vector<AlignedPair> path =
            alignPhones(chainNames, labelNames, phonemes, report.alignment);
        // Every label becomes a timed phone, so the units follow the recording; the chain's
        // phones that the labels lack have no time and are dropped, but where the recipe says
        // so, the chain's count of a doubled phone is kept.
        bool broken = true;
        for (const TimedLabel &l :
             timeChainPhones(path, chainNames, p.labels, recipe.fitDoubledPhones)) {
            TimedPhone t;
            if (l.chain >= 0) {
                // The chain's name is taken along with its features, so a substituted phone's
                // sound is filed under the phone the chain read.
                t.phone = p.chain[static_cast<size_t>(l.chain)];
            } else {
                t.phone.name = l.name;
                t.phone.index = indexOf(l.name);
            }
            t.chain = l.chain;
            t.start = l.start;
            // Labels may run past the recording; a phone that lies wholly after the end is dropped
            // below.
            t.end = std::min<int64_t>(l.end, static_cast<int64_t>(p.samples.size()));
            // A dropped phone leaves a hole, so the next one must not form a diphone with the one
            // before it.
            if (indexOf(t.phone.name) < 0 || t.end <= t.start) {
                broken = true;
                continue;
            }
            t.breakBefore = broken;
            p.timed.push_back(t);
            broken = false;
        }
        prompts.push_back(std::move(p));
    }
    progress.finish();
    report.prompts = static_cast<int>(prompts.size());
    logf(log, "voice: %d prompts read by the text chain (%d skipped)\n", report.prompts,
         report.promptsSkipped);
    // The recipe's prosody settings fitted to the speaker, in place of the copied defaults.
    if (recipe.fitProsody == "fr") {
        // The entries point into prompts, which must not grow or be destroyed while fit is in use;
        // by now it is complete.
        std::vector<FitPrompt> fit;
        for (const PromptData &p : prompts) {
            FitPrompt f;
            f.text = p.text;
            f.chain = &p.chain;
            f.marks = &p.marks;
            f.voicing = &p.voicing;
            for (const TimedPhone &t : p.timed)
                f.phones.push_back({t.chain, t.start, t.end});
            fit.push_back(std::move(f));
        }
        if (!fitFrProsody(reader, analysis, o.output, fit, log, error))
            return false;
    }

    // The level of each phoneme: the median rms of its middles over the corpus.
    std::vector<std::vector<double>> levels(static_cast<size_t>(n));
    auto middleRms = [&](const PromptData &p, const TimedPhone &t) {
        // The window reaches a quarter of the phone to each side, at most 320 samples. A phone of
        // 800 samples is measured over its middle 401, one of 1600 over 641, away from the
        // transitions at its edges.
        int64_t mid = (t.start + t.end) / 2, half = std::min<int64_t>((t.end - t.start) / 4, 320);
        return rmsOf(p.samples, mid - half, mid + half + 1);
    };
    for (const PromptData &p : prompts)
        for (const TimedPhone &t : p.timed) {
            int index = indexOf(t.phone.name);
            if (index != silence)
                levels[static_cast<size_t>(index)].push_back(middleRms(p, t));
        }
    // Stays 0 for a phoneme no prompt holds; gainOf then leaves the level alone.
    std::vector<double> median(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        auto &v = levels[static_cast<size_t>(i)];
        if (v.empty())
            continue;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        median[static_cast<size_t>(i)] = v[v.size() / 2];
    }

    // The units: every pair of contiguous timed phones, cut at the marks nearest the middles.
    std::vector<BuiltUnit> units;
    // Runs on over all prompts, so an id is used once in the voice.
    uint32_t nextId = 2;
    for (const PromptData &p : prompts) {
        const std::vector<int64_t> &M = p.marks;
        if (M.size() < 4)
            continue;
        // The mark where the unit before ended, or -1 after a break. The next unit starts on the
        // same mark, so neighbouring units fit together without a gap or overlap.
        int lastEndMark = -1;
        // The factor that brings a phone to its phoneme's median level. -1 stands for a silence,
        // which has no level of its own and takes its neighbour's factor below.
        auto gainOf = [&](const TimedPhone &t, int index) {
            if (index == silence)
                return -1.0;
            double rms = middleRms(p, t), want = median[static_cast<size_t>(index)];
            if (rms < 1 || want <= 0)
                return 1.0;
            // A phone at 500 with a median of 800 gets 1.6; beyond a factor of 2 either way the
            // difference is left in part.
            return std::clamp(want / rms, 0.5, 2.0);
        };
        for (size_t k = 1; k < p.timed.size(); ++k) {
            const TimedPhone &a = p.timed[k - 1], &b = p.timed[k];
            if (b.breakBefore) {
                lastEndMark = -1;
                continue;
            }
            const ChainPhone &ca = a.phone, &cb = b.phone;
            const int li = indexOf(ca.name), ri = indexOf(cb.name);
            // Cut points: phone middles, pauses only 25 ms from the phone beside them.
            int64_t ta = li == silence ? std::max((a.start + a.end) / 2, a.end - PAUSE_HALF)
                                       : (a.start + a.end) / 2;
            int64_t tb = ri == silence ? std::min((b.start + b.end) / 2, b.start + PAUSE_HALF)
                                       : (b.start + b.end) / 2;
            const int last = static_cast<int>(M.size()) - 1;
            int mb0 = firstMarkAtOrAfter(M, b.start);
            // A fresh start lies inside the left phone, before the first mark of the right one.
            // The min is needed because firstMarkAtOrAfter may return one past the last mark.
            int ma = lastEndMark >= 0 ? lastEndMark
                                      : nearestMark(M, ta, firstMarkAtOrAfter(M, a.start),
                                                    std::min(mb0, last) - 1);
            // The border between the phones, put on a mark. Starting from ma + 1 leaves the left
            // half at least one period; mb does the same for the right half.
            int mc = nearestMark(M, b.start, ma + 1, last);
            int mb = mc < 0 ? -1 : nearestMark(M, tb, mc + 1, firstMarkAtOrAfter(M, b.end));
            // Too few marks to give each half a period. The chain of units is cut here, so the
            // next one looks for its own start and gets an id that does not follow on.
            if (ma < 0 || mc < 0 || mb < 0 || mb > last || mc - ma < 1 || mb - mc < 1) {
                ++report.shortUnits;
                lastEndMark = -1;
                continue;
            }
            BuiltUnit built;
            built.left = li;
            built.right = ri;
            DicoUnit &u = built.unit;
            // A unit that goes on from the previous one gets the next id, else one number is left
            // out. The first unit is 3 and its successor 4; after a break comes 6.
            u.id = lastEndMark >= 0 ? nextId : nextId + 1;
            nextId = u.id + 1;
            u.nL = static_cast<int16_t>(mc - ma);
            // The first entry is not a length: 0 or -1 tells whether the first mark is voiced.
            // Period m of the unit is thus entry m, counted from 1.
            u.periods.push_back(static_cast<int16_t>(p.voicing[static_cast<size_t>(ma)] ? 0 : -1));
            for (int m = ma + 1; m <= mb; ++m) {
                auto period =
                    static_cast<int16_t>(M[static_cast<size_t>(m)] - M[static_cast<size_t>(m - 1)]);
                const bool voiced =
                    p.voicing[static_cast<size_t>(m - 1)] && p.voicing[static_cast<size_t>(m)];
                // The sign carries the voicing and the size the length in samples.
                u.periods.push_back(voiced ? period : static_cast<int16_t>(-period));
            }
            // The level of each side brought toward its phoneme's median, in a ramp.
            double gl = gainOf(a, li), gr = gainOf(b, ri);
            if (gl < 0)
                gl = gr < 0 ? 1 : gr;
            if (gr < 0)
                gr = gl;
            const int64_t s0 = M[static_cast<size_t>(ma)], s1 = M[static_cast<size_t>(mb)];
            std::vector<int16_t> samples(static_cast<size_t>(s1 - s0));
            // The factor goes in a straight line from gl at the first mark to gr at the last. The
            // sample on the last mark is left out, since it opens the following unit.
            for (int64_t t = s0; t < s1; ++t) {
                double w = double(t - s0) / double(s1 - s0);
                double v = p.samples[static_cast<size_t>(t)] * (gl + (gr - gl) * w);
                // The gain can double a sample, so loud ones are limited to the 16-bit range
                // instead of wrapping round.
                samples[static_cast<size_t>(t - s0)] =
                    static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
            }
            u.signal = encodeSamples(samples, "lin");
            const int64_t firstEnd = M[static_cast<size_t>(ma + 1)];
            const int64_t lastStart = M[static_cast<size_t>(mb - 1)];
            // Measured on the first and the last period after the gain, so the values describe the
            // signal as stored.
            u.startEnergy = energyOf(samples, 0, firstEnd - s0);
            u.endEnergy = energyOf(samples, lastStart - s0, s1 - s0);
            UnitRecord r;
            // From samples to milliseconds, rounded down: 1200 samples are 75 ms.
            r.leftDuration = static_cast<int16_t>((M[static_cast<size_t>(mc)] - s0) * 1000 / RATE);
            r.rightDuration = static_cast<int16_t>((s1 - M[static_cast<size_t>(mc)]) * 1000 / RATE);
            r.leftContextClass = ca.contextClass;
            r.rightContextClass = cb.contextClass;
            r.leftPositionClass = ca.positionClass;
            r.rightPositionClass = cb.positionClass;
            r.leftMelodyClass = ca.melodyClass;
            r.rightMelodyClass = cb.melodyClass;
            r.leftBreakValue = ca.breakValue;
            r.rightBreakValue = cb.breakValue;
            r.leftFootValue = ca.footValue;
            r.rightFootValue = cb.footValue;
            r.leftSyllableClass = ca.syllableClass;
            r.rightSyllableClass = cb.syllableClass;
            // Entry 1 is the first real period; entry 0 is the flag.
            r.leftJoinClass = joinClassOf(u.periods[1]);
            r.rightJoinClass = joinClassOf(u.periods.back());
            // The phone before the pair counts as context only if it was contiguous with it in the
            // recording; otherwise the field keeps its default. The same holds for the phone
            // after.
            if (k >= 2 && !a.breakBefore)
                r.leftContextPhoneme = static_cast<int8_t>(indexOf(p.timed[k - 2].phone.name));
            if (k + 1 < p.timed.size() && !p.timed[k + 1].breakBefore)
                r.rightContextPhoneme = static_cast<int8_t>(indexOf(p.timed[k + 1].phone.name));
            u.record = unitRecord(recipe.records, r);
            // Must cover each target feature set above, or keptUnits would take units that differ
            // in one for the same set.
            built.features = {r.leftContextClass,   r.rightContextClass, r.leftPositionClass,
                              r.rightPositionClass, r.leftMelodyClass,   r.rightMelodyClass,
                              r.leftBreakValue,     r.rightBreakValue,   r.leftFootValue,
                              r.rightFootValue,     r.leftSyllableClass, r.rightSyllableClass};
            built.duration = r.leftDuration + r.rightDuration;
            // Halves of a single period cannot be squeezed: such units stand in only where no
            // other unit of their diphone exists.
            const int nR = static_cast<int>(u.periods.size()) - u.nL;
            // nR counts the flag entry as well, so nR < 3 means a single period on the right, just
            // as nL < 2 does on the left. Silences are let off.
            built.forbidden = (u.nL < 2 && li != silence) || (nR < 3 && ri != silence);
            units.push_back(std::move(built));
            lastEndMark = mb;
        }
    }

    // A silence unit for "#-#", which no recording holds: 30 ms of zeros each side.
    std::vector<bool> recorded(static_cast<size_t>(n * n), false);
    for (const BuiltUnit &b : units)
        recorded[static_cast<size_t>(b.left * n + b.right)] = true;
    if (!recorded[static_cast<size_t>(silence * n + silence)]) {
        BuiltUnit b;
        b.left = b.right = silence;
        // Leaves out a number, so the silence does not seem to follow the last unit.
        b.unit.id = nextId + 1;
        nextId += 2;
        b.unit.nL = 6;
        // One flag entry and 12 periods of 5 ms, six a side; with two bytes a sample the signal is
        // 1920 bytes.
        b.unit.periods.assign(13, -UNVOICED_STEP);
        b.unit.periods[0] = -1;
        b.unit.signal.assign(12 * UNVOICED_STEP * 2, '\0');
        UnitRecord r;
        r.leftDuration = r.rightDuration = 30;
        b.unit.record = unitRecord(recipe.records, r);
        units.push_back(std::move(b));
        // planCells reads this table next and must see the new cell as filled.
        recorded[static_cast<size_t>(silence * n + silence)] = true;
    }

    // The matrix: recorded cells hold their units, the others borrow by the substitution plan.
    std::vector<InventoryPhoneme> inventory;
    for (const VoicePhoneme &ph : phonemes)
        inventory.push_back({ph.name, ph.phonemeClass, ph.subclass});
    std::vector<CellPlan> plans = planCells(inventory, recorded, recipe.substitutes);
    std::vector<DicoCell> cells(static_cast<size_t>(n * n));
    std::vector<std::string> forbidden;
    std::vector<std::vector<size_t>> byCell(static_cast<size_t>(n * n));
    // Holds indices, not units, so the loop below can try many caps without copying signals.
    for (size_t k = 0; k < units.size(); ++k)
        byCell[static_cast<size_t>(units[k].left * n + units[k].right)].push_back(k);
    report.instances = static_cast<int>(units.size());
    // The largest number of units a diphone (up to the option's) whose signals fit the budget.
    size_t cap = o.maxUnitsPerDiphone;
    // Tries caps from the option's value downwards and stops at the first that fits. The cap 1 is
    // taken without a test when no larger one fits.
    for (; cap > 1; --cap) {
        size_t bytes = 0;
        // A unit is counted as its signal, two bytes a period entry and a fixed 44 bytes.
        for (const std::vector<size_t> &cell : byCell)
            for (size_t k : keptUnits(units, cell, cap))
                bytes += units[k].unit.signal.size() + 2 * units[k].unit.periods.size() + 44;
        // The recipe's budget goes before the option's; with 0 in both the first cap is taken.
        const size_t budget = recipe.signalBudget ? recipe.signalBudget : o.signalBudget;
        if (budget == 0 || bytes <= budget)
            break;
    }
    report.unitsPerDiphone = static_cast<int>(cap);
    for (size_t c = 0; c < byCell.size(); ++c) {
        // Gives the same choice as the trial above for this cap, since it depends only on fields
        // that are not changed in between.
        for (size_t k : keptUnits(units, byCell[c], cap)) {
            BuiltUnit &b = units[k];
            if (b.forbidden) {
                forbidden.push_back(std::to_string(b.unit.id));
                ++report.forbidden;
            }
            // The signal moves out of units here, so the list must not be used for signals or
            // periods after this loop.
            cells[c].units.push_back(std::move(b.unit));
            ++report.units;
        }
    }
    report.cells = n * n;
    for (int c = 0; c < n * n; ++c) {
        const CellPlan &plan = plans[static_cast<size_t>(c)];
        ++report.repairs[static_cast<int>(plan.repair)];
        if (plan.repair == Repair::Real) {
            ++report.natural;
        } else if (plan.repair == Repair::None) {
            ++report.empty;
        } else {
            ++report.substituted;
            // Gives the plain phoneme's name for a marked variant and the name itself for others.
            auto plainOf = [&](int index) {
                const std::string &name = phonemes[static_cast<size_t>(index)].name;
                auto it = recipe.substitutes.plain.find(name);
                return it == recipe.substitutes.plain.end() ? name : it->second;
            };
            const int l = c / n, r = c % n;
            // Counts a cell only when what it borrows is exactly the pair of plain phonemes; a
            // cell filled from some other neighbour is substituted but not redirected.
            if ((plan.realLeft != l || plan.realRight != r) &&
                phonemes[static_cast<size_t>(plan.realLeft)].name == plainOf(l) &&
                phonemes[static_cast<size_t>(plan.realRight)].name == plainOf(r))
                ++report.redirected;
            // Tells writeDico which cell's units this one uses; the cell itself holds none.
            cells[static_cast<size_t>(c)].realLeft = plan.realLeft;
            cells[static_cast<size_t>(c)].realRight = plan.realRight;
        }
    }
    // The speaker's register, within what a voice file takes (30 to 600 Hz, a range up to 300).
    int registerLow = 80, registerHigh = 180;
    if (!periodsF0.empty()) {
        auto percentile = [&](size_t p) {
            const auto at =
                periodsF0.begin() + static_cast<std::ptrdiff_t>((periodsF0.size() - 1) * p / 100);
            // Puts the list in a new partial order at each call, which does no harm as each call
            // searches it all again. Of 1001 periods, the 5th percentile is the one at index 50.
            std::nth_element(periodsF0.begin(), at, periodsF0.end());
            return static_cast<int>(std::lround(*at));
        };
        // Centred on the median, so that markup relative to the voice's pitch is relative to
        // its usual pitch: from the 5th percentile to as far above the median.
        registerLow = std::clamp(percentile(5), 30, 599);
        // With a 5th percentile of 90 Hz and a median of 120 the upper end is 150 and the range
        // 60. The lower limit keeps the range at 1 or more when the two percentiles are equal.
        registerHigh = std::clamp(2 * percentile(50) - registerLow, registerLow + 1,
                                  std::min(600, registerLow + 300));
    }
    logf(log,
         "register: %d to %d Hz (voiced periods: the 5th percentile to as far above the "
         "median)\n",
         registerLow, registerHigh);
    DicoSpec spec;
    spec.phonemeCount = n;
    spec.layout = recipe.records;
    spec.identifier = identifier;
    spec.language = recipe.language;
    spec.frequency = RATE;
    // Same identifier, layout and rate as the analysis voice, now with the recorded cells.
    DicoBytes dico = writeDico(spec, cells);
    if (!writeText(o.output + "/voice.axm", dico.axm, error) ||
        !writeText(o.output + "/voice.sgm", dico.sgm, error) ||
        !writeText(o.output + "/voice.ana", dico.ana, error) ||
        !writeText(o.output + "/interdits", forbiddenText(forbidden), error) ||
        !writeText(o.output + "/voice.xml",
                   voiceConfig(recipe, identifier, false, registerLow, registerHigh - registerLow),
                   error))
        return false;

    std::string credit;
    // The recipe's copyright file is quoted when it is installed; one given is required.
    struct stat installed {};
    // A file named by the option must be readable. The recipe's own is looked for first, and its
    // absence is no fault: the README then only names it.
    if (!o.copyright.empty()
            ? !readText(o.copyright, credit, error)
            : !recipe.copyright.empty() && stat(recipe.copyright.c_str(), &installed) == 0 &&
                  !readText(recipe.copyright, credit, error))
        return false;
    std::string readme = "# " + identifier + "\n\n";
    for (const std::string &line : recipe.readme)
        readme += line + "\n";
    readme += "\n## Credit\n\nThe recordings' copyright file says:\n\n";
    std::istringstream creditLines(credit);
    std::string line;
    // Four spaces make each line a literal block in Markdown, so the text shows as it is.
    while (std::getline(creditLines, line))
        readme += "    " + line + "\n";
    if (credit.empty())
        readme += "    (see " + recipe.copyright + ")\n";
    readme += "\n## Figures\n\n" + std::to_string(report.units) + " units from " +
              std::to_string(report.prompts) + " prompts; " + std::to_string(report.natural) +
              " of " + std::to_string(report.cells) + " diphones recorded, " +
              std::to_string(report.substituted) + " substituted.\n";
    if (!writeText(o.output + "/README.md", readme, error))
        return false;

    // Adds up the files of the voice folder itself, not the analysis folder. A file that cannot be
    // examined is left out of the sum without a message.
    report.bytes = 0;
    std::vector<std::string> files = {"voice.axm", "voice.sgm",    "voice.ana",     "interdits",
                                      "voice.xml", "phonemes.txt", "cout.phonemes", "README.md"};
    for (const auto &copy : recipe.copies)
        files.push_back(copy.first);
    for (const std::string &file : files) {
        struct stat st {};
        if (stat((o.output + "/" + file).c_str(), &st) == 0)
            report.bytes += st.st_size;
    }
    logf(log,
         "voice: %d units (of %d diphone instances, at most %d a diphone); diphones %d natural, %d "
         "substituted, %d empty "
         "of %d; %d instances "
         "too short to cut, %d units forbidden; alignment %d matched, %d substituted, %d "
         "inserted, %d deleted; %.1f MB\n",
         report.units, report.instances, report.unitsPerDiphone, report.natural, report.substituted,
         report.empty, report.cells, report.shortUnits, report.forbidden, report.alignment.matched,
         report.alignment.substituted, report.alignment.inserted, report.alignment.deleted,
         static_cast<double>(report.bytes) / 1e6);
    for (int k = 1; k < 7; ++k)
        logf(log, "voice: substitution by %s: %d cells\n", repairName(static_cast<Repair>(k)),
             report.repairs[k]);
    if (!recipe.substitutes.plain.empty())
        logf(log, "voice: %d cells of marked variants redirected to their plain phonemes' units\n",
             report.redirected);
    return true;
}

// Returns 2 for a wrong call, 1 for a failed build and 0 on success. Any option not listed is
// refused, so `all` has to pick out the ones meant for this stage.
int runVoice(const std::vector<std::string> &args) {
    VoiceWriterOptions o;
    o.log = stdout;
    auto usage = [] {
        std::fprintf(stderr,
                     "usage: tessivane-voicebuild voice --recipe FILE --work DIR --voice DIR "
                     "[--lexicon FILE] [--rules FILE] [--data DIR] [--copyright FILE] "
                     "[--name NAME] [--fit-prosody fr]\n");
        return 2;
    };
    std::string recipePath, dataDir, fitProsody;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string &key = args[i];
        // Each option needs a value, so a key at the end without one is refused.
        if (i + 1 >= args.size())
            return usage();
        const std::string &value = args[i + 1];
        if (key == "--recipe")
            recipePath = value;
        else if (key == "--work")
            o.work = value;
        else if (key == "--voice")
            o.output = value;
        else if (key == "--data")
            dataDir = value;
        else if (key == "--lexicon" || key == "--rules")
            o.inputs[key.substr(2)] = value;
        else if (key == "--copyright")
            o.copyright = value;
        else if (key == "--name")
            o.identifier = value;
        else if (key == "--fit-prosody" && value == "fr")
            fitProsody = value;
        else
            return usage();
    }
    if (recipePath.empty() || o.work.empty() || o.output.empty() || o.identifier.size() > 47)
        return usage();
    VoiceReport report;
    std::string error;
    if (!readVoiceRecipe(recipePath, o.recipe, error)) {
        std::fprintf(stderr, "tessivane-voicebuild voice: %s\n", error.c_str());
        return 1;
    }
    if (!dataDir.empty())
        o.recipe.dataDir = dataDir;
    if (!fitProsody.empty())
        o.recipe.fitProsody = fitProsody;
    if (!writeVoice(o, report, error)) {
        std::fprintf(stderr, "tessivane-voicebuild voice: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace tessivane::voicebuild
