#include "tools/voicebuild/espeak.h"

#include "tools/voicebuild/child_process.h"
#include "tools/voicebuild/espeak_children.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

namespace tessivane::voicebuild {

namespace {

// espeakVoicePath of a voice, worked out once a voice: a build renders thousands of times.
std::string voiceArgument(const std::string &voice) {
    static std::mutex mutex;
    static std::map<std::string, std::string> paths;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = paths.find(voice);
    if (it == paths.end())
        it = paths.emplace(voice, espeakVoicePath(voice)).first;
    return it->second;
}

const std::map<std::string, std::string> &mnemonicTable() {
    static const std::map<std::string, std::string> table = {
        {"a", "A"},   {"a-", "A"},  {"e", "EI"}, {"e-", "EI"}, {"E", "AI"},  {"i", "I"},
        {"o", "AU"},  {"O", "O"},   {"u", "OU"}, {"y", "U"},   {"y-", "U"},  {"Y", "EU"},
        {"W", "OE"},  {"@", "E"},   {"@-", "E"}, {"A~", "AN"}, {"E~", "IN"}, {"O~", "ON"},
        {"W~", "UN"}, {"j", "Y"},   {"w", "W"},  {"S", "CH"},  {"Z", "J"},   {"r", "R"},
        {"R", "R"},   {"n^", "NJ"}, {"N", "NG"}, {"z2", "Z"},  {"t2", "T"},  {"p", "P"},
        {"b", "B"},   {"t", "T"},   {"d", "D"},  {"k", "K"},   {"g", "G"},   {"f", "F"},
        {"v", "V"},   {"s", "S"},   {"z", "Z"},  {"m", "M"},   {"n", "N"},   {"l", "L"},
        {"_:", "#"},  {"_!", "#"},  {"_|", "#"}, {"_", "#"},
    };
    return table;
}

// espeak-ng en-us's mnemonics (stress and length marks stripped) to the English voice symbols
// that en_ppp writes: the plain phone of each, one a mnemonic, so that every phone start of a
// rendering is a mnemonic's. Reduced vowels are the schwa "a", the tapped t the tap "d^", the
// syllabic l "L" (espeak-ng's "@L" and "l-"), r-coloured schwa, syllabic r and the vowel of
// "bird" "er".
const std::map<std::string, std::string> &englishMnemonicTable() {
    static const std::map<std::string, std::string> table = {
        {"@", "a"},   {"@2", "a"},   {"@5", "a"},  {"a#", "a"},  {"3", "er"},   {"a", "aa"},
        {"aa", "aa"}, {"A", "ar"},   {"A@", "ar"}, {"0", "o"},   {"O2", "o"},   {"O", "aw"},
        {"O@", "aw"}, {"o@", "aw"},  {"E", "e"},   {"e@", "Ar"}, {"eI", "ai"},  {"I", "i"},
        {"I2", "i"},  {"I#", "i"},   {"i", "ee"},  {"i@", "Er"}, {"i@3", "Er"}, {"V", "u"},
        {"U", "oo"},  {"u", "uu"},   {"U@", "Ur"}, {"aI", "ie"}, {"aI@", "ie"}, {"aI3", "ie"},
        {"aU", "au"}, {"aU@", "au"}, {"OI", "oi"}, {"oU", "oa"}, {"@L", "L"},   {"l-", "L"},
        {"@-", "a"},  {"r-", "er"},  {"t2", "t"},  {"m-", "M"},  {"n-", "N"},   {"p", "p"},
        {"b", "b"},   {"t", "t"},    {"d", "d"},   {"t#", "d^"}, {"k", "k"},    {"g", "g"},
        {"?", "7"},   {"f", "f"},    {"v", "v"},   {"T", "th"},  {"D", "dh"},   {"s", "s"},
        {"z", "z"},   {"S", "sh"},   {"Z", "zh"},  {"h", "h"},   {"tS", "ch"},  {"dZ", "j"},
        {"m", "m"},   {"n", "n"},    {"N", "ng"},  {"l", "l"},   {"r", "r"},    {"w", "w"},
        {"j", "y"},   {"x", "k"},    {"_:", "#"},  {"_!", "#"},  {"_|", "#"},   {"_", "#"},
    };
    return table;
}

// espeak-ng es-419's mnemonics (stress and length marks stripped) to the Spanish phonemes: the
// approximants [β ð ɣ] are BB DD GG, both taps R, the trill RR, [ʝ] Y, [ɲ] NN. A falling diphthong
// is its vowel and its glide, two names (mapWord).
const std::map<std::string, std::string> &spanishMnemonicTable() {
    static const std::map<std::string, std::string> table = {
        {"a", "A"},  {"e", "E"},    {"E", "E"},    {"i", "I"},    {"o", "O"},    {"u", "U"},
        {"@-", "E"}, {"eI", "E J"}, {"aI", "A J"}, {"oI", "O J"}, {"aU", "A W"}, {"eU", "E W"},
        {"j", "J"},  {"w", "W"},    {"p", "P"},    {"b", "B"},    {"t", "T"},    {"d", "D"},
        {"k", "K"},  {"g", "G"},    {"B", "BB"},   {"D", "DD"},   {"Q", "GG"},   {"f", "F"},
        {"T", "Z"},  {"s", "S"},    {"z", "SS"},   {"x", "X"},    {"h", "X"},    {"tS", "CH"},
        {"J^", "Y"}, {"j^", "Y"},   {"v", "V"},    {"m", "M"},    {"n", "N"},    {"n^", "NN"},
        {"N", "NG"}, {"l", "L"},    {"l^", "LL"},  {"r", "R"},    {"*", "R"},    {"**", "R"},
        {"R", "RR"}, {"R2", "RR"},  {"_:", "#"},   {"_!", "#"},   {"_|", "#"},   {"_", "#"},
    };
    return table;
}

// espeak-ng it's mnemonics (stress and length marks stripped) to the Italian phonemes of
// data/it: the tapped and trilled r are both "r", the velar nasal is "n", the geminates
// espeak-ng writes as one long consonant ("t:", "ss") are one phone, as the labels give them,
// and so is the diphthong it writes for "dei" (its first vowel's).
const std::map<std::string, std::string> &italianMnemonicTable() {
    static const std::map<std::string, std::string> table = {
        {"a", "a"},   {"e", "e"}, {"eI", "e"},  {"E", "E"},    {"i", "i"},   {"I", "i"},
        {"o", "o"},   {"O", "O"}, {"u", "u"},   {"U", "u"},    {"j", "j"},   {"w", "w"},
        {"w2", "w"},  {"p", "p"}, {"b", "b"},   {"t", "t"},    {"d", "d"},   {"d[", "d"},
        {"k", "k"},   {"g", "g"}, {"f", "f"},   {"v", "v"},    {"s", "s"},   {"ss", "s"},
        {"z", "z"},   {"S", "S"}, {"ts", "ts"}, {"ts2", "ts"}, {"dz", "dz"}, {"tS", "tS"},
        {"dZ", "dZ"}, {"m", "m"}, {"n", "n"},   {"N", "n"},    {"n^", "J"},  {"l", "l"},
        {"l^", "L"},  {"r", "r"}, {"R", "r"},   {"*", "r"},    {"_:", "#"},  {"_!", "#"},
        {"_|", "#"},  {"_", "#"},
    };
    return table;
}

// The mapping mapEspeakPhonemes applies (selectEspeakMapping).
enum class Mapping { French, English, Spanish, Italian };
std::atomic<Mapping> mapping{Mapping::French};

bool isVowelName(const std::string &name) {
    static const char *vowels[] = {"A",  "EI", "AI", "I",  "AU", "O",  "OU", "U",
                                   "EU", "OE", "E",  "AN", "IN", "ON", "UN", "UI"};
    for (const char *v : vowels)
        if (name == v)
            return true;
    return false;
}

bool isItalianVowel(const std::string &name) {
    return name == "a" || name == "e" || name == "E" || name == "i" || name == "o" || name == "O" ||
           name == "u";
}

// Strips stress (' ,) and length (:) marks around a mnemonic.
std::string bare(const std::string &m) {
    std::string out;
    for (char c : m)
        if (c != '\'' && c != ',' && c != ':')
            out += c;
    return out;
}

bool stressed(const std::string &m) {
    return m.find_first_of("',") != std::string::npos;
}

// Stops, affricates and fricatives among espeak-ng's mnemonics (stress and length marks aside).
bool isObstruent(const std::string &mnemonic) {
    static const char *names[] = {"p", "b", "t", "d",  "k",  "g",  "f",  "v",  "s",  "z",   "S",
                                  "Z", "T", "D", "tS", "dZ", "t2", "z2", "ss", "ts", "ts2", "dz"};
    const std::string m = bare(mnemonic);
    for (const char *n : names)
        if (m == n)
            return true;
    return false;
}

bool isPause(const std::string &m) {
    return m == "_:" || m == "_!" || m == "_|" || m == "_";
}

// espeak-ng may write a pause glued to the next phoneme ("_!a"): split it off.
std::vector<std::string> expandMnemonic(const std::string &raw) {
    static const char *pauses[] = {"_:", "_!", "_|", "_"};
    for (const char *p : pauses) {
        const std::string pause = p;
        if (raw == pause)
            return {raw};
        if (raw.compare(0, pause.size(), pause) == 0)
            return {pause, raw.substr(pause.size())};
    }
    return {raw};
}

std::string lowerCase(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One phone of a word as the mapping gives it: its name ("#" for a pause) and how many of the
// word's mnemonics it takes, from the first one on; 0 for the first of the two phones one
// mnemonic gives (a Spanish falling diphthong's vowel, before its glide), which share that
// mnemonic's time, the first half the first one's.
struct MappedPhone {
    std::string name;
    size_t mnemonics = 1;
};

// The phones of one word's mnemonics (pauses split off; stress-only marks and ";" left out) by
// the process's mapping. A language switch to the mapping's own language is none (it takes no
// phone and is not counted); another one, or an unknown mnemonic, is an error naming it.
bool mapWord(const std::vector<std::string> &word, std::vector<MappedPhone> &out,
             std::string &error) {
    const Mapping language = mapping;
    const std::map<std::string, std::string> &table =
        language == Mapping::English   ? englishMnemonicTable()
        : language == Mapping::Spanish ? spanishMnemonicTable()
        : language == Mapping::Italian ? italianMnemonicTable()
                                       : mnemonicTable();
    const char *own = language == Mapping::English   ? "(en"
                      : language == Mapping::Spanish ? "(es"
                      : language == Mapping::Italian ? "(it)"
                                                     : "(fr)";
    // The word's sounding mnemonics (bare) and their names.
    std::vector<std::string> raw, names;
    for (const std::string &m : word) {
        if (m.size() >= 2 && m.front() == '(' && m.back() == ')') {
            if (m.compare(0, std::strlen(own), own) != 0)
                return error = "language switch " + m, false;
            continue;
        }
        const std::string b = bare(m);
        if (b.empty() || b == ";")
            continue;
        if (language == Mapping::Italian && b == "@-") {
            // The vowel glide espeak-ng puts before a tapped r is the r's.
            raw.push_back(m);
            names.push_back("@-");
            continue;
        }
        auto it = table.find(b);
        if (it == table.end())
            return error = "unknown espeak-ng phoneme '" + m + "'", false;
        std::string name = it->second;
        // Under primary stress a Spanish vowel is its stressed vowel ('a AA, 'eI EE J).
        if (language == Mapping::Spanish && m.find('\'') != std::string::npos &&
            (name.size() == 1 || name[1] == ' ') &&
            std::string("AEIOU").find(name[0]) != std::string::npos)
            name.insert(0, 1, name[0]);
        raw.push_back(m);
        names.push_back(name);
    }
    out.clear();
    for (size_t k = 0; k < names.size(); ++k) {
        const bool vowelNext =
            k + 1 < names.size() && (language == Mapping::Italian ? isItalianVowel(names[k + 1])
                                                                  : isVowelName(names[k + 1]));
        const size_t space = names[k].find(' ');
        if (language == Mapping::French && names[k] == "U" && vowelNext && names[k + 1] == "I") {
            // [ɥi]: one phone of two mnemonics.
            out.push_back({"UI", 2});
            ++k;
        } else if (space != std::string::npos) {
            // Two phones of one mnemonic (a Spanish falling diphthong: its vowel, its glide).
            out.push_back({names[k].substr(0, space), 0});
            out.push_back({names[k].substr(space + 1), 1});
        } else if (language == Mapping::Italian && names[k] == "@-") {
            if (k + 1 >= names.size() || names[k + 1] != "r")
                return error = "unknown espeak-ng phoneme '" + raw[k] + "' (not before an r)",
                       false;
            out.push_back({"r", 2});
            ++k;
        } else if (language == Mapping::Italian && (names[k] == "i" || names[k] == "u") &&
                   vowelNext && !stressed(raw[k])) {
            // An unstressed i or u before a vowel of the same word is the glide.
            out.push_back({names[k] == "i" ? "j" : "w", 1});
        } else {
            out.push_back({names[k], 1});
        }
    }
    return true;
}

} // namespace

void selectEspeakMapping(const std::string &voice) {
    // The language part of the name, after a path ("gmw/en-US+f3").
    const std::string language = voice.substr(0, voice.find('+'));
    const size_t slash = language.find_last_of('/');
    const std::string code =
        lowerCase(slash == std::string::npos ? language : language.substr(slash + 1)).substr(0, 2);
    mapping = code == "en"   ? Mapping::English
              : code == "es" ? Mapping::Spanish
              : code == "it" ? Mapping::Italian
                             : Mapping::French;
}

bool mapEspeakPhonemes(const std::string &mnemonics, std::vector<std::string> &phones,
                       std::string &error) {
    phones.assign(1, "#");
    auto pause = [&] {
        if (phones.back() != "#")
            phones.push_back("#");
    };
    size_t start = 0;
    while (start < mnemonics.size()) {
        size_t end = mnemonics.find('\n', start);
        if (end == std::string::npos)
            end = mnemonics.size();
        const std::string line = mnemonics.substr(start, end - start);
        start = end + 1;
        // Words (separated by spaces), then their mnemonics ('|'), pauses split off; a pause
        // ends the word it is glued into, so that no rule looks across it.
        size_t w = 0;
        while (w < line.size()) {
            size_t we = line.find(' ', w);
            if (we == std::string::npos)
                we = line.size();
            const std::string word = line.substr(w, we - w);
            w = we + 1;
            std::vector<std::string> part;
            std::vector<MappedPhone> mapped;
            auto flush = [&] {
                if (!mapWord(part, mapped, error))
                    return false;
                for (const MappedPhone &m : mapped)
                    m.name == "#" ? pause() : phones.push_back(m.name);
                part.clear();
                return true;
            };
            size_t p = 0;
            while (p <= word.size()) {
                size_t pe = word.find('|', p);
                if (pe == std::string::npos)
                    pe = word.size();
                const std::string glued = word.substr(p, pe - p);
                p = pe + 1;
                for (const std::string &raw : expandMnemonic(glued)) {
                    if (isPause(raw)) {
                        if (!flush())
                            return false;
                        pause();
                        continue;
                    }
                    part.push_back(raw);
                }
            }
            if (!flush())
                return false;
        }
        pause();
    }
    pause();
    return true;
}

bool espeakPhonemes(const std::string &text, const std::string &voice, int rate,
                    std::vector<std::string> &phones, std::string &error) {
    std::string output;
    // A leading space keeps a text that starts with '-' from being read as an option.
    const std::string argument = voiceArgument(voice);
    if (!runChild({"espeak-ng", "-q", "-x", "--sep=|", "-v", argument, "-s", std::to_string(rate),
                   " " + text},
                  output, error, espeakChildOptions(argument)))
        return false;
    return mapEspeakPhonemes(output, phones, error);
}

} // namespace tessivane::voicebuild

namespace tessivane::voicebuild {

namespace {

std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

namespace {

uint32_t wavU16(const std::string &bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8);
}

// Where the samples of espeak-ng's WAV stream start, and their rate.
bool findEspeakWavData(const std::string &bytes, size_t &dataAt, int &rate, std::string &error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return error = "espeak-ng gave no WAV", false;
    auto u16 = [&](size_t at) { return wavU16(bytes, at); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    size_t at = 12;
    bool format = false;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        at += 8;
        if (id == "fmt ") {
            if (size < 16 || at + 16 > bytes.size() || u16(at) != 1 || u16(at + 2) != 1 ||
                u16(at + 14) != 16)
                return error = "espeak-ng's WAV is not 16-bit mono PCM", false;
            rate = static_cast<int>(u32(at + 4));
            format = true;
        } else if (id == "data") {
            if (!format)
                return error = "espeak-ng's WAV has data before its format", false;
            dataAt = at;
            return true;
        }
        if (size > bytes.size() - at)
            break;
        at += size + (size & 1);
    }
    return error = "espeak-ng's WAV has no data", false;
}

int16_t wavSample(const std::string &bytes, size_t dataAt, size_t index) {
    return static_cast<int16_t>(wavU16(bytes, dataAt + 2 * index));
}

} // namespace

bool parseEspeakWav(const std::string &bytes, EspeakRendering &out, std::string &error) {
    size_t dataAt = 0;
    if (!findEspeakWavData(bytes, dataAt, out.rate, error))
        return false;
    const size_t n = (bytes.size() - dataAt) / 2;
    out.samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        out.samples[i] = wavSample(bytes, dataAt, i);
    return true;
}

namespace {

std::vector<std::string> phonemeInputCommand(const std::string &input, const std::string &voice,
                                             int rate) {
    return {"espeak-ng", "--stdout", "-z", "-v", voice, "-s", std::to_string(rate), input};
}

bool renderPhonemeInput(const std::string &input, const std::string &voice, int rate,
                        EspeakRendering &out, std::string &error) {
    std::string wav;
    const std::string argument = voiceArgument(voice);
    if (!runChild(phonemeInputCommand(input, argument, rate), wav, error,
                  espeakChildOptions(argument)))
        return false;
    return parseEspeakWav(wav, out, error);
}

// Renders phoneme input and finds the first sample where it differs from `reference` (the
// shorter one's length if none does), reading no further than that: the rendering stops there.
bool renderFirstDifference(const std::string &input, const std::string &voice, int rate,
                           const std::vector<int16_t> &reference, size_t &at, std::string &error) {
    const std::string argument = voiceArgument(voice);
    ChildOptions options = espeakChildOptions(argument);
    size_t checked = 0;
    bool differs = false;
    options.watch = [&](const std::string &bytes) {
        size_t dataAt = 0;
        int wavRate = 0;
        std::string ignored;
        if (!findEspeakWavData(bytes, dataAt, wavRate, ignored))
            return true; // the header may be incomplete: the whole output decides
        const size_t n = std::min((bytes.size() - dataAt) / 2, reference.size());
        for (; checked < n; ++checked)
            if (wavSample(bytes, dataAt, checked) != reference[checked])
                return !(differs = true);
        return true;
    };
    std::string wav;
    if (!runChild(phonemeInputCommand(input, argument, rate), wav, error, options))
        return false;
    if (differs) {
        at = checked;
        return true;
    }
    EspeakRendering rendering;
    if (!parseEspeakWav(wav, rendering, error))
        return false;
    const size_t n = std::min(rendering.samples.size(), reference.size());
    at = 0;
    while (at < n && rendering.samples[at] == reference[at])
        ++at;
    return true;
}

// Phoneme input for one clause: "[[" words "]]", each mnemonic after an amplitude command, its
// level in `levels` (one a mnemonic of the clause).
std::string clauseInput(const std::vector<std::vector<std::string>> &words,
                        const std::vector<int> &levels) {
    std::string input = "[[";
    size_t index = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        if (w > 0)
            input += ' ';
        for (const std::string &m : words[w]) {
            input += '\001';
            input += std::to_string(levels[index]);
            input += 'A';
            input += m;
            ++index;
        }
    }
    return input + "]]";
}

// The clause's input at 100, or at `low` from mnemonic `from` on.
std::string clauseInput(const std::vector<std::vector<std::string>> &words, size_t from, int low) {
    size_t count = 0;
    for (const auto &w : words)
        count += w.size();
    std::vector<int> levels(count, 100);
    for (size_t k = from; k < count; ++k)
        levels[k] = low;
    return clauseInput(words, levels);
}

std::atomic<EspeakStartSearch> startSearch{EspeakStartSearch::Grouped};
std::atomic<size_t> countClauses{0}, countPhonemes{0}, countRuns{0}, countSingleRuns{0},
    countGroupRuns{0}, countGroupsRejected{0}, countFirstOfRejected{0};

// The start of mnemonic j as defined: the first sample where the clause rendered with the
// amplitude lowered to 50 from j on differs from the full rendering (their common length if none
// does). One espeak-ng run.
bool startByOneRun(const std::vector<std::vector<std::string>> &words, size_t j,
                   const std::string &voice, int rate, const std::vector<int16_t> &reference,
                   size_t &at, std::string &error) {
    ++countRuns;
    ++countSingleRuns;
    return renderFirstDifference(clauseInput(words, j, 50), voice, rate, reference, at, error);
}

// Mnemonics whose amplitude alone may leave the sound unchanged: pauses, language switches,
// nasals, liquids and glides (their sound follows the amplitude of the vowel after them).
bool mayBeSilentToAmplitude(const std::string &mnemonic) {
    static const char *names[] = {"m",  "n",  "N",  "n^", "J",  "l", "l^", "L",  "r",
                                  "R",  "R2", "*",  "**", "j",  "w", "w2", "r-", "l-",
                                  "m-", "n-", "J^", "j^", "@L", "(", "_"};
    if (mnemonic.empty() || mnemonic.front() == '_' || mnemonic.front() == '(')
        return true;
    const std::string m = bare(mnemonic);
    for (const char *n : names)
        if (m == n)
            return true;
    return false;
}

// The distance in samples kept between the heads of one grouped run, by voice and rate: grown
// where a run cannot be read, shrunk a little where one can (it only sets how many runs a clause
// takes, never a start).
class HeadSpacing {
public:
    double get(const std::string &key, int sampleRate) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = spacing_.find(key);
        return it == spacing_.end() ? 0.7 * sampleRate : it->second;
    }
    void update(const std::string &key, int sampleRate, bool read) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = spacing_.emplace(key, 0.7 * sampleRate).first;
        it->second = read ? std::max(0.2 * sampleRate, it->second * 0.97)
                          : std::min(2.0 * sampleRate, it->second * 1.1);
    }

private:
    std::mutex mutex_;
    std::map<std::string, double> spacing_;
};

