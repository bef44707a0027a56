// The driver of the French morphology scanner: one REJECT pass over the word lists every rewrite.
#include <memory>

#include "fr_lex_morph.h"
#include "modules/fr/fr_morph_scanner.h"

namespace tessivane {

namespace {
struct ScannerDeleter {
    void operator()(void *scanner) const { fr_lex_morph_lex_destroy(scanner); }
};
} // namespace

int fr_runMorphScanner(char *buffer, size_t length, LexResultList &list) {
    if (!buffer || length > FR_MORPH_WORD_MAX)
        return 0;
    void *raw = nullptr;
    int code = fr_lex_morph_lex_init_extra(&list, &raw);
    if (code != 0)
        return code;
    std::unique_ptr<void, ScannerDeleter> scanner(raw);
    if (buffer[length] != '\n' || buffer[length + 1] != '\0' || buffer[length + 2] != '\0')
        return 0;
    YY_BUFFER_STATE b = fr_lex_morph__scan_buffer(buffer, length + 3, raw);
    if (!b)
        return 0;
    fr_lex_morph_lex(raw);
    fr_lex_morph__delete_buffer(b, raw);
    return 0;
}

} // namespace tessivane
