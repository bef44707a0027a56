/*
 * Finds where each phone lies in a recording by rendering the same text with espeak-ng, whose
 * phone times are known, and warping the rendering's feature frames onto the recording's. runAlign
 * first renders the prompts and measures speech lengths in parallel, takes the median speech ratio
 * over the corpus, and rules out prompts far from it; only then can a second parallel pass align
 * the rest and write their labels. Within a prompt, the warping path maps each phone start, the
 * starts are forced into increasing order, and energy falls then refine some of them. Worker
 * threads record failures in their own item, and the main thread looks at them after joining.
 */
#include "tools/voicebuild/align.h"

#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/espeak.h"
#include "tools/voicebuild/progress.h"
#include "tools/voicebuild/recipe.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <thread>

namespace tessivane::voicebuild {

namespace {

// Two bits a cell: 0 diagonal, 1 from the previous reference frame, 2 from the previous target
// frame.
class BackPointers {
public:
    // Four cells share a byte, and the + 3 rounds up: 3 by 3 cells need 9 pairs of bits, so 3
    // bytes. The zeroed bytes make every cell start as a diagonal.
    BackPointers(size_t rows, size_t columns)
        : columns_(columns), bits_((rows * columns + 3) / 4) {}
    // The value is ORed in without clearing the old one, so a cell may be set only once. Cell
    // number 5 goes to byte 1, bits 2 and 3.
    void set(size_t i, size_t j, unsigned v) {
        const size_t at = i * columns_ + j;
        bits_[at / 4] = static_cast<uint8_t>(bits_[at / 4] | (v << (2 * (at % 4))));
    }
    unsigned get(size_t i, size_t j) const {
        const size_t at = i * columns_ + j;
        return (bits_[at / 4] >> (2 * (at % 4))) & 3u;
    }

private:
    size_t columns_;
    std::vector<uint8_t> bits_;
};

// The Euclidean distances from frame a to every target frame, given as columns (dimension d of
// frame j at d * frames + j): each sum runs over the dimensions in order, as one frame's would,
// so the columns only let the frames be summed side by side.
void distances(const float *a, const std::vector<float> &columns, size_t frames,
               std::vector<double> &out) {
    // out is filled but not resized, so the caller must pass it with at least `frames` elements.
    std::fill(out.begin(), out.end(), 0.0);
    double *sum = out.data();
    for (int d = 0; d < Features::kDims; ++d) {
        const double ad = a[d];
        const float *column = columns.data() + static_cast<size_t>(d) * frames;
        for (size_t j = 0; j < frames; ++j) {
            const double v = ad - column[j];
            sum[j] += v * v;
        }
    }
    for (size_t j = 0; j < frames; ++j)
        sum[j] = std::sqrt(sum[j]);
}

// The steepest fall of `energy` (one value a millisecond) over [from, to] in milliseconds: the
// point t where energy[t - 5] - energy[t + 5] is largest, with that fall in dB.
std::pair<int64_t, double> steepestDrop(const std::vector<double> &energy, int64_t from,
                                        int64_t to) {
    // The -1 stays when the range holds no usable point, and callers test for it. Starting from
    // minus infinity lets the first point win even if the energy rises there, so callers must also
    // check the size of the fall.
    std::pair<int64_t, double> best{-1, -std::numeric_limits<double>::infinity()};
    const auto n = static_cast<int64_t>(energy.size());
    // The limits keep both t - 5 and t + 5 inside the energy curve. On equal falls the strict
    // comparison below keeps the earliest point.
    for (int64_t t = std::max<int64_t>(from, 5); t <= to && t + 5 < n; ++t) {
        const double fall = energy[static_cast<size_t>(t - 5)] - energy[static_cast<size_t>(t + 5)];
        if (fall > best.second)
            best = {t, fall};
    }
    return best;
}

// Stop starts go back to their closure, vowel-to-pause edges to where the vowel's energy falls.
void correctBoundaries(std::vector<Phone> &phones, const std::vector<int16_t> &samples, int rate,
                       const PhoneClasses &classes) {
    if (phones.size() < 2)
        return;
    // Both bands from one set of spectra.
    const std::vector<std::vector<double>> energies =
        bandEnergiesDb(samples.data(), samples.size(), rate, {{0, 0}, {1000, 3000}}, 10, 1);
    // Voiced stops are searched in the 1000 to 3000 Hz band, because voicing can go on at low
    // frequencies during the closure and hide the fall there.
    const std::vector<double> &full = energies[0], &mid = energies[1];
    const double perMs = rate / 1000.0;
    auto ms = [&](int64_t sample) { return static_cast<int64_t>(std::lround(sample / perMs)); };
    auto sample = [&](int64_t msValue) {
        return static_cast<int64_t>(std::lround(msValue * perMs));
    };
    // Phones are handled left to right, so prev.start may already have been moved by the step
    // before; the limits below use that moved value.
    for (size_t k = 1; k < phones.size(); ++k) {
        Phone &prev = phones[k - 1], &cur = phones[k];
        int64_t boundary = -1;
        // A stop after a pause is left alone: silence before it offers no fall into the closure.
        if (classes.stops.count(cur.name) && prev.name != "#") {
            // The search reaches back at most 80 ms and stays 10 ms clear of the previous phone's
            // start. For a stop at 500 ms, a previous phone from 300 ms gives 420 to 500, one from
            // 460 ms gives 470 to 500.
            const auto [t, fall] =
                steepestDrop(classes.voicedStops.count(cur.name) ? mid : full,
                             std::max(ms(cur.start) - 80, ms(prev.start) + 10), ms(cur.start));
            if (t >= 0 && fall >= 6.0)
                boundary = sample(t);
        } else if (cur.name == "#" && classes.vowels.count(prev.name)) {
            // A vowel's end is sought mostly later than the aligned edge, up to 200 ms into the
            // pause, but not within the pause's last 10 ms.
            const auto [t, fall] =
                steepestDrop(full, std::max(ms(cur.start) - 30, ms(prev.start) + 10),
                             std::min(ms(cur.start) + 200, ms(cur.end) - 10));
            // A fall under 6 dB is taken as no clear edge, and the aligned boundary stays.
            if (t >= 0 && fall >= 6.0)
                boundary = sample(t);
        }
        // Strict comparisons leave both phones at least one sample, and also turn away the -1 of
        // an unchanged boundary. Both sides are set together so that the phones keep touching.
        if (boundary > prev.start && boundary < cur.end) {
            prev.end = boundary;
            cur.start = boundary;
        }
    }
}

// A last line without a newline is kept, and a final newline adds no empty line. Empty lines in
// between are returned: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> lines(const std::string &content) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        out.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tessivane-voicebuild align --work DIR --recipe FILE [--voice VOICE] "
                 "[--rate WPM] [--threads N]\n");
    return 2;
}

