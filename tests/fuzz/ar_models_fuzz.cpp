// Opens an arbitrary file as the grouping model of ar_morpheme and runs a few clitic words
// through it. The module either refuses the file at init with code 3 or groups; a size error of
// a record is code 5. Any other code, a crash or a sanitizer finding is a fault.
#include <cstdint>
#include <memory>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_morpheme.h"
#include "support/module_harness.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    test::ModuleHarness h("ar-SA");
    h.file("groupFile", fuzz::inputPath().c_str());
    try {
        h.start<ArMorphemeModule>();
    } catch (int code) {
        if (code != 3)
            __builtin_trap();
        return 0;
    }
    const char *const tags[] = {"Cpc", "ka;N/V", "Cem/Cpc", nullptr, "N/V;;"};
    size_t fed = 0;
    try {
        for (int round = 0; round < 2; round++)
            for (const char *tag : tags) {
                auto word = std::make_unique<LngstItem>();
                word->encoding = TESSIVANE_CP1256;
                word->word = "\xE6";
                word->tag = tag;
                word->xsc = "wa;wu";
                word->lemma = "\xE6@1;\xE6";
                h.feed(std::move(word));
                fed++;
            }
        h.flush();
    } catch (int code) {
        if (code != 5)
            __builtin_trap();
        return 0;
    }
    // Grouping only ever joins words.
    if (h.output.empty() || h.output.size() > fed)
        __builtin_trap();
    return 0;
}
