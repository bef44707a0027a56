// The codec layer: the coding-name table, the G.726 and Opus decoders, and coded unit fetches.
#include <gtest/gtest.h>

#include <opus.h>
#include <spandsp.h>

#include <cstdlib>
#include <string>

#include "kernel/items/codings.h"
#include "modules/signal/codecs/codec.h"
#include "modules/signal/codecs/g726.h"
#include "modules/signal/tds.h"
#include "signal_items.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "tds_support.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// When accepted is false the remaining fields are not compared.
struct NameCase {
    const char *name;
    bool accepted;
    int kind;
    uint32_t samples, bytes;
};

// The frame sizes follow from the names. A G.726 frame has 160 samples: at 40 kbit/s and 8000 Hz a
// code takes 5 bits, so 160 x 5 / 8 = 100 bytes. An Opus frame lasts 20 ms: 24 kHz gives 480
// samples and 32 kbit/s gives 80 bytes. A name must match entirely, so a bare prefix, an unlisted
// rate or a trailing letter yields no codec.
TEST(Codec, NameTable) {
    const NameCase cases[] = {
        {"g726_40", true, CODEC_G726, 160, 100},
        {"g726_32", true, CODEC_G726, 160, 80},
        {"g726_24", true, CODEC_G726, 160, 60},
        {"g726_16", true, CODEC_G726, 160, 40},
        {"g726", false, 0, 0, 0},
        {"g726_48", false, 0, 0, 0},
        {"g726_32x", false, 0, 0, 0},
        {"opus24_32", true, CODEC_OPUS, 480, 80},
        {"opus16_24", true, CODEC_OPUS, 320, 60},
        {"opus44_32", false, 0, 0, 0},
        {"opus24", false, 0, 0, 0},
        {"g722.1_24", false, 0, 0, 0},
        {"g722.1_24000", false, 0, 0, 0},
        {"lin", false, 0, 0, 0},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto codec = codecCreate(c.name);
        ASSERT_EQ(codec != nullptr, c.accepted);
        if (!codec)
            continue;
        EXPECT_EQ(codec->kind, c.kind);
        EXPECT_EQ(codec->samplesPerFrame, c.samples);
        EXPECT_EQ(codec->bytesPerFrame, c.bytes);
        EXPECT_EQ(codec->frame.size(), c.samples);
    }
    // The name is recognised although codecCreate refuses it, which lets a caller tell this coding
    // from an unknown one.
    EXPECT_TRUE(codecIsG7221("g722.1_24"));
    EXPECT_FALSE(codecIsG7221("g7221"));
}

TEST(Codec, CodesArePackedLeastSignificantBitFirst) {
    // Codes 1..8 of 3 bits: 24 bits in 3 bytes.
    uint32_t bits = 0;
    // Code 1 lies in bits 0 to 2, code 2 in bits 3 to 5, and code 3 straddles the first two bytes.
    // The first byte is 1 + 2 x 8 + 3 x 64 = 209. The eighth value, 8, is masked to 0.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint32_t>((i + 1) & 7) << (3 * i);
    const uint8_t bytes[3] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16)};
    uint8_t codes[8];
    ASSERT_TRUE(unpackCodes(bytes, 3, 3, 8, codes));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(codes[i], (i + 1) & 7);
    // The byte count must be exactly that of the codes: 8 codes of 3 bits fill 3 bytes, so both 4
    // and 2 are refused.
    EXPECT_FALSE(unpackCodes(bytes, 4, 3, 8, codes)); // does not end on the last byte
    EXPECT_FALSE(unpackCodes(bytes, 2, 3, 8, codes)); // needs more bytes
}

// A fixed generator, so one seed gives the same codes on each run. The value is taken from bit 16
// upward because the low bits of such a generator repeat after a short period.
std::vector<uint8_t> randomCodes(int n, int bits, unsigned seed) {
    std::vector<uint8_t> codes(static_cast<size_t>(n));
    for (auto &c : codes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<uint8_t>((seed >> 16) & ((1u << bits) - 1));
    }
    return codes;
}

