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
//     "SNF_US1" (28 bytes), or German, Dutch or Portuguese SPC ones "DE2", "NL1" or "PT1" (16
//     bytes), Fula or Swahili SPC ones "FF1" or "SW1" (16 bytes), Spanish SPC ones "ES1" (16
//     bytes, laid out as DE2), or Wolof, Arabic or Italian SPC ones "WO1", "AR5" or "IT1" (20
//     bytes), Hausa or Zarma SPC ones "HA1" or "DJE1" (20 bytes), filled from each unit's
//     TestRecord (durations of the two halves in ms, join classes the phoneme indices, -1
//     elsewhere), which TestVoiceSpec::adjust may change.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/voicebuild/dico_writer.h"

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
using TestRecord = voicebuild::UnitRecord;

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

using voicebuild::putLe16;
using voicebuild::putLe32;
inline uint8_t alaw(int16_t sample) {
    return voicebuild::alawOf(sample);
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
    return voicebuild::dicoHeader(fields);
}

inline TestVoiceBytes makeTestVoice(const TestVoiceSpec &spec) {
    using namespace voice_detail;
    const int n = static_cast<int>(spec.phonemes.size());
    if (n > 255)
        throw std::invalid_argument("test voice: more than 255 phonemes");
    const bool english = spec.language == "en-GB" || spec.language == "en-US";
    const bool german = spec.language.compare(0, 2, "de") == 0;
    const bool dutch = spec.language.compare(0, 2, "nl") == 0;
    const bool wolof = spec.language.compare(0, 2, "wo") == 0;
    const bool portuguese = spec.language.compare(0, 2, "pt") == 0;
    const bool arabic = spec.language.compare(0, 2, "ar") == 0;
    const bool spanish = spec.language.compare(0, 2, "es") == 0;
    const bool fula = spec.language.compare(0, 2, "ff") == 0;
    const bool swahili = spec.language.compare(0, 2, "sw") == 0;
    const bool italian = spec.language.compare(0, 2, "it") == 0;
    const bool hausa = spec.language.compare(0, 3, "ha-") == 0 || spec.language == "ha";
    const bool zarma = spec.language.compare(0, 3, "dje") == 0;
    if (spec.type != TestDicoType::Diphone && spec.language.compare(0, 2, "fr") != 0 && !english &&
        !((german || dutch || wolof || portuguese || arabic || spanish || fula || swahili ||
           italian || hausa || zarma) &&
          spec.type == TestDicoType::Spc))
        throw std::invalid_argument("test voice: SPC and SNF voices are French or English, or SPC "
                                    "German, Dutch, Portuguese, Wolof, Arabic, Spanish, Fula, "
                                    "Swahili, Italian, Hausa or Zarma");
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

    const bool american = spec.language == "en-US";
    voicebuild::DicoSpec dico;
    dico.phonemeCount = n;
    dico.layout =
        spec.type == TestDicoType::Diphone ? voicebuild::RecordLayout::None
        : spec.type == TestDicoType::Spc
            ? (english  ? (american ? voicebuild::RecordLayout::US4 : voicebuild::RecordLayout::GB4)
               : german ? voicebuild::RecordLayout::DE2
               : dutch  ? voicebuild::RecordLayout::NL1
               : wolof  ? voicebuild::RecordLayout::WO1
               : portuguese ? voicebuild::RecordLayout::PT1
               : arabic     ? voicebuild::RecordLayout::AR5
               : spanish    ? voicebuild::RecordLayout::ES1
               : fula       ? voicebuild::RecordLayout::FF1
               : swahili    ? voicebuild::RecordLayout::SW1
               : italian    ? voicebuild::RecordLayout::IT1
               : hausa      ? voicebuild::RecordLayout::HA1
               : zarma      ? voicebuild::RecordLayout::DJE1
                            : voicebuild::RecordLayout::FR4)
            : (english ? (american ? voicebuild::RecordLayout::SNF_US1
                                   : voicebuild::RecordLayout::SNF_GB1)
                       : voicebuild::RecordLayout::SNF_FR2);
    dico.identifier = spec.identifier;
    dico.language = spec.language;
    dico.encoding = spec.encoding;
    dico.frequency = spec.frequency;
    dico.checkUnits = false;
    std::vector<voicebuild::DicoCell> dicoCells(cells.size());
    for (size_t c = 0; c < cells.size(); ++c) {
        for (TestUnit &unit : cells[c]) {
            if (spec.adjust)
                spec.adjust(unit);
            unit.nT = static_cast<int16_t>(unit.periods.size());
            voicebuild::DicoUnit out;
            out.id = unit.id;
            out.nL = unit.nL;
            out.periods = unit.periods;
            out.signal = voicebuild::encodeSamples(unit.samples, spec.encoding);
            out.record = voicebuild::unitRecord(dico.layout, unit.record);
            dicoCells[c].units.push_back(std::move(out));
        }
    }
    voicebuild::DicoBytes bytes = voicebuild::writeDico(dico, dicoCells);
    TestVoiceBytes voice;
    for (size_t c = 0; c < cells.size(); ++c) {
        for (size_t k = 0; k < cells[c].size(); ++k) {
            TestUnit &unit = cells[c][k];
            const voicebuild::DicoUnit &out = dicoCells[c].units[k];
            unit.offSgm = out.offSgm;
            unit.offSig = out.offSig;
            unit.lg = out.lg;
            voice.units.push_back(unit);
        }
    }
    voice.axm = std::move(bytes.axm);
    voice.sgm = std::move(bytes.sgm);
    voice.ana = std::move(bytes.ana);
    voice.axmHeaderLength = bytes.axmHeaderLength;
    voice.sgmHeaderLength = bytes.sgmHeaderLength;
    voice.anaHeaderLength = bytes.anaHeaderLength;

    std::vector<voicebuild::VoicePhoneme> phonemes;
    for (const TestPhoneme &ph : spec.phonemes)
        phonemes.push_back({ph.name, ph.phonemeClass, ph.subclass, ph.flags, ph.cost});
    voice.phonemes = voicebuild::phonemeListText(phonemes, "test voice phonemes");
    voice.costs = voicebuild::phonemeCostText(phonemes);
    voice.interdits = voicebuild::forbiddenText(spec.forbidden);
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

// A unit record with a distinct value in every feature a layout may hold (durations 310 and 42,
// classes and values 1 to 15, the right break value -1, the right half uncuttable), for tests
// that write a layout and read it back.
inline voicebuild::UnitRecord distinctUnitRecord() {
    voicebuild::UnitRecord r;
    r.leftDuration = 310;
    r.rightDuration = 42;
    r.leftContextClass = 4;
    r.rightContextClass = 5;
    r.leftPositionClass = 1;
    r.rightPositionClass = 2;
    r.leftSyllableClass = 12;
    r.rightSyllableClass = 13;
    r.leftBreakValue = 3;
    r.rightBreakValue = -1;
    r.leftFootValue = 14;
    r.rightFootValue = 15;
    r.leftMelodyClass = 6;
    r.rightMelodyClass = 7;
    r.leftJoinClass = 8;
    r.rightJoinClass = 9;
    r.rightUncuttable = true;
    r.leftContextPhoneme = 10;
    r.rightContextPhoneme = 11;
    return r;
}

} // namespace tessivane::test
