#pragma once
// Writes small voices for the unit-selection and signal tests: the three acoustic dictionary
// components (AXM matrix, SGM segmentation, ANA signal), the phoneme list, the phoneme cost file
// "cout.phonemes" and the forbidden-diphone file "interdits", made from synthetic signals. The
// same specification always gives the same bytes.
//
// The files follow the dictionary format on their own: nothing here uses the engine's readers,
// so that the writer and the readers check each other.
//
// What a voice holds:
//   - every ordered phoneme pair (l, r) has a cell whose real phonemes are l and r and which
//     holds one unit: the second half of l followed by the first half of r, cut at pitch marks,
//     periodsPerHalf periods on each side (nL = periodsPerHalf, nT = 2 * periodsPerHalf + 1);
//     its id is 2 + 2 * (l * n + r), so no two of these units follow each other;
//   - each carrier (a phoneme sequence) adds one unit per neighbouring pair of the sequence to
//     the cells of those pairs, with consecutive ids (recorded one after the other), starting at
//     1000000 + 1000 * (carrier number);
//   - voiced phonemes have periods of frequency / f0 samples (positive period values), others
//     unvoiced periods of 5 ms (negative values); v[0] is 0 when the first mark is voiced, -1
//     otherwise;
//   - signals are "lin" (16-bit little-endian PCM) or "loia" (A-law bytes), starting at the
//     unit's first mark; lg is their length in bytes;
//   - SPC and SNF dictionaries are French or English: records in the "FR4" (16 bytes) or
//     "SNF_FR2" (24 bytes) layout, or for en-GB / en-US "GB4" / "US4" (20 bytes) or "SNF_GB1" /
//     "SNF_US1" (28 bytes), filled from each unit's TestRecord (durations of the two halves in
//     ms, join classes the phoneme indices, -1 elsewhere), which TestVoiceSpec::adjust may
//     change.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessivane::test {

enum class TestDicoType { Diphone, Spc, Snf };

enum class TestSignal {
    Silence,   // zeros, unvoiced
    Vowel,     // voiced pulses through a resonance
    Voiced,    // voiced consonant: weaker pulses, lower resonance
    Fricative, // noise, unvoiced
    Stop,      // closure (zeros) in its first half, burst noise in its second; unvoiced
};

struct TestPhoneme {
    std::string name; // at most 4 characters (the cost file reads no more)
    int phonemeClass;
    int subclass;
    int flags;
    TestSignal signal;
    int cost; // its line in cout.phonemes
};

// The record features of one unit, by name. The builder lays them out itself.
struct TestRecord {
    int16_t leftDuration = 0;
    int16_t rightDuration = 0;
    uint32_t leftMetaValue = 0; // SNF only
    uint32_t rightMetaValue = 0;
    int8_t leftContextClass = -1;
    int8_t rightContextClass = -1;
    int8_t leftPositionClass = -1;
    int8_t rightPositionClass = -1;
    int8_t leftMelodyClass = -1;
    int8_t rightMelodyClass = -1;
    uint8_t leftJoinClass = 0; // 0 to 127
    uint8_t rightJoinClass = 0;
    bool leftUncuttable = false;
    bool rightUncuttable = false;
    uint8_t extraByte = 0;      // FR4 only
    int8_t leftBreakValue = -1; // English only
    int8_t rightBreakValue = -1;
    int8_t leftFootValue = -1;
    int8_t rightFootValue = -1;
    int8_t leftContextPhoneme = -1;
    int8_t rightContextPhoneme = -1;
};

// One unit as written.
struct TestUnit {
    int left = 0; // phoneme indices of its cell
    int right = 0;
    uint32_t id = 0;
    uint32_t offSgm = 0; // offset of its segment record in the SGM data
    int32_t offSig = 0;  // offset of its signal in the ANA data
    int32_t lg = 0;      // signal bytes
    int16_t nL = 0;
    int16_t nT = 0;
    std::vector<int16_t> periods; // v[0] .. v[nT-1]
    std::vector<int16_t> samples; // the signal before coding
    TestRecord record;
};

