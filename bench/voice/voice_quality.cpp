// The distance of a recorded-prompt voice to its speaker, on prompts it was not built from.
//   voice_quality split WORK OUT_WORK HELDOUT
//       a deterministic tenth of WORK/prompts.tsv (FNV-1a of the name, modulo 10, is 0) goes to
//       HELDOUT ("name<TAB>text"); OUT_WORK becomes a work folder of the other prompts, less those
//       sharing a run of four words with a held-out text, over WORK's audio, labels and marks.
//   voice_quality measure VOICE_DIR WORK HELDOUT [--table FILE] [--wav DIR]
//       speaks every held-out text with VOICE_DIR's voice at 16 kHz and compares it with the
//       recording WORK/audio/NAME.raw: mel-cepstral distortion (24 coefficients, c0 dropped,
//       silence trimmed at both ends, DTW-aligned), speaking rate, F0 median and range, and the
//       share of spectral-flux spikes within 10 ms of a unit join. One line a prompt, then the
//       means as "key value" lines.
// The joins are read from two shortened copies of the voice's configuration written into
// VOICE_DIR: one ending at rgl (its unit items say which unit boundaries are overlap-add joins),
// one ending at tds (its phoneme items give every phoneme's samples and the mark where its second
// unit starts, and its signal items the 16 kHz speech).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fftw3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tessivane/tessivane.h>

#include "tool_support.h"

#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/pitchmarks.h"

using namespace tessivane;
using tools::TextSource;
namespace vb = tessivane::voicebuild;

