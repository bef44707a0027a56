// Phoneme alphabet files and phonemes meta files: the input is read as both, and every phoneme
// and key read is looked up again.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "kernel/voice/phoneme_list.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string path = fuzz::inputPath();
    uint64_t sum = 0;
    try {
        PhonemeList list;
        list.load(&fuzz::reporter(), path.c_str());
        // Look-ups are linear: the first phonemes are looked up again, not all of a long list.
        for (int32_t i = 0; i < list.getCount() && i < 64; ++i) {
            const Phoneme *p = list.getPhonemeByIndex(i);
            if (!p || p->index != i)
                __builtin_trap(); // indexes follow the lines
            const char *name = p->name.c_str();
            if (list.getPhonemeIndex(name) < 0 || !list.getPhoneme(name))
                __builtin_trap(); // every phoneme read is found by its name
            sum += list.getPhonemeClass(name) + list.getPhonemeSubclass(name) +
                   list.getPhonemeFlags(name);
            if (!list.findPhonemeByClass(p->phonemeClass, p->subclass))
                __builtin_trap();
        }
        sum += list.getPhonemeIndex("") + list.getPhonemeIndex("x");
    } catch (int) {
    }
    try {
        MetaTable table;
        table.read(&fuzz::reporter(), path.c_str());
        sum += table.getEntryCount();
        for (uint32_t key = 0; key < 64; ++key)
            if (const char *name = table.findName(key))
                sum += table.findKey(name, std::strlen(name));
    } catch (int) {
    }
    fuzz::sink = sum;
    return 0;
}
