// Reads an arbitrary file as a compiled exceptions file and looks words up in what it loaded.
#include "except_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    except_fuzz::run<tessivane::ExceptBinFile>(data, size);
    return 0;
}