namespace {

// The raw recordings carry no header, so nothing checks their rate: they must already be 16 kHz.
// Signal items from the engine do state a rate, and Collect rejects any other.
constexpr int RATE = 16000;
// Must not exceed FFT: analyse writes this many samples into a buffer of FFT values and leaves the
// rest at zero.
constexpr int WINDOW = 400; // 25 ms analysis frames
constexpr int HOP = 80;     // every 5 ms
// Gives 257 bins, 31.25 Hz apart.
constexpr int FFT = 512;
constexpr int ORDER = 24;       // mel-cepstral coefficients c1..c24
constexpr double ALPHA = 0.42;  // the all-pass constant that approximates the mel scale at 16 kHz
constexpr double TRIM_DB = 40;  // frames this far below the loudest are silence at the ends
constexpr int JOIN_NEAR = 160;  // 10 ms
constexpr double SPIKE_Z = 2.5; // a flux peak this many deviations above the utterance's mean

// The multiplication wraps modulo 2^32, as the hash requires. Reading the name as unsigned char
// keeps bytes of 0x80 and above from being sign-extended, which would change the result.
uint32_t fnv1a(const std::string &s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Depends on the name alone, so adding, removing or reordering prompts does not move the others
// between the two sets. Renaming a prompt can.
bool heldOut(const std::string &name) {
    return fnv1a(name) % 10 == 0;
}

// The words of a text, lower-cased (ASCII letters; other bytes kept), punctuation dropped.
std::vector<std::string> wordsOf(const std::string &text) {
    std::vector<std::string> words;
    std::string w;
    for (unsigned char c : text) {
        // Bytes from 0x80 up count as letters, which keeps a UTF-8 accented letter inside its
        // word. The apostrophe does too: "L'eau, vite" gives "l'eau" and "vite".
        if (c >= 0x80 || std::isalnum(c) || c == '\'') {
            w.push_back(static_cast<char>(std::tolower(c)));
        } else if (!w.empty()) {
            words.push_back(w);
            w.clear();
        }
    }
    // A text that ends without punctuation still has its last word pending here.
    if (!w.empty())
        words.push_back(w);
    return words;
}

// Five words give two overlapping runs; fewer than four give none, so such a short text can never
// count as sharing one.
std::set<std::string> runsOf(const std::string &text) {
    std::vector<std::string> w = wordsOf(text);
    std::set<std::string> runs;
    // Written as k + 4 <= size because size - 4 would wrap round for a short text.
    for (size_t k = 0; k + 4 <= w.size(); ++k)
        runs.insert(w[k] + " " + w[k + 1] + " " + w[k + 2] + " " + w[k + 3]);
    return runs;
}

// Fails only if the file cannot be opened; an empty file gives success and no entries. Lines
// without a tab or with an empty name are skipped, and tabs after the first stay in the text.
bool readList(const std::string &path, std::vector<std::pair<std::string, std::string>> &out) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            continue;
        out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return true;
}

int split(const std::string &work, const std::string &outWork, const std::string &heldPath) {
    std::vector<std::pair<std::string, std::string>> prompts;
    if (!readList(work + "/prompts.tsv", prompts)) {
        std::fprintf(stderr, "voice_quality: cannot read %s/prompts.tsv\n", work.c_str());
        return 1;
    }
    std::set<std::string> heldRuns;
    std::string held, kept;
    int nHeld = 0, nKept = 0, nShared = 0;
    // The first pass gathers the runs of all held-out texts before any other prompt is judged,
    // since a prompt may share words with a held-out one that comes later in the list.
    for (const auto &[name, text] : prompts)
        if (heldOut(name)) {
            for (const std::string &r : runsOf(text))
                heldRuns.insert(r);
            held += name + "\t" + text + "\n";
            ++nHeld;
        }
    for (const auto &[name, text] : prompts) {
        if (heldOut(name))
            continue;
        bool shares = false;
        for (const std::string &r : runsOf(text))
            shares = shares || heldRuns.count(r);
        // Such a prompt goes into neither list: a voice built from it would already contain a
        // stretch of the test text.
        if (shares) {
            ++nShared;
            continue;
        }
        kept += name + "\t" + text + "\n";
        ++nKept;
    }
    std::string error;
    // The result is not looked at, as the folder may exist already. If it could not be created,
    // writing prompts.tsv into it fails and is reported.
    mkdir(outWork.c_str(), 0777);
    if (!vb::writeWholeFile(heldPath, held, error) ||
        !vb::writeWholeFile(outWork + "/prompts.tsv", kept, error)) {
        std::fprintf(stderr, "voice_quality: %s\n", error.c_str());
        return 1;
    }
    for (const char *sub : {"audio", "labels", "marks"}) {
        const std::string link = outWork + "/" + sub;
        char absolute[4096];
        // The link needs an absolute target: a relative one would be resolved from inside
        // OUT_WORK, not from the current directory.
        if (!realpath((work + "/" + sub).c_str(), absolute)) {
            std::fprintf(stderr, "voice_quality: no %s/%s\n", work.c_str(), sub);
            return 1;
        }
        // Lets a second run replace its own links. A real directory of that name is not removed by
        // unlink, so symlink then fails and the run stops.
        unlink(link.c_str());
        if (symlink(absolute, link.c_str()) != 0) {
            std::fprintf(stderr, "voice_quality: cannot link %s\n", link.c_str());
            return 1;
        }
    }
    std::printf("split: %d held out, %d kept, %d left out for sharing four words with a held-out "
                "text\n",
                nHeld, nKept, nShared);
    return 0;
}

// The voice configuration cut after the module of class `last`.
bool shortenedConfig(const std::string &voiceXml, const std::string &last, const std::string &out) {
    std::string text, error;
    if (!vb::readWholeFile(voiceXml, text, error))
        return false;
    // This is a plain text search, not XML parsing: the class attribute has to be written exactly
    // so, and its first occurrence is taken.
    const size_t at = text.find("class=\"" + last + "\"");
    if (at == std::string::npos)
        return false;
    const size_t end = text.find("</module>", at);
    const size_t close = text.find("</TESSIVANE_VOICE>");
    if (end == std::string::npos || close == std::string::npos || close < end)
        return false;
    // 9 is the length of the closing module tag. Everything between that tag and the closing root
    // tag goes, so the modules after `last` disappear and the document stays well formed.
    text.erase(end + 9, close - end - 9);
    text.insert(end + 9, "\n");
    return vb::writeWholeFile(out, text, error);
}

struct Pho {
    std::string label;
    // measure counts the phonemes of class 2 as syllables.
    int cls = 0;
    int32_t samples = 0;
    // An index into pitch. It may lie outside the list, so measure checks it before use.
    int16_t idxMiddle = 0;
    // Sample offsets from the start of this phoneme, not of the utterance.
    std::vector<int32_t> pitch;
    int join = 0; // rgl run: the unit before its middle joins the next by overlap-add
};

// Keeps the phonemes, the unit items' join flags and the 16 kHz samples.
class Collect : public OutputBinary {
public:
    // Asks for the items themselves, with the speech at 16 kHz. The same class serves both runs:
    // the rgl run supplies the join flags, the tds run the durations, pitch marks and signal.
    Collect() : OutputBinary(TESSIVANE_PCM, RATE, BINARY_ITEMS) {}
    std::vector<Pho> phos;
    std::vector<int16_t> samples;
    // The `next` value of the latest unit item, or -1 for none. It is a member because a unit and
    // the phoneme that follows it may arrive in separate writeItems calls.
    int lastNext = -1;
    // Set on any malformed or unexpected item; measure then drops the prompt.
    bool broken = false;
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, static_cast<size_t>(bytes));
        while (items.next()) {
            ItemBodyReader b(items.body(), items.bodyLength());
            if (items.type() == TESSIVANE_ITEM_PHO) {
                int16_t count = 0, index = 0, sv = 0, sa = 0, pc = 0, mid = 0;
                int8_t cls = 0, sub = 0, flags = 0;
                bool isNull = false;
                Pho p;
                // The fields are read in the order in which they lie in the item, so the unused
                // ones must be read too. The sign of count is tested before the skip, since a
                // negative value cast to size_t would become huge.
                if (!b.readInt16(count) || !b.readInt16(index) || !b.readInt8(cls) ||
                    !b.readInt8(sub) || !b.readInt8(flags) || !b.readInt16(sv) ||
                    !b.readInt16(sa) || !b.readString(p.label, &isNull) || count < 0 ||
                    !b.skip(static_cast<size_t>(count) * 8) || !b.readInt32(p.samples) ||
                    !b.readInt16(pc) || !b.readInt16(mid) || pc < 0)
                    return broken = true, 1;
                // A phoneme without a label gets "#", so that the two runs can be matched on it
                // like on any other label.
                if (isNull)
                    p.label.assign(1, '#');
                p.cls = cls;
                p.idxMiddle = mid;
                for (int k = 0; k < pc; ++k) {
                    int32_t v = 0;
                    if (!b.readInt32(v))
                        return broken = true, 1;
                    p.pitch.push_back(v);
                }
                // Forgets the last unit at an unlabelled phoneme, which therefore has no join and
                // passes none on to the next phoneme.
                if (isNull)
                    lastNext = -1;
                // Values 2 and 3 are the ones counted as overlap-add joins.
                p.join = lastNext == 2 || lastNext == 3;
                phos.push_back(std::move(p));
            } else if (items.type() == TESSIVANE_ITEM_UAC_FAC) {
                int32_t offSig = 0, lg = 0, next = 0;
                if (b.readInt32(offSig) && b.readInt32(lg) && b.readInt32(next))
                    lastNext = next;
            } else if (items.type() == TESSIVANE_ITEM_SIG) {
                int32_t count = 0, n = 0;
                int16_t coding = 0, frequency = 0;
                if (!b.readInt32(count) || !b.readInt32(n) || !b.readInt16(coding) ||
                    !b.readInt16(frequency) || n < 0 || static_cast<size_t>(n) > b.remaining() ||
                    frequency != RATE || coding != TESSIVANE_PCM)
                    return broken = true, 1;
                // The speech may come in several signal items, each appended to the last. Only
                // whole 16-bit samples are copied, and n was checked against the bytes remaining.
                const size_t at = samples.size();
                samples.resize(at + static_cast<size_t>(n) / 2);
                b.readBytes(samples.data() + at, static_cast<size_t>(n) / 2 * 2);
            }
        }
        return items.failed() ? (broken = true, 1) : 0;
    }
};

