// Arbitrary words through the Portuguese tag guess and morphological analyses: byte 0 sets the
// trace (bit 0), the rest is one word (its NULs dropped, as a word never holds one). The word
// must come back as it was, the tags be pieces of the tag texts joined by "/" and ";", and every
// analysis lie inside the word and name a record of the table.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_morph_scanner.h"
#include "modules/pt/pt_tag_scanner.h"
#include "modules/pt/pt_tags.h"

using namespace tessivane;

namespace {

// Whether part is one "/" piece of some tag text.
bool isPtTagPiece(const std::string &part) {
    for (const TagRuleList &t : pt_tagTexts) {
        const std::string text = "/" + std::string(t.text, t.length) + "/";
        if (text.find("/" + part + "/") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string word;
    for (size_t i = 1; i < size; i++)
        if (data[i])
            word.push_back(static_cast<char>(data[i]));
    std::string framed = word + std::string("\n\0\0", 3);
    const std::string before = framed;

    static const TagSet tagSet(portugueseTagTree);
    std::string out = "unset";
    size_t outSize = 99;
    pt_runTagScanner(framed.data(), word.size(), &out, &outSize, &tagSet, data[0] & 1,
                     &fuzz::reporter());
    if (framed != before || outSize != (out.empty() ? 0 : out.size() + 1))
        __builtin_trap();
    size_t at = 0;
    while (!out.empty() && at <= out.size()) {
        size_t end = out.find_first_of("/;", at);
        if (end == std::string::npos)
            end = out.size();
        if (!isPtTagPiece(out.substr(at, end - at)))
            __builtin_trap();
        at = end + 1;
    }

    LexResultList list;
    list.table = ptMorphTable();
    if (pt_runMorphScanner(framed.data(), word.size(), list) != 0 || framed != before)
        __builtin_trap();
    for (const LexResult &r : list.results) {
        size_t code = static_cast<size_t>(r.record - list.table);
        if (code >= ptMorphRuleCount || r.position < 0 ||
            static_cast<size_t>(r.position) + r.length > word.size())
            __builtin_trap();
    }
    fuzz::sink = fuzz::sink + outSize + list.results.size();
    return 0;
}
