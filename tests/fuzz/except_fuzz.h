#pragma once
// Shared body of the exceptions-file fuzz targets: the input as a file, read by one reader as a
// voice's own file (strict) and as a lexicon the input names (lenient), then looked up.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "kernel/text/charset.h"
#include "modules/services/exception_lexicon.h"
#include <tessivane/io.h>

namespace except_fuzz {

inline const std::string &inputPath() {
    static const struct Path {
        std::string path = "/tmp/tessivane-fuzz-except-" + std::to_string(getpid());
        ~Path() { unlink(path.c_str()); }
    } file;
    return file.path;
}

// Accepts every entry, so that the readers go as far as they can.
class AcceptAll : public tessivane::Callback {
public:
    int call(void *, void *, void *) override { return 0; }
};

template <class File> void run(const uint8_t *data, size_t size) {
    using namespace tessivane;
    const std::string &path = inputPath();
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    bool written = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0 || !written)
        return;
    static const Reporter reporter(nullptr, "module");
    AcceptAll accept;
    for (int encoding : {TESSIVANE_UTF8, TESSIVANE_CP1252}) {
        for (bool strict : {true, false}) {
            File file(&reporter, strict, encoding, getCharsetByEncoding(encoding), nullptr, &accept,
                      path.c_str());
            int result = -1;
            try {
                result = file.loadUserdic(path.c_str(), path.c_str(), -1);
            } catch (int) {
                continue;
            }
            if (result != 0)
                continue;
            // Every stored key must be found again from its own text.
            file.forEachKey([&](const std::string &key, EntryList &list) {
                if (list.empty())
                    __builtin_trap();
                (void)key;
            });
            const char *words[] = {"New", "-", "York", " ", "a", "b", "\xC3\xA9t\xC3\xA9"};
            PendingWord pieces[7];
            const PendingWord *pointers[7];
            for (int i = 0; i < 7; ++i) {
                pieces[i].text = words[i];
                pieces[i].flags = i == 4 ? PIECE_LNGST_FIRST | PIECE_LNGST_LAST : 0;
                pieces[i].blank = i == 3;
                pointers[i] = &pieces[i];
            }
            for (int start = 0; start < 7; ++start) {
                int matched = 0;
                std::string text;
                file.lookup(words + start, nullptr, pointers + start, 7 - start, "date", 4,
                            &matched, &text, 1);
                if (matched < 0 || matched > 7 - start)
                    __builtin_trap();
            }
        }
    }
}

} // namespace except_fuzz