HeadSpacing &headSpacing() {
    static HeadSpacing spacing;
    return spacing;
}

// The starts of a clause's sounding mnemonics (`starts[j]` for each j of `sounding`), each equal
// to startByOneRun's, with fewer runs. Lowering the amplitude of a few mnemonics (a "head" and
// the mnemonics after it up to one that is not mayBeSilentToAmplitude) changes the rendering from
// the head's start on, for a stretch and its echoes, after which the samples are the full
// rendering's again. A run lowers several heads far enough apart that each one's stretch begins
// after a long run of unchanged samples; its changed stretches, taken in order, give the heads'
// starts. A run is read only when it gives exactly one stretch a head, each start between the
// starts already known around its head; otherwise only the first head's start is taken from it
// (or, where that cannot be, found alone) and the heads are spaced further apart.
bool groupedStarts(const std::vector<std::vector<std::string>> &words,
                   const std::vector<std::string> &flat, const std::vector<size_t> &sounding,
                   const std::string &voice, int rate, const EspeakRendering &full,
                   std::vector<size_t> &starts, std::string &error) {
    const std::vector<int16_t> &reference = full.samples;
    const size_t count = flat.size();
    const int sampleRate = full.rate > 0 ? full.rate : 22050;
    // Samples left unchanged before a stretch that opens a head's start: longer than espeak-ng's
    // echo delay (0.12 s), so that an echo never reads as a start.
    const size_t gap = static_cast<size_t>(0.15 * sampleRate);
    std::vector<bool> known(count, false);
    size_t onset = 0, last = reference.size();
    while (last > 1 && std::abs(reference[last - 1]) <= 1)
        --last;
    while (onset < last && std::abs(reference[onset]) <= 1)
        ++onset;
    // Where mnemonic k probably starts: between the nearest known starts, by index.
    auto estimate = [&](size_t k) {
        double loAt = static_cast<double>(onset), hiAt = static_cast<double>(last);
        double lo = -1, hi = static_cast<double>(count);
        for (size_t i : sounding) {
            if (!known[i])
                continue;
            if (i <= k) {
                lo = static_cast<double>(i);
                loAt = static_cast<double>(starts[i]);
            } else {
                hi = static_cast<double>(i);
                hiAt = static_cast<double>(starts[i]);
                break;
            }
        }
        return loAt + (hiAt - loAt) * (static_cast<double>(k) - lo) / (hi - lo);
    };
    auto blockEnd = [&](size_t h) {
        size_t e = h;
        while (e + 1 < count && mayBeSilentToAmplitude(flat[e]))
            ++e;
        return e;
    };
    const std::string spacingKey = voice + '\n' + std::to_string(rate);
    for (;;) {
        std::vector<size_t> heads;
        for (size_t k : sounding)
            if (!known[k]) {
                heads.push_back(k);
                break;
            }
        if (heads.empty())
            return true;
        const double spacing = headSpacing().get(spacingKey, sampleRate);
        for (size_t k : sounding) {
            if (known[k] || k <= blockEnd(heads.back()))
                continue;
            if (estimate(k) >= estimate(heads.back()) + spacing)
                heads.push_back(k);
        }
        bool read = false;
        if (heads.size() > 1) {
            std::vector<int> levels(count, 100);
            for (size_t h : heads)
                for (size_t k = h; k <= blockEnd(h); ++k)
                    levels[k] = 50;
            EspeakRendering run;
            ++countRuns;
            ++countGroupRuns;
            if (!renderPhonemeInput(clauseInput(words, levels), voice, rate, run, error))
                return false;
            // The first changed sample (the first head's start, whether the run is read or not;
            // see below), and the changed stretches' first samples, each after `gap` unchanged
            // ones.
            const size_t common = std::min(run.samples.size(), reference.size());
            size_t firstChange = 0;
            while (firstChange < common && run.samples[firstChange] == reference[firstChange])
                ++firstChange;
            std::vector<size_t> opened;
            if (run.samples.size() == reference.size()) {
                size_t unchanged = gap;
                for (size_t i = 0; i < reference.size(); ++i) {
                    if (run.samples[i] == reference[i]) {
                        ++unchanged;
                        continue;
                    }
                    if (unchanged >= gap)
                        opened.push_back(i);
                    unchanged = 0;
                }
            }
            // Starts never decrease along the clause: a start must lie between the known ones
            // around its head.
            auto fits = [&](size_t head, size_t at) {
                for (size_t i : sounding)
                    if (known[i] && ((i < head && starts[i] > at) || (i > head && starts[i] < at)))
                        return false;
                return at < last;
            };
            read = opened.size() == heads.size();
            for (size_t q = 0; read && q < heads.size(); ++q)
                read = fits(heads[q], opened[q]);
            if (read)
                for (size_t q = 0; q < heads.size(); ++q) {
                    starts[heads[q]] = opened[q];
                    known[heads[q]] = true;
                }
            else
                ++countGroupsRejected;
            headSpacing().update(spacingKey, sampleRate, read);
            // A run not read still shows the first head's start: up to that head the run and its
            // one-run rendering (the amplitude lowered from the head on) are given the same
            // input, and both first differ from the full rendering where the head's block does.
            // Taken where the run is as long as the full rendering (in a long clause a lowered
            // amplitude may change the length, and then the one-run rendering may differ
            // sooner), the start lies between the known starts and nearer the first head than
            // the second (so that a first block whose amplitude changes nothing is not read from
            // a later one's stretch).
            if (!read && run.samples.size() == reference.size() && firstChange < common &&
                fits(heads[0], firstChange) &&
                2 * static_cast<double>(firstChange) < estimate(heads[0]) + estimate(heads[1])) {
                starts[heads[0]] = firstChange;
                known[heads[0]] = true;
                ++countFirstOfRejected;
                continue;
            }
        }
        if (!read) {
            if (!startByOneRun(words, heads.front(), voice, rate, reference, starts[heads.front()],
                               error))
                return false;
            known[heads.front()] = true;
        }
    }
}

