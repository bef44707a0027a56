// Plays arbitrary segmentation and signal components through rgl and tds: the units' segment
// records become unit frames, whose signals are fetched, decoded and played. The input is the
// segmentation, the signal and the unit list, cut at "\n--dico--\n"; the unit list gives for
// each unit 4 bytes of offSgm and 1 byte of next. A missing part is the whole input.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "modules/signal/rgl.h"
#include "modules/signal/tds.h"
#include "support/module_harness.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

std::unique_ptr<PhoItem> pho(int n, uint8_t seed) {
    auto p = std::make_unique<PhoItem>();
    p->label = "a";
    p->phonemeClass = seed % 3;
    p->subclass = seed % 16;
    if (seed & 1) {
        p->segmentCount = 2;
        p->segments.reset(new PhoSegment[2]);
        p->segments[0] = {static_cast<int16_t>(seed), static_cast<uint16_t>(n * 7 % 300), 5, 20};
        p->segments[1] = {-1, static_cast<uint16_t>(seed * 3), -9, -40};
        p->startValue = static_cast<int16_t>(100 + seed);
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    std::string_view parts[3];
    std::string_view rest = input;
    for (auto &part : parts) {
        part = fuzz::cut(rest, "\n--dico--\n");
        if (part.empty())
            part = input;
    }
    if (!fuzz::writeFile(fuzz::inputPath(".sgm"), parts[0].data(), parts[0].size()) ||
        !fuzz::writeFile(fuzz::inputPath(".ana"), parts[1].data(), parts[1].size()))
        return 0;
    const std::string sgm = fuzz::inputPath(".sgm"), ana = fuzz::inputPath(".ana");

    ModuleHarness r;
    r.param("correlation", size % 2 ? "1" : "0");
    r.param("lissage_FO", size % 3 ? "1" : "0");
    r.param("lissage_energie", "1");
    r.file("sgm", sgm.c_str());
    try {
        r.start<RglModule>();
        auto pitch = std::make_unique<PitchItem>();
        pitch->mode = size % 5 ? 1 : 0;
        r.feed(std::move(pitch));
        const std::string_view units = parts[2];
        r.feed(pho(0, 0));
        for (size_t k = 0; k + 5 <= units.size() && k < 5 * 16; k += 5) {
            auto unit = std::make_unique<UacIdPolItem>();
            const auto *u = reinterpret_cast<const uint8_t *>(units.data() + k);
            unit->offSgm = static_cast<int32_t>(uint32_t{u[0]} | (uint32_t{u[1]} << 8) |
                                                (uint32_t{u[2]} << 16) | (uint32_t{u[3]} << 24));
            unit->next = u[4] % 3;
            r.feed(std::move(unit));
            r.feed(pho(static_cast<int>(k), u[4]));
        }
        r.flush();
    } catch (int) {
    }

    ModuleHarness t;
    t.phonemes.add("#", 0, 15, 0);
    t.voiceAttribute("phonemes_alphabet");
    t.file("ana", ana.c_str());
    try {
        t.start<TdsModule>();
        for (auto &item : r.output)
            t.feed(std::move(item));
        t.flush();
    } catch (int) {
    }
    for (const auto &item : t.output)
        if (item->type == ITEM_SIG)
            fuzz::sink =
                fuzz::sink + static_cast<uint64_t>(static_cast<SigItem &>(*item).sampleCount);
    return 0;
}
