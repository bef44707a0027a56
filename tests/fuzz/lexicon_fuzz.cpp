// Opens an arbitrary file as a lexicon (with the builtin codings and with codings that substitute)
// and reads every record through the store's decoders (the n-gram models have their own target).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "kernel/files/hash_db.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

// The builtin code with a few substitutions, under the stamps of the corpus' second seed.
const OwnedLexiconCodings &substitutingCodings() {
    static OwnedLexiconCodings codings;
    static const bool ready = [] {
        codings.setBuiltin();
        codings.setTranslate(200, "tion");
        codings.setTranslate(300, "ment");
        codings.setTranslate(1, "\x01");
        codings.setStamps("tessivane builtin 8/9", "fuzz translate");
        return true;
    }();
    (void)ready;
    return codings;
}

void readLexicon(const char *path, const LexiconCodings &codings) {
    const Charset *utf8 = &charsetTable[10];
    LexiconStore store(nullptr, utf8);
    if (!store.open(path, "r", &codings))
        return;
    uint64_t sum = 0;
    LexiconEntry entry, merged;
    TagSet tags;
    std::string key;
    const HashDb *db = store.hashDb();
    for (HashDatum k = hashdb_firstkey(db); k.data; k = hashdb_nextkey(db, k)) {
        HashDatum v = hashdb_fetch(db, k);
        if (store.decodeValue(v.data, static_cast<size_t>(v.length), entry)) {
            for (int f = 0; f < LEX_FIELD_COUNT; f++)
                sum += entry.fieldLength(f);
            merged.merge(entry.transcriptions(), entry.tags(), entry.lemmas(), entry.forms(), tags);
            sum += parseEntryId(entry.lemmas());
        }
        if (store.decodeKey(k.data, static_cast<size_t>(k.length), key)) {
            try {
                sum += store.lookup(key.data(), key.size(), entry);
                sum += store.contains(key.c_str());
            } catch (int) {
            }
        }
    }
    try {
        for (const char *probe : {"a", "chat", "chat noir", "\xc3\xa9l\xc3\xa8ve", ""})
            sum += store.lookup(probe, entry);
    } catch (int) {
    }
    for (int field = 0; field <= 8; field++)
        sum += store.checkHeader(field, "Fri Jan 15 18:23:26 2016");
    fuzzSink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!writeFuzzInput(data, size))
        return 0;
    const char *path = fuzzInputPath().c_str();
    readLexicon(path, builtinLexiconCodings().codings());
    readLexicon(path, substitutingCodings().codings());
    // The input as an ARITHMETIC-coded value under a fixed model.
    static const std::vector<uint8_t> model = [] {
        std::vector<uint8_t> m(LEX_ARITH_MODEL_SIZE);
        for (size_t k = 0; k < m.size(); k++)
            m[k] = static_cast<uint8_t>(1 + k % 15) | static_cast<uint8_t>((1 + k * 7 % 15) << 4);
        return m;
    }();
    fuzzSink = lex_arith_decode(model.data(), model.size(), data, size).size();
    return 0;
}
