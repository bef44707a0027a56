/*
 * Checks pitch marking against artificial voices whose pulse instants are known, so marks, voicing
 * flags, F0 and octave flags can be compared with the truth. synthesise builds the signals and
 * cases gathers those that the first test and the stage test share. Further tests cover voiceless
 * stretches, degenerate input, the marks file format and the command that marks a folder of
 * prompts. The signals must come out the same on each call, because the stage test compares files
 * on disk with marks computed from a newly built copy. The last test runs on recorded prompts and
 * is skipped when there are none.
 */
#include "tools/voicebuild/pitchmarks.h"

#include "tools/voicebuild/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>

extern "C" {
#include <spandsp.h>
}

namespace tessivane::voicebuild {
namespace {

// Signals, marks and F0 frames are all converted between samples and seconds with this one rate,
// which is also the rate the G.722 decoder delivers.
constexpr int kRate = 16000;

// A synthetic voice: pulses at known (fractional) instants, a glottal roll-off of -12 dB an
// octave above 150 Hz and two formant resonators, with a little noise; `noise` spans get loud
// noise and no pulses (a voiceless stretch).
struct Synthetic {
    std::vector<int16_t> samples;
    std::vector<double> instants; // the pulses, in samples
};

// Half-open: a time equal to to is already outside.
struct Span {
    double from, to; // seconds
};

// f0 gives the frequency in Hz at a time in seconds. skip is asked once for each cycle due outside
// the noise spans, with its time and running number, and drops that pulse when true. At least one
// pulse must be left, since the signal is scaled by its peak.
Synthetic synthesise(double seconds, const std::function<double(double)> &f0,
                     const std::vector<Span> &noise = {},
                     const std::function<bool(double, int)> &skip = {}) {
    const long n = std::lround(seconds * kRate);
    std::vector<double> pulses(n, 0);
    Synthetic result;
    const auto inNoise = [&](double t) {
        return std::any_of(noise.begin(), noise.end(),
                           [&](const Span &s) { return t >= s.from && t < s.to; });
    };
    double phase = 0;
    for (long i = 0, count = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double step = f0(t) / kRate;
        // phase counts cycles, and each whole cycle crossed is one pulse. At 150 Hz a step is
        // 0.009375, so the first crossing comes at i = 106 with phase 1.003125.
        phase += step;
        if (phase < 1)
            continue;
        // Only the whole cycle is removed; keeping the remainder stops rounding from building up
        // over the pulses. Phase and count also run on through noise and skipped pulses, so the
        // voice resumes in step after a gap.
        phase -= 1;
        ++count;
        // The test for i == 0 protects the write to pulses[i - 1] below.
        if (inNoise(t) || (skip && skip(t, static_cast<int>(count))) || i == 0)
            continue;
        // The pulse crossed at i - phase / step, split between the samples either side.
        const double at = double(i) - phase / step;
        // In the 150 Hz example at is 106 - 0.003125 / 0.009375 = 105.67, so sample 105 takes 0.33
        // of the pulse and sample 106 takes 0.67. Rounding to a whole sample would add jitter to
        // intervals that are later held to 2 %.
        const double frac = at - double(i - 1);
        pulses[i - 1] += 1 - frac;
        pulses[i] += frac;
        result.instants.push_back(at);
    }
    // Each one-pole pass falls by 6 dB an octave above 150 Hz, so two give the 12. The factor 1 -
    // pole keeps the gain at 1 for a constant input.
    const double pole = std::exp(-2 * std::numbers::pi * 150.0 / kRate);
    for (int pass = 0; pass < 2; ++pass) {
        double previous = 0;
        for (double &v : pulses)
            v = previous = (1 - pole) * v + pole * previous;
    }
    std::vector<double> y(pulses);
    // The resonators run in cascade, the second on the output of the first. The bandwidth sets the
    // pole radius r and the frequency its angle; r stays below 1, so the ringing dies away.
    for (const auto &[freq, bw] : {std::pair{700.0, 110.0}, std::pair{1300.0, 160.0}}) {
        const double r = std::exp(-std::numbers::pi * bw / kRate);
        const double c = 2 * r * std::cos(2 * std::numbers::pi * freq / kRate);
        double y1 = 0, y2 = 0;
        for (double &v : y) {
            const double out = v + c * y1 - r * r * y2;
            // The order matters: y2 must take the old y1 before y1 is overwritten.
            y2 = y1, y1 = out, v = out;
        }
    }
    double peak = 0;
    for (double v : y)
        peak = std::max(peak, std::abs(v));
    // A fixed seed makes the noise, and so the whole signal, the same on each call with the same
    // arguments.
    uint32_t seed = 12345;
    const auto noiseSample = [&] {
        // The upper 24 bits, scaled to the range from -1 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * 2;
    };
    result.samples.resize(n);
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The voice peaks at 12000 and the noise at 30, or 3000 inside a noise span, so the sum
        // stays well within 16 bits.
        const double v = y[i] / peak * 12000 + noiseSample() * (inNoise(t) ? 3000 : 30);
        result.samples[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
    }
    return result;
}

// An empty octave list means that no flag is allowed at all, apart from the signal's first and
// last 25 ms.
struct Case {
    const char *name;
    Synthetic signal;
    std::vector<Span> unmarked; // where marks are not compared with the pulses
    std::vector<Span> octave;   // where the octave flag may fire (it must fire somewhere there)
};

std::vector<Case> cases() {
    std::vector<Case> all;
    // 120 * 2.5^t reaches 300 Hz at 1 s and holds it for the last 0.2 s.
    all.push_back({"glide 120 to 300 Hz",
                   synthesise(1.2, [](double t) { return 120 * std::pow(2.5, std::min(t, 1.0)); }),
                   {},
                   {}});
    all.push_back({"vibrato",
                   synthesise(1.0,
                              [](double t) {
                                  return 200 *
                                         (1 + 0.06 * std::sin(2 * std::numbers::pi * 5.5 * t));
                              }),
                   {},
                   {}});
    all.push_back({"voiceless gap",
                   synthesise(1.0, [](double) { return 150.0; }, {{0.45, 0.6}}),
                   {{0.45, 0.6}},
                   {}});
    // Creak: every other pulse missing for 30 ms, so the period doubles for a moment.
    all.push_back({"creak",
                   synthesise(
                       0.9, [](double) { return 210.0; }, {},
                       [](double t, int count) { return t >= 0.43 && t < 0.46 && count % 2; }),
                   {{0.40, 0.51}},
                   {{0.39, 0.52}}});
    return all;
}

bool inside(const std::vector<Span> &spans, double t) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const Span &s) { return t >= s.from && t < s.to; });
}