// Six phonemes and the silence "#" (class 0, subclass 15): 49 cells.
inline std::vector<TestPhoneme> defaultTestPhonemes() {
    return {{"#", 0, 15, 0, TestSignal::Silence, 0},   {"a", 2, 0, 0, TestSignal::Vowel, 10},
            {"i", 2, 1, 0, TestSignal::Vowel, 10},     {"m", 1, 2, 0, TestSignal::Voiced, 20},
            {"s", 1, 3, 0, TestSignal::Fricative, 20}, {"p", 1, 4, 0, TestSignal::Stop, 30},
            {"l", 1, 5, 0, TestSignal::Voiced, 20}};
}

struct TestVoiceSpec {
    std::vector<TestPhoneme> phonemes = defaultTestPhonemes();
    TestDicoType type = TestDicoType::Diphone;
    std::string language = "fr-FR"; // SPC and SNF voices: French, en-GB or en-US
    std::string identifier = "tessivane-test";
    std::string encoding = "lin"; // or "loia"
    int frequency = 24000;
    int f0 = 120;
    int periodsPerHalf = 3;
    std::vector<std::vector<std::string>> carriers;
    std::vector<std::string> forbidden; // the lines of "interdits"
    // Called for every unit before it is written (records, periods or samples may change).
    std::function<void(TestUnit &)> adjust;
};

// The files' bytes, and the units in matrix order (cell by cell, base unit first).
struct TestVoiceBytes {
    std::string axm, sgm, ana, phonemes, costs, interdits;
    std::vector<TestUnit> units;
    uint32_t axmHeaderLength = 0, sgmHeaderLength = 0, anaHeaderLength = 0;
};

// Paths of the files written by buildTestVoice.
struct TestVoice {
    std::string axm, sgm, ana, phonemes, costs, interdits;
    TestVoiceBytes bytes;
};

