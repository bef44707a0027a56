// Opens arbitrary acoustic dictionary components and reads every unit the way selection and
// rendering do: the matrix's unit lists, each unit's segment record and its signal. The input
// is the matrix, the segmentation and the signal, cut at "\n--dico--\n"; a missing part is the
// whole input. The access mode follows the input's size.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "modules/select/dico.h"

using namespace tessivane;

namespace {

// Assembles the value bytewise, so neither alignment nor host byte order matters; p must have four
// readable bytes. Widening before the shift keeps a high last byte out of the sign bit of an int:
// 14 00 00 80 gives 0x80000014.
uint32_t le32(const uint8_t *p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Touches each byte of the part, so a span reaching outside its memory shows up here.
uint64_t sum(const FilePart &part) {
    uint64_t total = 0;
    for (size_t i = 0; i < part.size; ++i)
        total += part.data[i];
    return total;
}

// Mode 1 sets the second argument of the component's open and mode 2 puts "*" before the path. A
// thrown refusal becomes false, which lets the caller go on with the components that did open.
template <class D> bool open(D &dico, const std::string &path, int mode) {
    try {
        dico.open(((mode == 2 ? "*" : "") + path).c_str(), mode == 1);
        return true;
    } catch (int) {
        return false;
    }
}

// Reads one unit's segment record and, when the signal is open, its signal.
void readUnit(const DicoSegmentation &segmentation, const DicoSignal *signal, uint32_t offSgm) {
    try {
        FilePart segment = segmentation.getSegment(offSgm);
        fuzz::sink = fuzz::sink + sum(segment);
        // Both fields are copied out before the segment is released. They come straight from the
        // file and may be negative: FF FF FF FF gives -1, which getSignal has to cope with.
        int32_t offSig = static_cast<int32_t>(le32(segment.data));
        int32_t lg = static_cast<int32_t>(le32(segment.data + 4));
        segmentation.releasePart(segment);
        if (signal) {
            FilePart samples = signal->getSignal(offSig, lg);
            fuzz::sink = fuzz::sink + sum(samples);
            signal->releasePart(samples);
        }
    } catch (int) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    std::string_view parts[3];
    std::string_view rest = input;
    for (auto &part : parts) {
        // A part that is present but empty also falls back to the whole input, so an input without
        // separators is tried as all three components.
        part = fuzz::cut(rest, "\n--dico--\n");
        if (part.empty())
            part = input;
    }
    const char *suffixes[3] = {".axm", ".sgm", ".ana"};
    for (int k = 0; k < 3; ++k)
        if (!fuzz::writeFile(fuzz::inputPath(suffixes[k]), parts[k].data(), parts[k].size()))
            return 0;
    // One mode serves all three components: an input of 100 bytes opens them in mode 1.
    const int mode = static_cast<int>(size % 3);
    const Reporter *owner = &fuzz::reporter();

    DicoSegmentation segmentation(owner);
    DicoSignal signal(owner);
    bool haveSegments = open(segmentation, fuzz::inputPath(".sgm"), mode);
    bool haveSignal = open(signal, fuzz::inputPath(".ana"), mode);
    // These fixed offsets run before the matrix is opened, so the segment reader is exercised even
    // when the matrix is refused.
    if (haveSegments)
        for (uint32_t offset : {0u, 20u, 1u << 31})
            readUnit(segmentation, haveSignal ? &signal : nullptr, offset);

    DicoMatrix matrix(owner);
    if (!open(matrix, fuzz::inputPath(".axm"), mode))
        return 0;
    // The result may be null; the units are then still read, only without the descriptor's
    // queries.
    std::unique_ptr<UnitDescriptor> descriptor =
        createUnitDescriptor(matrix.getLanguage(), matrix.getType());
    const int n = matrix.getPhonemeCount();
    int unitsRead = 0;
    // Both indexes run one step past each end of 0 to n - 1, so a matrix of 2 phonemes is asked
    // for 16 pairs, including those out of range.
    for (int l = -1; l <= n; ++l) {
        for (int r = -1; r <= n; ++r) {
            uint32_t count = 0;
            int realLeft = 0, realRight = 0;
            FilePart units;
            try {
                units = matrix.getUnits(l, r, count, realLeft, realRight);
            } catch (int) {
                continue;
            }
            // Widening count first keeps the product from wrapping at 32 bits, which could make a
            // wrong size look right.
            if (units.data && units.size != size_t{count} * matrix.getStride())
                __builtin_trap(); // the part holds exactly the listed entries
            // unitsRead is shared by all pairs and caps the work at 4096 units, however large the
            // counts in the file; later pairs still get the size check.
            for (uint32_t k = 0; units.data && k < count && unitsRead < 4096; ++k, ++unitsRead) {
                const uint8_t *entry = units.data + size_t{k} * matrix.getStride();
                if (descriptor) {
                    int16_t duration = 0;
                    uint8_t join = 0;
                    descriptor->getLeftDuration(&duration, entry);
                    descriptor->getRightJoinClass(&join, entry);
                    int8_t context = 0;
                    descriptor->getRightContextPhoneme(&context, entry);
                    fuzz::sink = fuzz::sink + static_cast<uint64_t>(duration + join + context);
                }
                // An entry's first four bytes are the offset of its segment record, which links
                // the matrix to the segmentation.
                if (haveSegments)
                    readUnit(segmentation, haveSignal ? &signal : nullptr, le32(entry));
            }
            // Released only after the loop, because entry points into this part.
            if (units.data)
                matrix.releasePart(units);
        }
    }
    return 0;
}
