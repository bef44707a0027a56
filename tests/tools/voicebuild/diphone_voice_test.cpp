// The diphone voice builder: the grouped LPC database reader on a file written here, the rebuild
// of a waveform through the all-pole filter, the filling of every cell, and the recipe.
#include "tools/voicebuild/diphone_group.h"
#include "tools/voicebuild/diphone_voice.h"
#include "tools/voicebuild/voice_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tessivane::voicebuild;

namespace {

// times and coefficients run in parallel, one entry a frame, and there must be at least one frame,
// because groupFile takes the filter order from the first. middle is a frame index counted from 0.
struct FakeDiphone {
    std::string name;
    std::vector<float> times; // s
    std::vector<std::vector<float>> coefficients;
    std::vector<uint8_t> mulaw;
    int middle = 1;
};

// Shifts of 24, 16, 8 and 0 put the high byte first whatever the host's own order, so 24 comes out
// as 00 00 00 18. The signal header keeps this order even when the track's floats are
// little-endian.
void putBe32(std::string &out, uint32_t v) {
    for (int k = 3; k >= 0; --k)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// The bits are copied with memcpy because reading a float through an integer pointer breaks the
// aliasing rules. 1.0f is 0x3F800000, so it is written 00 00 80 3F when little and 3F 80 00 00
// otherwise.
void putFloat(std::string &out, float f, bool little) {
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((v >> (8 * (little ? k : 3 - k))) & 0xFF));
}

// A group file in the database's layout: index header, entries, then each track and signal.
std::string groupFile(const std::vector<FakeDiphone> &diphones, bool little = true) {
    std::string data, index;
    for (const FakeDiphone &d : diphones) {
        const size_t order = d.coefficients.front().size();
        // The channel count covers the gain and the coefficients but not the time and the break
        // value that open each frame. A first-order frame is therefore four floats, 16 bytes,
        // under NumChannels 2.
        std::string track = "EST_File Track\nDataType binary\nNumFrames " +
                            std::to_string(d.times.size()) + "\nByteOrder " +
                            (little ? "01" : "10") + "\nNumChannels " + std::to_string(order + 1) +
                            "\nBreaksPresent true\nCommentChar ;\n\nEST_Header_End\n";
        for (size_t f = 0; f < d.times.size(); ++f) {
            putFloat(track, d.times[f], little);
            // The break value that BreaksPresent announces. Without it each field after the time
            // would sit one float too early.
            putFloat(track, 1.0f, little);
            putFloat(track, 1000.0f, little); // the gain, which the rebuild does not read
            for (float a : d.coefficients[f])
                putFloat(track, a, little);
        }
        std::string signal = ".snd";
        // The samples start at byte 24: four bytes of magic and five fields of four bytes. The
        // fields that follow are the byte count, encoding 1 (8-bit mu-law), the rate and one
        // channel.
        putBe32(signal, 24);
        putBe32(signal, static_cast<uint32_t>(d.mulaw.size()));
        putBe32(signal, 1);
        putBe32(signal, 16000);
        putBe32(signal, 1);
        signal.append(d.mulaw.begin(), d.mulaw.end());
        // Both offsets are taken before data grows, and they count from the first byte after the
        // index, not from the start of the file. The first diphone's track is at 0 and its signal
        // at track.size(); the next track starts where that signal ends.
        index += d.name + " " + std::to_string(data.size()) + " " +
                 std::to_string(data.size() + track.size()) + " " + std::to_string(d.middle) + "\n";
        data += track + signal;
    }
    return "EST_File index\nDataType ascii\nNumEntries " + std::to_string(diphones.size()) +
           "\nIndexName test\nDataFormat grouped\nVersion 2\ntrack_file_format est_binary\n"
           "sig_file_format snd\nEST_Header_End\n" +
           index + data;
}

// Two diphones with first-order filters; mu-law 0xFF is 0 and 0x80 is +32124.
std::vector<FakeDiphone> twoDiphones() {
    // At 16000 Hz the times fall on samples 8, 16 and 24, the last being the end of the 24 mu-law
    // bytes. A longer time or a shorter signal would put a mark outside the samples.
    FakeDiphone a{"pau-aa", {0.0005f, 0.001f, 0.0015f}, {{0.5f}, {-0.5f}, {0.25f}}, {}, 1};
    a.mulaw.assign(24, 0xFF);
    // Two pulses in silence, the second on sample 12, halfway between the marks at 8 and 16, where
    // the filter changes frames.
    a.mulaw[0] = 0x80;
    a.mulaw[12] = 0x80;
    // Marks 4, 8, 16 and 20 are unevenly spaced, so a reader that assumed a fixed step would fail.
    // With zero coefficients the rebuilt samples must equal the residual, 8 throughout.
    FakeDiphone b{"aa-pau", {0.00025f, 0.0005f, 0.001f, 0.00125f}, {{0}, {0}, {0}, {0}}, {}, 2};
    b.mulaw.assign(20, 0xFE);
    return {a, b};
}

} // namespace