namespace voice_detail {

inline void putLe16(std::string &out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void putLe32(std::string &out, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// G.711 A-law of a 16-bit sample.
inline uint8_t alaw(int16_t sample) {
    static const int segmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        value = -value - 1;
    }
    int segment = 0;
    while (segment < 8 && value > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    int code = segment << 4;
    code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return static_cast<uint8_t>(code ^ mask);
}

// A small deterministic noise source.
struct Noise {
    uint32_t state;
    int16_t next(int amplitude) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int16_t>(static_cast<int32_t>((state >> 16) % (2 * amplitude + 1)) -
                                    amplitude);
    }
};

struct Half {
    std::vector<int16_t> periods; // signed period values
    std::vector<int16_t> samples;
    bool firstVoiced = false;
};

// Half of a phoneme's signal (second = its second half), cut into count periods.
inline Half makeHalf(const TestVoiceSpec &spec, int index, bool second) {
    const TestPhoneme &ph = spec.phonemes[static_cast<size_t>(index)];
    Half half;
    bool voiced = ph.signal == TestSignal::Vowel || ph.signal == TestSignal::Voiced;
    int voicedPeriod = spec.frequency / spec.f0;
    int unvoicedPeriod = spec.frequency / 200;
    Noise noise{static_cast<uint32_t>(0x9E3779B9u * (index + 1) + (second ? 7 : 0))};
    double resonance = (ph.signal == TestSignal::Vowel ? 700.0 : 300.0) + 150.0 * index;
    double gain = ph.signal == TestSignal::Vowel ? 12000.0 : 5000.0;
    half.firstVoiced = voiced;
    for (int k = 0; k < spec.periodsPerHalf; ++k) {
        int length = voiced ? voicedPeriod : unvoicedPeriod;
        half.periods.push_back(static_cast<int16_t>(voiced ? length : -length));
        for (int t = 0; t < length; ++t) {
            double value = 0;
            switch (ph.signal) {
            case TestSignal::Silence:
                break;
            case TestSignal::Vowel:
            case TestSignal::Voiced:
                // A decaying resonance started at every pitch mark.
                value = gain * std::exp(-t * 60.0 / spec.frequency * 10) *
                        std::sin(2 * M_PI * resonance * t / spec.frequency);
                break;
            case TestSignal::Fricative:
                value = noise.next(3000);
                break;
            case TestSignal::Stop:
                value = second ? noise.next(k == 0 ? 8000 : 2000) : 0;
                break;
            }
            half.samples.push_back(static_cast<int16_t>(std::lround(value)));
        }
    }
    return half;
}

inline TestUnit makeUnit(const TestVoiceSpec &spec, int left, int right, uint32_t id) {
    Half l = makeHalf(spec, left, true);
    Half r = makeHalf(spec, right, false);
    TestUnit unit;
    unit.left = left;
    unit.right = right;
    unit.id = id;
    unit.periods.push_back(static_cast<int16_t>(l.firstVoiced ? 0 : -1));
    unit.periods.insert(unit.periods.end(), l.periods.begin(), l.periods.end());
    unit.periods.insert(unit.periods.end(), r.periods.begin(), r.periods.end());
    unit.nL = static_cast<int16_t>(l.periods.size());
    unit.nT = static_cast<int16_t>(unit.periods.size());
    unit.samples = l.samples;
    unit.samples.insert(unit.samples.end(), r.samples.begin(), r.samples.end());
    auto ms = [&](const std::vector<int16_t> &samples) {
        return static_cast<int16_t>(samples.size() * 1000 / spec.frequency);
    };
    unit.record.leftDuration = ms(l.samples);
    unit.record.rightDuration = ms(r.samples);
    unit.record.leftJoinClass = static_cast<uint8_t>(left & 0x7F);
    unit.record.rightJoinClass = static_cast<uint8_t>(right & 0x7F);
    return unit;
}

inline std::string record(const TestVoiceSpec &spec, const TestRecord &r) {
    std::string out;
    putLe16(out, static_cast<uint16_t>(r.leftDuration));
    putLe16(out, static_cast<uint16_t>(r.rightDuration));
    bool snf = spec.type == TestDicoType::Snf;
    if (snf) {
        putLe32(out, r.leftMetaValue);
        putLe32(out, r.rightMetaValue);
    }
    auto byte = [&](int v) { out.push_back(static_cast<char>(v & 0xFF)); };
    if (spec.language.compare(0, 2, "en") == 0) {
        byte(r.leftContextClass);
        byte(r.rightContextClass);
        byte(r.leftPositionClass);
        byte(r.rightPositionClass);
        byte(r.leftBreakValue);
        byte(r.rightBreakValue);
        byte(r.leftMelodyClass);
        byte(r.rightMelodyClass);
        byte(r.leftFootValue);
        byte(r.rightFootValue);
        byte((r.leftJoinClass & 0x7F) | (r.leftUncuttable ? 0x80 : 0));
        byte((r.rightJoinClass & 0x7F) | (r.rightUncuttable ? 0x80 : 0));
        byte(r.leftContextPhoneme);
        byte(r.rightContextPhoneme);
        out.resize(snf ? 28 : 20, '\0');
        return out;
    }
    byte(r.leftContextClass);
    byte(r.rightContextClass);
    byte(r.leftPositionClass);
    byte(r.rightPositionClass);
    byte(r.leftMelodyClass);
    byte(r.rightMelodyClass);
    byte((r.leftJoinClass & 0x7F) | (r.leftUncuttable ? 0x80 : 0));
    if (!snf)
        byte(r.extraByte);
    byte((r.rightJoinClass & 0x7F) | (r.rightUncuttable ? 0x80 : 0));
    byte(r.leftContextPhoneme);
    byte(r.rightContextPhoneme);
    out.resize(snf ? 24 : 16, '\0');
    return out;
}

inline int phonemeIndex(const TestVoiceSpec &spec, const std::string &name) {
    for (size_t i = 0; i < spec.phonemes.size(); ++i)
        if (spec.phonemes[i].name == name)
            return static_cast<int>(i);
    throw std::invalid_argument("test voice: no phoneme " + name);
}

inline void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("test voice: cannot write " + path);
}

} // namespace voice_detail

