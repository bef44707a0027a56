#pragma once
// Writes acoustic dictionaries: the matrix (AXM), the segmentation (SGM) and the signal (ANA),
// with the unit records of the SPC and SNF layouts, and the text files that go with them (the
// phoneme list, "cout.phonemes", "interdits"). The same input always gives the same bytes.
//
// The writer follows the file formats on its own and uses none of the engine's readers, so that
// the writer and the readers check each other. Header-only: the test support and the voice
// builder both use it.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tessivane::voicebuild {

inline void putLe16(std::string &out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void putLe32(std::string &out, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// G.711 A-law of a 16-bit sample.
inline uint8_t alawOf(int16_t sample) {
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

// Samples in a signal encoding: "lin" (16-bit little-endian) or "loia" (A-law bytes).
inline std::string encodeSamples(const std::vector<int16_t> &samples, const std::string &encoding) {
    std::string out;
    if (encoding == "lin") {
        out.reserve(samples.size() * 2);
        for (int16_t s : samples)
            putLe16(out, static_cast<uint16_t>(s));
    } else if (encoding == "loia") {
        out.reserve(samples.size());
        for (int16_t s : samples)
            out.push_back(static_cast<char>(alawOf(s)));
    } else {
        throw std::invalid_argument("dictionary writer: unknown encoding " + encoding);
    }
    return out;
}

// A dictionary header: each field and its NUL, the closing NUL, then NUL padding to a multiple
// of 4.
inline std::string dicoHeader(const std::vector<std::string> &fields) {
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

// The record features of one unit, by name; unitRecord lays them out.
struct UnitRecord {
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
    int8_t leftSyllableClass = -1; // DE2, ES1, WO1, AR5, HA1 and DJE1 only
    int8_t rightSyllableClass = -1;
    int8_t leftContextPhoneme = -1;
    int8_t rightContextPhoneme = -1;
};

// The record layouts this writer knows.
enum class RecordLayout {
    None,
    FR4,
    SNF_FR2,
    GB4,
    US4,
    SNF_GB1,
    SNF_US1,
    DE2,
    NL1,
    WO1,
    PT1,
    AR5,
    ES1,
    FF1,
    SW1,
    IT1,
    HA1,
    DJE1
};

inline const char *layoutName(RecordLayout layout) {
    switch (layout) {
    case RecordLayout::None:
        return "DI1";
    case RecordLayout::FR4:
        return "FR4";
    case RecordLayout::SNF_FR2:
        return "SNF_FR2";
    case RecordLayout::GB4:
        return "GB4";
    case RecordLayout::US4:
        return "US4";
    case RecordLayout::SNF_GB1:
        return "SNF_GB1";
    case RecordLayout::SNF_US1:
        return "SNF_US1";
    case RecordLayout::DE2:
        return "DE2";
    case RecordLayout::NL1:
        return "NL1";
    case RecordLayout::WO1:
        return "WO1";
    case RecordLayout::PT1:
        return "PT1";
    case RecordLayout::AR5:
        return "AR5";
    case RecordLayout::ES1:
        return "ES1";
    case RecordLayout::FF1:
        return "FF1";
    case RecordLayout::SW1:
        return "SW1";
    case RecordLayout::IT1:
        return "IT1";
    case RecordLayout::HA1:
        return "HA1";
    case RecordLayout::DJE1:
        return "DJE1";
    }
    return "DI1";
}

inline bool isSnfLayout(RecordLayout layout) {
    return layout == RecordLayout::SNF_FR2 || layout == RecordLayout::SNF_GB1 ||
           layout == RecordLayout::SNF_US1;
}

// The record bytes of a unit in a layout (empty for DIPHONE dictionaries).
inline std::string unitRecord(RecordLayout layout, const UnitRecord &r) {
    std::string out;
    if (layout == RecordLayout::None)
        return out;
    putLe16(out, static_cast<uint16_t>(r.leftDuration));
    putLe16(out, static_cast<uint16_t>(r.rightDuration));
    const bool snf = isSnfLayout(layout);
    if (snf) {
        putLe32(out, r.leftMetaValue);
        putLe32(out, r.rightMetaValue);
    }
    auto byte = [&](int v) { out.push_back(static_cast<char>(v & 0xFF)); };
    using Pair = std::pair<int8_t UnitRecord::*, int8_t UnitRecord::*>;
    const Pair context{&UnitRecord::leftContextClass, &UnitRecord::rightContextClass};
    const Pair position{&UnitRecord::leftPositionClass, &UnitRecord::rightPositionClass};
    const Pair syllable{&UnitRecord::leftSyllableClass, &UnitRecord::rightSyllableClass};
    const Pair breaks{&UnitRecord::leftBreakValue, &UnitRecord::rightBreakValue};
    const Pair melody{&UnitRecord::leftMelodyClass, &UnitRecord::rightMelodyClass};
    const Pair foot{&UnitRecord::leftFootValue, &UnitRecord::rightFootValue};
    // The layouts but the French ones: values in pairs, then the join bytes and the context
    // phonemes, padded to size (0: no padding).
    auto pairsThenJoins = [&](std::initializer_list<Pair> pairs, size_t size) {
        for (const Pair &p : pairs) {
            byte(r.*p.first);
            byte(r.*p.second);
        }
        byte((r.leftJoinClass & 0x7F) | (r.leftUncuttable ? 0x80 : 0));
        byte((r.rightJoinClass & 0x7F) | (r.rightUncuttable ? 0x80 : 0));
        byte(r.leftContextPhoneme);
        byte(r.rightContextPhoneme);
        if (size)
            out.resize(size, '\0');
        return out;
    };
    switch (layout) {
    case RecordLayout::DE2:
    case RecordLayout::ES1:
        return pairsThenJoins({position, syllable, melody, breaks}, 0);
    case RecordLayout::NL1:
    case RecordLayout::PT1:
    case RecordLayout::FF1:
    case RecordLayout::SW1:
        return pairsThenJoins({context, position, breaks, melody}, 0);
    case RecordLayout::WO1:
    case RecordLayout::AR5:
    case RecordLayout::IT1:
        return pairsThenJoins({context, position, syllable, breaks, melody}, 20);
    case RecordLayout::HA1:
        return pairsThenJoins({context, position, syllable, foot, melody}, 20);
    case RecordLayout::DJE1:
        return pairsThenJoins({context, position, syllable, breaks, foot, melody}, 0);
    case RecordLayout::GB4:
    case RecordLayout::US4:
    case RecordLayout::SNF_GB1:
    case RecordLayout::SNF_US1:
        return pairsThenJoins({context, position, breaks, melody, foot}, snf ? 28 : 20);
    default:
        break;
    }
    // French: the extra byte of FR4 between the join bytes.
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

// One unit as the writer takes it. The writer fills offSgm, offSig and lg.
struct DicoUnit {
    uint32_t id = 0;
    int16_t nL = 0;               // periods of the left half
    std::vector<int16_t> periods; // v[0] .. v[nT-1]; nT is their count
    std::string signal;           // the coded signal, from the unit's first mark
    int16_t startEnergy = 0;      // hundredths of dB; 0 is none
    int16_t endEnergy = 0;
    std::string record;  // the record bytes (unitRecord), empty for DIPHONE
    uint32_t offSgm = 0; // offset of the segment record in the SGM data
    int32_t offSig = 0;  // offset of the signal in the ANA data
    int32_t lg = 0;      // signal bytes
};

// One cell (l, r) of the matrix: its own units, or none and a redirection to the units of the
// cell (realLeft, realRight). A cell with neither gets an empty list.
struct DicoCell {
    std::vector<DicoUnit> units;
    int realLeft = -1; // -1: the cell's own phonemes
    int realRight = -1;
};

struct DicoSpec {
    int phonemeCount = 0;
    RecordLayout layout = RecordLayout::None;
    std::string identifier; // at most 47 characters
    std::string language;   // BCP 47 tag
    std::string encoding = "lin";
    int frequency = 16000;
    bool checkUnits = true; // refuse units with too few periods (tests write such units on purpose)
};

struct DicoBytes {
    std::string axm, sgm, ana;
    uint32_t axmHeaderLength = 0, sgmHeaderLength = 0, anaHeaderLength = 0;
};

// Writes the three components from n x n cells (cell (l, r) at l * n + r). A redirection must
// lead to a cell with units of its own; a unit needs nL >= 1 and nT - nL >= 2.
inline DicoBytes writeDico(const DicoSpec &spec, std::vector<DicoCell> &cells) {
    const int n = spec.phonemeCount;
    if (n < 1 || n > 255)
        throw std::invalid_argument("dictionary writer: phoneme count out of 1 to 255");
    if (cells.size() != static_cast<size_t>(n) * static_cast<size_t>(n))
        throw std::invalid_argument("dictionary writer: wrong cell count");
    if (spec.identifier.size() > 47)
        throw std::invalid_argument("dictionary writer: identifier over 47 characters");
    const char *typeName = spec.layout == RecordLayout::None ? "DIPHONE"
                           : isSnfLayout(spec.layout)        ? "SNF"
                                                             : "SPC";
    std::string sgmData, anaData, lists, cellBytes;
    std::vector<uint32_t> listOffset(cells.size(), 0);
    std::vector<bool> written(cells.size(), false);
    // Lists of the cells that hold units (and the empty ones), in cell order.
    for (size_t c = 0; c < cells.size(); ++c) {
        DicoCell &cell = cells[c];
        if (cell.units.empty() && cell.realLeft >= 0)
            continue;
        listOffset[c] = static_cast<uint32_t>(lists.size());
        written[c] = true;
        putLe32(lists, static_cast<uint32_t>(cell.units.size()));
        for (DicoUnit &unit : cell.units) {
            const size_t nT = unit.periods.size();
            if (nT > 32767 ||
                (spec.checkUnits && (unit.nL < 1 || nT < static_cast<size_t>(unit.nL) + 2)))
                throw std::invalid_argument("dictionary writer: unit " + std::to_string(unit.id) +
                                            " has too few periods");
            unit.offSig = static_cast<int32_t>(anaData.size());
            anaData += unit.signal;
            unit.lg = static_cast<int32_t>(unit.signal.size());
            unit.offSgm = static_cast<uint32_t>(sgmData.size());
            putLe32(sgmData, static_cast<uint32_t>(unit.offSig));
            putLe32(sgmData, static_cast<uint32_t>(unit.lg));
            putLe16(sgmData, static_cast<uint16_t>(unit.startEnergy));
            putLe16(sgmData, static_cast<uint16_t>(unit.endEnergy));
            putLe16(sgmData, static_cast<uint16_t>(unit.nL));
            putLe16(sgmData, static_cast<uint16_t>(nT));
            putLe16(sgmData, 0); // offset of the first mark: no codec frames
            putLe16(sgmData, 0);
            for (int16_t v : unit.periods)
                putLe16(sgmData, static_cast<uint16_t>(v));
            putLe32(lists, unit.offSgm);
            putLe32(lists, unit.id);
            lists += unit.record;
        }
    }
    for (size_t c = 0; c < cells.size(); ++c) {
        const DicoCell &cell = cells[c];
        int l = static_cast<int>(c) / n, r = static_cast<int>(c) % n;
        uint32_t offset = listOffset[c];
        if (!written[c]) {
            if (cell.realLeft >= n || cell.realRight < 0 || cell.realRight >= n)
                throw std::invalid_argument("dictionary writer: redirection out of the matrix");
            size_t target = static_cast<size_t>(cell.realLeft * n + cell.realRight);
            if (!written[target] || cells[target].units.empty())
                throw std::invalid_argument(
                    "dictionary writer: redirection to a cell without units");
            offset = listOffset[target];
            l = cell.realLeft;
            r = cell.realRight;
        }
        putLe32(cellBytes, offset);
        putLe16(cellBytes, static_cast<uint16_t>(l));
        putLe16(cellBytes, static_cast<uint16_t>(r));
    }
    const std::string frequency = std::to_string(spec.frequency);
    DicoBytes out;
    std::string axmHeader =
        dicoHeader({"AXM", "LE", "DU2", layoutName(spec.layout), spec.identifier, spec.language,
                    typeName, std::to_string(n)});
    std::string sgmHeader = dicoHeader({"SGM", "LE", "DU2", "SPEECHCODEC2", frequency});
    std::string anaHeader = dicoHeader({"ANA", "LE", "DU2", "CT1", spec.encoding, frequency});
    out.axmHeaderLength = static_cast<uint32_t>(axmHeader.size());
    out.sgmHeaderLength = static_cast<uint32_t>(sgmHeader.size());
    out.anaHeaderLength = static_cast<uint32_t>(anaHeader.size());
    out.axm = axmHeader + cellBytes + lists;
    out.sgm = sgmHeader + sgmData;
    out.ana = anaHeader + anaData;
    return out;
}

// One phoneme of a voice as its text files name it.
struct VoicePhoneme {
    std::string name; // at most 4 characters (the cost file reads no more)
    int phonemeClass = 0;
    int subclass = 0;
    int flags = 0;
    int cost = 1; // its line in cout.phonemes
};

// The phoneme list file: "case 1", then "name class subclass flags" in index order.
inline std::string phonemeListText(const std::vector<VoicePhoneme> &phonemes,
                                   const std::string &comment) {
    std::string out = "// " + comment + "\ncase 1\n";
    for (const VoicePhoneme &ph : phonemes)
        out += ph.name + " " + std::to_string(ph.phonemeClass) + " " + std::to_string(ph.subclass) +
               " " + std::to_string(ph.flags) + "\n";
    return out;
}

// "cout.phonemes": one "name cost" line per phoneme, in index order.
inline std::string phonemeCostText(const std::vector<VoicePhoneme> &phonemes) {
    std::string out = "// phoneme costs\n";
    for (const VoicePhoneme &ph : phonemes)
        out += ph.name + " " + std::to_string(ph.cost) + "\n";
    return out;
}

// "interdits": one unit id a line.
inline std::string forbiddenText(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

} // namespace tessivane::voicebuild
