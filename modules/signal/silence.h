#pragma once
#include <cstdint>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane {

// Linear prediction of one analysis: autocorrelation, predictor and reflection coefficients, and
// the prediction error (replaced by the gain sqrt(error / r[0]) after each analysis).
struct LpcState {
    int order = 0;
    std::vector<double> r, a, k, filter;
    double error = 0;
};

void initLpc(LpcState &state, int order);
void autocorrelate(LpcState &state, int n, const double *x, int lags);
void levinsonDurbin(LpcState &state);
double lpcFilterStep(double x, double *history, const double *a, int order);

// Treats the joins between speech and silences: 40 ms fades where a silence begins and where the
// speech resumes (mode 1), and comfort noise shaped on the speech around the silence (mode 2).
class SilenceModule : public ProcessingModule {
public:
    static constexpr int LPC_ORDER = 10;

    explicit SilenceModule(const Reporter *owner);
    ~SilenceModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    static ProcessingModule *create(const Reporter *owner);

    // The lengths of the noise's decay and rise over a pause of a samples at frequency f.
    static void pauseShape(int64_t a, int64_t f, int64_t &decay, int64_t &rise);

    int getWindowLength() const { return N; }
    int getState() const { return state; }
    const LpcState &getFirstLpc() const { return first; }
    const LpcState &getSecondLpc() const { return second; }

private:
    class Signal;

    void setRate(int frequency);
    void buildAnalysisWindow(int n);
    double gaussian();
    // The samples of the SIG items that follow a PHO item, as many as its sample count needs.
    Signal signalOf(const PhoItem *pho) const;
    void analyse(LpcState &lpc, double *historyToClear, const Signal &signal, int64_t from);
    void silenceStart();
    void silenceEnd();
    void clearHistories();

    int mode = 0;
    double pmax = 0;
    double pmin = 0;
    int rate = 24000;
    int N = 960;
    std::vector<double> fade;
    int state = 0;
    PhoItem *held = nullptr;
    PhoItem *target = nullptr;
    int64_t samplesSinceSilence = 0;
    int64_t samplesSinceTarget = 0;
    bool startPending = false;
    LpcState first, second;
    std::vector<double> analysisWindow;
    double windowMeanSquare = 0;
    std::vector<double> work1, work2;
    double history1[LPC_ORDER] = {};
    double history2[LPC_ORDER] = {};
    bool cached = false;
    double cachedValue = 0;
};

ProcessingModule *createSilenceModule(const Reporter *owner);

} // namespace tessivane