int fail(const std::string &message) {
    std::fprintf(stderr, "tessivane-voicebuild: %s\n", message.c_str());
    return 1;
}

} // namespace

// Dynamic programming over all frame pairs: each cell takes its cheapest predecessor, and the path
// is read back from the last pair. Costs need only two rows, while the directions are kept for the
// whole grid. Both inputs must have at least one frame, since n - 1 and m - 1 are unsigned.
std::vector<std::pair<int, int>> warpingPath(const Features &reference, const Features &target,
                                             double stepPenalty) {
    const size_t n = static_cast<size_t>(reference.frames), m = static_cast<size_t>(target.frames);
    BackPointers back(n, m);
    std::vector<float> columns(m * Features::kDims);
    for (size_t j = 0; j < m; ++j)
        for (int d = 0; d < Features::kDims; ++d)
            columns[static_cast<size_t>(d) * m + j] = target.row(static_cast<int>(j))[d];
    std::vector<double> prev(m), cur(m), row(m);
    for (size_t i = 0; i < n; ++i) {
        distances(reference.row(static_cast<int>(i)), columns, m, row);
        for (size_t j = 0; j < m; ++j) {
            const double d = row[j];
            if (i == 0 && j == 0) {
                // A diagonal step counts the distance twice because it advances both signals, as
                // two single steps would. With distance 1 everywhere, both routes cost 2 before
                // stepPenalty, which then makes the diagonal the cheaper one.
                cur[0] = 2 * d;
                continue;
            }
            double best = std::numeric_limits<double>::infinity();
            unsigned from = 0;
            if (i > 0 && j > 0)
                best = prev[j - 1] + 2 * d;
            // On a tie the strict comparison keeps the earlier choice: diagonal first, then the
            // reference step, then the target step.
            if (i > 0 && prev[j] + d + stepPenalty < best)
                best = prev[j] + d + stepPenalty, from = 1;
            if (j > 0 && cur[j - 1] + d + stepPenalty < best)
                best = cur[j - 1] + d + stepPenalty, from = 2;
            cur[j] = best;
            back.set(i, j, from);
        }
        // The finished row becomes prev. The old values now in cur do no harm, as the next row
        // writes cur[j - 1] before reading it.
        std::swap(prev, cur);
    }
    std::vector<std::pair<int, int>> path;
    size_t i = n - 1, j = m - 1;
    for (;;) {
        path.emplace_back(static_cast<int>(i), static_cast<int>(j));
        if (i == 0 && j == 0)
            break;
        // On the first row or column only one move remains, so it is forced and neither unsigned
        // index can pass below zero.
        const unsigned from = (i == 0) ? 2 : (j == 0) ? 1 : back.get(i, j);
        if (from == 0)
            --i, --j;
        else if (from == 1)
            --i;
        else
            --j;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Returns one phone for each reference phone, with the same names in the same order. The first
// starts at sample 0 and the last reaches the end of the target, so trimmed silence still belongs
// to the outer phones.
std::vector<Phone> alignPhones(const std::vector<int16_t> &reference, int referenceRate,
                               const std::vector<Phone> &referencePhones,
                               const std::vector<int16_t> &target, int targetRate,
                               const AlignOptions &options) {
    const auto total = static_cast<int64_t>(target.size());
    // The recording's speech, from 100 ms before its first loud frame to 100 ms after its last.
    int64_t from = 0, to = total;
    if (options.trim && !target.empty()) {
        const std::vector<double> e =
            bandEnergyDb(target.data(), target.size(), targetRate, 0, 0, 25, 5);
        std::vector<double> sorted = e;
        std::sort(sorted.begin(), sorted.end());
        // The 99th percentile rather than the maximum sets the loud level, so that a short click
        // cannot raise it. With 1001 frames it is the sorted value at index 990.
        const double loud =
            sorted[static_cast<size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
        size_t first = 0, last = e.size() - 1;
        while (first < e.size() && e[first] < loud - 40)
            ++first;
        while (last > first && e[last] < loud - 40)
            --last;
        // Frames are 5 ms apart, hence rate / 200 samples each. At 16000 Hz, frame 60 begins at
        // sample 4800, and 100 ms earlier is sample 3200.
        from =
            std::max<int64_t>(0, static_cast<int64_t>(first) * targetRate / 200 - targetRate / 10);
        to = std::min<int64_t>(total,
                               static_cast<int64_t>(last) * targetRate / 200 + targetRate / 10);
        // Less than 100 ms of speech is too little to trim to, so the whole recording is used.
        if (to - from < targetRate / 10)
            from = 0, to = total;
    }
    const Features ref =
        computeFeatures(reference.data(), reference.size(), referenceRate, options.features);
    // Target frames count from the trimmed start; `from` is added back when the mapped times
    // become samples.
    const Features tgt = computeFeatures(target.data() + from, static_cast<size_t>(to - from),
                                         targetRate, options.features);
    const std::vector<std::pair<int, int>> path = warpingPath(ref, tgt, options.stepPenalty);
    // The path moves by at most one reference frame a step and runs from the first to the last, so
    // each reference frame is met at least once. That replaces the starting values here and keeps
    // countJ from being zero in the division below.
    std::vector<int> firstJ(static_cast<size_t>(ref.frames), std::numeric_limits<int>::max()),
        lastJ(static_cast<size_t>(ref.frames), -1);
    std::vector<double> sumJ(static_cast<size_t>(ref.frames), 0.0);
    std::vector<int> countJ(static_cast<size_t>(ref.frames), 0);
    for (const auto &[i, j] : path) {
        const auto at = static_cast<size_t>(i);
        firstJ[at] = std::min(firstJ[at], j);
        lastJ[at] = std::max(lastJ[at], j);
        sumJ[at] += j;
        ++countJ[at];
    }

    const size_t count = referencePhones.size();
    std::vector<int64_t> starts(count, 0);
    for (size_t k = 1; k < count; ++k) {
        const double t = static_cast<double>(referencePhones[k].start) / referenceRate;
        // b is the first reference frame after the phone start, and the start is tied to the
        // midpoint between frames b - 1 and b. If the start lies 7.2 hops past half a window, b is
        // 8, the midpoint is at 7.5, and the offset is -0.3 hop. The offset is added back after
        // mapping, so the rounding to frames is not lost.
        int b = static_cast<int>(std::lround((t - Features::kWindow / 2) / Features::kHop + 0.5));
        // Keeps both b - 1 and b valid indices whenever there are two or more reference frames.
        b = std::clamp(b, 1, std::max(1, ref.frames - 1));
        const double nominal = (b - 0.5) * Features::kHop + Features::kWindow / 2;
        const double offset = std::clamp(t - nominal, -Features::kHop / 2, Features::kHop / 2);
        const auto before = static_cast<size_t>(b - 1), after = static_cast<size_t>(b);
        double mapped;
        // With fewer than two frames there is no pair to map between, so the reference time is
        // used as it is.
        if (ref.frames < 2)
            mapped = t;
        else if (options.midpointMapping)
            mapped = (Features::centre(lastJ[before]) + Features::centre(firstJ[after])) / 2;
        else
            mapped = (Features::kHop *
                      (sumJ[before] / countJ[before] + sumJ[after] / countJ[after]) / 2) +
                     Features::kWindow / 2;
        starts[k] = from + static_cast<int64_t>(std::lround((mapped + offset) * targetRate));
    }
    // Increasing, one sample at least each, inside the signal.
    std::vector<Phone> phones(count);
    // Each start is at least one sample after the previous one and leaves a sample for every phone
    // still to come. With 100 samples and 3 phones, the second may start no later than 98 and the
    // third no later than 99. If there are more phones than samples, the order wins and starts run
    // past the end of the signal.
    for (size_t k = 0; k < count; ++k) {
        const int64_t low = k == 0 ? 0 : starts[k - 1] + 1;
        const int64_t high = total - static_cast<int64_t>(count - k);
        starts[k] = k == 0 ? 0 : std::clamp(starts[k], low, std::max(low, high));
        phones[k].name = referencePhones[k].name;
        phones[k].start = starts[k];
        if (k > 0)
            phones[k - 1].end = starts[k];
    }
    if (!phones.empty())
        phones.back().end = std::max(total, phones.back().start + 1);
    // Corrections come last because their search ranges depend on the final starts and ends of
    // neighbouring phones.
    if (options.corrections)
        correctBoundaries(phones, target, targetRate, options.classes);
    return phones;
}

// Counts the 5 ms frames within 35 dB of the loudest one, wherever they lie, so inner pauses are
// left out: 400 such frames make 2 seconds. The level is relative, so recordings of different
// loudness can be compared.
double activeSpeechSeconds(const std::vector<int16_t> &samples, int rate) {
    if (samples.empty())
        return 0;
    const std::vector<double> e = bandEnergyDb(samples.data(), samples.size(), rate, 0, 0, 25, 5);
    const double peak = *std::max_element(e.begin(), e.end());
    return 0.005 * static_cast<double>(
                       std::count_if(e.begin(), e.end(), [&](double v) { return v >= peak - 35; }));
}

// An empty result means the prompt is kept. Renderings with a second of speech or less are not
// judged, nor is anything without a median. With a median of 1.20 the accepted ratios run from
// 0.768 to 3.0.
std::string mismatchReason(double ratio, double medianRatio, double referenceSeconds) {
    // Measured on this corpus: matching prompts lie within 0.82 to 1.56 times the median; a
    // recording of part of its text falls under 0.64 times it.
    if (referenceSeconds <= 1.0 || medianRatio <= 0)
        return "";
    char text[128];
    if (ratio < 0.64 * medianRatio || ratio > 2.5 * medianRatio) {
        std::snprintf(text, sizeof text,
                      "text and recording do not match (speech ratio %.2f, corpus median %.2f)",
                      ratio, medianRatio);
        return text;
    }
    return "";
}

int runAlign(const std::vector<std::string> &args) {
    std::string work, recipePath, voice;
    int rate = 0;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (size_t i = 0; i < args.size(); ++i) {
        // Options come in pairs, so a key without a value ends in the usage text. The value's ++i
        // below steps over the second half.
        if (i + 1 >= args.size())
            return usage();
        const std::string &key = args[i], &value = args[++i];
        if (key == "--work")
            work = value;
        else if (key == "--recipe")
            recipePath = value;
        else if (key == "--voice")
            voice = value;
        else if (key == "--rate")
            rate = std::atoi(value.c_str());
        else if (key == "--threads")
            threads = static_cast<unsigned>(std::max(1, std::atoi(value.c_str())));
        else
            return usage();
    }
    if (work.empty() || recipePath.empty())
        return usage();
    std::string error, content, excludedText;
    VoiceRecipe recipe;
    if (!readVoiceRecipe(recipePath, recipe, error))
        return fail(error);
    if (voice.empty())
        voice = recipe.espeakVoice;
    if (rate == 0)
        rate = recipe.espeakRate;
    // Tested after the recipe's rate is filled in, so the range holds for both sources.
    if (rate < 80 || rate > 450)
        return usage();
    selectEspeakMapping(voice);
    AlignOptions options;
    options.classes = recipe.classes;
    if (!readWholeFile(work + "/prompts.tsv", content, error))
        return fail(error);
    // One prompt's state through both passes. A reason leaves only this prompt out and is listed
    // in excluded.txt; a fault ends the whole run.
    struct Item {
        std::string name, text;
        EspeakRendering reference;
        std::vector<int16_t> samples;
        double ratio = 0, referenceSeconds = 0;
        std::string reason, fault;
        size_t phones = 0, estimated = 0;
    };
    std::vector<Item> items;
    for (const std::string &line : lines(content)) {
        const std::vector<std::string> f = splitTabs(line);
        if (f.size() != 2 || f[0].empty())
            return fail(work + "/prompts.tsv: bad line '" + line + "'");
        items.push_back({f[0], f[1], {}, {}, 0, 0, {}, {}, 0, 0});
    }
    // Runs task once for each item and returns when all are done. An item is handed to a single
    // thread, so a task may write to its own item without a lock but must only read what the tasks
    // share.
    auto parallel = [&](const char *what, auto &&task) {
        Progress progress(std::string("align: ") + what, items.size());
        const CpuTimes cpu = cpuTimes();
        // The counters are running totals, so the report takes the difference from this snapshot.
        const EspeakRunCounts runs = espeakRunCounts();
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < std::min<size_t>(threads, items.size()); ++t)
            pool.emplace_back([&] {
                // The atomic increment claims an index, so no two threads get the same item, and a
                // slow item does not hold up the others.
                for (size_t k; (k = next++) < items.size();) {
                    task(items[k]);
                    progress.advance();
                }
            });
        for (std::thread &t : pool)
            t.join();
        progress.finish();
        const EspeakRunCounts now = espeakRunCounts();
        std::string ran;
        if (now.runs > runs.runs)
            ran = "; " + std::to_string(now.runs - runs.runs) + " espeak-ng runs (" +
                  std::to_string(now.singleRuns - runs.singleRuns) + " for one phoneme, " +
                  std::to_string(now.groupRuns - runs.groupRuns) + " grouped, " +
                  std::to_string(now.groupsRejected - runs.groupsRejected) + " of them not read, " +
                  std::to_string(now.firstOfRejected - runs.firstOfRejected) +
                  " of those read for their first start)";
        printCpuSince(std::string("align: ") + what, cpu, ran);
    };
    // The renderings and the ratio of speech in each recording to its rendering's.
    parallel("espeak-ng renderings", [&](Item &item) {
        std::string why;
        if (!readSamples(work + "/audio/" + item.name + ".raw", item.samples, why)) {
            item.fault = why;
            return;
        }
        if (!espeakRender(item.text, voice, rate, item.reference, why)) {
            // A text espeak-ng cannot render is left out and listed, as a mismatch is.
            if (why.rfind("language switch", 0) == 0)
                item.reason = "espeak-ng reads it as another language (" + why + ")";
            else
                item.reason = "espeak-ng cannot render it (" + why + ")";
            return;
        }
        const double ref = activeSpeechSeconds(item.reference.samples, item.reference.rate);
        item.referenceSeconds = ref;
        // A silent rendering gives ratio 0 rather than a division by zero; its referenceSeconds of
        // 0 then keeps mismatchReason from judging it.
        item.ratio = ref > 0 ? activeSpeechSeconds(item.samples, 16000) / ref : 0;
    });
    std::vector<double> ratios;
    for (const Item &item : items) {
        if (!item.fault.empty())
            return fail(item.fault);
        // The same one-second limit as in mismatchReason, so that short prompts, which are not
        // judged, do not shift the median either.
        if (item.reason.empty() && item.referenceSeconds > 1.0)
            ratios.push_back(item.ratio);
    }
    double median = 0;
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        // For an even number of ratios this is the upper of the two middle ones: the third of
        // four.
        median = ratios[ratios.size() / 2];
    }
    for (Item &item : items)
        if (item.reason.empty())
            item.reason = mismatchReason(item.ratio, median, item.referenceSeconds);
    parallel("labels", [&](Item &item) {
        if (!item.reason.empty())
            return;
        const std::vector<Phone> phones =
            alignPhones(item.reference.samples, item.reference.rate, item.reference.phones,
                        item.samples, 16000, options);
        std::string why;
        const std::string path = work + "/labels/" + item.name + ".lab";
        if (!makeParentFolders(path, why) || !writePhones(path, phones, why))
            item.fault = why;
        item.phones = phones.size();
        item.estimated = item.reference.estimated;
        // Frees the rendering as soon as its labels are written. The samples stay, because their
        // number goes into the total length below.
        item.reference = {};
    });
    // excluded.txt: the corpus stage's lines, then this stage's (a rerun replaces them).
    std::set<std::string> named;
    for (const Item &item : items)
        named.insert(item.name);
    std::string listing;
    // The old list has to be read before it is overwritten; if it cannot be read, the listing
    // starts empty. Lines naming a current prompt are dropped, since this run decides about those
    // anew.
    if (readWholeFile(work + "/excluded.txt", excludedText, error))
        for (const std::string &line : lines(excludedText))
            if (!named.count(splitTabs(line)[0]))
                listing += line + "\n";
    size_t kept = 0, phones = 0, left = 0, estimated = 0;
    double seconds = 0;
    for (const Item &item : items) {
        // Faults of the label pass end the run here, before excluded.txt is rewritten, so the old
        // list survives.
        if (!item.fault.empty())
            return fail(item.fault);
        if (!item.reason.empty()) {
            listing += item.name + "\t" + item.reason + "\n";
            ++left;
            continue;
        }
        ++kept;
        phones += item.phones;
        estimated += item.estimated;
        seconds += static_cast<double>(item.samples.size()) / 16000.0;
    }
    if (!writeWholeFile(work + "/excluded.txt", listing, error))
        return fail(error);
    std::printf("align: %zu prompts aligned (%zu phones with pauses, %.1f min), %zu left out, "
                "speech ratio median %.2f; %zu phone starts placed between their neighbours'\n",
                kept, phones, seconds / 60, left, median, estimated);
    return 0;
}

} // namespace tessivane::voicebuild
