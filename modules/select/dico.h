#pragma once
// The three component files of an acoustic dictionary, read through the kernel's mapped files:
//   AXM  the matrix: for every ordered phoneme pair (l, r), its list of recorded units
//   SGM  the segmentation: each unit's segment record (signal place, pitch periods)
//   ANA  the signal: the coded unit signals
// Each file starts with a text header of NUL-terminated fields ended by an empty field and NUL
// padding to a multiple of 4 (at most 2048 bytes): component, "LE", "DU2", content version,
// then per component (AXM: identifier, language tag, type, phoneme count; SGM: frequency; ANA:
// encoding, frequency). All binary data is little-endian.
//
// The files are outside data. Every offset, count and length taken from them is checked against
// the file size before a part is requested: a part that would lie outside the file is refused
// with an error naming the file, and code 3, when it is asked for.
#include <cstdint>
#include <memory>
#include <string>

#include "kernel/files/mapped_file.h"
#include "kernel/text/language_tag.h"
#include "modules/select/unit_descriptor.h"

namespace tessivane {

enum DicoComponent : int32_t { DICO_AXM = 0, DICO_SGM = 1, DICO_ANA = 2 };

// The signal coding named by the ANA header's encoding field.
enum DicoCoding : int32_t {
    DICO_CODING_LIN = 0,   // "lin": 16-bit linear PCM
    DICO_CODING_LOIA = 1,  // "loia": A-law, one byte per sample
    DICO_CODING_LOIMU = 2, // "loimu", "hnml", "hnmc": accepted in the header, no decoder
    DICO_CODING_HNML = 3,
    DICO_CODING_HNMC = 4,
    DICO_CODING_G722_1 = 5, // text beginning "g722.1", "g726", "opus": the whole text is kept
    DICO_CODING_G726 = 6,
    DICO_CODING_OPUS = 7,
};

constexpr int DICO_HEADER_LIMIT = 2048; // bytes of a file looked at for its header
constexpr int DICO_CELL_SIZE = 8;
constexpr int DICO_UNIT_HEAD_SIZE = 8; // offSgm, unit id
constexpr int DICO_SEGMENT_HEAD_SIZE = 20;

struct DicoHeader {
    int32_t component = -1;
    std::string contentVersion; // at most 31 characters
    // AXM
    std::string identifier; // at most 47 characters
    LanguageTag language;
    int32_t type = DICO_TYPE_NONE;
    uint8_t phonemeCount = 0; // the count field kept in 8 bits
    // ANA
    std::string encoding; // at most 31 characters
    int32_t coding = -1;
    // SGM and ANA: 8000 to 48000 Hz
    int32_t frequency = 0;
};

// The base of the three components: the owner through which everything is reported, the file
// and the header length (where the component's data starts).
class DicoFile {
public:
    explicit DicoFile(const Reporter *owner) : owner(owner) {}
    virtual ~DicoFile() = default;
    DicoFile(const DicoFile &) = delete;
    DicoFile &operator=(const DicoFile &) = delete;

    // Opens the path ("*path" for read copies; otherwise paged selects mapped views, its absence
    // one mapping of the whole file). Failures are reported and thrown (3; 4 for memory).
    void openFile(const char *path, bool paged);
    // Sets the header length from the first bytes of the file (at most 2048); 3 when no double
    // NUL begins in them or the padding after it holds a non-NUL byte.
    void findHeaderEnd(const uint8_t *data, size_t size);
    // Reads and checks the header of the expected component into header; 3 on any refusal.
    void readHeader(DicoComponent expected, DicoHeader &header);

    // Gives back a part that an operation below handed out.
    void releasePart(FilePart &part) const { file->releasePart(part); }

    const Reporter *getOwner() const { return owner; }
    uint32_t getHeaderLength() const { return headerLength; }
    // Size of the file in bytes, 0 when none is open.
    int64_t getFileSize() const { return file ? file->getSize() : 0; }
    const char *getPath() const { return path.c_str(); }

protected:
    // The part of size bytes at offset, refused (reported with what, 3) when it does not lie
    // inside the file's data, after the header.
    FilePart takePart(int64_t offset, int64_t size, const char *what) const;

    const Reporter *owner;
    std::unique_ptr<FileRef> file;
    uint32_t headerLength = 0;
    std::string path;
};

class DicoMatrix : public DicoFile {
public:
    explicit DicoMatrix(const Reporter *owner) : DicoFile(owner) {}
    ~DicoMatrix() override;

    // Opens and checks an AXM file and maps its n x n cells (kept until destruction). The
    // content version must be "DI1" for DIPHONE, else the name of the layout that the language
    // and type select; the cells must lie inside the file.
    void open(const char *path, bool paged);

    // The unit entries of cell (left, right): count entries of getStride() bytes, each an 8-byte
    // head (uint32 offSgm, uint32 unit id) and the record; realLeft and realRight are the
    // phonemes actually recorded. An empty part (data null) for indices outside 0 to n-1, no
    // cells or a count of 0 (count then 0). A list that does not lie inside the file is refused
    // (3). The caller releases the part.
    FilePart getUnits(int left, int right, uint32_t &count, int &realLeft, int &realRight) const;

    const DicoHeader &getHeader() const { return header; }
    const LanguageTag &getLanguage() const { return header.language; }
    int getType() const { return header.type; }
    int getPhonemeCount() const { return header.phonemeCount; }
    // 8, plus the record size for SPC and SNF dictionaries.
    int getStride() const { return stride; }
    int64_t getListArea() const { return listArea; }

private:
    DicoHeader header;
    FilePart cells;
    int64_t listArea = 0;
    int stride = 0;
};

class DicoSegmentation : public DicoFile {
public:
    explicit DicoSegmentation(const Reporter *owner) : DicoFile(owner) {}
    ~DicoSegmentation() override;

    // Opens an SGM file; the content version must be "SPEECHCODEC2".
    void open(const char *path, bool paged);
    // The segment record at data offset + offset: the 20-byte head (its count m at bytes 14-15,
    // read unsigned) and m 16-bit period values. A record that does not lie inside the file is
    // refused (3). The caller releases the part.
    FilePart getSegment(int64_t offset) const;

    const DicoHeader &getHeader() const { return header; }
    int32_t getFrequency() const { return header.frequency; }

private:
    DicoHeader header;
};

class DicoSignal : public DicoFile {
public:
    explicit DicoSignal(const Reporter *owner) : DicoFile(owner) {}
    ~DicoSignal() override;

    // Opens an ANA file; the content version must be "CT1".
    void open(const char *path, bool paged);
    // size bytes at data offset + offset; refused (3) when they do not lie inside the file. The
    // caller releases the part.
    FilePart getSignal(int64_t offset, int64_t size) const;

    const DicoHeader &getHeader() const { return header; }
    int32_t getCoding() const { return header.coding; }
    int32_t getFrequency() const { return header.frequency; }

private:
    DicoHeader header;
};

} // namespace tessivane