TEST(PitchMarks, SyntheticVoicesAreMarkedAtOnePhaseOfEveryCycle) {
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const auto &samples = c.signal.samples;
        const auto &instants = c.signal.instants;
        const PitchMarks result = markPitch(samples, kRate);
        const auto &marks = result.marks;
        ASSERT_EQ(marks.size(), result.voiced.size());
        ASSERT_GE(marks.size(), 2U);
        EXPECT_EQ(marks.front(), 0);
        EXPECT_EQ(marks.back(), static_cast<int64_t>(samples.size()) - 1);
        // An interval belongs to the mark that ends it. Marks must rise strictly, and one that
        // ends at an unvoiced mark may last at most 16000 / 200 = 80 samples.
        for (size_t i = 1; i < marks.size(); ++i) {
            ASSERT_LT(marks[i - 1], marks[i]);
            if (!result.voiced[i]) {
                EXPECT_LE(marks[i] - marks[i - 1], kRate / 200) << "pseudo-mark gap at " << i;
            }
        }

        // Each pulse well inside a voiced stretch has one mark, at the same phase of its cycle.
        const auto checkedPulse = [&](size_t k) {
            const double t = instants[k] / kRate;
            return k > 0 && k + 1 < instants.size() && t > 0.05 &&
                   t < double(samples.size()) / kRate - 0.05 && !inside(c.unmarked, t - 0.03) &&
                   !inside(c.unmarked, t + 0.03);
        };
        const auto period = [&](size_t k) { return 0.5 * (instants[k + 1] - instants[k - 1]); };
        // Phases wrap round, so they are averaged as angles: 0.95 and 0.05 of a cycle must give 0,
        // where a plain mean would give 0.5.
        double sumCos = 0, sumSin = 0; // the marks' mean phase after the pulse before them
        for (size_t m = 0; m < marks.size(); ++m) {
            const auto after = std::upper_bound(instants.begin(), instants.end(), double(marks[m]));
            // k - 1 is the last pulse at or before the mark. k is 0 when the mark precedes all
            // pulses, and that must be tested before checkedPulse(k - 1), where the unsigned index
            // would wrap.
            const size_t k = static_cast<size_t>(after - instants.begin());
            if (!result.voiced[m] || k == 0 || !checkedPulse(k - 1))
                continue;
            const double angle =
                2 * std::numbers::pi * (double(marks[m]) - instants[k - 1]) / period(k - 1);
            sumCos += std::cos(angle), sumSin += std::sin(angle);
        }
        double phase = std::atan2(sumSin, sumCos) / (2 * std::numbers::pi);
        // atan2 gives -0.5 to 0.5 of a cycle; taking off the floor moves it to 0 to 1, so -0.2
        // becomes 0.8 after the pulse.
        phase -= std::floor(phase);
        // The phase may drift as F0 moves against the formants, but never flips polarity, and
        // each interval is the pulses' own within 2 % of the period.
        size_t expected = 0, found = 0, bad = 0, flipped = 0;
        double worst = 0;
        // -1 means that the pulse before had no single mark, so no interval is measured across the
        // break.
        int64_t previous = -1;
        for (size_t k = 0; k < instants.size(); ++k) {
            if (!checkedPulse(k)) {
                previous = -1;
                continue;
            }
            ++expected;
            // Where this pulse's mark should lie if it keeps the mean phase. Exactly one voiced
            // mark must be within half a period; none is a missed cycle and two are a doubled one.
            const double target = instants[k] + phase * period(k);
            std::vector<int64_t> near;
            for (size_t m = 0; m < marks.size(); ++m)
                if (result.voiced[m] && std::abs(double(marks[m]) - target) < period(k) / 2)
                    near.push_back(marks[m]);
            if (near.size() != 1) {
                previous = -1;
                continue;
            }
            ++found;
            // Beyond a quarter of the period the mark counts as being on another phase of the
            // cycle. The true values add up as 1.
            flipped += std::abs(double(near[0]) - target) > 0.25 * period(k);
            if (previous >= 0) {
                // Compares the distance between two marks with that between their pulses, so a
                // constant phase offset cancels out. At 150 Hz, 2 % of the period is about 2
                // samples.
                const double error =
                    std::abs(double(near[0] - previous) - (instants[k] - instants[k - 1])) /
                    period(k);
                worst = std::max(worst, error);
                bad += error > 0.02;
            }
            previous = near[0];
        }
        // Keeps the checks below from passing on a handful of pulses or none.
        ASSERT_GT(expected, 50U);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(flipped, 0U) << "phase " << phase;
        EXPECT_EQ(bad, 0U) << "worst interval error " << worst << " of a period";

        // The octave check fires only on the creak (and may at the signal's abrupt ends, where
        // a frame sees only half its window).
        size_t flagged = 0;
        for (size_t f = 0; f < result.f0.octave.size(); ++f) {
            // Frame f stands at sample f * hop, the same time scale as the pulses.
            const double t = double(f * result.f0.hop) / kRate;
            if (!result.f0.octave[f] || t < 0.025 || t > double(samples.size()) / kRate - 0.025)
                continue;
            ++flagged;
            EXPECT_TRUE(inside(c.octave, t)) << "octave flag at " << t << " s";
        }
        if (!c.octave.empty()) {
            EXPECT_GT(flagged, 0U);
        }

        // Voiced frames read the right F0 away from edges.
        for (size_t f = 0; f < result.f0.f0.size(); ++f) {
            const double t = double(f * result.f0.hop) / kRate;
            if (t < 0.05 || t > double(samples.size()) / kRate - 0.05 ||
                inside(c.unmarked, t - 0.03) || inside(c.unmarked, t + 0.03) || inside(c.octave, t))
                continue;
            // The true F0 at a frame comes from the two pulses around it; frames before the first
            // or after the last pulse have no such pair.
            const auto next =
                std::upper_bound(instants.begin(), instants.end(), double(f * result.f0.hop));
            if (next == instants.begin() || next == instants.end())
                continue;
            const double truth = kRate / (*next - *(next - 1));
            EXPECT_NEAR(result.f0.f0[f], truth, 0.05 * truth) << "frame at " << t << " s";
        }
    }
}