TEST(DiphoneGroup, MulawCodesDecodeToG711Values) {
    // G.711 stores the code inverted. 0xEF inverts to 0x10, segment 1 and step 0, which gives (132
    // << 1) - 132 = 132; 0x7F is the negative zero.
    const std::pair<uint8_t, int> cases[] = {{0xFF, 0}, {0x7F, 0},  {0x80, 32124}, {0x00, -32124},
                                             {0xFE, 8}, {0x7E, -8}, {0xEF, 132}};
    for (const auto &[code, value] : cases)
        EXPECT_EQ(mulawSample(code), value) << int(code);
}

TEST(DiphoneGroup, ReadsEntriesMarksAndCoefficientsInBothByteOrders) {
    // The byte order changes the track's floats alone, so both rounds must give the same values.
    for (bool little : {true, false}) {
        DiphoneGroup group;
        std::string error;
        ASSERT_TRUE(parseDiphoneGroup(groupFile(twoDiphones(), little), group, error)) << error;
        EXPECT_EQ(group.rate, 16000);
        EXPECT_EQ(group.order, 1);
        ASSERT_EQ(group.diphones.size(), 2u);
        const GroupDiphone &a = group.diphones[0], &b = group.diphones[1];
        EXPECT_EQ(a.left, "pau");
        EXPECT_EQ(a.right, "aa");
        // Marks are the track's times in samples: 0.0005 s * 16000 = 8.
        EXPECT_EQ(a.marks, (std::vector<int64_t>{8, 16, 24}));
        EXPECT_EQ(a.middle, 1);
        EXPECT_FLOAT_EQ(a.coefficients[1][0], -0.5f);
        ASSERT_EQ(a.residual.size(), 24u);
        EXPECT_EQ(a.residual[0], 32124);
        EXPECT_EQ(b.name, "aa-pau");
        EXPECT_EQ(b.marks, (std::vector<int64_t>{4, 8, 16, 20}));
        EXPECT_EQ(b.middle, 2);
        EXPECT_EQ(b.samples, b.residual); // no predictor: the residual itself
    }
}

TEST(DiphoneGroup, TheFilterSwitchesFramesHalfwayBetweenMarks) {
    // Marks at 8, 16, 24: frame 0 up to sample 11, frame 1 from 12 to 19, frame 2 from 20.
    std::vector<float> residual(24, 0.0f);
    residual[0] = 1;
    residual[12] = 1;
    // The expected values come from a plain recursion with the switch points written out: (8 + 16)
    // / 2 = 12 and (16 + 24) / 2 = 20.
    const std::vector<float> y = rebuildFromLpc(residual, {8, 16, 24}, {{0.5f}, {-0.5f}, {0.25f}});
    std::vector<float> expected(24, 0.0f);
    double prev = 0;
    for (size_t n = 0; n < 24; ++n) {
        const double a = n < 12 ? 0.5 : n < 20 ? -0.5 : 0.25;
        prev = residual[n] + (n ? a * prev : 0);
        expected[n] = static_cast<float>(prev);
    }
    for (size_t n = 0; n < 24; ++n)
        EXPECT_NEAR(y[n], expected[n], 1e-6) << n;
    EXPECT_NEAR(y[11], std::pow(0.5, 11), 1e-9);
    // The filter's memory survives the switch: sample 12 is the new pulse plus -0.5 times sample
    // 11, that is 1 - 0.5 * 0.5^11. Clearing the state there would give exactly 1.
    EXPECT_NEAR(y[12], 1 - std::pow(0.5, 12), 1e-6);
}

