// Speaks SSML documents with a voice folder written by tessivane-voicebuild and measures what
// each element changes against the plain sentence: the length of the sound (first to last frame
// above -50 dBFS), its RMS level over that span, its median F0 (voiced frames), and the phones
// the voice reads (its PHO items). Each line of the table names a case, a figure, what is
// expected of it and the document's body (inside <speak>):
//
//   NAME <TAB> FIGURE <TAB> EXPECT <TAB> BODY
//
// FIGURE is "length", "rms" or "f0"; EXPECT is "ratio R TOL" (figure / plain's within R * (1 +-
// TOL)), "value V TOL" (the figure within V * (1 +- TOL)), "db D TOL" (rms minus plain's within
// D +- TOL), "above R" or "below R" (ratio beyond R), "same TOL" (ratio within 1 +- TOL) or
// "silent" (every sample zero). FIGURE "phones" compares the phones read with those of a plain
// text given as EXPECT ("as TEXT"). The first line, named "plain", is the reference: its body is
// the plain sentence. Lines starting with '#' are comments. Prints one line of figures a case.
// usage: check_markup VOICE_DIR TABLE
#include "tools/voicebuild/pitchmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

#include "tool_support.h"

using namespace tessivane;
using tools::TextSource;

namespace {

constexpr int RATE = 24000;

// The phone names of the PHO items, pauses left out.
class Phones : public OutputBinary {
public:
    std::string names;
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, static_cast<size_t>(bytes));
        while (items.next()) {
            if (items.type() != TESSIVANE_ITEM_PHO)
                continue;
            ItemBodyReader body(items.body(), items.bodyLength());
            int16_t segments = 0, index = 0, startValue = 0, startAux = 0;
            int8_t cls = 0, sub = 0, flags = 0;
            std::string name;
            if (body.readInt16(segments) && body.readInt16(index) && body.readInt8(cls) &&
                body.readInt8(sub) && body.readInt8(flags) && body.readInt16(startValue) &&
                body.readInt16(startAux) && body.readString(name) && name != "#") {
                if (!names.empty())
                    names += ' ';
                names += name;
            }
        }
        return 0;
    }
};

struct Figures {
    double length = 0, rmsDb = -200, f0 = 0;
    bool silent = true;
};

Figures measure(const std::vector<int16_t> &x) {
    Figures f;
    for (int16_t s : x)
        f.silent = f.silent && s == 0;
    const size_t frame = RATE / 100;
    std::vector<bool> quiet;
    for (size_t a = 0; a + frame <= x.size(); a += frame) {
        double e = 0;
        for (size_t i = a; i < a + frame; ++i)
            e += double(x[i]) * x[i];
        quiet.push_back(std::sqrt(e / frame) < 32768 * std::pow(10, -50 / 20.0));
    }
    size_t first = 0, last = quiet.size();
    while (first < last && quiet[first])
        ++first;
    while (last > first && quiet[last - 1])
        --last;
    f.length = static_cast<double>((last - first) * frame) / RATE;
    double e = 0;
    for (size_t i = first * frame; i < last * frame; ++i)
        e += double(x[i]) * x[i];
    const double n = static_cast<double>((last - first) * frame);
    if (n > 0 && e > 0)
        f.rmsDb = 10 * std::log10(e / n / (32768.0 * 32768.0));
    std::vector<float> voiced;
    for (float hz : voicebuild::trackF0(x, RATE).f0)
        if (hz > 0)
            voiced.push_back(hz);
    if (!voiced.empty()) {
        std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
        f.f0 = voiced[voiced.size() / 2];
    }
    return f;
}

std::string document(const std::string &body) {
    return "<?xml version=\"1.0\"?><speak version=\"1.1\" "
           "xmlns=\"http://www.w3.org/2001/10/synthesis\">" +
           body + "</speak>";
}

