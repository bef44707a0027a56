#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace tessivane {

class Reporter;

// Changes the duration of a block of 16-bit PCM by a factor without changing its pitch
// (waveform-similarity overlap-add): cuts out stretches whose ends look alike to shorten, and
// repeats the most recent period found by the same search to lengthen, with a crossfade.
class Wsola {
public:
    // factor is output length / input length.
    Wsola(const Reporter *owner, float factor);
    ~Wsola();
    Wsola(const Wsola &) = delete;
    Wsola &operator=(const Wsola &) = delete;

    // Time-scales the samples in place (the vector may be replaced when lengthening). Nothing
    // happens for no samples, a rate below 1000 Hz, a signal shorter than one frame or a factor
    // of exactly 1. Errors throw 5, memory exhaustion 4.
    void process(std::vector<int16_t> &samples, int rate);

    struct Engine;
    // The engine of the last call (for tests); null before the first one.
    const Engine *getEngine() const { return engine.get(); }

private:
    const Reporter *owner;
    float factor;
    std::unique_ptr<Engine> engine;
    int engineRate = 0;
};

struct Wsola::Engine {
    Engine(const Reporter *owner, int rate);

    void reset();
    void passFrame(int16_t *frame);
    void generateFrame(int16_t *out);
    void lengthen(int n);
    // Shortens buf (a samples) by at least n, returns the number removed and the new length.
    int shorten(int16_t *buf, int &a, int n);
    int bestMatch(const int16_t *templ, const int16_t *base, int first, int last,
                  bool latestWins) const;
    void crossfade(int16_t *out, const int16_t *a, const int16_t *b) const;
    void append(const int16_t *samples, int n);
    void pack();

    const Reporter *owner;
    int N, L, D, minLag, maxLag, capacity;
    std::vector<int16_t> ring;
    int start = 0; // read pointer
    int fill = 0;
    std::vector<int16_t> overlap;
    std::vector<float> window;
    std::vector<int> lags; // lags chosen when lengthening, most recent last (for tests)
};

} // namespace tessivane
