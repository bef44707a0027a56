// The select module over arbitrary voice files: the input is an acoustic matrix, a phoneme cost
// file, a forbidden-diphone file and a phoneme group, cut at "\n--select--\n" (a missing cost
// file is a valid one, a missing forbidden-diphone file none, a missing group "# a m i #").
// The voice has the seven phonemes of the test voices. Each group byte below 0x80 is a PHO of
// phoneme index byte % 9 (7 and 8 lie outside the voice), each other byte an SGM item of code
// byte & 0x3F; the group is searched, then the module is flushed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "support/select_harness.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

constexpr std::string_view SEPARATOR = "\n--select--\n";

void runGroup(SelectHarness &h, std::string_view group) {
    h.groupe(1);
    for (unsigned char byte : group) {
        if (byte < 0x80) {
            int index = byte % 9;
            auto pho = std::make_unique<PhoItem>();
            if (const Phoneme *p = h.phonemes.getPhonemeByIndex(index)) {
                pho = std::make_unique<PhoItem>(*p);
            } else {
                pho->label.set("??");
                pho->index = static_cast<int16_t>(index);
                pho->phonemeClass = index % 5;
                pho->subclass = index;
            }
            if (byte & 0x40) {
                pho->segmentCount = 2;
                pho->segments = std::make_unique<PhoSegment[]>(2);
                pho->segments[0] = {-1, static_cast<uint16_t>(byte), 0, 0};
                pho->segments[1] = {-1, 0, 0, 0};
            }
            h.feed(std::move(pho));
        } else {
            h.sgm(byte & 0x3F, byte);
        }
    }
    h.groupe(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view rest = fuzz::asText(data, size);
    std::string_view parts[4];
    bool present[4] = {true, false, false, false};
    for (int k = 0; k < 4; ++k) {
        size_t at = k < 3 ? rest.find(SEPARATOR) : std::string_view::npos;
        parts[k] = rest.substr(0, at);
        if (at == std::string_view::npos)
            break;
        rest = rest.substr(at + SEPARATOR.size());
        present[k + 1] = true;
    }
    TestVoiceSpec spec;
    std::string costs;
    for (const TestPhoneme &p : spec.phonemes)
        costs += p.name + " " + std::to_string(p.cost) + "\n";
    const std::string axm = fuzz::inputPath(".axm"), cost = fuzz::inputPath(".cost"),
                      interdits = fuzz::inputPath(".interdits");
    if (!fuzz::writeFile(axm, parts[0].data(), parts[0].size()) ||
        !fuzz::writeFile(cost, present[1] ? parts[1].data() : costs.data(),
                         present[1] ? parts[1].size() : costs.size()) ||
        !fuzz::writeFile(interdits, parts[2].data(), parts[2].size()))
        return 0;

    SelectHarness h;
    for (const TestPhoneme &p : spec.phonemes)
        h.phonemes.add(p.name.c_str(), p.phonemeClass, p.subclass, p.flags);
    h.config->addVoiceAttribute(3, "phonemes_alphabet");
    h.config->addFile(3, "axm", axm.c_str());
    h.config->addFile(3, "cout.phonemes", cost.c_str());
    if (present[2])
        h.config->addFile(3, "interdits", interdits.c_str());
    for (const char *key : {"cout.cc.alpha", "cout.COEF_AD.alpha", "cout.COEF_AL.alpha",
                            "cout.COEF_TM.alpha", "cout.COEF_PA.alpha", "cout.COEF_PS.alpha",
                            "cout.COEF_SS.alpha", "cout.cc.moy", "cout.cc.sigma", "cout.cc.min"})
        h.config->addParam(3, key, "3");
    h.param("showEnr", size % 2 ? "1" : "0");
    try {
        h.start();
    } catch (int) {
        return 0;
    }
    const std::string defaultGroup = {0, 1, 3, 2, 0};
    try {
        runGroup(h, present[3] ? parts[3] : std::string_view(defaultGroup));
    } catch (int) {
    }
    try {
        h.flush();
    } catch (int) {
    }
    for (const auto &item : h.output)
        fuzz::sink = fuzz::sink + static_cast<uint64_t>(item->type);
    return 0;
}