// The phoneme starts found for a clause's phoneme input, kept for the rest of the process: prompt
// texts repeat whole clauses ("followed by the pound key"), and each start costs one espeak-ng
// run. Keyed by the voice as given, the rate and the input; espeak-ng renders them the same.
class ClauseStarts {
public:
    bool find(const std::string &key, std::vector<size_t> &starts) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = starts_.find(key);
        if (it == starts_.end())
            return false;
        starts = it->second;
        return true;
    }
    void keep(const std::string &key, const std::vector<size_t> &starts) {
        std::lock_guard<std::mutex> lock(mutex_);
        starts_.emplace(key, starts);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::vector<size_t>> starts_;
};

ClauseStarts &clauseStarts() {
    static ClauseStarts kept;
    return kept;
}

} // namespace

std::string espeakVoicePath(const std::string &voice) {
    const size_t plus = voice.find('+');
    const std::string language = voice.substr(0, plus);
    if (language.empty() || language.find('/') != std::string::npos)
        return voice;
    const std::string data = espeakDataFolder();
    if (data.empty())
        return voice;
    namespace fs = std::filesystem;
    const fs::path lang = fs::path(data) / "lang";
    // espeak-ng takes language names in any case ("en-us" is the file gmw/en-US).
    const std::string wanted = lowerCase(language);
    std::error_code ec;
    std::string found;
    for (fs::recursive_directory_iterator it(lang, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && lowerCase(it->path().filename().string()) == wanted) {
            if (!found.empty())
                return voice; // two languages of that name: let espeak-ng choose
            found = fs::relative(it->path(), lang, ec).generic_string();
        }
    }
    if (ec || found.empty())
        return voice;
    return found + (plus == std::string::npos ? "" : voice.substr(plus));
}