// The last argument of decodeBlock asks for a reset before the block. Block b is decoded three
// ways: by a fresh decoder, after block a without a reset, and after block a with one. The first
// and third must agree, and the second must differ, or the comparison would prove nothing.
TEST(Codec, G726ResetBlockEqualsFreshDecoder) {
    for (int bits : {2, 3, 4, 5}) {
        SCOPED_TRACE(bits);
        auto a = randomCodes(160, bits, 1), b = randomCodes(160, bits, 2);
        G726Decoder fresh, used;
        uint8_t out1[160], out2[160], out3[160];
        ASSERT_TRUE(fresh.decodeBlock(b.data(), out1, 160, bits, true));
        ASSERT_TRUE(used.decodeBlock(a.data(), out2, 160, bits, true));
        ASSERT_TRUE(used.decodeBlock(b.data(), out2, 160, bits, false));
        // Without the reset the history of block a changes block b.
        EXPECT_NE(std::vector<uint8_t>(out1, out1 + 160), std::vector<uint8_t>(out2, out2 + 160));
        G726Decoder again;
        ASSERT_TRUE(again.decodeBlock(a.data(), out3, 160, bits, true));
        ASSERT_TRUE(again.decodeBlock(b.data(), out3, 160, bits, true));
        EXPECT_EQ(std::vector<uint8_t>(out1, out1 + 160), std::vector<uint8_t>(out3, out3 + 160));
    }
}

TEST(Codec, G726OutputIsG711ALawBytes) {
    // A tone coded by the library and decoded through the adapter comes back as A-law bytes
    // close to the tone.
    auto tone = sine(320, 440, 8000, 8000);
    // 32000 bit/s at 8000 samples a second is 4 bits per code, and without packing each code has a
    // byte to itself.
    g726_state_t *enc = g726_init(nullptr, 32000, G726_ENCODING_LINEAR, G726_PACKING_NONE);
    std::vector<uint8_t> codes(320);
    ASSERT_EQ(g726_encode(enc, codes.data(), tone.data(), 320), 320);
    g726_free(enc);
    G726Decoder decoder;
    uint8_t alaw[320];
    ASSERT_TRUE(decoder.decodeBlock(codes.data(), alaw, 160, 4, true));
    // No reset here: the second block continues the first, as the encoder coded the 320 samples in
    // one run.
    ASSERT_TRUE(decoder.decodeBlock(codes.data() + 160, alaw + 160, 160, 4, false));
    // The first 80 samples are left out because the decoder starts from its initial state and
    // needs time to adapt to the tone.
    for (int i = 80; i < 320; ++i)
        EXPECT_LE(std::abs(alawExpansionTable[alaw[i]] - tone[static_cast<size_t>(i)]), 1200) << i;
}

TEST(Codec, G726FrameDecodesToLinearSamples) {
    auto codec = codecCreate("g726_32");
    ASSERT_TRUE(codec);
    // Each byte 0x88 holds two 4-bit codes of value 8, so 80 bytes unpack to the 160 codes given
    // to the reference below.
    std::vector<uint8_t> frame(80, 0x88);
    // The return value is the number of bytes consumed, a whole frame, not the number of samples.
    EXPECT_EQ(codec->decode(frame.data()), 80u);
    auto codes = std::vector<uint8_t>(160, 8);
    G726Decoder reference;
    uint8_t alaw[160];
    ASSERT_TRUE(reference.decodeBlock(codes.data(), alaw, 160, 4, true));
    for (int i = 0; i < 160; ++i)
        EXPECT_EQ(codec->frame[static_cast<size_t>(i)], alawExpansionTable[alaw[i]]);
}

// Compares the whole path, unpacking, decoding and A-law expansion, with the library called
// directly on the unpacked codes. The four code widths are tried, since codes of 3 and 5 bits
// cross byte boundaries and those of 2 and 4 do not.
TEST(Codec, G726RoundTripMatchesTheLibrarysOwnDecoder) {
    for (int bits : {2, 3, 4, 5}) {
        SCOPED_TRACE(bits);
        auto tone = sine(160, 300, 8000, 6000);
        g726_state_t *enc =
            g726_init(nullptr, bits * 8000, G726_ENCODING_LINEAR, G726_PACKING_NONE);
        std::vector<uint8_t> codes(160);
        ASSERT_EQ(g726_encode(enc, codes.data(), tone.data(), 160), 160);
        g726_free(enc);
        // Packed least significant bit first.
        std::vector<uint8_t> frame(static_cast<size_t>(bits) * 20, 0);
        // Bit k of code i goes to bit i x bits + k of the frame. With 3-bit codes, the top bit of
        // code 2 is bit 8, the lowest bit of the second byte.
        for (int i = 0; i < 160; ++i)
            for (int k = 0; k < bits; ++k)
                if (codes[static_cast<size_t>(i)] >> k & 1)
                    frame[static_cast<size_t>((i * bits + k) / 8)] |=
                        static_cast<uint8_t>(1 << ((i * bits + k) % 8));
        auto codec = codecCreate(("g726_" + std::to_string(bits * 8)).c_str());
        ASSERT_TRUE(codec);
        ASSERT_EQ(codec->decode(frame.data()), frame.size());
        g726_state_t *dec = g726_init(nullptr, bits * 8000, G726_ENCODING_ALAW, G726_PACKING_NONE);
        int16_t raw[160];
        ASSERT_EQ(g726_decode(dec, raw, codes.data(), 160), 160);
        g726_free(dec);
        // With A-law output the library writes one byte per sample into the buffer it takes as
        // 16-bit, so the result has to be read as bytes.
        const auto *alaw = reinterpret_cast<const uint8_t *>(raw);
        for (int i = 0; i < 160; ++i)
            EXPECT_EQ(codec->frame[static_cast<size_t>(i)], alawExpansionTable[alaw[i]]) << i;
    }
}

