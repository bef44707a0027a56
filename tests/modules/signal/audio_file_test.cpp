/*
 * Checks how audio clips are recognised, decoded and prepared for playing. One group of tests
 * hands bytes straight to the static decoder and looks at the samples, the rate and the result
 * code, with libsndfile as an independent reference. The other group writes a clip to a scratch
 * directory and loads it by URI, which adds the fetch, the clipping, the rate and tempo changes
 * and the fades. Load failures are recognised by a result of -1 together with the message left in
 * the shared trace.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/codings.h"
#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/signal/audio_file.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "tests/modules/signal/audio_fixtures.h"

using namespace tessivane;

namespace {

// The members depend on one another in declaration order: the reporter writes to the trace and the
// fetcher reports through the reporter, so they must not be reordered.
struct AudioFileTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "audio"};
    UriFetcher fetcher{&reporter, UriFetcherSettings()};
    test::ScratchDir dir;

    std::string uriOf(const std::string &name, const std::string &bytes) {
        return "file://" + dir.write(name, bytes);
    }
    // Loads with the safe fetch hint (the fetch opens at load time).
    int load(AudioFile &file, const std::string &uri, int output = 24000,
             void (*tweak)(AudioItem &) = nullptr) {
        // A new item for each load keeps one tweak from leaking into the next. The tweak is a
        // plain function pointer, so the lambdas passed in cannot capture anything.
        AudioItem item;
        item.src.set(uri.c_str());
        item.fetchHint = 1;
        if (tweak)
            tweak(item);
        return file.loadUri(item, output, 1.0f);
    }
    std::vector<int16_t> decode(AudioFormat format, const std::string &bytes, int &rate,
                                int &result) {
        std::vector<int16_t> out;
        result = AudioFile::decode(format, reinterpret_cast<const uint8_t *>(bytes.data()),
                                   bytes.size(), 600, out, rate);
        return out;
    }
};

// libsndfile's reading of a file, as 16-bit mono or interleaved samples.
std::vector<int16_t> readWithSndfile(const std::string &path, SF_INFO &info) {
    // libsndfile wants the format field to be zero when it opens a file for reading, except for
    // raw data, so the caller's structure is cleared first.
    info = SF_INFO();
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // A frame holds one sample per channel, so the buffer needs frames times channels entries;
    // sf_read_short likewise counts single samples.
    std::vector<int16_t> out(static_cast<size_t>(info.frames * info.channels));
    if (f) {
        sf_read_short(f, out.data(), static_cast<sf_count_t>(out.size()));
        sf_close(f);
    }
    return out;
}

std::string writeWithSndfile(const std::string &path, int format, int rate, int channels,
                             const std::vector<int16_t> &samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // The count is in samples, not frames: 3200 samples written with two channels make 1600
    // frames.
    sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the header and flushes the data, so it has to come before the file is read
    // back.
    sf_close(f);
    return test::readFile(path);
}

} // namespace

// The cases cover mixed case, several extensions for one format, and a dot that belongs to a
// directory: "/a.dir/file" has no extension of its own and stays unknown.
TEST_F(AudioFileTest, FormatComesFromTheExtensionOfThePathAlone) {
    struct Case {
        const char *path;
        AudioFormat format;
    } cases[] = {{"/a/b.WAV", AUDIO_FORMAT_WAVE},       {"/a/b.au", AUDIO_FORMAT_SUN},
                 {"/a/b.snd", AUDIO_FORMAT_SUN},        {"/a/b.alaw", AUDIO_FORMAT_ALAW},
                 {"/a/b.a8k", AUDIO_FORMAT_ALAW},       {"/a/b.raw", AUDIO_FORMAT_ULAW},
                 {"/a/b.ulaw", AUDIO_FORMAT_ULAW},      {"/a/b.l8k", AUDIO_FORMAT_L8K},
                 {"/a/b.Pcm", AUDIO_FORMAT_PCM},        {"/a/noext", AUDIO_FORMAT_UNKNOWN},
                 {"/a.dir/file", AUDIO_FORMAT_UNKNOWN}, {"/a/b.mp3", AUDIO_FORMAT_UNKNOWN}};
    for (const Case &c : cases)
        EXPECT_EQ(AudioFile::formatFromExtension(c.path), c.format) << c.path;
}

TEST_F(AudioFileTest, WaveFilesDecodeAsLibsndfileReadsThem) {
    // For two channels the same tone is taken as interleaved, so left and right are neighbouring
    // samples and differ. A decoder that kept a single channel instead of averaging would not
    // match.
    std::vector<int16_t> stereo = test::sineWave(3200, 16000, 440, 12000);
    struct Case {
        int format, channels;
    } cases[] = {{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1}, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
                 {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1}, {SF_FORMAT_WAV | SF_FORMAT_ALAW, 1},
                 {SF_FORMAT_WAV | SF_FORMAT_ULAW, 2},   {SF_FORMAT_AU | SF_FORMAT_PCM_16, 1},
                 {SF_FORMAT_AU | SF_FORMAT_ULAW, 2},    {SF_FORMAT_AU | SF_FORMAT_PCM_S8, 1},
                 {SF_FORMAT_AU | SF_FORMAT_ALAW, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // The format value combines a container and a sample coding; the type mask isolates the
        // container, which picks both the file name and the decoder's format.
        bool au = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AU;
        std::string path = dir.path + (au ? "/ref.au" : "/ref.wav");
        std::string bytes = writeWithSndfile(path, c.format, 16000, c.channels, stereo);
        SF_INFO info;
        std::vector<int16_t> reference = readWithSndfile(path, info);
        int rate = 0, result = 0;
        std::vector<int16_t> ours =
            decode(au ? AUDIO_FORMAT_SUN : AUDIO_FORMAT_WAVE, bytes, rate, result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(rate, 16000);
        // The decoder returns mono, so the reference is averaged pair by pair. The sum is computed
        // as int and cannot overflow, and the division truncates toward zero as the decoder's
        // does.
        if (c.channels == 2) {
            std::vector<int16_t> mixed;
            for (size_t i = 0; i + 1 < reference.size(); i += 2)
                mixed.push_back(static_cast<int16_t>((reference[i] + reference[i + 1]) / 2));
            reference = mixed;
        }
        // The other codings must match sample for sample.
        if ((c.format & SF_FORMAT_SUBMASK) != SF_FORMAT_ULAW) {
            EXPECT_EQ(ours, reference);
            continue;
        }
        // The engine's mu-law expansion table is its own scale (32256 at full scale, against
        // 32124 in libsndfile): the samples agree within half a percent.
        ASSERT_EQ(ours.size(), reference.size());
        // The tolerance is 8 plus a 200th of the reference. At full scale that is 8 + 160 = 168,
        // which covers the difference of 132 between 32256 and 32124; near silence the constant 8
        // carries it.
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(ours[i], reference[i], 8 + std::abs(reference[i]) / 200) << i;
    }
}

// Result -1 stands for sizes or offsets that do not fit the bytes given, and -2 for a readable
// header whose coding, channel count or rate is not accepted.
TEST_F(AudioFileTest, HeaderChecks) {
    std::string good = test::makeWave16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8000);
    int rate, result;
    decode(AUDIO_FORMAT_WAVE, good, rate, result);
    EXPECT_EQ(result, 0);
    std::string offByOne = good;
    // Byte 4 is the low byte of the RIFF size. Ten samples give a 64-byte file and a size of 56,
    // so 57 no longer agrees with the length.
    offByOne[4] = static_cast<char>(offByOne[4] + 1);
    decode(AUDIO_FORMAT_WAVE, offByOne, rate, result);
    EXPECT_EQ(result, -1);
    std::string longData = good;
    // Byte 40 is the low byte of the data size, which goes from 20 to 22 while 20 bytes follow.
    longData[40] = static_cast<char>(longData[40] + 2); // data size past the end
    decode(AUDIO_FORMAT_WAVE, longData, rate, result);
    EXPECT_EQ(result, -1);
    // The 44 bytes kept are exactly the header, with no sample behind it.
    decode(AUDIO_FORMAT_WAVE, good.substr(0, 44), rate, result);
    EXPECT_EQ(result, -1);
    // Thirty bytes are ten whole 24-bit samples and 32 bytes are eight floats, so the refusals
    // below come from the coding and not from a partial sample.
    std::string data24(30, '\1'), dataFloat(32, '\0');
    decode(AUDIO_FORMAT_WAVE, test::makeWave(data24, 8000, 1, 24), rate, result);
    EXPECT_EQ(result, -2);
    decode(AUDIO_FORMAT_WAVE, test::makeWave(dataFloat, 8000, 1, 32, 3), rate, result);
    EXPECT_EQ(result, -2);
    decode(AUDIO_FORMAT_WAVE, test::makeWave(dataFloat, 8000, 3, 16), rate, result);
    EXPECT_EQ(result, -2);
    // Sun: an offset below 24 or past the end, a size past the end, 3 channels.
    std::string sun = test::makeSun(std::string(20, '\0'), 8000, 1, 3);
    decode(AUDIO_FORMAT_SUN, sun, rate, result);
    EXPECT_EQ(result, 0);
    std::string badOffset = sun;
    // Byte 7 is the low byte of the big-endian data offset, normally 24. The file has 44 bytes, so
    // 20 points into the header and 100 past the end.
    badOffset[7] = 20;
    decode(AUDIO_FORMAT_SUN, badOffset, rate, result);
    EXPECT_EQ(result, -1);
    badOffset[7] = 100;
    decode(AUDIO_FORMAT_SUN, badOffset, rate, result);
    EXPECT_EQ(result, -1);
    decode(AUDIO_FORMAT_SUN, test::makeSun(std::string(20, '\0'), 8000, 1, 3, true, 21), rate,
           result);
    EXPECT_EQ(result, -1);
    decode(AUDIO_FORMAT_SUN, test::makeSun(std::string(20, '\0'), 8000, 3, 3), rate, result);
    EXPECT_EQ(result, -2);
    decode(AUDIO_FORMAT_SUN, test::makeSun(std::string(20, '\0'), 0, 1, 3), rate, result);
    EXPECT_EQ(result, -2);
}

TEST_F(AudioFileTest, SampleCodingsAndMixdown) {
    int rate, result;
    std::string bytes8 = "\x80\xFF";
    // The zero byte is appended separately because a string built from a literal stops at the
    // first zero.
    bytes8.push_back('\0');
    bytes8 += std::string(40, '\x80');
    std::vector<int16_t> s =
        decode(AUDIO_FORMAT_WAVE, test::makeWave(bytes8, 8000, 1, 8), rate, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(s[0], 0);
    // Eight-bit WAVE samples are unsigned around 0x80: 0xFF gives (255 - 128) x 256 = 32512, and 0
    // gives -128 x 256 = -32768.
    EXPECT_EQ(s[1], 32512);
    EXPECT_EQ(s[2], -32768);
    // The pairs are chosen for rounding toward zero: (1000 - 1001) / 2 gives 0, and (-3 + 0) / 2
    // gives -1 where rounding down would give -2.
    std::vector<int16_t> pairs = {1000, -1001, -3, 0, 7};
    pairs.resize(21, 0);
    pairs[20] = 99; // odd last sample dropped
    std::string riff = test::makeWave16(pairs, 8000, 2);
    s = decode(AUDIO_FORMAT_WAVE, riff, rate, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], -1);
    // RIFX gives the same samples as RIFF.
    std::vector<int16_t> mono = test::sineWave(100, 8000, 300, 20000);
    EXPECT_EQ(decode(AUDIO_FORMAT_WAVE, test::makeWave16(mono, 8000, 1, true), rate, result), mono);
    EXPECT_EQ(decode(AUDIO_FORMAT_WAVE, test::makeWave16(mono, 8000), rate, result), mono);
    // Sun little-endian, size 0xFFFFFFFF: everything after the offset.
    s = decode(AUDIO_FORMAT_SUN,
               test::makeSun(test::pcmBytes(mono, false), 8000, 1, 3, false, 0xFFFFFFFFu), rate,
               result);
    EXPECT_EQ(s, mono);
    // ZEL samples.
    std::vector<int16_t> zel = scramblePcm16(mono.data(), mono.size());
    EXPECT_EQ(decode(AUDIO_FORMAT_SUN, test::makeSun(test::pcmBytes(zel, true), 8000, 1, 8), rate,
                     result),
              mono);
    // Raw forms and their rates.
    s = decode(AUDIO_FORMAT_PCM, test::pcmBytes(mono, true) + "x", rate, result);
    EXPECT_EQ(rate, 16000);
    EXPECT_EQ(s, mono);
    s = decode(AUDIO_FORMAT_ULAW, std::string(8, '\xFF'), rate, result);
    EXPECT_EQ(rate, 8000);
    EXPECT_EQ(s, std::vector<int16_t>(8, ulawExpansionTable[0xFF]));
}

TEST_F(AudioFileTest, LoadingFadesBothEndsAndLoops) {
    // A constant signal makes each output sample show the fade gain directly.
    std::vector<int16_t> flat(2400, 10000);
    AudioFile file(&reporter, &fetcher);
    ASSERT_EQ(load(file, uriOf("flat.wav", test::makeWave16(flat, 24000))), 0);
    const auto &s = file.getSamples();
    ASSERT_EQ(s.size(), 2400u);
    EXPECT_EQ(s[0], 0);
    // The fade is linear over 10 ms, 240 samples at 24000 Hz, so sample 120 has gain 120 / 240,
    // half of 10000. The end mirrors this, counted back from sample 2399.
    EXPECT_EQ(s[120], 5000);
    EXPECT_EQ(s[240], 10000);
    EXPECT_EQ(s[2399], 0);
    EXPECT_EQ(s[2399 - 120], 5000);
    // Reading past the end wraps around: 5000 samples take two full passes of 2400 and 200 more,
    // so index 4999 is sample 199 of the third pass.
    std::vector<int16_t> looped = file.readSamples(5000);
    EXPECT_EQ(looped[2400], s[0]);
    EXPECT_EQ(looped[4999], s[4999 - 4800]);
    // Shorter than 10 ms: both fades over the whole clip.
    AudioFile tiny(&reporter, &fetcher);
    ASSERT_EQ(
        load(tiny, uriOf("tiny.wav", test::makeWave16(std::vector<int16_t>(100, 8000), 24000))), 0);
    // With 100 samples the fade-in gain at index 50 is 50 / 100 and the fade-out gain is (99 - 50)
    // / 100; the two multiply.
    EXPECT_EQ(tiny.getSamples()[50], 1960); // 8000 x 0.5 x 0.49
}

TEST_F(AudioFileTest, ClipSpeedAndRateConversion) {
    std::string uri =
        uriOf("c.wav", test::makeWave16(test::sineWave(6400, 16000, 300, 9000), 16000));
    AudioFile file(&reporter, &fetcher);
    ASSERT_EQ(load(file, uri), 0);
    EXPECT_EQ(file.getSampleCount(), 9600u); // 400 ms at 24000 Hz
    // A clip that begins after the end of the 400 ms sound loads successfully and is empty; it is
    // not an error.
    ASSERT_EQ(load(file, uri, 24000, [](AudioItem &i) { i.clipBegin = 500; }), 0);
    EXPECT_EQ(file.getSampleCount(), 0u);
    ASSERT_EQ(load(file, uri, 24000,
                   [](AudioItem &i) {
                       i.clipBegin = 100;
                       i.clipEnd = 300;
                   }),
              0);
    // The 200 ms between the two limits, at 24000 Hz.
    EXPECT_EQ(file.getSampleCount(), 4800u);
    ASSERT_EQ(load(file, uri, 24000, [](AudioItem &i) { i.speed = 200; }), 0);
    // Speed acts by scaling the source rate before the conversion: 6400 samples taken at 32000 Hz
    // last 200 ms, which is 4800 samples at the output rate.
    EXPECT_EQ(file.getSampleCount(), 4800u); // from 32000 Hz: half the duration
    ASSERT_EQ(load(file, uri, 16000, [](AudioItem &i) { i.tempo = 50; }), 0);
    // Tempo 50 doubles the 400 ms to 800 ms, or 12800 samples at 16000 Hz. The length is only
    // approximate, so a margin of 600 samples is left.
    EXPECT_NEAR(static_cast<double>(file.getSampleCount()), 12800.0, 600.0);
}

// Each load fails at a later stage than a bad URI would: unknown extension, malformed header,
// refused coding, then a raw file with no bytes. The object is reused throughout, so a failed load
// must leave it able to load again.
TEST_F(AudioFileTest, FailuresAreWarnings) {
    AudioFile file(&reporter, &fetcher);
    EXPECT_EQ(load(file, "not a uri"), -1);
    EXPECT_TRUE(trace.contains("URI value has incorrect IETF RFC3986 syntax : 'not a uri'"));
    EXPECT_EQ(load(file, uriOf("x.mp3", "abc")), -1);
    EXPECT_TRUE(trace.contains("Unknown audio format from audio URI"));
    EXPECT_EQ(load(file, uriOf("x.wav", "RIFF too short")), -1);
    EXPECT_TRUE(trace.contains("Invalid wav data or no data (URI '"));
    EXPECT_EQ(load(file, uriOf("y.wav", test::makeWave(std::string(30, '\1'), 8000, 1, 24))), -1);
    EXPECT_TRUE(trace.contains("Accept only PCM 16bits or A-law or Mu-law datas"));
    EXPECT_EQ(load(file, uriOf("x.au", ".snd")), -1);
    EXPECT_TRUE(trace.contains("can't process this AU data (URI '"));
    EXPECT_EQ(load(file, uriOf("empty.raw", "")), -1);
    EXPECT_TRUE(trace.contains("contains no data"));
    // Prefetch hint without a prefetched handle.
    AudioItem item;
    std::string uri = uriOf("ok.raw", std::string(800, '\x55'));
    item.src.set(uri.c_str());
    EXPECT_EQ(file.loadUri(item, 24000, 1.0f), -1);
    EXPECT_TRUE(trace.contains("No prefetch data available for URI"));
    // With a handle opened beforehand the load succeeds and resets the item's handle to null, so
    // the caller must not use it again.
    item.fetchHandle = fetcher.openUri(uri.c_str(), -1, -1, -1);
    EXPECT_EQ(file.loadUri(item, 24000, 1.0f), 0);
    EXPECT_EQ(item.fetchHandle, nullptr);
    // 800 raw bytes at 8000 Hz last 100 ms, which is 2400 samples at 24000 Hz.
    EXPECT_EQ(file.getSampleCount(), 2400u);
    // Tempo 0 and speed 0 are refused rather than divided by.
    EXPECT_EQ(load(file, uri, 24000, [](AudioItem &i) { i.tempo = 0; }), -1);
    EXPECT_EQ(load(file, uri, 24000, [](AudioItem &i) { i.speed = 0; }), -1);
}

// A file that cannot be opened, and one whose size claims more than it gives (a kernel
// attribute file: 4096 bytes by its size, a few by its content), are told apart.
TEST_F(AudioFileTest, ShortReadIsNamed) {
    AudioFile file(&reporter, &fetcher);
    EXPECT_EQ(load(file, "file://" + dir.path + "/missing.wav"), -1);
    EXPECT_TRUE(trace.contains("Can't move file pointer on audio file '")) << trace.texts();
    // The failed open must not produce the message of a short read as well.
    EXPECT_FALSE(trace.contains("Can't read all audio data"));
    const char *claimsMore = "/sys/kernel/mm/transparent_hugepage/enabled";
    std::error_code error;
    // On an error file_size returns the largest value, which differs from 4096, so a system
    // without this file skips the rest instead of failing.
    if (std::filesystem::file_size(claimsMore, error) != 4096 || error)
        GTEST_SKIP() << claimsMore << " is not there to read short";
    // Cleared so that the check below sees messages of the second load alone.
    trace.clear();
    EXPECT_EQ(load(file, std::string("file://") + claimsMore), -1);
    EXPECT_TRUE(trace.contains(std::string("Can't read all audio data from audio file '") +
                               claimsMore + "'"))
        << trace.texts();
}

TEST_F(AudioFileTest, DecodedLengthIsBounded) {
    AudioFile file(&reporter, &fetcher, 1);
    // The bound is one second. A .raw file holds one byte per sample at 8000 Hz, so 8001 bytes are
    // one sample too many and 8000 are just accepted.
    std::string uri = uriOf("long.raw", std::string(8001, '\x55'));
    EXPECT_EQ(load(file, uri), -1);
    EXPECT_TRUE(trace.contains("is longer than 1 seconds"));
    std::string ok = uriOf("ok.raw", std::string(8000, '\x55'));
    EXPECT_EQ(load(file, ok), 0);
    // A tempo that stretches the clip past the bound is refused too.
    EXPECT_EQ(load(file, ok, 24000, [](AudioItem &i) { i.tempo = 50; }), -1);
}
