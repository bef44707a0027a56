// The front end's sound files: the format of each extension, the limit of the 32-bit containers
// and the failed writes, each named.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sound_file.h"
#include "support/test_util.h"

using namespace tessivane;
using namespace tessivane::tools;

namespace {

std::string head(const std::string &path, size_t n) {
    std::string bytes = test::readFile(path);
    return bytes.substr(0, std::min(n, bytes.size()));
}

// Frames and container type as libsndfile reads the file back, or -1.
sf_count_t framesOf(const std::string &path, int *type = nullptr) {
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    if (type)
        *type = info.format & SF_FORMAT_TYPEMASK;
    return info.frames;
}

} // namespace

TEST(SoundFile, FormatOfEachExtension) {
    struct Case {
        const char *path;
        TESSIVANE_SIGNAL_CODING coding;
        int format; // 0: refused with the message
        const char *message;
    } cases[] = {
        {"a.wav", TESSIVANE_PCM, SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr},
        {"a.WAV", TESSIVANE_PCM_LE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr},
        {"a.wav", TESSIVANE_A_LAW, SF_FORMAT_WAV | SF_FORMAT_ALAW, nullptr},
        {"a.au", TESSIVANE_MU_LAW, SF_FORMAT_AU | SF_FORMAT_ULAW, nullptr},
        {"a.aiff", TESSIVANE_PCM_BE, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, nullptr},
        {"a.wav", TESSIVANE_PCM_BE, 0, "a .wav file cannot hold x samples"},
        {"a.ogg", TESSIVANE_PCM, 0, "unknown sound file type of 'a.ogg'"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(soundFileFormat(c.path, c.coding, "x", 16000, error), c.format) << c.path;
        if (c.message) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
    EXPECT_LT(soundDataLimit(SF_FORMAT_WAV | SF_FORMAT_PCM_16), uint64_t{1} << 32);
    EXPECT_LT(soundDataLimit(SF_FORMAT_AU | SF_FORMAT_PCM_16), uint64_t{1} << 32);
    EXPECT_LT(soundDataLimit(SF_FORMAT_AIFF | SF_FORMAT_PCM_16), uint64_t{1} << 31);
}

// A .wav file is a plain WAV file with a 44-byte header, which every reader takes.
TEST(SoundFile, WavIsAPlainWavFile) {
    test::ScratchDir dir;
    const std::string path = dir.path + "/out.wav";
    std::string error;
    const int format = soundFileFormat(path, TESSIVANE_PCM, "pcm", 16000, error);
    SoundFileOutput out(path, format, 16000, soundDataLimit(format));
    ASSERT_TRUE(out.open()) << out.failure();
    std::vector<int16_t> samples(4000, 1000);
    EXPECT_EQ(out.writeSignal(samples.data(), 8000), 0);
    EXPECT_EQ(out.writeSignal(samples.data(), 8000), 0);
    ASSERT_TRUE(out.close()) << out.failure();
    EXPECT_EQ(head(path, 4), "RIFF");
    EXPECT_EQ(test::readFile(path).substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(test::readFile(path).size(), 44u + 16000u);
    int type = 0;
    EXPECT_EQ(framesOf(path, &type), 8000);
    EXPECT_EQ(type, SF_FORMAT_WAV);
}

// Samples are gathered into large writes: pieces of every size, small ones across the gathering
// block's end and one larger than it, reach the file whole and in order.
TEST(SoundFile, GatheredWritesKeepEverySampleInOrder) {
    test::ScratchDir dir;
    const std::string path = dir.path + "/out.wav";
    SoundFileOutput out(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, UINT64_MAX);
    ASSERT_TRUE(out.open());
    std::vector<int16_t> all(150000);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int16_t>(i * 7919 % 65536 - 32768);
    const size_t pieces[] = {1, 999, 30000, 1800, 3, 70000, 5, 47192};
    size_t at = 0;
    for (size_t n : pieces) {
        EXPECT_EQ(out.writeSignal(all.data() + at, static_cast<int>(n * 2)), 0);
        at += n;
    }
    ASSERT_EQ(at, all.size());
    EXPECT_EQ(out.writtenBytes(), all.size() * 2);
    ASSERT_TRUE(out.close()) << out.failure();
    const std::string bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 44 + all.size() * 2);
    EXPECT_EQ(bytes.compare(44, std::string::npos, reinterpret_cast<const char *>(all.data()),
                            all.size() * 2),
              0);
}

// Past its limit a container refuses the block: the file holds what came before, valid, and the
// failure names the file and the limit.
TEST(SoundFile, LimitOfTheContainerIsRefusedBeforeItIsPassed) {
    test::ScratchDir dir;
    const std::string path = dir.path + "/out.au";
    SoundFileOutput out(path, SF_FORMAT_AU | SF_FORMAT_PCM_16, 8000, 1000);
    ASSERT_TRUE(out.open());
    std::vector<int16_t> samples(300, 7);
    EXPECT_EQ(out.writeSignal(samples.data(), 600), 0);
    EXPECT_EQ(out.writeSignal(samples.data(), 600), 1);
    EXPECT_EQ(out.writeSignal(samples.data(), 2), 1);
    EXPECT_FALSE(out.close());
    EXPECT_EQ(out.failure(),
              "cannot write '" + path +
                  "': a .au file holds at most 1000 bytes of samples; use -o - for longer raw "
                  "output");
    EXPECT_EQ(framesOf(path), 300);
}

TEST(SoundFile, FailedWriteNamesTheFileAndTheCause) {
    SoundFileOutput out("/dev/full", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, UINT64_MAX);
    std::vector<int16_t> samples(8000, 7);
    bool written = out.open();
    for (int k = 0; written && k < 10; ++k)
        written = out.writeSignal(samples.data(), 16000) == 0;
    EXPECT_FALSE(out.close() && written);
    EXPECT_EQ(out.failure(), "cannot write '/dev/full': No space left on device");

    test::ScratchDir dir;
    SoundFileOutput missing(dir.path + "/none/out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000,
                            UINT64_MAX);
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.close());
    EXPECT_EQ(missing.failure(),
              "cannot write '" + dir.path + "/none/out.wav': No such file or directory");
}