// Opus frames of a tone, constant bit rate so that every frame has the same size.
std::string opusFrames(int frames, int rate, int kbps) {
    int error = 0;
    OpusEncoder *enc = opus_encoder_create(rate, 1, OPUS_APPLICATION_AUDIO, &error);
    opus_encoder_ctl(enc, OPUS_SET_BITRATE(kbps * 1000));
    opus_encoder_ctl(enc, OPUS_SET_VBR(0));
    // A frame lasts a 50th of a second, and 50 x 8 = 400 turns bits per second into bytes per
    // frame: 32 kbit/s gives 80 bytes.
    const int n = rate / 50, bytes = kbps * 1000 / 400;
    std::string out;
    auto tone = sine(static_cast<size_t>(n * frames), 440, rate, 8000);
    for (int f = 0; f < frames; ++f) {
        std::vector<unsigned char> packet(static_cast<size_t>(bytes));
        int got = opus_encode(enc, tone.data() + f * n, n, packet.data(), bytes);
        // The tests find frame f at f times the frame size, so a packet of another length would
        // shift those behind it.
        EXPECT_EQ(got, bytes);
        out.append(reinterpret_cast<const char *>(packet.data()), static_cast<size_t>(bytes));
    }
    opus_encoder_destroy(enc);
    return out;
}

TEST(Codec, OpusDecodesWholeFrames) {
    auto codec = codecCreate("opus24_32");
    ASSERT_TRUE(codec);
    std::string frames = opusFrames(3, 24000, 32);
    ASSERT_EQ(frames.size(), 240u);
    // Frames are decoded in order because the decoder carries its state from one to the next.
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(codec->decode(reinterpret_cast<const uint8_t *>(frames.data()) + 80 * f), 80u);
    int64_t energy = 0;
    for (int16_t s : codec->frame)
        energy += std::abs(s);
    // The mean magnitude of the last frame must exceed 1000, which a decoder returning silence
    // would not reach; the tone has an amplitude of 8000.
    EXPECT_GT(energy, 480 * 1000);
    codec->reset();
    std::vector<uint8_t> garbage(80, 0xFF);
    (void)codec->decode(garbage.data()); // must not crash; a refusal gives 0
}