TEST(PitchMarks, VoicelessStretchesGetPseudoMarksOnly) {
    const Synthetic gap = synthesise(1.0, [](double) { return 150.0; }, {{0.45, 0.6}});
    std::vector<uint8_t> voiced;
    const std::vector<int64_t> marks = pitchMarks(gap.samples, kRate, &voiced);
    size_t inGap = 0;
    for (size_t i = 1; i < marks.size(); ++i) {
        const double t = double(marks[i]) / kRate;
        // Looks only at the inner part of the noise from 0.45 to 0.6 s, leaving 20 ms at each edge
        // where voicing may still change.
        if (t < 0.47 || t > 0.58)
            continue;
        EXPECT_FALSE(voiced[i]) << t;
        // Pseudo-marks lie 40 to 80 samples apart. The 0.11 s examined are 1760 samples, so even
        // the widest spacing gives about 22 marks, and the floor of 20 leaves room at the edges.
        EXPECT_GE(marks[i] - marks[i - 1], kRate / 400);
        EXPECT_LE(marks[i] - marks[i - 1], kRate / 200);
        ++inGap;
    }
    EXPECT_GE(inGap, 20U);
}

TEST(PitchMarks, EdgeSignals) {
    EXPECT_TRUE(pitchMarks({}, kRate).empty());
    EXPECT_EQ(pitchMarks({5}, kRate), (std::vector<int64_t>{0}));
    std::vector<uint8_t> voiced;
    // 1601 samples put the last one, 1600, exactly on the 80-sample grid: marks 0, 80 up to 1600
    // make 21, with no shorter step at the end.
    const std::vector<int64_t> silence = pitchMarks(std::vector<int16_t>(1601, 0), kRate, &voiced);
    ASSERT_EQ(silence.size(), 21U);
    for (size_t i = 0; i < silence.size(); ++i) {
        EXPECT_EQ(silence[i], static_cast<int64_t>(80 * i));
        EXPECT_FALSE(voiced[i]);
    }
    // Full-scale square wave: clipped, periodic, and still marked once a cycle.
    std::vector<int16_t> square(8000);
    // 40 samples low and 40 high make a period of 80, or 200 Hz, so 8000 samples hold 100 cycles.
    // More than 70 must be marked voiced, each within one sample of the period.
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 40) % 2 ? 32767 : -32768;
    const PitchMarks marked = markPitch(square, kRate);
    size_t cycles = 0;
    for (size_t i = 1; i < marked.marks.size(); ++i)
        if (marked.voiced[i] && marked.voiced[i - 1]) {
            EXPECT_NEAR(marked.marks[i] - marked.marks[i - 1], 80, 1);
            ++cycles;
        }
    EXPECT_GT(cycles, 70U);
}

