#pragma once
// Signal components of any coding and unit frames made by hand, for the tds and codec tests.
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "support/test_voice.h"

namespace tessivane::test {

// An ANA file of the given encoding holding data.
inline std::string anaFile(const std::string &encoding, const std::string &data,
                           int frequency = 24000) {
    return testDicoHeader({"ANA", "LE", "DU2", "CT1", encoding, std::to_string(frequency)}) + data;
}

inline std::string pcmBytes(const std::vector<int16_t> &samples) {
    std::string out;
    for (int16_t s : samples)
        voice_detail::putLe16(out, static_cast<uint16_t>(s));
    return out;
}

// A target list {frame, pitch, energy}.
struct Target {
    int frame, pitch, energy;
};

// A unit frame item: frames of the given lengths from the unit's first mark, nL of them in the
// left half, and its two target lists.
inline std::unique_ptr<UacFacItem> unitFrames(int32_t offSig, int32_t lg,
                                              const std::vector<int> &lengths, int nL,
                                              const std::vector<Target> &left,
                                              const std::vector<Target> &right, int nextUac,
                                              int32_t offsigUt = 0) {
    auto f = std::make_unique<UacFacItem>();
    f->offSig = offSig;
    f->lg = lg;
    f->offsigUt = offsigUt;
    f->nextUac = nextUac;
    f->nbTA = static_cast<int16_t>(lengths.size());
    f->nbTAg = static_cast<int16_t>(nL);
    f->marks.reset(new UacMark[lengths.size()]);
    int pos = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        f->marks[i] = {pos, lengths[i], 1};
        pos += lengths[i];
    }
    auto fill = [](const std::vector<Target> &list, int16_t &count,
                   std::unique_ptr<UacTarget[]> &array) {
        count = static_cast<int16_t>(list.size());
        array.reset(new UacTarget[list.size() + 1]);
        for (size_t i = 0; i < list.size(); ++i)
            array[i] = {static_cast<int16_t>(list[i].frame), static_cast<int16_t>(list[i].pitch),
                        static_cast<int16_t>(list[i].energy)};
    };
    fill(left, f->nbTSg, f->targetsSg);
    fill(right, f->nbTSd, f->targetsSd);
    return f;
}

// Neutral targets over frames from to to - 1.
inline std::vector<Target> neutral(int from, int to) {
    std::vector<Target> out;
    for (int i = from; i < to; ++i)
        out.push_back({i, 4096, 4096});
    return out;
}

inline std::unique_ptr<PhoItem> labelledPho(const char *label) {
    auto p = std::make_unique<PhoItem>();
    p->label = label;
    p->phonemeClass = 2;
    p->subclass = 0;
    p->index = 1;
    return p;
}

} // namespace tessivane::test
