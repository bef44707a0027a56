// Opens an arbitrary file as the grouping model of ar_morpheme and as the tag trigram model of
// ar_tashkeel, and runs a few clitic words through each. A module either refuses the file at
// init with code 3 or runs; a size error of a record is code 5. Any other code, a crash or a
// sanitizer finding is a fault.
#include <cstdint>
#include <memory>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_morpheme.h"
#include "modules/ar/ar_tashkeel.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Feeds the words twice and flushes; returns the count fed, or -1 after a code-5 error.
long feedWords(test::ModuleHarness &h, const char *const *tags, size_t count) {
    long fed = 0;
    try {
        for (int round = 0; round < 2; round++)
            for (size_t t = 0; t < count; t++) {
                auto word = std::make_unique<LngstItem>();
                word->encoding = TESSIVANE_CP1256;
                word->word = "\xE6\xE5";
                word->tag = tags[t];
                word->xsc = "wa;wu";
                word->lemma = "\xE6@1;\xE6";
                h.feed(std::move(word));
                fed++;
            }
        h.flush();
    } catch (int code) {
        if (code != 5)
            __builtin_trap();
        return -1;
    }
    return fed;
}

template <class Module> bool started(test::ModuleHarness &h, const char *key) {
    h.file(key, fuzz::inputPath().c_str());
    try {
        h.start<Module>();
    } catch (int code) {
        if (code != 3)
            __builtin_trap();
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    {
        test::ModuleHarness h("ar-SA");
        const char *const tags[] = {"Cpc", "ka;N/V", "Cem/Cpc", nullptr, "N/V;;"};
        if (started<ArMorphemeModule>(h, "groupFile")) {
            long fed = feedWords(h, tags, std::size(tags));
            // Grouping only ever joins words.
            if (fed >= 0 && (h.output.empty() || h.output.size() > static_cast<size_t>(fed)))
                __builtin_trap();
        }
    }
    {
        test::ModuleHarness h("ar-SA");
        const char *const tags[] = {"N/V", "-", "N;V/P", nullptr, "N/V;;", "<s>/</s>"};
        if (started<ArTashkeelModule>(h, "modelFile")) {
            long fed = feedWords(h, tags, std::size(tags));
            // The diacritisation neither adds nor removes an item.
            if (fed >= 0 && h.output.size() != static_cast<size_t>(fed))
                __builtin_trap();
        }
    }
    return 0;
}
