// Reads an arbitrary file as a pronunciation lexicon and looks words up in what it loaded.
#include "except_fuzz.h"
#include "modules/services/pls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    except_fuzz::run<tessivane::ExceptPlsFile>(data, size);
    return 0;
}