TEST(PitchMarks, MarksFilesRoundTripAndRejectFaults) {
    const std::string path = ::testing::TempDir() + "/pitchmarks_round_trip.pm";
    std::string error;
    ASSERT_TRUE(writeMarks(path, {0, 80, 213, 345}, {0, 0, 1, 1}, error)) << error;
    std::vector<int64_t> marks;
    std::vector<uint8_t> voiced;
    ASSERT_TRUE(readMarks(path, marks, voiced, error)) << error;
    EXPECT_EQ(marks, (std::vector<int64_t>{0, 80, 213, 345}));
    EXPECT_EQ(voiced, (std::vector<uint8_t>{0, 0, 1, 1}));
    // Two marks with one voicing flag: the lists must be equally long.
    EXPECT_FALSE(writeMarks(path, {0, 1}, {0}, error));

    // An empty text is a valid list of no marks, and the last line may lack its newline.
    EXPECT_TRUE(parseMarks("", marks, voiced, error));
    EXPECT_TRUE(parseMarks("0 0\n7 1", marks, voiced, error));
    EXPECT_EQ(marks.size(), 2U);
    // In turn: a repeated position, a falling one, a negative one, a flag other than 0 or 1, a
    // missing flag, a double space, a trailing space, a position that is no number, a blank line,
    // a number too large for 64 bits and a plus sign.
    for (const char *bad : {"0 0\n0 1\n", "5 0\n3 1\n", "-1 0\n", "1 2\n", "1\n", "1  1\n",
                            "1 1 \n", "x 1\n", "0 0\n\n", "99999999999999999999 1\n", "+1 0\n"}) {
        EXPECT_FALSE(parseMarks(bad, marks, voiced, error)) << bad;
        EXPECT_NE(error.find("marks line"), std::string::npos);
    }
}

