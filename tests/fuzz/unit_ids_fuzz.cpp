// The unit-ID lists of a pronunciation ("[ids]ph[ids]ph..."): the first byte says whether the
// voice is English (its phoneme marks), the rest is the pronunciation. What parses gives one
// entry per list to the word, and the plain text holds no list.
#include <cstdint>
#include <string>

#include "kernel/items/items.h"
#include "modules/services/unit_ids.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const std::string pronunciation(reinterpret_cast<const char *>(data) + 1, size - 1);
    static const Reporter reporter(nullptr, "unit_ids");
    UnitIdLists lists(&reporter);
    std::string plain;
    if (lists.parse(pronunciation.c_str(), data[0] & 1, plain) != 0)
        return 0;
    if (lists.count() > 0 && plain.find('[') != std::string::npos)
        __builtin_trap(); // the lists are taken out of the text
    LngstItem word;
    lists.attach(word);
    return 0;
}