// The codec's reset must leave the decoder exactly as libopus's own reset does: streams in the
// SILK, hybrid and CELT modes at every rate, reset every few frames, decode to the samples of a
// libopus decoder reset with OPUS_RESET_STATE at the same frames.
TEST(Codec, OpusResetActsAsTheLibraryReset) {
    const struct {
        const char *name;
        int rate, kbps, application;
    } cases[] = {
        {"opus8_12", 8000, 12, OPUS_APPLICATION_VOIP},
        {"opus16_16", 16000, 16, OPUS_APPLICATION_VOIP},
        {"opus24_24", 24000, 24, OPUS_APPLICATION_VOIP},
        {"opus24_32", 24000, 32, OPUS_APPLICATION_AUDIO},
        {"opus48_64", 48000, 64, OPUS_APPLICATION_AUDIO},
    };
    // Records which coding modes really occurred, over all the streams.
    bool modes[3] = {};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.rate / 50, bytes = c.kbps * 1000 / 400, frames = 48;
        int error = 0;
        OpusEncoder *enc = opus_encoder_create(c.rate, 1, c.application, &error);
        ASSERT_TRUE(enc);
        opus_encoder_ctl(enc, OPUS_SET_BITRATE(c.kbps * 1000));
        opus_encoder_ctl(enc, OPUS_SET_VBR(0));
        // A tone with noise bursts, voice then music, so that the coded modes change in a stream.
        auto tone = sine(static_cast<size_t>(n * frames), 210, c.rate, 9000);
        uint32_t seed = 7;
        for (size_t i = 0; i < tone.size(); ++i) {
            seed = seed * 1103515245 + 12345;
            // One frame in five is half the tone plus noise. The top 12 bits of the seed minus
            // 2048 lie between -2048 and 2047, and with the halved tone of at most 4500 the sum
            // stays within 16 bits.
            if ((i / static_cast<size_t>(n)) % 5 == 3)
                tone[i] = static_cast<int16_t>(tone[i] / 2 + static_cast<int>(seed >> 20) - 2048);
        }
        std::vector<unsigned char> data(static_cast<size_t>(bytes * frames));
        for (int f = 0; f < frames; ++f) {
            opus_encoder_ctl(
                enc, OPUS_SET_SIGNAL(f < frames / 2 ? OPUS_SIGNAL_VOICE : OPUS_SIGNAL_MUSIC));
            ASSERT_EQ(opus_encode(enc, tone.data() + f * n, n, data.data() + f * bytes, bytes),
                      bytes);
            // The top five bits of an Opus packet's first byte give its configuration: 0 to 11 are
            // SILK, 12 to 15 hybrid and 16 to 31 CELT.
            const int config = data[static_cast<size_t>(f * bytes)] >> 3;
            modes[config < 12 ? 0 : config < 16 ? 1 : 2] = true;
        }
        opus_encoder_destroy(enc);

        auto codec = codecCreate(c.name);
        ASSERT_TRUE(codec);
        OpusDecoder *ref = opus_decoder_create(c.rate, 1, &error);
        ASSERT_TRUE(ref);
        std::vector<int16_t> expected(static_cast<size_t>(n));
        for (int f = 0; f < frames; ++f) {
            // Resets fall before frames 3, 10, 17 and so on, so both decoders have some history to
            // forget, and between resets they must stay equal over several frames.
            if (f % 7 == 3) {
                codec->reset();
                opus_decoder_ctl(ref, OPUS_RESET_STATE);
            }
            const uint8_t *packet = data.data() + f * bytes;
            ASSERT_EQ(codec->decode(packet), static_cast<uint32_t>(bytes));
            ASSERT_EQ(opus_decode(ref, packet, bytes, expected.data(), n, 0), n);
            ASSERT_EQ(codec->frame, expected) << "frame " << f;
        }
        opus_decoder_destroy(ref);
    }
    // Without this check, an encoder that never chose one of the modes would leave the reset
    // untested there while the test still passed.
    EXPECT_TRUE(modes[0] && modes[1] && modes[2]) << modes[0] << modes[1] << modes[2];
}

class CodedTds : public ::testing::Test {
protected:
    // The phoneme, the voice attribute and the unit file are registered before the start, because
    // the module opens the file and creates its decoder while it initialises. Encoding names the
    // codec and data holds the coded frames. The returned reference belongs to the harness.
    TdsModule &start(const std::string &encoding, const std::string &data) {
        h.phonemes.add("#", 0, 15, 0);
        h.voiceAttribute("phonemes_alphabet");
        h.file("ana", dir.write("voice.ana", anaFile(encoding, data)).c_str());
        return h.start<TdsModule>();
    }
    ScratchDir dir;
    ModuleHarness h;
};

TEST_F(CodedTds, MissingDecoderFailsInit) {
    h.phonemes.add("#", 0, 15, 0);
    h.voiceAttribute("phonemes_alphabet");
    for (const char *name : {"g726", "g726_48", "opus44_32"}) {
        SCOPED_TRACE(name);
        // Each name gets a harness of its own, so a failed start or a message from the previous
        // name cannot influence this one.
        ModuleHarness local;
        local.phonemes.add("#", 0, 15, 0);
        local.voiceAttribute("phonemes_alphabet");
        local.file("ana", dir.write(std::string(name) + ".ana", anaFile(name, "")).c_str());
        // Initialisation fails by throwing an int, before a unit is ever fed.
        EXPECT_THROW(local.start<TdsModule>(), int);
        EXPECT_TRUE(
            local.trace.contains((std::string("tds: missing ") + name + " decoder").c_str()));
    }
}