TEST(PitchMarks, MarksStageWritesEveryPromptTheSameWithAnyJobCount) {
    const std::filesystem::path work =
        std::filesystem::path(::testing::TempDir()) / "pitchmarks_stage";
    // Clears what an interrupted run may have left, so that old marks cannot pass for new ones.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "audio");
    std::string error;
    {
        // The block closes the list, which flushes it to disk before runMarks reads it.
        std::ofstream list(work / "prompts.tsv");
        const std::vector<Case> all = cases();
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string name = std::string("p").append(std::to_string(i));
            list << name << "\tun texte\n";
            ASSERT_TRUE(writeSamples((work / "audio" / (name + ".raw")).string(),
                                     all[i].signal.samples, error))
                << error;
        }
    }
    const auto read = [&](const std::string &name) {
        std::ifstream in(work / "marks" / (name + ".pm"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // One job gives the reference bytes; three jobs must then write the same, whichever prompt
    // finishes first.
    ASSERT_EQ(runMarks({work.string(), "--jobs", "1"}), 0);
    std::vector<std::string> first;
    // Four is the number of signals that cases returns, and p0 to p3 are the names given above.
    for (int i = 0; i < 4; ++i)
        first.push_back(read(std::string("p").append(std::to_string(i))));
    ASSERT_EQ(runMarks({work.string(), "--jobs", "3"}), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read(std::string("p").append(std::to_string(i))), first[i]);
        std::vector<int64_t> marks;
        std::vector<uint8_t> voiced;
        EXPECT_TRUE(readMarks(
            (work / "marks" / (std::string("p").append(std::to_string(i)) + ".pm")).string(), marks,
            voiced, error))
            << error;
        // The file must hold what a direct call gives for the same signal, built anew here.
        EXPECT_EQ(marks, pitchMarks(cases()[i].signal.samples, kRate));
    }

    // Exit status 2 stands for wrong arguments, here no folder or a job count of 0; 1 stands for a
    // run that failed.
    EXPECT_EQ(runMarks({}), 2);
    EXPECT_EQ(runMarks({work.string(), "--jobs", "0"}), 2);
    {
        // Appends to the good list, so one prompt without audio is enough to fail the whole run.
        std::ofstream list(work / "prompts.tsv", std::ios::app);
        list << "missing\tpas d'audio\n";
    }
    EXPECT_EQ(runMarks({work.string()}), 1);
    {
        // Opening without app empties the list, so the name that climbs out of its folder is the
        // only entry.
        std::ofstream list(work / "prompts.tsv");
        list << "../escape\ttexte\n";
    }
    EXPECT_EQ(runMarks({work.string()}), 1);
    std::filesystem::remove_all(work);
}

// The recorded corpus, when installed: marks against 1/F0 over every prompt.
std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path root = "/usr/share/asterisk/sounds/fr";
    // With an error code a missing folder gives an empty result instead of an exception, and the
    // corpus test then skips itself.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".g722")
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the list the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<int16_t> decodeG722(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // At 64 kbit/s each byte decodes to two samples at 16 kHz, so 8000 bytes are one second. The
    // vector is cut to the decoder's count afterwards.
    std::vector<int16_t> samples(bytes.size() * 2 + 16);
    g722_decode_state_t *state = g722_decode_init(nullptr, 64000, 0);
    const int n =
        g722_decode(state, samples.data(), reinterpret_cast<const uint8_t *>(bytes.data()),
                    static_cast<int>(bytes.size()));
    g722_decode_free(state);
    // A negative count becomes an empty signal rather than a huge size.
    samples.resize(std::max(n, 0));
    return samples;
}

TEST(PitchMarks, RecordedCorpusIntervalsFollowF0) {
    const std::vector<std::filesystem::path> files = corpusFiles();
    if (files.empty())
        GTEST_SKIP() << "the French G.722 prompts are not installed";
    struct Stats {
        std::vector<double> ratios;
        size_t frames = 0, voicedFrames = 0, flagged = 0, fixed = 0;
        double seconds = 0;
    };
    // Sized before the threads start and not resized after, so each worker can write its own
    // file's element without a lock.
    std::vector<Stats> stats(files.size());
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        // next++ is atomic and hands each index to one worker; a worker ends when the index passes
        // the last file.
        for (size_t i; (i = next++) < files.size();) {
            const std::vector<int16_t> samples = decodeG722(files[i]);
            const PitchMarks result = markPitch(samples, kRate);
            Stats &s = stats[i];
            s.seconds = double(samples.size()) / kRate;
            const F0Track &track = result.f0;
            for (size_t f = 0; f < track.f0.size(); ++f) {
                ++s.frames;
                s.voicedFrames += track.f0[f] > 0;
                s.flagged += track.octave[f];
                s.fixed += track.octaveFix[f];
            }
            for (size_t m = 1; m < result.marks.size(); ++m) {
                if (!result.voiced[m] || !result.voiced[m - 1])
                    continue;
                const int64_t middle = (result.marks[m] + result.marks[m - 1]) / 2;
                // Adding half a hop rounds to the frame nearest the middle of the interval,
                // instead of the one before it.
                const size_t f = static_cast<size_t>((middle + track.hop / 2) / track.hop);
                if (f >= track.f0.size() || track.f0[f] <= 0)
                    continue;
                // Interval times F0 over the rate is 1 when the two agree: 80 samples * 200 Hz /
                // 16000 = 1.
                s.ratios.push_back(double(result.marks[m] - result.marks[m - 1]) * track.f0[f] /
                                   kRate);
            }
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // started.
    const unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    // All workers must have ended before their results are read below.
    for (std::thread &thread : threads)
        thread.join();

    Stats all;
    for (const Stats &s : stats) {
        all.ratios.insert(all.ratios.end(), s.ratios.begin(), s.ratios.end());
        all.frames += s.frames, all.voicedFrames += s.voicedFrames;
        all.flagged += s.flagged, all.fixed += s.fixed, all.seconds += s.seconds;
    }
    // Also stops the test before the median and the percentages, which need a list that is not
    // empty.
    ASSERT_GT(all.ratios.size(), 1000U);
    std::vector<double> &r = all.ratios;
    std::sort(r.begin(), r.end());
    const auto within = [&](double tolerance) {
        return 100.0 *
               double(std::count_if(r.begin(), r.end(),
                                    [&](double v) { return std::abs(v - 1) <= tolerance; })) /
               double(r.size());
    };
    // The tolerance is relative to the target: near 0.5 means 0.45 to 0.55, marks twice as dense
    // as F0 says, and near 2 means 1.8 to 2.2, every other cycle missed.
    const auto near = [&](double target) {
        return 100.0 *
               double(std::count_if(r.begin(), r.end(),
                                    [&](double v) { return std::abs(v / target - 1) <= 0.1; })) /
               double(r.size());
    };
    const double medianRatio = r[r.size() / 2];
    std::printf("corpus: %zu prompts, %.1f min, %zu voiced intervals\n", files.size(),
                all.seconds / 60, r.size());
    std::printf("voiced frames %.1f %%, octave flags %.2f %% of voiced (%.0f %% fixed)\n",
                100.0 * double(all.voicedFrames) / double(all.frames),
                100.0 * double(all.flagged) / double(all.voicedFrames + all.flagged - all.fixed),
                all.flagged ? 100.0 * double(all.fixed) / double(all.flagged) : 0.0);
    std::printf("interval x F0: median %.4f, within 5 %% %.1f %%, 10 %% %.1f %%, 20 %% %.1f %%, "
                "near half %.2f %%, near double %.2f %%\n",
                medianRatio, within(0.05), within(0.10), within(0.20), near(0.5), near(2.0));
    // The printed figures are for reading; the test itself demands only a median within 2 % of 1
    // and more than 85 % of the intervals within 10 %, so single octave errors do not fail it.
    EXPECT_NEAR(medianRatio, 1.0, 0.02);
    EXPECT_GT(within(0.10), 85.0);
}

} // namespace
} // namespace tessivane::voicebuild
