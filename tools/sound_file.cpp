/*
 * Chooses a libsndfile format from a path and streams 16-bit samples into the file through a
 * gathering buffer. open reserves the buffer and creates the file, writeSignal gathers or writes
 * blocks, and close flushes what is left and reports the outcome. The first failure is kept as
 * text and makes later writeSignal calls refuse. The raw WAV header is built separately, byte by
 * byte, without libsndfile.
 */
#include "sound_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace tessivane::tools {

namespace {

struct SoundFormat {
    const char *extension;
    int container;
    TESSIVANE_SIGNAL_CODING nativePcm; // the PCM byte order the container stores
};

const SoundFormat soundFormats[] = {
    {"wav", SF_FORMAT_WAV, TESSIVANE_PCM_LE},   {"au", SF_FORMAT_AU, TESSIVANE_PCM_BE},
    {"snd", SF_FORMAT_AU, TESSIVANE_PCM_BE},    {"aif", SF_FORMAT_AIFF, TESSIVANE_PCM_BE},
    {"aiff", SF_FORMAT_AIFF, TESSIVANE_PCM_BE},
};

// Room left for the header and the other chunks within a 32-bit size.
constexpr uint64_t HEADER_ROOM = 65536;
// Samples gathered before one write reaches the file (64 KB): the engine hands them over a
// phoneme or so at a time, and libsndfile writes each call through to the system.
constexpr size_t WRITE_BLOCK = 32768;

} // namespace

// The extension is compared in lower case, so "OUT.WAV" works. Plain TESSIVANE_PCM fits every
// container listed; a fixed byte order must be the container's own, so big-endian PCM is refused
// for .wav.
int soundFileFormat(const std::string &path, TESSIVANE_SIGNAL_CODING coding, const char *codingName,
                    int frequency, std::string &error) {
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (auto &ch : ext)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    for (const auto &format : soundFormats) {
        if (ext != format.extension)
            continue;
        // Zero means that no coding matched; the PCM, A-law and mu-law subtypes are all nonzero.
        int subtype = 0;
        if (coding == TESSIVANE_PCM || coding == format.nativePcm)
            subtype = SF_FORMAT_PCM_16;
        else if (coding == TESSIVANE_A_LAW)
            subtype = SF_FORMAT_ALAW;
        else if (coding == TESSIVANE_MU_LAW)
            subtype = SF_FORMAT_ULAW;
        SF_INFO info{};
        info.samplerate = frequency;
        info.channels = 1;
        info.format = format.container | subtype;
        if (!subtype || !sf_format_check(&info)) {
            error = std::string("a .") + ext + " file cannot hold " + codingName +
                    " samples; use -o - for raw " + codingName + " output";
            return 0;
        }
        return info.format;
    }
    error = "unknown sound file type of '" + path + "' (use .wav, .au or .aiff, or - for raw)";
    return 0;
}

uint64_t soundDataLimit(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_AU:
        // 4294967296 - 65536 = 4294901760 bytes; the AIFF case gives 2147483648 - 65536 =
        // 2147418112.
        return (uint64_t{1} << 32) - HEADER_ROOM;
    case SF_FORMAT_AIFF:
        return (uint64_t{1} << 31) - HEADER_ROOM;
    default:
        return UINT64_MAX;
    }
}