TEST_F(CodedTds, G7221IsRefusedWithAClearMessage) {
    h.phonemes.add("#", 0, 15, 0);
    h.voiceAttribute("phonemes_alphabet");
    h.file("ana", dir.write("voice.ana", anaFile("g722.1_24", "")).c_str());
    EXPECT_THROW(h.start<TdsModule>(), int);
    // Two messages are expected: one that names the coding as unsupported, and the general one
    // that unknown codecs also give.
    EXPECT_TRUE(h.trace.contains("no G.722.1 decoder")) << h.trace.texts();
    EXPECT_TRUE(h.trace.contains("tds: missing g722.1_24 decoder"));
}

TEST_F(CodedTds, UnitInsideThePreviousOneDecodesOnlyItsNewFrames) {
    std::string frames = opusFrames(6, 24000, 32);
    TdsModule &tds = start("opus24_32", frames);
    ASSERT_TRUE(tds.getCodec());
    // Unit 1: frames 0-3; unit 2: frames 2-5 (two shared).
    h.feed(labelledPho("a"));
    // The first two numbers are the byte offset and byte length in the coded data: 320 bytes at 80
    // per frame are four frames.
    h.feed(unitFrames(0, 320, {480, 480, 480}, 1, neutral(0, 1), neutral(1, 3), 1));
    EXPECT_EQ(tds.getFramesDecoded(), 4u);
    h.feed(labelledPho("i"));
    h.feed(unitFrames(160, 320, {480, 480, 480}, 1, neutral(0, 1), neutral(1, 3), 0));
    // Offset 160 is frame 2, so the unit spans frames 2 to 5. Frames 2 and 3 are kept from the
    // unit before, and decoding goes on with 4 and 5. The count is that of the last unit, not a
    // running total.
    EXPECT_EQ(tds.getFramesDecoded(), 2u);
    h.feed(labelledPho("a"));
    EXPECT_EQ(tds.getState(), 0);
    // A unit elsewhere restarts the decoder from frame 0.
    h.feed(labelledPho("a"));
    h.feed(unitFrames(0, 160, {480, 480}, 1, neutral(0, 1), neutral(1, 2), 0));
    EXPECT_EQ(tds.getFramesDecoded(), 2u);
}

// A chain of units that share frames, then a unit elsewhere: neutral units play their samples
// unchanged, and these must be exactly the samples of one decoder run through the stretch in
// order (restarted from its initial state for the unit elsewhere).
TEST_F(CodedTds, SharedFramesGiveTheSamplesOfOneStraightDecode) {
    const std::string frames = opusFrames(8, 24000, 32);
    const auto *bytes = reinterpret_cast<const unsigned char *>(frames.data());
    // The reference: eight frames of 480 samples from one decoder that is never reset.
    std::vector<int16_t> straight(8 * 480);
    int error = 0;
    OpusDecoder *dec = opus_decoder_create(24000, 1, &error);
    ASSERT_TRUE(dec);
    for (int f = 0; f < 8; ++f)
        ASSERT_EQ(opus_decode(dec, bytes + 80 * f, 80, straight.data() + 480 * f, 480, 0), 480);
    opus_decoder_destroy(dec);

    TdsModule &tds = start("opus24_32", frames);
    const std::vector<int> four(4, 480);
    h.feed(labelledPho("a"));
    // Frames 0-3, then 2-5 (two shared), then 5-7 (one shared), then 0-1 again (a restart).
    h.feed(unitFrames(0, 320, four, 2, neutral(0, 2), neutral(2, 4), 1));
    h.feed(labelledPho("i"));
    h.feed(unitFrames(160, 320, four, 2, neutral(0, 2), neutral(2, 4), 1));
    EXPECT_EQ(tds.getFramesDecoded(), 2u);
    h.feed(labelledPho("a"));
    h.feed(unitFrames(400, 240, {480, 480, 480}, 1, neutral(0, 1), neutral(1, 3), 1));
    // Offset 400 is frame 5, already decoded for the previous unit, so 6 and 7 are the new ones.
    EXPECT_EQ(tds.getFramesDecoded(), 2u);
    h.feed(labelledPho("i"));
    h.feed(unitFrames(0, 160, {480, 480}, 1, neutral(0, 1), neutral(1, 2), 0));
    // Going back to frame 0 cannot continue the current state, so the decoder restarts; both
    // frames count as decoded and must match the very beginning of the reference.
    EXPECT_EQ(tds.getFramesDecoded(), 2u);
    h.feed(labelledPho("a"));
    EXPECT_EQ(tds.getState(), 0);

    std::vector<int16_t> expected;
    // Sample ranges of the four units, 480 per frame: frames 2 to 5 are samples 960 to 2880, and
    // frames 5 to 7 are 2400 to 3840. Shared frames appear twice because each unit plays its full
    // length.
    for (auto [from, to] : {std::pair{0, 1920}, {960, 2880}, {2400, 3840}, {0, 960}})
        expected.insert(expected.end(), straight.begin() + from, straight.begin() + to);
    std::vector<int16_t> played;
    for (const auto &item : h.output)
        if (item->type == ITEM_SIG) {
            auto s = samplesOf(*item);
            played.insert(played.end(), s.begin(), s.end());
        }
    EXPECT_EQ(played, expected);
}

