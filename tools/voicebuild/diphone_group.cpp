/*
 * Turns the bytes of a grouped diphone file into units with pitch marks, predictor coefficients,
 * residual and rebuilt waveform. parseDiphoneGroup reads the index first, takes the byte after its
 * last entry as the origin of the offsets, then decodes each entry's track and signal and passes
 * them to rebuildFromLpc. The first diphone sets the group's rate and predictor order, and later
 * ones must match them. Offsets and sizes are tested against the bytes left before they are used,
 * so the order of the checks matters. After a fault the group may hold the diphones decoded so
 * far, so callers must go by the returned value.
 */
#include "tools/voicebuild/diphone_group.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace tessivane::voicebuild {

namespace {

// The "key value" lines of a header from `at` up to and past "EST_Header_End\n"; false when the
// end line is missing.
bool readHeader(const std::string &bytes, size_t &at, size_t limit,
                std::map<std::string, std::string> &keys) {
    static const std::string end = "EST_Header_End\n";
    const size_t stop = bytes.find(end, at);
    // The limit keeps a track without an end line of its own from running on to the end line of a
    // later track's header.
    if (stop == std::string::npos || stop + end.size() > limit)
        return false;
    std::istringstream lines(bytes.substr(at, stop - at));
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first blank only, so a value may itself hold blanks. A line without a
        // blank is dropped, and a repeated key keeps its last value.
        const size_t blank = line.find(' ');
        if (blank != std::string::npos)
            keys[line.substr(0, blank)] = line.substr(blank + 1);
    }
    at = stop + end.size();
    return true;
}

// The whole value must convert: "12x" and an empty value fail. A number too large for long long
// saturates and then fails the callers' upper bounds. `value` may be overwritten even when the
// result is false.
bool readCount(const std::map<std::string, std::string> &keys, const char *key, long long low,
               long long high, long long &value) {
    auto it = keys.find(key);
    if (it == keys.end())
        return false;
    char *end = nullptr;
    value = std::strtoll(it->second.c_str(), &end, 10);
    return end != it->second.c_str() && *end == '\0' && value >= low && value <= high;
}

// Four bytes must stand at `at`; nothing is checked here. The cast to uint8_t stops a byte of 0x80
// or more from being sign-extended over the bits already shifted in.
uint32_t bigEndian32(const std::string &bytes, size_t at) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + k]);
    return v;
}

// Gathers the bits from the most significant byte down, whatever the stored order, so the host's
// own byte order plays no part. The little-endian bytes 00 00 80 3F become 0x3F800000, which is
// 1.0.
float floatAt(const std::string &bytes, size_t at, bool little) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
        const auto byte = static_cast<uint8_t>(bytes[at + (little ? 3 - k : k)]);
        v = (v << 8) | byte;
    }
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

} // namespace

