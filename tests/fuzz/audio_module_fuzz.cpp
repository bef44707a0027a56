// The audio module over a stream the input describes: a clip (the input's tail, as a .wav, .au,
// .raw or .alaw file by the first byte) played, mixed over or masking speech, with the item
// fields the next bytes give, between blocks of speech samples. The module must end every
// stream: its output holds only signal and the items it passes on.
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_file.h"
#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/signal/audio.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

struct AudioBytes {
    const uint8_t *data;
    size_t size, at = 0;
    int next() { return at < size ? data[at++] : 0; }
};

std::unique_ptr<SigItem> speech(int samples) {
    std::vector<int16_t> s(static_cast<size_t>(samples), 1000);
    auto sig = std::make_unique<SigItem>();
    sig->appendSamples(s.data(), samples, 0);
    sig->frequency = 24000;
    return sig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8)
        return 0;
    AudioBytes b{data, 8};
    static const char *const extensions[] = {".wav", ".au", ".raw", ".alaw"};
    const std::string path = fuzzInputPath() + extensions[b.next() % 4];
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    bool written = fwrite(data + 8, 1, size - 8, f) == size - 8;
    if (fclose(f) != 0 || !written)
        return 0;
    const std::string uri = "file://" + path;
    {
        test::ModuleHarness h;
        UriFetcherSettings settings;
        UriFetcher fetcher(&h.reporter, settings);
        h.context.uriFetcher = &fetcher;
        try {
            AudioModule &module = h.start<AudioModule>();
            module.voiceChange(0);
            // StartAudio, StartMix or StartMask, and its end.
            const int kind = (b.next() % 3) * 2;
            h.feed(speech(240));
            auto audio = std::make_unique<AudioItem>();
            audio->kind = kind;
            audio->src.set(uri.c_str());
            audio->fetchHint = 1;
            audio->gain = static_cast<float>(b.next() - 128) / 8.0f;
            audio->fadeIn = b.next() * 8;
            audio->fadeOut = b.next() * 8;
            audio->clipBegin = b.next() * 4;
            audio->repeatCount = static_cast<float>(b.next() % 8) / 2.0f;
            audio->tempo = 50.0f + static_cast<float>(b.next());
            h.feed(std::move(audio));
            h.feed(speech(2400));
            auto end = std::make_unique<AudioItem>();
            end->kind = kind + 1;
            h.feed(std::move(end));
            h.feed(speech(240));
            h.flush();
        } catch (int) {
        }
        for (const auto &item : h.output)
            if (item->type == ITEM_AUDIO && static_cast<const AudioItem &>(*item).fetchHandle)
                __builtin_trap(); // no fetch is left open
    }
    unlink(path.c_str());
    return 0;
}