TEST_F(CodedTds, LengthThatIsNotWholeFramesIsRefused) {
    std::string frames = opusFrames(3, 24000, 32);
    start("opus24_32", frames);
    h.feed(labelledPho("a"));
    // 100 bytes are one frame of 80 and a remainder of 20, which is refused with an exception
    // instead of being rounded.
    EXPECT_THROW(h.feed(unitFrames(0, 100, {480, 480}, 1, neutral(0, 1), neutral(1, 2), 0)), int);
    EXPECT_TRUE(h.trace.contains("expected size differs from read size in GET_SIG"));
}

TEST_F(CodedTds, G726UnitStartsAtItsFirstMark) {
    std::string data(200, '\x88');
    TdsModule &tds = start("g726_40", data);
    ASSERT_TRUE(tds.getCodec());
    h.feed(labelledPho("a"));
    // The 200 bytes are two frames, 320 samples. The last argument places the first mark in
    // half-sample steps, so 40 means sample 20, and the two periods of 100 play samples 20 to 219.
    h.feed(unitFrames(0, 200, {100, 100}, 1, neutral(0, 1), neutral(1, 2), 0, 40));
    h.feed(labelledPho("i"));
    EXPECT_EQ(tds.getFramesDecoded(), 2u);
    int sigs = 0;
    for (auto &item : h.output)
        if (item->type == ITEM_SIG)
            sigs += static_cast<SigItem &>(*item).sampleCount;
    // The length follows the marks, not the 320 samples decoded.
    EXPECT_EQ(sigs, 200);
}

// A first mark before the decoded frames, or one that leaves the unit reaching past them: the
// samples outside the frames play as silence.
TEST_F(CodedTds, SamplesOutsideTheDecodedFramesAreSilence) {
    std::string data(200, '\x5a');
    // A second codec of the same kind gives the expected samples. Its two frames are decoded
    // without a reset between them, as they belong to one unit.
    auto reference = codecCreate("g726_40");
    ASSERT_TRUE(reference);
    std::vector<int16_t> straight;
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(reference->decode(reinterpret_cast<const uint8_t *>(data.data()) + 100 * f),
                  100u);
        straight.insert(straight.end(), reference->frame.begin(), reference->frame.end());
    }
    start("g726_40", data);
    for (int offsigUt : {-40, 200}) {
        SCOPED_TRACE(offsigUt);
        // Emptied in each round so that the samples collected below belong to this offset alone.
        h.output.clear();
        h.feed(labelledPho("a"));
        h.feed(unitFrames(0, 200, {100, 100, 100}, 1, neutral(0, 1), neutral(1, 3), 0, offsigUt));
        h.feed(labelledPho("i"));
        std::vector<int16_t> expected(300, 0);
        for (int i = 0; i < 300; ++i) {
            // An offset of -40 starts 20 samples early, so indices 0 to 19 are silent. An offset
            // of 200 starts at sample 100, so index 220 would need sample 320, one past the two
            // frames, and silence runs from there to 299.
            const int at = offsigUt / 2 + i;
            if (at >= 0 && at < 320)
                expected[static_cast<size_t>(i)] = straight[static_cast<size_t>(at)];
        }
        std::vector<int16_t> played;
        for (const auto &item : h.output)
            if (item->type == ITEM_SIG) {
                auto s = samplesOf(*item);
                played.insert(played.end(), s.begin(), s.end());
            }
        EXPECT_EQ(played, expected);
    }
}

} // namespace