// Codes are stored inverted, and 0x84 (132) is the bias added before the shift and taken off after
// it. 0xFF gives u = 0, t = 132 and the sample 0; 0x00 gives u = 255, t = (120 + 132) << 7 = 32256
// and the sample -32124.
int16_t mulawSample(uint8_t code) {
    const int u = ~code & 0xFF;
    const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

std::vector<float> rebuildFromLpc(const std::vector<float> &residual,
                                  const std::vector<int64_t> &marks,
                                  const std::vector<std::vector<float>> &coefficients) {
    std::vector<float> y(residual.size(), 0.0f);
    if (marks.empty() || coefficients.size() != marks.size())
        return y;
    // The frame index only moves forward, so the marks must rise. With marks 100 and 200, sample
    // 150 is the first under the second frame, as 2 * 150 >= 300.
    size_t frame = 0;
    for (size_t n = 0; n < residual.size(); ++n) {
        // The next mark's frame takes over halfway to it.
        while (frame + 1 < marks.size() &&
               2 * static_cast<int64_t>(n) >= marks[frame] + marks[frame + 1])
            ++frame;
        const std::vector<float> &a = coefficients[frame];
        double v = residual[n];
        // Feeds back the output already rebuilt, not the residual. Stopping at n treats samples
        // before the start as zero and keeps n - k from wrapping.
        for (size_t k = 1; k <= a.size() && k <= n; ++k)
            v += double(a[k - 1]) * y[n - k];
        y[n] = static_cast<float>(v);
    }
    return y;
}

bool parseDiphoneGroup(const std::string &bytes, DiphoneGroup &group, std::string &error) {
    group = DiphoneGroup();
    size_t at = 0;
    std::map<std::string, std::string> keys;
    long long entries = 0;
    if (bytes.compare(0, 15, "EST_File index\n") != 0 || !readHeader(bytes, at, bytes.size(), keys))
        return error = "not a diphone group file (no index header)", false;
    // Looking up an absent key with [] yields an empty string, so a missing key is refused like a
    // wrong value.
    if (!readCount(keys, "NumEntries", 1, 65535, entries) || keys["DataFormat"] != "grouped" ||
        keys["track_file_format"] != "est_binary" || keys["sig_file_format"] != "snd")
        return error = "the group file is not a grouped index of binary tracks and snd signals",
               false;
    struct Entry {
        std::string name;
        size_t track = 0, signal = 0;
        int middle = 0;
    };
    std::vector<Entry> index;
    for (long long k = 0; k < entries; ++k) {
        const size_t eol = bytes.find('\n', at);
        if (eol == std::string::npos)
            return error = "the index ends before its " + std::to_string(entries) + " entries",
                   false;
        std::istringstream line(bytes.substr(at, eol - at));
        Entry e;
        long long track = -1, signal = -1, middle = -1;
        std::string rest;
        // Reading `rest` has to fail, or the line holds a fifth field. The signal must lie past
        // the track because its offset also serves as the track's end.
        if (!(line >> e.name >> track >> signal >> middle) || (line >> rest) || track < 0 ||
            signal <= track || middle < 0 || middle > 32767)
            return error = "index line " + std::to_string(k + 1) +
                           " is not 'name offset offset "
                           "frame'",
                   false;
        e.track = static_cast<size_t>(track);
        e.signal = static_cast<size_t>(signal);
        e.middle = static_cast<int>(middle);
        index.push_back(e);
        at = eol + 1;
    }
    const size_t base = at;
    for (const Entry &e : index) {
        auto bad = [&](const std::string &why) {
            error = "diphone " + e.name + ": " + why;
            return false;
        };
        GroupDiphone d;
        d.name = e.name;
        const size_t dash = e.name.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == e.name.size() ||
            e.name.find('-', dash + 1) != std::string::npos)
            return bad("the name is not 'left-right'");
        d.left = e.name.substr(0, dash);
        d.right = e.name.substr(dash + 1);
        // The track offset is below the signal offset, so this one test bounds both. Without it
        // the compare at `t` could throw for a position past the end.
        if (e.signal > bytes.size() - base)
            return bad("offsets outside the file");
        size_t t = base + e.track;
        const size_t trackEnd = base + e.signal;
        std::map<std::string, std::string> track;
        long long frames = 0, channels = 0;
        if (bytes.compare(t, 15, "EST_File Track\n") != 0 ||
            !readHeader(bytes, t, trackEnd, track) || track["DataType"] != "binary" ||
            !readCount(track, "NumFrames", 1, 32767, frames) ||
            !readCount(track, "NumChannels", 2, 64, channels) ||
            (track["ByteOrder"] != "01" && track["ByteOrder"] != "10"))
            return bad("the track header is not a binary track's");
        const bool little = track["ByteOrder"] == "01";
        const bool breaks = track["BreaksPresent"] == "true";
        // Bytes per frame: time, optional break flag, then the channels. With breaks and 18
        // channels that is 4 * (1 + 1 + 18) = 80.
        const size_t stride = 4 * static_cast<size_t>(1 + (breaks ? 1 : 0) + channels);
        if (static_cast<size_t>(frames) * stride > trackEnd - t)
            return bad("the track's frames pass its end");
        // Zero can stand for "not set yet" because at least two channels are required, which makes
        // a real order 1 or more.
        if (group.order == 0)
            group.order = static_cast<int>(channels - 1);
        else if (group.order != channels - 1)
            return bad("its predictor order differs from the first diphone's");
        // The signal: a Sun audio header, then the residual.
        const size_t s = trackEnd;
        if (bytes.size() - s < 24 || bytes.compare(s, 4, ".snd") != 0)
            return bad("no snd signal at its offset");
        const uint32_t offset = bigEndian32(bytes, s + 4), size = bigEndian32(bytes, s + 8),
                       encoding = bigEndian32(bytes, s + 12), rate = bigEndian32(bytes, s + 16),
                       channelCount = bigEndian32(bytes, s + 20);
        // The offset is tested before it is subtracted, so the space left for `size` cannot wrap.
        // 16-bit audio needs an even byte count.
        if (channelCount != 1 || (encoding != 1 && encoding != 3) || rate < 8000 || rate > 48000 ||
            offset < 24 || offset > bytes.size() - s || size > bytes.size() - s - offset ||
            (encoding == 3 && size % 2))
            return bad("the signal is not mono 8-bit mu-law or 16-bit linear audio in the file");
        if (group.rate == 0)
            group.rate = static_cast<int>(rate);
        else if (group.rate != static_cast<int>(rate))
            return bad("its rate differs from the first diphone's");
        const size_t data = s + offset;
        if (encoding == 1) {
            for (size_t k = 0; k < size; ++k)
                d.residual.push_back(mulawSample(static_cast<uint8_t>(bytes[data + k])));
        } else {
            for (size_t k = 0; k + 1 < size; k += 2)
                d.residual.push_back(
                    static_cast<int16_t>((static_cast<uint8_t>(bytes[data + k]) << 8) |
                                         static_cast<uint8_t>(bytes[data + k + 1])));
        }
        // Starting below zero lets the first mark stand at sample 0.
        int64_t last = -1;
        for (long long f = 0; f < frames; ++f) {
            const size_t p = t + static_cast<size_t>(f) * stride;
            const double time = floatAt(bytes, p, little);
            // A time of 0.01 s at 16000 Hz is mark 160. A mark may equal the residual's length,
            // since it can close the last period one past the last sample.
            const int64_t mark = std::llround(time * rate);
            if (!std::isfinite(time) || mark <= last ||
                mark > static_cast<int64_t>(d.residual.size()))
                return bad("its marks do not rise inside the signal");
            d.marks.push_back(mark);
            last = mark;
            std::vector<float> a;
            // Starts at 1 to leave out the gain in channel 0. Without breaks, c = 1 reads at byte
            // 8 of the frame, after the time and the gain.
            for (long long c = 1; c < channels; ++c)
                a.push_back(
                    floatAt(bytes, p + 4 * static_cast<size_t>((breaks ? 2 : 1) + c), little));
            d.coefficients.push_back(std::move(a));
        }
        if (e.middle >= frames)
            return bad("its middle frame is past its marks");
        d.middle = e.middle;
        d.samples = rebuildFromLpc(d.residual, d.marks, d.coefficients);
        group.diphones.push_back(std::move(d));
    }
    return true;
}

bool readDiphoneGroup(const std::string &path, DiphoneGroup &group, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = "cannot read " + path, false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!parseDiphoneGroup(bytes.str(), group, error))
        return error = path + ": " + error, false;
    return true;
}

} // namespace tessivane::voicebuild