void setEspeakStartSearch(EspeakStartSearch search) {
    startSearch = search;
}

EspeakRunCounts espeakRunCounts() {
    return {countClauses,   countPhonemes,       countRuns,           countSingleRuns,
            countGroupRuns, countGroupsRejected, countFirstOfRejected};
}

bool splitEspeakMnemonics(const std::string &mnemonics, EspeakClauses &clauses) {
    clauses.clear();
    for (const std::string &line : split(mnemonics, '\n')) {
        std::vector<std::vector<std::string>> words;
        for (const std::string &word : split(line, ' ')) {
            std::vector<std::string> ms;
            for (const std::string &glued : split(word, '|'))
                for (const std::string &m : expandMnemonic(glued))
                    if (!m.empty() && m != ";")
                        ms.push_back(m);
            if (!ms.empty())
                words.push_back(std::move(ms));
        }
        if (!words.empty())
            clauses.push_back(std::move(words));
    }
    return true;
}

bool espeakRender(const std::string &text, const std::string &voice, int rate,
                  EspeakRendering &rendering, std::string &error, int padMs, int pauseMs) {
    // Control characters would be read as espeak-ng's own commands.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return error = "text with a control character", false;
    std::string mnemonics;
    const std::string argument = voiceArgument(voice);
    ++countRuns;
    if (!runChild({"espeak-ng", "-q", "-x", "--sep=|", "-v", argument, "-s", std::to_string(rate),
                   " " + text},
                  mnemonics, error, espeakChildOptions(argument)))
        return false;
    std::vector<std::string> check;
    if (!mapEspeakPhonemes(mnemonics, check, error))
        return false;
    EspeakClauses clauses;
    splitEspeakMnemonics(mnemonics, clauses);
    rendering = {};
    std::vector<int16_t> &out = rendering.samples;
    std::vector<Phone> &phones = rendering.phones;
    auto addPause = [&](int64_t count) {
        const int64_t start = static_cast<int64_t>(out.size());
        out.resize(out.size() + static_cast<size_t>(count), 0);
        if (!phones.empty() && phones.back().name == "#")
            phones.back().end = static_cast<int64_t>(out.size());
        else if (count > 0)
            phones.push_back({"#", start, static_cast<int64_t>(out.size())});
    };
    for (const auto &words : clauses) {
        EspeakRendering full;
        const std::string input = clauseInput(words, SIZE_MAX, 100);
        ++countRuns;
        if (!renderPhonemeInput(input, voice, rate, full, error))
            return false;
        if (rendering.rate == 0) {
            rendering.rate = full.rate;
            addPause(int64_t(full.rate) * padMs / 1000);
        } else {
            addPause(int64_t(full.rate) * pauseMs / 1000);
        }
        // Mnemonics with their engine names: a name may take two mnemonics (UI).
        std::vector<std::string> flat;
        for (const auto &w : words)
            for (const std::string &m : w)
                flat.push_back(m);
        std::vector<size_t> starts(flat.size(), SIZE_MAX);
        std::vector<size_t> sounding; // the mnemonics that are not pauses
        for (size_t j = 0; j < flat.size(); ++j)
            if (flat[j].front() != '_' && flat[j].front() != '(')
                sounding.push_back(j);
        const EspeakStartSearch search = startSearch;
        const std::string key = std::to_string(static_cast<int>(search)) + '\n' + voice + '\n' +
                                std::to_string(rate) + '\n' + input;
        if (!clauseStarts().find(key, starts)) {
            ++countClauses;
            countPhonemes += sounding.size();
            if (search == EspeakStartSearch::Grouped) {
                if (!groupedStarts(words, flat, sounding, voice, rate, full, starts, error))
                    return false;
            } else {
                for (size_t j : sounding)
                    if (!startByOneRun(words, j, voice, rate, full.samples, starts[j], error))
                        return false;
            }
            clauseStarts().keep(key, starts);
        }
        if (sounding.empty())
            continue;
        // The clause's sound ends at its last sample above silence.
        size_t last = full.samples.size();
        while (last > 1 && std::abs(full.samples[last - 1]) <= 1)
            --last;
        // A phoneme whose amplitude does not change the sound (a clause-final R is one) shows no
        // start, or one that does not move past the start before it: such starts are put
        // evenly between the found ones.
        if (starts[sounding.front()] >= last)
            return error =
                       "espeak-ng did not render phoneme '" + flat[sounding.front()] + "' as given",
                   false;
        // Several phonemes may show one start: a nasal, liquid or glide changes the sound only
        // from the vowel after it on. The start is the vowel's, or an obstruent's when the run
        // begins with one (its noise follows the amplitude at once).
        std::vector<bool> found(sounding.size(), false);
        size_t previous = 0;
        for (size_t k = 0; k < sounding.size();) {
            size_t end = k + 1;
            while (end < sounding.size() && starts[sounding[end]] == starts[sounding[k]])
                ++end;
            const size_t owner = isObstruent(flat[sounding[k]]) ? k : end - 1;
            const size_t at = starts[sounding[owner]];
            if (at < last && (owner == 0 || at > previous)) {
                found[owner] = true;
                previous = at;
            }
            k = end;
        }
        if (!found[0]) {
            // A clause opening on a sonorant: it starts with the clause's first sound.
            size_t onset = 0;
            while (onset < last && std::abs(full.samples[onset]) <= 1)
                ++onset;
            starts[sounding[0]] = onset;
            found[0] = true;
        }
        for (size_t k = 1; k < sounding.size(); ++k) {
            if (found[k])
                continue;
            size_t next = k;
            while (next < sounding.size() && !found[next])
                ++next;
            const size_t from = starts[sounding[k - 1]];
            const size_t to = next < sounding.size() ? starts[sounding[next]] : last;
            const size_t gaps = next - k + 1;
            for (size_t q = k; q < next; ++q)
                starts[sounding[q]] = from + (to - from) * (q - k + 1) / gaps;
            rendering.estimated += next - k;
            k = next - 1;
        }
        for (size_t k = 1; k < sounding.size(); ++k)
            if (starts[sounding[k]] <= starts[sounding[k - 1]])
                return error = "espeak-ng's phoneme '" + flat[sounding[k]] + "' has no sound",
                       false;
        const size_t first = starts[sounding.front()];
        const int64_t base = static_cast<int64_t>(out.size()) - static_cast<int64_t>(first);
        // Engine names word by word (the mapping's rules look inside a word), each at the start
        // of its first mnemonic; the second of two phones one mnemonic gives (a Spanish falling
        // diphthong's glide) takes the second half of its time.
        std::vector<size_t> halves; // indices in phones of such second phones
        size_t j = 0;
        for (const auto &w : words) {
            std::vector<MappedPhone> mapped;
            if (!mapWord(w, mapped, error))
                return false;
            size_t m = 0;
            bool shared = false; // the phone before took no mnemonic of its own
            for (const MappedPhone &phone : mapped) {
                while (m < w.size() &&
                       (w[m].front() == '_' || w[m].front() == '(' || bare(w[m]).empty()))
                    ++m;
                if (phone.name == "#")
                    continue; // a pause inside a word: the phone before it runs on
                if (m >= w.size())
                    return error = "espeak-ng's phonemes do not map one to one", false;
                const int64_t at = base + static_cast<int64_t>(starts[j + m]);
                if (shared)
                    halves.push_back(phones.size());
                phones.back().end = at;
                phones.push_back({phone.name, at, at});
                m += phone.mnemonics;
                shared = phone.mnemonics == 0;
            }
            j += w.size();
        }
        out.insert(out.end(), full.samples.begin() + static_cast<std::ptrdiff_t>(first),
                   full.samples.begin() + static_cast<std::ptrdiff_t>(last));
        phones.back().end = static_cast<int64_t>(out.size());
        for (size_t h : halves) {
            const int64_t middle = (phones[h - 1].start + phones[h].end) / 2;
            phones[h - 1].end = middle;
            phones[h].start = middle;
        }
    }
    if (rendering.rate == 0)
        return error = "espeak-ng gave no phonemes", false;
    addPause(int64_t(rendering.rate) * padMs / 1000);
    return true;
}

} // namespace tessivane::voicebuild