// Frames of the log-magnitude spectrum (natural log of the amplitude), 257 bins.
struct Spectra {
    std::vector<std::vector<double>> logMag;
    // Has one value for each row of logMag, taken from the samples before windowing. It serves to
    // find the silence at the ends.
    std::vector<double> energyDb;
};

Spectra analyse(const std::vector<int16_t> &x) {
    Spectra s;
    std::vector<double> in(FFT, 0.0);
    std::vector<fftw_complex> out(FFT / 2 + 1);
    // The plan is bound to these two buffers, so they must keep their size and address until it is
    // destroyed.
    fftw_plan plan = fftw_plan_dft_r2c_1d(FFT, in.data(), out.data(), FFTW_ESTIMATE);
    std::vector<double> window(WINDOW);
    for (int k = 0; k < WINDOW; ++k)
        window[static_cast<size_t>(k)] = 0.5 - 0.5 * std::cos(2 * M_PI * k / (WINDOW - 1));
    // Takes whole windows only: 16000 samples give (16000 - 400) / 80 + 1 = 196 frames, and fewer
    // than 400 samples give none.
    for (size_t start = 0; start + WINDOW <= x.size(); start += HOP) {
        double e = 0;
        std::fill(in.begin(), in.end(), 0.0);
        for (int k = 0; k < WINDOW; ++k) {
            double v = x[start + static_cast<size_t>(k)] / 32768.0;
            e += v * v;
            in[static_cast<size_t>(k)] = v * window[static_cast<size_t>(k)];
        }
        fftw_execute(plan);
        std::vector<double> mag(FFT / 2 + 1);
        for (int k = 0; k <= FFT / 2; ++k) {
            double p = out[static_cast<size_t>(k)][0] * out[static_cast<size_t>(k)][0] +
                       out[static_cast<size_t>(k)][1] * out[static_cast<size_t>(k)][1];
            // Half the log of the power is the log of the amplitude. The small constant keeps
            // digital silence finite, at about -11.5.
            mag[static_cast<size_t>(k)] = 0.5 * std::log(p + 1e-10);
        }
        s.logMag.push_back(std::move(mag));
        s.energyDb.push_back(10 * std::log10(e / WINDOW + 1e-12));
    }
    fftw_destroy_plan(plan);
    return s;
}