std::vector<std::string> splitTabs(const std::string &line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_markup VOICE_DIR TABLE\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::ifstream table(argv[2]);
    if (!table) {
        std::fprintf(stderr, "check_markup: cannot read %s\n", argv[2]);
        return 2;
    }
    tools::StderrTrace trace;
    trace.verbosity = 0;
    if (TessivaneLibrary::init(&trace) != 0)
        return 1;
    int faults = 0;
    {
        TessivaneEngine voice;
        if (voice.loadVoice((dir + "/voice.xml").c_str()) < 0) {
            TessivaneLibrary::terminate();
            return 1;
        }
        auto speak = [&](const std::string &text, TESSIVANE_PARSING parsing, Figures &figures) {
            TextSource input(text, parsing, TESSIVANE_UTF8, nullptr);
            tools::SampleBuffer out(RATE);
            if (voice.speak(input, out) != 0)
                return false;
            figures = measure(out.samples);
            return true;
        };
        auto phones = [&](const std::string &text, TESSIVANE_PARSING parsing, std::string &out) {
            TextSource input(text, parsing, TESSIVANE_UTF8, nullptr);
            Phones p;
            if (voice.speak(input, p) != 0)
                return false;
            out = p.names;
            return true;
        };
        Figures plain;
        bool havePlain = false;
        std::string line;
        for (int number = 1; std::getline(table, line); ++number) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::vector<std::string> f = splitTabs(line);
            if (f.size() != 4) {
                std::printf("FAIL line %d: %zu fields, 4 expected\n", number, f.size());
                ++faults;
                continue;
            }
            const std::string &name = f[0], &figure = f[1], &expect = f[2], &body = f[3];
            if (name == "plain") {
                havePlain = speak(body, TESSIVANE_PARSING_PLAIN, plain);
                std::printf("%s plain: %.3f s, %.1f dBFS, F0 %.0f Hz\n", havePlain ? "ok" : "FAIL",
                            plain.length, plain.rmsDb, plain.f0);
                faults += !havePlain;
                continue;
            }
            if (!havePlain) {
                std::printf("FAIL %s: no plain sentence before it\n", name.c_str());
                ++faults;
                continue;
            }
            std::istringstream words(expect);
            std::string how;
            double a = 0, b = 0;
            words >> how;
            bool ok = false;
            if (figure == "phones") {
                const std::string plainText =
                    expect.substr(std::min(expect.size(), how.size() + 1));
                std::string got, want;
                ok = how == "as" && phones(document(body), TESSIVANE_PARSING_SSML, got) &&
                     phones(plainText, TESSIVANE_PARSING_PLAIN, want) && got == want;
                std::printf("%s %s: [%s], expected [%s]\n", ok ? "ok" : "FAIL", name.c_str(),
                            got.c_str(), want.c_str());
                faults += !ok;
                continue;
            }
            Figures got;
            if (!speak(document(body), TESSIVANE_PARSING_SSML, got)) {
                std::printf("FAIL %s: not spoken\n", name.c_str());
                ++faults;
                continue;
            }
            double value = 0, reference = 0;
            bool known = true;
            if (figure == "length")
                value = got.length, reference = plain.length;
            else if (figure == "rms")
                value = got.rmsDb, reference = plain.rmsDb;
            else if (figure == "f0")
                value = got.f0, reference = plain.f0;
            else
                known = false;
            const double ratio = reference != 0 ? value / reference : 0;
            if (!known)
                ok = false;
            else if (how == "ratio" && words >> a >> b)
                ok = std::fabs(ratio - a) <= a * b;
            else if (how == "value" && words >> a >> b)
                ok = std::fabs(value - a) <= a * b;
            else if (how == "db" && words >> a >> b)
                ok = std::fabs(value - reference - a) <= b;
            else if (how == "above" && words >> a)
                ok = ratio >= a;
            else if (how == "below" && words >> a)
                ok = ratio <= a;
            else if (how == "same" && words >> a)
                ok = std::fabs(ratio - 1) <= a;
            else if (how == "silent")
                ok = got.silent;
            else
                std::printf("FAIL %s: cannot read \"%s %s\"\n", name.c_str(), figure.c_str(),
                            expect.c_str());
            std::printf("%s %s: %s %.3f against %.3f (ratio %.3f, difference %.2f), expected %s\n",
                        ok ? "ok" : "FAIL", name.c_str(), figure.c_str(), value, reference, ratio,
                        value - reference, expect.c_str());
            faults += !ok;
        }
    }
    TessivaneLibrary::terminate();
    if (trace.counts[0])
        ++faults;
    return faults ? 1 : 0;
}