// A dictionary header: each field and its NUL, the closing NUL, then NUL padding to a multiple
// of 4.
inline std::string testDicoHeader(const std::vector<std::string> &fields) {
    std::string out;
    for (const std::string &field : fields) {
        out += field;
        out.push_back('\0');
    }
    out.push_back('\0');
    while (out.size() % 4)
        out.push_back('\0');
    return out;
}

inline TestVoiceBytes makeTestVoice(const TestVoiceSpec &spec) {
    using namespace voice_detail;
    const int n = static_cast<int>(spec.phonemes.size());
    if (n > 255)
        throw std::invalid_argument("test voice: more than 255 phonemes");
    const bool english = spec.language == "en-GB" || spec.language == "en-US";
    if (spec.type != TestDicoType::Diphone && spec.language.compare(0, 2, "fr") != 0 && !english)
        throw std::invalid_argument("test voice: SPC and SNF voices are French or English");
    if (spec.encoding != "lin" && spec.encoding != "loia")
        throw std::invalid_argument("test voice: encoding " + spec.encoding);

    // Units cell by cell: the base unit, then those of the carriers.
    std::vector<std::vector<TestUnit>> cells(static_cast<size_t>(n * n));
    for (int l = 0; l < n; ++l)
        for (int r = 0; r < n; ++r)
            cells[static_cast<size_t>(l * n + r)].push_back(
                makeUnit(spec, l, r, static_cast<uint32_t>(2 + 2 * (l * n + r))));
    for (size_t c = 0; c < spec.carriers.size(); ++c) {
        uint32_t id = 1000000u + 1000u * static_cast<uint32_t>(c);
        const std::vector<std::string> &carrier = spec.carriers[c];
        for (size_t k = 0; k + 1 < carrier.size(); ++k) {
            int l = phonemeIndex(spec, carrier[k]);
            int r = phonemeIndex(spec, carrier[k + 1]);
            TestUnit unit = makeUnit(spec, l, r, id++);
            if (k > 0)
                unit.record.leftContextPhoneme =
                    static_cast<int8_t>(phonemeIndex(spec, carrier[k - 1]));
            if (k + 2 < carrier.size())
                unit.record.rightContextPhoneme =
                    static_cast<int8_t>(phonemeIndex(spec, carrier[k + 2]));
            cells[static_cast<size_t>(l * n + r)].push_back(unit);
        }
    }

    TestVoiceBytes voice;
    std::string frequency = std::to_string(spec.frequency);
    std::string sgmData, anaData, lists;
    std::string cellBytes;
    const char *typeName = spec.type == TestDicoType::Diphone ? "DIPHONE"
                           : spec.type == TestDicoType::Spc   ? "SPC"
                                                              : "SNF";
    const bool american = spec.language == "en-US";
    const char *version = spec.type == TestDicoType::Diphone ? "DI1"
                          : spec.type == TestDicoType::Spc
                              ? (english ? (american ? "US4" : "GB4") : "FR4")
                              : (english ? (american ? "SNF_US1" : "SNF_GB1") : "SNF_FR2");
    for (int l = 0; l < n; ++l) {
        for (int r = 0; r < n; ++r) {
            std::vector<TestUnit> &units = cells[static_cast<size_t>(l * n + r)];
            putLe32(cellBytes, static_cast<uint32_t>(lists.size()));
            putLe16(cellBytes, static_cast<uint16_t>(l));
            putLe16(cellBytes, static_cast<uint16_t>(r));
            putLe32(lists, static_cast<uint32_t>(units.size()));
            for (TestUnit &unit : units) {
                if (spec.adjust)
                    spec.adjust(unit);
                unit.nT = static_cast<int16_t>(unit.periods.size());
                unit.offSig = static_cast<int32_t>(anaData.size());
                for (int16_t s : unit.samples) {
                    if (spec.encoding == "lin")
                        putLe16(anaData, static_cast<uint16_t>(s));
                    else
                        anaData.push_back(static_cast<char>(alaw(s)));
                }
                unit.lg = static_cast<int32_t>(anaData.size()) - unit.offSig;
                unit.offSgm = static_cast<uint32_t>(sgmData.size());
                putLe32(sgmData, static_cast<uint32_t>(unit.offSig));
                putLe32(sgmData, static_cast<uint32_t>(unit.lg));
                putLe16(sgmData, 0); // energies: none
                putLe16(sgmData, 0);
                putLe16(sgmData, static_cast<uint16_t>(unit.nL));
                putLe16(sgmData, static_cast<uint16_t>(unit.nT));
                putLe16(sgmData, 0); // offsigUt: no codec frames
                putLe16(sgmData, 0);
                for (int16_t v : unit.periods)
                    putLe16(sgmData, static_cast<uint16_t>(v));
                putLe32(lists, unit.offSgm);
                putLe32(lists, unit.id);
                if (spec.type != TestDicoType::Diphone)
                    lists += record(spec, unit.record);
                voice.units.push_back(unit);
            }
        }
    }
    std::string axmHeader = testDicoHeader(
        {"AXM", "LE", "DU2", version, spec.identifier, spec.language, typeName, std::to_string(n)});
    std::string sgmHeader = testDicoHeader({"SGM", "LE", "DU2", "SPEECHCODEC2", frequency});
    std::string anaHeader = testDicoHeader({"ANA", "LE", "DU2", "CT1", spec.encoding, frequency});
    voice.axmHeaderLength = static_cast<uint32_t>(axmHeader.size());
    voice.sgmHeaderLength = static_cast<uint32_t>(sgmHeader.size());
    voice.anaHeaderLength = static_cast<uint32_t>(anaHeader.size());
    voice.axm = axmHeader + cellBytes + lists;
    voice.sgm = sgmHeader + sgmData;
    voice.ana = anaHeader + anaData;

    voice.phonemes = "// test voice phonemes\ncase 1\n";
    voice.costs = "// phoneme costs\n";
    for (const TestPhoneme &ph : spec.phonemes) {
        voice.phonemes += ph.name + " " + std::to_string(ph.phonemeClass) + " " +
                          std::to_string(ph.subclass) + " " + std::to_string(ph.flags) + "\n";
        voice.costs += ph.name + " " + std::to_string(ph.cost) + "\n";
    }
    for (const std::string &line : spec.forbidden)
        voice.interdits += line + "\n";
    return voice;
}

// Writes the voice's files into directory as voice.axm, voice.sgm, voice.ana, phonemes.txt,
// cout.phonemes and interdits.
inline TestVoice buildTestVoice(const std::string &directory, const TestVoiceSpec &spec) {
    TestVoice voice;
    voice.bytes = makeTestVoice(spec);
    voice.axm = directory + "/voice.axm";
    voice.sgm = directory + "/voice.sgm";
    voice.ana = directory + "/voice.ana";
    voice.phonemes = directory + "/phonemes.txt";
    voice.costs = directory + "/cout.phonemes";
    voice.interdits = directory + "/interdits";
    voice_detail::writeFile(voice.axm, voice.bytes.axm);
    voice_detail::writeFile(voice.sgm, voice.bytes.sgm);
    voice_detail::writeFile(voice.ana, voice.bytes.ana);
    voice_detail::writeFile(voice.phonemes, voice.bytes.phonemes);
    voice_detail::writeFile(voice.costs, voice.bytes.costs);
    voice_detail::writeFile(voice.interdits, voice.bytes.interdits);
    return voice;
}

} // namespace tessivane::test