// The speech frames: from the first to the last within TRIM_DB of the loudest.
std::pair<size_t, size_t> trimmed(const Spectra &s) {
    if (s.energyDb.empty())
        return {0, 0};
    // The threshold is relative, so recordings of different level are trimmed alike: with a peak
    // of -20 dB, frames under -60 dB are dropped at the ends. Pauses inside the utterance stay.
    // The result is half-open, [a, b), and contains at least the loudest frame.
    const double top = *std::max_element(s.energyDb.begin(), s.energyDb.end());
    size_t a = 0, b = s.energyDb.size();
    while (a < b && s.energyDb[a] < top - TRIM_DB)
        ++a;
    while (b > a && s.energyDb[b - 1] < top - TRIM_DB)
        --b;
    return {a, b};
}

// Mel-cepstrum c1..c24 of one frame: the real cepstrum of the log amplitude, warped by the
// first-order all-pass recursion.
std::vector<double> melCepstrum(const std::vector<double> &logMag, fftw_plan plan,
                                std::vector<double> &buf, std::vector<double> &cep) {
    // Copied because the plan reads from buf and writes to cep, whichever frame is being handled.
    for (int k = 0; k <= FFT / 2; ++k)
        buf[static_cast<size_t>(k)] = logMag[static_cast<size_t>(k)];
    fftw_execute(plan); // REDFT00 of the half spectrum: the even real cepstrum, unnormalised
    const int m1 = FFT / 2;
    // The transform of 257 points corresponds to a full one of 2 * 256 = 512, hence the division
    // by FFT.
    for (int n = 0; n <= m1; ++n)
        cep[static_cast<size_t>(n)] /= FFT;
    std::vector<double> g(ORDER + 1, 0.0), d(ORDER + 1, 0.0);
    const double b = 1 - ALPHA * ALPHA;
    // Runs from the highest cepstral coefficient down to c0, each entering at g[0] after the
    // earlier ones have passed one more step through the all-pass chain. d holds the values of the
    // previous step, so every d[j] must be saved before its g[j] is overwritten.
    for (int i = m1; i >= 0; --i) {
        d[0] = g[0];
        g[0] = cep[static_cast<size_t>(i)] + ALPHA * d[0];
        d[1] = g[1];
        g[1] = b * d[0] + ALPHA * d[1];
        for (int j = 2; j <= ORDER; ++j) {
            d[static_cast<size_t>(j)] = g[static_cast<size_t>(j)];
            g[static_cast<size_t>(j)] =
                d[static_cast<size_t>(j - 1)] +
                ALPHA * (d[static_cast<size_t>(j)] - g[static_cast<size_t>(j - 1)]);
        }
    }
    // Leaves out g[0], the overall level, so a difference in loudness alone does not count as
    // distortion.
    return std::vector<double>(g.begin() + 1, g.end());
}

std::vector<std::vector<double>> melCepstra(const Spectra &s, size_t a, size_t b) {
    // The buffers and the plan are shared by all frames; planning anew for each frame would be
    // wasted work.
    std::vector<double> buf(FFT / 2 + 1), cep(FFT / 2 + 1);
    fftw_plan plan =
        fftw_plan_r2r_1d(FFT / 2 + 1, buf.data(), cep.data(), FFTW_REDFT00, FFTW_ESTIMATE);
    std::vector<std::vector<double>> out;
    for (size_t t = a; t < b; ++t)
        out.push_back(melCepstrum(s.logMag[t], plan, buf, cep));
    fftw_destroy_plan(plan);
    return out;
}

