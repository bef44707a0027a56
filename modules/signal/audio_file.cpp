/*
 * Turns the audio behind an item's URI into a mono 16-bit clip at the output rate. Loading obtains
 * a local file from the fetcher, maps it, and hands its bytes to a decoding and shaping step.
 * There a format chosen by extension picks a header parser or fixed settings, and the decoded
 * samples are time-scaled, cut, resampled and faded at both ends. Inside the parsers and the
 * decoder, -1 stands for malformed data, -2 for an unsupported kind and -3 for excess length;
 * loading turns them all into a warning and -1. The finished clip and its read position live in
 * the object, and reading loops over them.
 */
#include "modules/signal/audio_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/files/mapped_file.h"
#include "kernel/items/codings.h"
#include "kernel/items/items.h"
#include "kernel/net/uri.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/signal/resampler.h"
#include "modules/signal/signal_util.h"
#include "modules/signal/wsola.h"

namespace tessivane {

namespace {

// Each byte is widened to uint32_t before its shift: as a plain int, a top byte of 0x80 or more
// shifted by 24 would not fit.
uint32_t read32(const uint8_t *p, bool big) {
    return big ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
               : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

uint16_t read16(const uint8_t *p, bool big) {
    return static_cast<uint16_t>(big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

constexpr bool machineBigEndian() {
    return std::endian::native == std::endian::big;
}

// Compares the whole text, not just its tail, so the caller passes the extension with its dot.
// Only text is lowered; suffix must already be in lower case.
bool endsWithNoCase(const std::string &text, const char *suffix) {
    size_t n = std::strlen(suffix);
    if (text.size() != n)
        return false;
    // tolower is defined only for unsigned char values and EOF, hence the cast for bytes above
    // 127.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != suffix[i])
            return false;
    return true;
}

// Closes a fetch handle on every way out.
struct FetchCloser {
    UriFetcher *fetcher;
    UriFetch *fetch;
    ~FetchCloser() {
        if (fetcher && fetch)
            fetcher->closeUri(fetch);
    }
};

} // namespace

// Looks from the last dot to the end of the path, so "a.tar.wav" gives ".wav", while a dot in a
// directory name, as in "/v1.2/clip", gives ".2/clip" and matches no row.
AudioFormat AudioFile::formatFromExtension(const char *path) {
    if (!path)
        return AUDIO_FORMAT_UNKNOWN;
    const char *dot = std::strrchr(path, '.');
    if (!dot)
        return AUDIO_FORMAT_UNKNOWN;
    std::string ext(dot);
    static const struct {
        const char *ext;
        AudioFormat format;
    } table[] = {
        {".au", AUDIO_FORMAT_SUN},    {".snd", AUDIO_FORMAT_SUN},   {".wav", AUDIO_FORMAT_WAVE},
        {".a8k", AUDIO_FORMAT_ALAW},  {".alaw", AUDIO_FORMAT_ALAW}, {".raw", AUDIO_FORMAT_ULAW},
        {".ulaw", AUDIO_FORMAT_ULAW}, {".l8k", AUDIO_FORMAT_L8K},   {".pcm", AUDIO_FORMAT_PCM}};
    for (const auto &row : table)
        if (endsWithNoCase(ext, row.ext))
            return row.format;
    return AUDIO_FORMAT_UNKNOWN;
}

// Reads a 24-byte header whose magic also tells the byte order of all its fields. The layout is
// checked before the encoding, rate and channels, so broken data gives -1 even when its encoding
// is unsupported too. On -2 info may be partly filled; use it only after 0.
int AudioFile::parseSnd(const uint8_t *bytes, size_t size, AudioDataInfo &info) {
    if (!bytes || size < 24)
        return -1;
    bool big;
    if (std::memcmp(bytes, ".snd", 4) == 0)
        big = true;
    else if (std::memcmp(bytes, "dns.", 4) == 0)
        big = false;
    else
        return -1;
    uint32_t offset = read32(bytes + 4, big);
    uint32_t dataSize = read32(bytes + 8, big);
    uint32_t encoding = read32(bytes + 12, big);
    uint32_t rate = read32(bytes + 16, big);
    uint32_t channels = read32(bytes + 20, big);
    if (offset == 0)
        offset = 24;
    // Must come before the size checks below: with offset beyond size, size - offset would wrap to
    // a huge value and let any length pass.
    if (offset < 24 || offset > size)
        return -1;
    // All ones marks a length the writer did not know; the data then runs to the end of the file.
    if (dataSize == 0xFFFFFFFFu)
        dataSize = static_cast<uint32_t>(std::min<size_t>(size - offset, 0xFFFFFFFEu));
    else if (dataSize > size - offset)
        return -1;
    info = AudioDataInfo();
    info.offset = offset;
    info.size = dataSize;
    info.bigEndian = big;
    switch (encoding) {
    case 1:
        info.coding = AUDIO_DATA_ULAW, info.bytesPerSample = 1;
        break;
    case 2:
        info.coding = AUDIO_DATA_LINEAR8, info.bytesPerSample = 1;
        break;
    case 3:
        info.coding = AUDIO_DATA_LINEAR16, info.bytesPerSample = 2;
        break;
    case 8:
        info.coding = AUDIO_DATA_ZEL16, info.bytesPerSample = 2;
        break;
    case 27:
        info.coding = AUDIO_DATA_ALAW, info.bytesPerSample = 1;
        break;
    default:
        return -2;
    }
    if (rate < AUDIO_MIN_RATE || rate > AUDIO_MAX_RATE)
        return -2;
    if (channels != 1 && channels != 2)
        return -2;
    info.rate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    return 0;
}

// Walks the chunks until a data chunk follows a format chunk. A data chunk met before the format
// is skipped like an unknown one, and so is a second format chunk. The coding, channels and rate
// are judged only on reaching the data, so a file with an odd format and no data gives -1, not -2.
int AudioFile::parseWav(const uint8_t *bytes, size_t size, AudioDataInfo &info) {
    // 45 is the 12-byte RIFF header, a format chunk of 8 + 16, a data chunk header of 8, and at
    // least one byte of sound. It also keeps size - 8 below from wrapping.
    if (!bytes || size < 45)
        return -1;
    bool big;
    if (std::memcmp(bytes, "RIFF", 4) == 0)
        big = false;
    else if (std::memcmp(bytes, "RIFX", 4) == 0)
        big = true;
    else
        return -1;
    // The declared length must match exactly: a file of 1044 bytes has to say 1036, and trailing
    // bytes after the RIFF data make it fail.
    if (read32(bytes + 4, big) != size - 8 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return -1;
    size_t pos = 12;
    bool haveFormat = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    // The bound guarantees 8 readable bytes for the chunk's id and length, and keeps left from
    // wrapping.
    while (pos <= size - 8) {
        const uint8_t *chunk = bytes + pos;
        uint32_t chunkSize = read32(chunk + 4, big);
        size_t left = size - pos - 8;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach byte 24 of the chunk, which is its header plus these 16
            // bytes.
            if (chunkSize < 16 || chunkSize > left)
                return -1;
            tag = read16(chunk + 8, big);
            channels = read16(chunk + 10, big);
            rate = read32(chunk + 12, big);
            bits = read16(chunk + 22, big);
            haveFormat = true;
        } else if (haveFormat && std::memcmp(chunk, "data", 4) == 0) {
            if (chunkSize > left)
                return -1;
            info = AudioDataInfo();
            info.offset = pos + 8;
            info.size = chunkSize;
            info.bigEndian = big;
            if (tag == 1 && bits == 8)
                info.coding = AUDIO_DATA_UNSIGNED8, info.bytesPerSample = 1;
            else if (tag == 1 && bits == 16)
                info.coding = AUDIO_DATA_LINEAR16, info.bytesPerSample = 2;
            else if (tag == 6 && bits == 8)
                info.coding = AUDIO_DATA_ALAW, info.bytesPerSample = 1;
            else if (tag == 7 && bits == 8)
                info.coding = AUDIO_DATA_ULAW, info.bytesPerSample = 1;
            else if (tag == 98 && bits == 16)
                info.coding = AUDIO_DATA_ZEL16, info.bytesPerSample = 2;
            else
                return -2;
            if (channels != 1 && channels != 2)
                return -2;
            if (rate < AUDIO_MIN_RATE || rate > AUDIO_MAX_RATE)
                return -2;
            info.rate = static_cast<int>(rate);
            info.channels = channels;
            return 0;
        } else if (chunkSize > left) {
            return -1;
        }
        // Chunks of odd size are followed by a pad byte, skipped when the file holds it.
        size_t next = pos + 8 + static_cast<size_t>(chunkSize);
        // A chunk of 5 bytes at 12 ends at 25, and the next one starts at 26. Since chunkSize
        // never exceeds left here, next stays within size.
        if ((chunkSize & 1) && next < size)
            ++next;
        pos = next;
    }
    return -1;
}

// Expands any supported format to 16-bit mono in out. rate is written only on success. Null bytes
// are accepted only when there is nothing to read.
int AudioFile::decode(AudioFormat format, const uint8_t *bytes, size_t size, int maxSeconds,
                      std::vector<int16_t> &out, int &rate) {
    AudioDataInfo info;
    switch (format) {
    case AUDIO_FORMAT_SUN: {
        int r = parseSnd(bytes, size, info);
        if (r != 0)
            return r;
        break;
    }
    case AUDIO_FORMAT_WAVE: {
        int r = parseWav(bytes, size, info);
        if (r != 0)
            return r;
        break;
    }
    // These formats have no header: the whole input is samples, and the offset and channel count
    // keep the defaults of AudioDataInfo.
    case AUDIO_FORMAT_ALAW:
    case AUDIO_FORMAT_ULAW:
        info.coding = format == AUDIO_FORMAT_ALAW ? AUDIO_DATA_ALAW : AUDIO_DATA_ULAW;
        info.bytesPerSample = 1;
        info.rate = 8000;
        info.size = size;
        break;
    case AUDIO_FORMAT_L8K:
    case AUDIO_FORMAT_PCM:
        info.coding = AUDIO_DATA_LINEAR16;
        info.bytesPerSample = 2;
        info.rate = format == AUDIO_FORMAT_L8K ? 8000 : 16000;
        // L8K is read in the machine's own byte order and PCM in the opposite one.
        info.bigEndian = format == AUDIO_FORMAT_L8K ? machineBigEndian() : !machineBigEndian();
        info.size = size;
        break;
    default:
        return -2;
    }
    if (!bytes && info.size)
        return -1;
    // Counts samples over all channels; an incomplete last sample is dropped by the division.
    size_t count = info.size / static_cast<size_t>(info.bytesPerSample);
    // Checked before out grows, so an overlong input costs no memory. At 8000 Hz and 30 seconds,
    // 240000 samples per channel still pass and 240001 do not. A negative maxSeconds counts as 0.
    if (count / static_cast<size_t>(info.channels) >
        static_cast<size_t>(std::max(maxSeconds, 0)) * static_cast<size_t>(info.rate))
        return -3;
    resizeOrThrow(out, count);
    const uint8_t *data = bytes + info.offset;
    for (size_t i = 0; i < count; ++i) {
        switch (info.coding) {
        case AUDIO_DATA_ULAW:
            out[i] = ulawExpansionTable[data[i]];
            break;
        case AUDIO_DATA_ALAW:
            out[i] = alawExpansionTable[data[i]];
            break;
        case AUDIO_DATA_LINEAR8:
            // Spreads the signed byte over the 16-bit range: 127 becomes 32512 and -128 becomes
            // -32768.
            out[i] = static_cast<int16_t>(static_cast<int8_t>(data[i]) * 256);
            break;
        case AUDIO_DATA_UNSIGNED8:
            // Flipping the top bit moves the unsigned midpoint to zero: 128 becomes 0, 0 becomes
            // -32768 and 255 becomes 32512.
            out[i] = static_cast<int16_t>(static_cast<int8_t>(data[i] ^ 0x80) * 256);
            break;
        case AUDIO_DATA_LINEAR16:
            out[i] = static_cast<int16_t>(read16(data + 2 * i, info.bigEndian));
            break;
        case AUDIO_DATA_ZEL16:
            out[i] = static_cast<int16_t>(descrambleSample(read16(data + 2 * i, info.bigEndian)));
            break;
        }
    }
    // Averaging in place works because slot i is never ahead of the pair at 2i being read. The sum
    // is formed as int, so two loud samples do not overflow. An unpaired last sample is dropped.
    if (info.channels == 2) {
        size_t pairs = count / 2;
        for (size_t i = 0; i < pairs; ++i)
            out[i] = static_cast<int16_t>((out[2 * i] + out[2 * i + 1]) / 2);
        out.resize(pairs);
    }
    rate = info.rate;
    return 0;
}

// Scales the samples along a straight line between two gains. A rise and a fall mirror each other:
// with n = 4, 0 to 1 gives 0, 0.25, 0.5, 0.75 and 1 to 0 gives 0.75, 0.5, 0.25, 0. A fade-in thus
// starts, and a fade-out ends, on silence.
void AudioFile::applyGain(int16_t *samples, size_t n, float from, float to) {
    if (n == 0 || from == to)
        return;
    float step = (to - from) / static_cast<float>(n);
    bool rising = from < to;
    for (size_t i = 0; i < n; ++i) {
        float g = from + static_cast<float>(rising ? i : i + 1) * step;
        samples[i] = static_cast<int16_t>(static_cast<float>(samples[i]) * g);
    }
}

// Returns n samples, repeating the clip as often as needed and going on where the last call
// stopped. With 5 samples and n = 12 from the start it copies 5, 5 and 2 and leaves readPosition
// at 2.
std::vector<int16_t> AudioFile::readSamples(size_t n) {
    std::vector<int16_t> out;
    // Without samples the loop below would copy nothing each time round and never end, so an empty
    // clip yields an empty result.
    if (n == 0 || samples.empty())
        return out;
    resizeOrThrow(out, n);
    for (size_t i = 0; i < n;) {
        if (readPosition >= samples.size())
            readPosition = 0;
        size_t take = std::min(n - i, samples.size() - readPosition);
        std::memcpy(out.data() + i, samples.data() + readPosition, take * sizeof(int16_t));
        i += take;
        readPosition += take;
    }
    return out;
}

// Returns 0 when the clip was loaded, which may still leave it empty if the item's clip bounds
// enclose nothing, and -1 on failure. The position and samples are reset first, so that a failed
// load does not play on from an earlier clip.
int AudioFile::loadUri(AudioItem &item, int outputFrequency, float rateFactor) {
    readPosition = 0;
    freeSamples();
    if (!item.src.get())
        return -1;
    Uri uri;
    if (uri.parseAbsolute(item.src.get()) != 0) {
        owner->reportWarning("URI value has incorrect IETF RFC3986 syntax : '%s'", item.src.get());
        return -1;
    }
    const std::string shown = redactUriText(item.src.get());
    UriFetch *fetch = nullptr;
    if (item.fetchHint != 0) {
        // The element's text is spoken when the clip cannot be had: its failures are warnings.
        if (fetcher)
            fetch = fetcher->openDocumentUri(item.src.get(), item.fetchTimeout, item.maxage,
                                             item.maxstale, true);
        if (!fetch)
            return -1;
    } else {
        // Takes the fetch over from the item; clearing the item's pointer keeps it from holding a
        // handle that closer is about to close.
        fetch = static_cast<UriFetch *>(item.fetchHandle);
        item.fetchHandle = nullptr;
        if (!fetch || !fetcher) {
            owner->reportWarning("No prefetch data available for URI '%s'", shown.c_str());
            return -1;
        }
    }
    // Declared before the stream, so it is destroyed after it: the fetch stays open as long as the
    // file is in use, on early returns and exceptions too.
    FetchCloser closer{fetcher, fetch};
    const char *path = fetcher->waitFetch(fetch);
    if (!path)
        return -1;
    MappedStream stream(owner, false);
    try {
        stream.open(path);
    } catch (int code) {
        // Running out of memory is passed on to the caller; other open failures only cost this
        // clip.
        if (code == ERR_MEMORY)
            throw;
        // A regular file with a size that still could not be read whole stopped short (a file
        // whose size claims more than it gives); anything else could not be opened or measured.
        std::error_code error;
        const bool regular = std::filesystem::is_regular_file(path, error) && !error;
        const auto size = regular ? std::filesystem::file_size(path, error) : 0;
        // error is tested again because file_size reports failure through it and returns the
        // largest value, which would pass as size > 0.
        if (regular && !error && size > 0)
            owner->reportWarning("Can't read all audio data from audio file '%s'", path);
        else
            owner->reportWarning("Can't move file pointer on audio file '%s'", path);
        return -1;
    }
    if (stream.getSize() == 0) {
        owner->reportWarning("Audio URI '%s' contains no data", shown.c_str());
        return -1;
    }
    return decodeAndShape(item, shown.c_str(), stream.getData(),
                          static_cast<size_t>(stream.getSize()), outputFrequency, rateFactor);
}

// Shapes in a fixed order: tempo, cut, speed with resampling, fades. The cut positions therefore
// count in the signal after the tempo change but before the speed change.
int AudioFile::decodeAndShape(AudioItem &item, const char *uriText, const uint8_t *bytes,
                              size_t size, int outputFrequency, float rateFactor) {
    Uri uri;
    uri.parseAbsolute(item.src.get());
    AudioFormat format = formatFromExtension(uri.getPath());
    if (format == AUDIO_FORMAT_UNKNOWN) {
        owner->reportWarning("Unknown audio format from audio URI '%s'", uriText);
        return -1;
    }
    // Written as !(x > 0) so that NaN is refused along with zero and negative values; both tempo
    // and rateFactor feed the factor below.
    if (!(item.tempo > 0) || !(item.speed > 0) || !(rateFactor > 0) || outputFrequency <= 0) {
        owner->reportWarning("Audio URI '%s': tempo, speed and rate must be positive", uriText);
        return -1;
    }
    int rate = 0;
    std::vector<int16_t> decoded;
    int r = decode(format, bytes, size, maxSeconds, decoded, rate);
    if (r == -3) {
        owner->reportWarning("Audio URI '%s' is longer than %d seconds", uriText, maxSeconds);
        return -1;
    }
    if (r != 0) {
        if (format == AUDIO_FORMAT_WAVE && r == -1)
            owner->reportWarning("Invalid wav data or no data (URI '%s')", uriText);
        else if (format == AUDIO_FORMAT_WAVE)
            owner->reportWarning("can't process this wav data (URI '%s') Accept only PCM 16bits "
                                 "or A-law or Mu-law datas",
                                 uriText);
        else
            owner->reportWarning("can't process this AU data (URI '%s')", uriText);
        return -1;
    }

    // The clip's duration after tempo and speed must stay within the bound too.
    float factor = (100.0f / item.tempo) * rateFactor;
    float speed = item.speed;
    // Speed works by relabelling the rate: 8000 Hz at 200% is treated as 16000 Hz, so resampling
    // to the output rate yields half the samples and a higher pitch.
    double effectiveRate = std::trunc(static_cast<double>(speed / 100.0f * rate));
    // 80000 samples at 8000 Hz with tempo 50% and rateFactor 1 have factor 2 and last 20 seconds.
    // The whole sound is measured, not the cut, and before the stretch does any work. The lower
    // bound of 1 avoids a division by zero.
    double seconds = static_cast<double>(decoded.size()) * factor / std::max(effectiveRate, 1.0);
    if (effectiveRate < AUDIO_MIN_RATE || effectiveRate > AUDIO_MAX_RATE || seconds > maxSeconds) {
        owner->reportWarning("Audio URI '%s': tempo %g%% and speed %g%% are out of range", uriText,
                             item.tempo, item.speed);
        return -1;
    }
    if (factor != 1.0f)
        Wsola(owner, factor).process(decoded, rate);

    size_t begin = 0;
    size_t end = decoded.size();
    double perMs = rate / 1000.0;
    // Positions are in milliseconds: 250 at 8000 Hz is sample 2000. A begin below 1 means the
    // start, and a negative end means the end of the sound.
    if (item.clipBegin >= 1)
        begin = static_cast<size_t>(std::trunc(perMs * item.clipBegin));
    if (item.clipEnd >= 0)
        end = std::min(end, static_cast<size_t>(std::trunc(perMs * item.clipEnd)));
    // Also catches a begin past the end of the sound, since end never exceeds the decoded size.
    // This counts as success with nothing to play.
    if (begin >= end)
        return 0;
    if (speed != 100.0f)
        rate = static_cast<int>(effectiveRate);
    if (rate != outputFrequency) {
        std::vector<int16_t> clipped(decoded.begin() + static_cast<std::ptrdiff_t>(begin),
                                     decoded.begin() + static_cast<std::ptrdiff_t>(end));
        samples = resampleClip(clipped, rate, outputFrequency);
    } else {
        // The tail goes first; erasing the front first would shift the samples and make end point
        // to the wrong place.
        decoded.erase(decoded.begin() + static_cast<std::ptrdiff_t>(end), decoded.end());
        decoded.erase(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(begin));
        samples.swap(decoded);
    }
    // Fades over 10 ms, which is 240 samples at 24000 Hz, to avoid clicks at the edges. The
    // minimum keeps size() - n from wrapping on shorter clips; below 20 ms the two fades overlap
    // and their gains multiply.
    size_t n = std::min(samples.size(), static_cast<size_t>(outputFrequency / 1000.0 * 10));
    applyGain(samples.data(), n, 0.0f, 1.0f);
    applyGain(samples.data() + samples.size() - n, n, 1.0f, 0.0f);
    return 0;
}

// Converts a complete clip in one go; empty input or a rate that is not positive gives an empty
// result.
std::vector<int16_t> resampleClip(const std::vector<int16_t> &in, int from, int to) {
    std::vector<int16_t> out;
    if (in.empty() || from <= 0 || to <= 0)
        return out;
    // One block with a zero history, then the end of the signal: no lookahead.
    Resampler converter;
    converter.init(from, to);
    // The returned count sizes out, so it must be known before produce writes there.
    const int64_t count = converter.takeBlock(in.data(), static_cast<int64_t>(in.size()));
    converter.feedLookahead(nullptr, 0);
    resizeOrThrow(out, static_cast<size_t>(count));
    converter.produce(out.data());
    return out;
}

} // namespace tessivane