TEST(DiphoneGroup, FaultsNameTheirEntry) {
    const std::string good = groupFile(twoDiphones());
    // Replaces the first match only, in a copy of the good file. Index offsets count from the end
    // of the index, so shortening a name there does not shift the tracks; the first ".snd" is the
    // magic of pau-aa's signal.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // Three frames are numbered 0 to 2, so a middle of 3 is just past the last.
    FakeDiphone late = twoDiphones()[0];
    late.middle = 3;
    // These times give marks 16, 8, 24, which do not rise.
    FakeDiphone falling = twoDiphones()[0];
    falling.times = {0.001f, 0.0005f, 0.0015f};
    // 0.01 s is sample 160, far beyond the 24 samples of the signal.
    FakeDiphone outside = twoDiphones()[0];
    outside.times = {0.0005f, 0.001f, 0.01f};
    const std::pair<std::string, std::string> cases[] = {
        {good.substr(0, good.size() / 2), "pau-aa: offsets outside the file"},
        {replaced("NumEntries 2", "NumEntries 3"), "index line 3"},
        {replaced("pau-aa", "pauaa"), "pauaa"},
        {replaced(".snd", ".wav"), "pau-aa: no snd signal"},
        {replaced("DataFormat grouped", "DataFormat single"), "grouped"},
        {groupFile({late}), "pau-aa: its middle frame"},
        {groupFile({falling}), "pau-aa: its marks"},
        {groupFile({outside}), "pau-aa: its marks"},
        {"EST_File index\nNumEntries 1\n", "no index header"},
    };
    for (const auto &[bytes, message] : cases) {
        DiphoneGroup group;
        std::string error;
        EXPECT_FALSE(parseDiphoneGroup(bytes, group, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(DiphoneVoice, EveryCellTakesItsOwnersUnitOrASubstitutes) {
    // Symbols: # (pau), a and a| (aa), n (n), ng (ng); the database lacks aa-ng and ng-ng.
    const std::vector<std::string> phoneOf = {"pau", "aa", "aa", "n", "ng"};
    // a and a| are both the phone aa, but only symbol 1 owns it, so cells of symbol 2 are
    // redirected to those of symbol 1.
    const std::map<std::string, int> ownerOf = {{"pau", 0}, {"aa", 1}, {"n", 3}, {"ng", 4}};
    std::map<std::pair<std::string, std::string>, int> diphone;
    int k = 0;
    // Units are numbered row by row with the two absent pairs skipped: aa-n is 6, n-ng is 10, ng-n
    // is 13, 14 units in all.
    for (const char *l : {"pau", "aa", "n", "ng"})
        for (const char *r : {"pau", "aa", "n", "ng"})
            if (!(std::string(r) == "ng" && (std::string(l) == "aa" || std::string(l) == "ng")))
                diphone[{l, r}] = k++;
    std::vector<DiphoneCellPlan> plans;
    std::string error;
    ASSERT_TRUE(planDiphoneCells(phoneOf, ownerOf, diphone, {{"ng", {"n"}}}, plans, error))
        << error;
    ASSERT_EQ(plans.size(), 25u);
    // Cells lie in rows of the left symbol, so a-ng, symbols 1 and 4, is plans[9].
    auto plan = [&](int l, int r) { return plans[static_cast<size_t>(l * 5 + r)]; };
    // a| shares a's cells; a-ng takes a-n; ng-ng takes ng-n (the right phone's substitute).
    EXPECT_TRUE(plan(2, 3).natural);
    EXPECT_EQ(plan(2, 3).realLeft, 1);
    EXPECT_EQ(plan(2, 3).realRight, 3);
    EXPECT_EQ(plan(2, 3).unit, plan(1, 3).unit);
    EXPECT_FALSE(plan(1, 4).natural);
    EXPECT_EQ(plan(1, 4).unit, (diphone[{"aa", "n"}]));
    // Both ng-n and n-ng exist, so this also fixes which side is substituted first.
    EXPECT_EQ(plan(4, 4).unit, (diphone[{"ng", "n"}]));
    EXPECT_EQ(plan(4, 4).realLeft, 4);
    EXPECT_EQ(plan(4, 4).realRight, 3);
    for (const DiphoneCellPlan &p : plans) {
        ASSERT_GE(p.unit, 0);
        // A cell that holds a unit is its own owner: redirections lead to it.
        const DiphoneCellPlan &owner = plan(p.realLeft, p.realRight);
        EXPECT_EQ(owner.unit, p.unit);
        EXPECT_EQ(owner.realLeft, p.realLeft);
        EXPECT_EQ(owner.realRight, p.realRight);
    }
    // Without the substitute, aa-ng has no unit.
    EXPECT_FALSE(planDiphoneCells(phoneOf, ownerOf, diphone, {}, plans, error));
    EXPECT_NE(error.find("aa-ng"), std::string::npos) << error;
}

TEST(DiphoneVoice, TheKalRecipeMapsEveryVoiceSymbolOnce) {
    DiphoneRecipe recipe;
    std::string error;
    ASSERT_TRUE(readDiphoneRecipe(
        std::string(TESSIVANE_TEST_DATA) + "/../../voices/en-kal/recipe.txt", recipe, error))
        << error;
    EXPECT_EQ(recipe.language, "en-US");
    EXPECT_EQ(recipe.gender, "male");
    EXPECT_EQ(recipe.pauseMinMs, 20);
    EXPECT_EQ(recipe.pauseMaxMs, 30);
    std::vector<VoicePhoneme> phonemes;
    ASSERT_TRUE(readVoicePhonemes(recipe.dataDir + "/phonemes.txt", phonemes, error)) << error;
    // Counts how often the recipe names each symbol; a lookup of an unmapped one adds it with 0
    // and fails the check for 1.
    std::map<std::string, int> uses;
    for (const auto &[phone, symbols] : recipe.map)
        for (const std::string &s : symbols)
            ++uses[s];
    for (const VoicePhoneme &ph : phonemes)
        EXPECT_EQ(uses[ph.name], 1) << ph.name;
    // With each voice symbol found once, equal sizes mean the recipe names no symbol that the
    // voice lacks.
    EXPECT_EQ(uses.size(), phonemes.size());
    // Faults of a recipe: a symbol twice, a missing key.
    const std::string base = "name\tv\nlanguage\ten-US\naccent\ten-US\ngender\tmale\ndata\td\n"
                             "chain\tc.xml\ngroup\tg\ncopyright\tc\npitch\t75\t55\n"
                             "pause\tpau\t20\t30\nlevel\t-17\n";
    const std::pair<std::string, std::string> faults[] = {
        {base + "map\taa\ta\nmap\tae\ta\n", "a symbol mapped twice"},
        {base + "map\taa\ta\nmap\taa\to\n", "a phone mapped twice"},
        {base + "map\taa\ta\npitch\t80\t50\n", "a second"},
        {base + "map\taa\ta\nlevel\t3\n", "a second"},
        {base + "map\taa\ta\nsubstitute\tng\n", "substitutes"},
        {base + "map\taa\ta\nbogus\t1\n", "unknown key"},
        {base, "maps no phone"},
        {"name\tv\nmap\taa\ta\n", "no 'language'"},
    };
    for (const auto &[text, message] : faults) {
        EXPECT_FALSE(parseDiphoneRecipe(text, "/nowhere", recipe, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}