// Mean distortion in dB along the DTW path (steps right, down, diagonal).
double dtwMcd(const std::vector<std::vector<double>> &x,
              const std::vector<std::vector<double>> &y) {
    const size_t n = x.size(), m = y.size();
    // An empty side has no path. The NAN keeps the prompt out of the means in measure.
    if (n == 0 || m == 0)
        return NAN;
    // Turns a distance between natural-log cepstra into decibels; the factor is about 6.14.
    const double k = 10 / std::log(10.0) * std::sqrt(2.0);
    auto dist = [&](size_t i, size_t j) {
        double s = 0;
        for (int d = 0; d < ORDER; ++d) {
            double v = x[i][static_cast<size_t>(d)] - y[j][static_cast<size_t>(d)];
            s += v * v;
        }
        return k * std::sqrt(s);
    };
    // Full tables of n * m cells: two utterances of 5 s, about 1000 frames each, need a million
    // cells, or some 12 MB for both tables.
    std::vector<double> cost(n * m);
    // The number of cells on the cheapest path to each cell, needed at the end to turn the summed
    // cost into a mean.
    std::vector<int> len(n * m);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j) {
            double c = dist(i, j);
            double best = 0;
            int l = 0;
            if (i == 0 && j == 0) {
            } else {
                best = INFINITY;
                // Takes over cost and length together, so that they describe the same path. On
                // equal cost the predecessor tried first is kept.
                auto take = [&](size_t pi, size_t pj) {
                    if (cost[pi * m + pj] < best)
                        best = cost[pi * m + pj], l = len[pi * m + pj];
                };
                if (i > 0)
                    take(i - 1, j);
                if (j > 0)
                    take(i, j - 1);
                if (i > 0 && j > 0)
                    take(i - 1, j - 1);
            }
            cost[i * m + j] = best + c;
            len[i * m + j] = l + 1;
        }
    return cost[n * m - 1] / len[n * m - 1];
}

// NAN means too few voiced frames; measure then leaves the prompt out of the F0 means but keeps
// its other figures.
struct F0Stats {
    double median = NAN, rangeSt = NAN;
};

F0Stats f0Of(const std::vector<int16_t> &x) {
    vb::F0Track t = vb::trackF0(x, RATE);
    std::vector<double> v;
    for (float f : t.f0)
        if (f > 0)
            v.push_back(f);
    F0Stats s;
    if (v.size() < 5)
        return s;
    std::sort(v.begin(), v.end());
    // Picks a value from the sorted list by rounding the position down: with 10 values, 0.05, 0.5
    // and 0.95 give indices 0, 4 and 8.
    auto at = [&](double q) {
        return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
    };
    s.median = at(0.5);
    // In semitones, so low and high voices compare: 100 Hz to 200 Hz is 12. Using the 5% and 95%
    // points keeps a few stray F0 values from setting the range.
    s.rangeSt = 12 * std::log2(at(0.95) / at(0.05));
    return s;
}

// Spectral-flux peaks of the speech frames [a, b): times in samples.
std::vector<int64_t> fluxSpikes(const Spectra &s, size_t a, size_t b) {
    std::vector<double> flux;
    std::vector<int64_t> when;
    for (size_t t = a + 1; t < b; ++t) {
        double sum = 0;
        // Starts at 1 to leave out the constant component. The remaining 256 bins are averaged as
        // squares, which gives the RMS change in dB from one frame to the next.
        for (int k = 1; k <= FFT / 2; ++k) {
            double d =
                (s.logMag[t][static_cast<size_t>(k)] - s.logMag[t - 1][static_cast<size_t>(k)]) *
                20 / std::log(10.0);
            sum += d * d;
        }
        flux.push_back(std::sqrt(sum / (FFT / 2)));
        // The change is dated halfway between the centres of the two frames: for t = 10 they lie
        // at samples 920 and 1000, so the time is 960. measure repeats this formula for its chance
        // share, and the two must stay equal.
        when.push_back(static_cast<int64_t>(t) * HOP + WINDOW / 2 - HOP / 2);
    }
    std::vector<int64_t> spikes;
    if (flux.size() < 3)
        return spikes;
    double mean = 0, var = 0;
    for (double f : flux)
        mean += f;
    mean /= static_cast<double>(flux.size());
    for (double f : flux)
        var += (f - mean) * (f - mean);
    const double sd = std::sqrt(var / static_cast<double>(flux.size()));
    // A peak must stand above both the threshold and its neighbours. The uneven comparison, >=
    // before and > after, makes two equal adjacent values count once.
    for (size_t t = 1; t + 1 < flux.size(); ++t)
        if (flux[t] > mean + SPIKE_Z * sd && flux[t] >= flux[t - 1] && flux[t] > flux[t + 1])
            spikes.push_back(when[t]);
    return spikes;
}