std::string wavStreamHeader(TESSIVANE_SIGNAL_CODING coding, int frequency, uint32_t dataBytes) {
    uint16_t format = 0, bits = 0;
    if (coding == TESSIVANE_PCM_LE) {
        format = 1;
        bits = 16;
    } else if (coding == TESSIVANE_A_LAW) {
        format = 6;
        bits = 8;
    } else if (coding == TESSIVANE_MU_LAW) {
        format = 7;
        bits = 8;
    } else {
        return std::string();
    }
    std::string h;
    // Writes the lowest byte first whatever the host's byte order: put(16, 4) gives 10 00 00 00 in
    // hexadecimal.
    auto put = [&h](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            h.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    uint32_t blockAlign = bits / 8;
    h += "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make the 36. An unknown length stays UINT32_MAX, as adding 36 would
    // wrap round to a small size.
    put(dataBytes == UINT32_MAX ? UINT32_MAX : dataBytes + 36, 4);
    h += "WAVEfmt ";
    put(16, 4);
    put(format, 2);
    put(1, 2); // mono
    put(static_cast<uint32_t>(frequency), 4);
    put(static_cast<uint32_t>(frequency) * blockAlign, 4);
    put(blockAlign, 2);
    put(bits, 2);
    h += "data";
    put(dataBytes, 4);
    return h;
}

SoundFileOutput::SoundFileOutput(std::string path, int format, int frequency, uint64_t dataLimit)
    : OutputSignal(TESSIVANE_PCM, frequency), path(std::move(path)), format(format),
      dataLimit(dataLimit) {}

// Covers an output dropped without close(): the gathered samples are still written, but a failure
// here reaches nobody. After close() the handle is null and nothing is done twice.
SoundFileOutput::~SoundFileOutput() {
    if (file) {
        writePending();
        sf_close(file);
    }
}

// Only the first cause is kept, since later errors are often just its consequences.
void SoundFileOutput::setFailure(const std::string &cause) {
    if (failureText.empty())
        failureText = "cannot write '" + path + "': " + cause;
}

bool SoundFileOutput::open() {
    SF_INFO info{};
    info.samplerate = getFrequency();
    info.channels = 1;
    info.format = format;
    // Reserved before the file is created, so running out of memory leaves no empty file behind.
    try {
        pending.reserve(WRITE_BLOCK);
    } catch (const std::bad_alloc &) {
        setFailure("out of memory");
        return false;
    }
    // Cleared so that a nonzero value afterwards comes from this call; if it is still zero,
    // libsndfile's own message is used.
    errno = 0;
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        setFailure(errno ? strerror(errno) : sf_strerror(nullptr));
        return false;
    }
    return true;
}

int SoundFileOutput::writeSignal(const void *samples, int bytes) {
    if (!file || !failureText.empty())
        return 1;
    // Accepted samples never pass dataLimit, so the subtraction cannot wrap below zero. Gathered
    // samples count as well as written ones.
    if (bytes < 0 || static_cast<uint64_t>(bytes) > dataLimit - writtenBytes()) {
        std::string ext = path.substr(path.rfind('.') + 1);
        setFailure("a ." + ext + " file holds at most " + std::to_string(dataLimit) +
                   " bytes of samples; use -o - for longer raw output");
        return 1;
    }
    // Gathered within the capacity reserved at open; a block as large goes to the file as it is.
    const auto *first = static_cast<const short *>(samples);
    const size_t n = static_cast<size_t>(bytes / 2);
    // With 32000 samples gathered and 1000 arriving, 33000 exceeds 32768, so the 32000 are written
    // first. This also keeps the order when a large block then goes straight to the file.
    if (pending.size() + n > WRITE_BLOCK && !writePending())
        return 1;
    if (n >= WRITE_BLOCK)
        return writeShorts(first, n) ? 0 : 1;
    pending.insert(pending.end(), first, first + n);
    return 0;
}

bool SoundFileOutput::writePending() {
    const bool done = writeShorts(pending.data(), pending.size());
    // Cleared even after a failure, so no sample is written twice; the reserved capacity stays.
    pending.clear();
    return done;
}

bool SoundFileOutput::writeShorts(const short *samples, size_t count) {
    const auto n = static_cast<sf_count_t>(count);
    if (n == 0)
        return true;
    errno = 0;
    sf_count_t done = sf_write_short(file, samples, n);
    // Counts what was really written, even on a short write, at two bytes per sample as delivered,
    // whatever coding the file stores.
    written += static_cast<uint64_t>(done) * 2;
    if (done != n) {
        int cause = errno;
        setFailure(cause ? strerror(cause) : sf_strerror(file));
        return false;
    }
    return true;
}

bool SoundFileOutput::close() {
    if (file) {
        // What was taken before a refusal is kept; a failed write left nothing gathered.
        writePending();
        errno = 0;
        int status = sf_close(file);
        file = nullptr;
        // The handle is gone by now, so the message comes from the status number instead of the
        // file.
        if (status != 0)
            setFailure(errno ? strerror(errno) : sf_error_number(status));
    }
    return failureText.empty();
}

} // namespace tessivane::tools
