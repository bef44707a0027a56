// The except module's output: an exceptions text file (the input up to its first NUL, after an
// encoding line) loaded by a voice's module, and the text after the NUL spoken through it, so
// that every matched entry's fields (pronunciations with unit-ID lists, pauses, audio, roles)
// become items. The module must take any file and text and stay usable for the next text.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "fuzz_file.h"
#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/services/except.h"
#include "support/module_harness.h"
#include <tessivane/io.h>

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> text(const std::string &s) {
    auto item = std::make_unique<TxtItem>();
    item->text.set(s.c_str());
    item->encoding = TESSIVANE_UTF8;
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t nul = input.find('\0');
    const std::string lines = input.substr(0, nul);
    const std::string spoken = nul == std::string::npos ? "a b" : input.substr(nul + 1);
    const std::string path = fuzzInputPath() + ".exc";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const std::string file = "utf-8\n" + lines;
    bool written = fwrite(file.data(), 1, file.size(), f) == file.size();
    if (fclose(f) != 0 || !written)
        return 0;
    {
        test::ModuleHarness h;
        UriFetcherSettings settings;
        UriFetcher fetcher(&h.reporter, settings);
        h.context.uriFetcher = &fetcher;
        h.voiceAttribute("language");
        h.param("exception.file.nb", "1");
        h.file("exception.file.1", path.c_str());
        try {
            ExceptModule &module = h.start<ExceptModule>();
            module.voiceChange(0);
            for (int k = 0; k < 2; ++k) {
                try {
                    h.feed(text(spoken));
                    h.flush();
                } catch (int) {
                    h.purge();
                }
            }
        } catch (int) {
            // The file was refused: the voice would not load.
        }
    }
    unlink(path.c_str());
    return 0;
}