bool writeWav(const std::string &path, const std::vector<int16_t> &x) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Writes the bytes in the order of the host; the WAV format wants little-endian.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = static_cast<uint32_t>(x.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: the header has 44, hence 36 plus the data.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // A 16-byte format block: PCM, one channel, 16000 samples/s, 32000 bytes/s, 2 bytes a sample
    // frame, 16 bits.
    u32(16), u16(1), u16(1), u32(RATE), u32(RATE * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    std::fwrite(x.data(), 2, x.size(), f);
    return std::fclose(f) == 0;
}

struct Row {
    std::string name;
    double mcd = NAN, rateSyn = NAN, rateNat = NAN;
    F0Stats f0Syn, f0Nat;
    int spikes = 0, nearJoin = 0, joins = 0;
    double chance = NAN; // share of the speech frames within 10 ms of a join
};

// Speaks each text twice, once through each shortened configuration, because neither run gives
// both the joins and their times. The labels then carry the joins over to the timed phonemes.
int measure(const std::string &voiceDir, const std::string &work, const std::string &heldPath,
            const std::string &tablePath, const std::string &wavDir) {
    std::vector<std::pair<std::string, std::string>> held;
    if (!readList(heldPath, held) || held.empty()) {
        std::fprintf(stderr, "voice_quality: no held-out prompts in %s\n", heldPath.c_str());
        return 1;
    }
    const std::string rglXml = voiceDir + "/measure-rgl.xml",
                      tdsXml = voiceDir + "/measure-tds.xml";
    if (!shortenedConfig(voiceDir + "/voice.xml", "rgl", rglXml) ||
        !shortenedConfig(voiceDir + "/voice.xml", "tds", tdsXml)) {
        std::fprintf(stderr, "voice_quality: cannot write the measuring configurations in %s\n",
                     voiceDir.c_str());
        return 1;
    }
    tools::StderrTrace trace;
    trace.verbosity = 0;
    if (TessivaneLibrary::init(&trace) != 0)
        return 1;
    // A prompt that cannot be read or spoken sets this and is skipped. The others are still
    // measured and printed, but the program ends with 1.
    int status = 0;
    std::vector<Row> rows;
    {
        // The block closes after the prompt loop, so that both engines are destroyed before the
        // terminate call that follows it.
        TessivaneEngine rglEngine, tdsEngine;
        if (rglEngine.loadVoice(rglXml.c_str()) < 0 || tdsEngine.loadVoice(tdsXml.c_str()) < 0) {
            std::fprintf(stderr, "voice_quality: cannot load %s\n", voiceDir.c_str());
            TessivaneLibrary::terminate();
            return 1;
        }
        for (const auto &[name, text] : held) {
            Row row;
            row.name = name;
            std::vector<int16_t> natural;
            std::string error;
            if (!vb::readSamples(work + "/audio/" + name + ".raw", natural, error)) {
                std::fprintf(stderr, "voice_quality: %s\n", error.c_str());
                status = 1;
                continue;
            }
            Collect units, speech;
            TextSource t1(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr),
                t2(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
            if (rglEngine.speak(t1, units) != 0 || tdsEngine.speak(t2, speech) != 0 ||
                units.broken || speech.broken) {
                std::fprintf(stderr, "voice_quality: %s could not be spoken\n", name.c_str());
                status = 1;
                continue;
            }
            // The joins: the phonemes of both runs in step (edit alignment on the labels).
            const size_t n = units.phos.size(), m = speech.phos.size();
            // A mismatch costs 2, as much as one deletion plus one insertion, so unlike labels
            // gain nothing from being paired.
            std::vector<int> d((n + 1) * (m + 1));
            for (size_t i = 0; i <= n; ++i)
                d[i * (m + 1)] = static_cast<int>(i);
            for (size_t j = 0; j <= m; ++j)
                d[j] = static_cast<int>(j);
            for (size_t i = 1; i <= n; ++i)
                for (size_t j = 1; j <= m; ++j)
                    d[i * (m + 1) + j] =
                        std::min({d[(i - 1) * (m + 1) + j - 1] +
                                      (units.phos[i - 1].label == speech.phos[j - 1].label ? 0 : 2),
                                  d[(i - 1) * (m + 1) + j] + 1, d[i * (m + 1) + j - 1] + 1});
            std::vector<int> joinOf(m, 0);
            // Walks back from the end of both lists and carries a join over only where the labels
            // agree. With units a b c and speech a c, c is paired with c, b is skipped, and a is
            // paired with a. Unpaired speech phonemes keep 0.
            for (size_t i = n, j = m; i > 0 && j > 0;) {
                if (d[i * (m + 1) + j] ==
                    d[(i - 1) * (m + 1) + j - 1] +
                        (units.phos[i - 1].label == speech.phos[j - 1].label ? 0 : 2)) {
                    if (units.phos[i - 1].label == speech.phos[j - 1].label)
                        joinOf[j - 1] = units.phos[i - 1].join;
                    --i, --j;
                } else if (d[i * (m + 1) + j] == d[(i - 1) * (m + 1) + j] + 1) {
                    --i;
                } else {
                    --j;
                }
            }
            std::vector<int64_t> joins;
            int64_t at = 0;
            int syllables = 0;
            for (size_t j = 0; j < m; ++j) {
                const Pho &p = speech.phos[j];
                syllables += p.cls == 2;
                if (joinOf[j]) {
                    // The mark where the second unit starts is the join. Without a valid mark the
                    // middle of the phoneme stands in: a phoneme starting at 8000 with 1200
                    // samples gives 8600.
                    const int64_t inside =
                        p.idxMiddle >= 0 && static_cast<size_t>(p.idxMiddle) < p.pitch.size()
                            ? p.pitch[static_cast<size_t>(p.idxMiddle)]
                            : p.samples / 2;
                    joins.push_back(at + inside);
                }
                at += std::max(p.samples, 0);
            }
            // The join times rest on adding up phoneme lengths, so a total that differs from the
            // signal means they may be shifted. It is reported, and the prompt is still measured.
            if (at != static_cast<int64_t>(speech.samples.size()))
                std::fprintf(stderr,
                             "voice_quality: %s: the phonemes cover %lld samples, the signal "
                             "%zu\n",
                             name.c_str(), static_cast<long long>(at), speech.samples.size());
            // The number is the index this prompt's row will have, since the row is added further
            // down: 0.wav belongs to the first line of the table, and skipped prompts use up no
            // number.
            if (!wavDir.empty())
                writeWav(wavDir + "/" + std::to_string(rows.size()) + ".wav", speech.samples);

            const Spectra syn = analyse(speech.samples), nat = analyse(natural);
            const auto [sa, sb] = trimmed(syn);
            const auto [na, nb] = trimmed(nat);
            row.mcd = dtwMcd(melCepstra(syn, sa, sb), melCepstra(nat, na, nb));
            const double synSeconds = double(sb - sa) * HOP / RATE;
            const double natSeconds = double(nb - na) * HOP / RATE;
            // Both rates use the syllable count of the synthesis, as the recording has none of its
            // own. Their ratio thus reflects the durations alone: 10 syllables in 2 s and in 2.5 s
            // give 5 and 4.
            row.rateSyn = syllables / synSeconds;
            row.rateNat = syllables / natSeconds;
            // Turns frame numbers back into samples, clamped to the signal: frames 10 to 20 become
            // samples 800 to 2000.
            auto cut = [](const std::vector<int16_t> &x, size_t a, size_t b) {
                const size_t from = std::min(x.size(), a * HOP);
                const size_t to = std::min(x.size(), b * HOP + WINDOW);
                return std::vector<int16_t>(x.begin() + static_cast<long>(from),
                                            x.begin() + static_cast<long>(to));
            };
            row.f0Syn = f0Of(cut(speech.samples, sa, sb));
            row.f0Nat = f0Of(cut(natural, na, nb));
            const std::vector<int64_t> spikes = fluxSpikes(syn, sa, sb);
            row.spikes = static_cast<int>(spikes.size());
            row.joins = static_cast<int>(joins.size());
            for (int64_t s : spikes) {
                // A spike counts once, however many joins lie near it.
                bool near = false;
                for (int64_t j : joins)
                    near = near || std::llabs(s - j) <= JOIN_NEAR;
                row.nearJoin += near;
            }
            int framesNear = 0, frames = 0;
            // The share of all frame changes that lie near a join, which is what randomly placed
            // spikes would reach. It starts at sa + 1, like fluxSpikes, so both look at the same
            // instants.
            for (size_t t = sa + 1; t < sb; ++t) {
                const int64_t when = static_cast<int64_t>(t) * HOP + WINDOW / 2 - HOP / 2;
                bool near = false;
                for (int64_t j : joins)
                    near = near || std::llabs(when - j) <= JOIN_NEAR;
                framesNear += near;
                ++frames;
            }
            row.chance = frames ? double(framesNear) / frames : NAN;
            rows.push_back(row);
        }
    }
    TessivaneLibrary::terminate();

    FILE *table = tablePath.empty() ? stdout : std::fopen(tablePath.c_str(), "w");
    if (!table)
        return 1;
    std::fprintf(table, "prompt\tmcd_db\trate_syn\trate_nat\tf0_median_syn\tf0_median_nat\t"
                        "f0_range_st_syn\tf0_range_st_nat\tjoins\tspikes\tspikes_near_join\t"
                        "chance\n");
    double mcd = 0, rs = 0, rn = 0, fs = 0, fn = 0, gs = 0, gn = 0, chance = 0;
    int spikes = 0, near = 0, joins = 0, counted = 0, f0Counted = 0;
    for (const Row &r : rows) {
        std::fprintf(table, "%s\t%.2f\t%.2f\t%.2f\t%.0f\t%.0f\t%.1f\t%.1f\t%d\t%d\t%d\t%.2f\n",
                     r.name.c_str(), r.mcd, r.rateSyn, r.rateNat, r.f0Syn.median, r.f0Nat.median,
                     r.f0Syn.rangeSt, r.f0Nat.rangeSt, r.joins, r.spikes, r.nearJoin, r.chance);
        // Such a row still appears in the table but would turn every mean into NAN or infinity.
        if (std::isnan(r.mcd) || std::isinf(r.rateSyn) || std::isinf(r.rateNat))
            continue;
        ++counted;
        mcd += r.mcd, rs += r.rateSyn, rn += r.rateNat, chance += r.chance;
        spikes += r.spikes, near += r.nearJoin, joins += r.joins;
        if (!std::isnan(r.f0Syn.median) && !std::isnan(r.f0Nat.median)) {
            ++f0Counted;
            fs += r.f0Syn.median, fn += r.f0Nat.median, gs += r.f0Syn.rangeSt,
                gn += r.f0Nat.rangeSt;
        }
    }
    if (table != stdout)
        std::fclose(table);
    if (counted == 0)
        return 1;
    // F0 has its own count because a prompt may lack it. The floor of 1 avoids a division by zero
    // when no prompt has any.
    const double c = counted, f = std::max(f0Counted, 1);
    std::printf("prompts %d\n", counted);
    std::printf("mcd_db %.2f\n", mcd / c);
    // The ratio is that of the summed rates, not the mean of the ratios of single prompts.
    std::printf("rate_syn %.2f\nrate_nat %.2f\nrate_ratio %.3f\n", rs / c, rn / c, rs / rn);
    std::printf("f0_median_syn %.0f\nf0_median_nat %.0f\n", fs / f, fn / f);
    std::printf("f0_range_st_syn %.1f\nf0_range_st_nat %.1f\n", gs / f, gn / f);
    // The spike share is pooled over all prompts, while the chance share is a mean per prompt.
    // Spikes gather at the joins when the first clearly exceeds the second.
    std::printf("joins %d\nspikes %d\nspike_join_share %.3f\nchance_share %.3f\n", joins, spikes,
                spikes ? double(near) / spikes : 0.0, chance / c);
    return status;
}

int usage() {
    std::fputs("usage: voice_quality split WORK OUT_WORK HELDOUT\n"
               "       voice_quality measure VOICE_DIR WORK HELDOUT [--table FILE] [--wav DIR]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "split")
        return split(a[1], a[2], a[3]);
    if (a.size() >= 4 && a[0] == "measure") {
        std::string table, wav;
        // Options come in pairs of name and value, in any order. A name without a value or an
        // unknown one ends in the usage text, and a repeated option takes the last value.
        for (size_t k = 4; k < a.size(); k += 2) {
            if (k + 1 >= a.size())
                return usage();
            if (a[k] == "--table")
                table = a[k + 1];
            else if (a[k] == "--wav")
                wav = a[k + 1];
            else
                return usage();
        }
        return measure(a[1], a[2], a[3], table, wav);
    }
    return usage();
}
