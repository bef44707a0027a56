/*
 * Builds binary exceptions files in memory and turns output items into one line of text, so that a
 * test can state a whole result as a string. A test fills CompiledEntry objects, groups them under
 * a key made by exceptionKey and hands them to a CompiledWriter, whose bytes it then writes to a
 * file. The order and widths in bytes are the file format, so they can change only together with
 * the engine's reader. On the way out, describeAll joins what describeItem says of each item.
 */
#pragma once
// Fixtures of the exception lexicon tests: a writer of compiled exceptions files, keys, a
// reporter that records, and a one-line description of the items a module outputs.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/xml_reader.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/services/exception_lexicon.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include <tessivane/io.h>

namespace tessivane::test {

// A key as the database lays it out: say-as length, variant, say-as data, text.
inline std::string exceptionKey(const std::string &text, uint8_t variant = 0,
                                const std::string &sayAs = "") {
    // The key holds zero bytes: bip without say-as is 0, 0, b, i, p. It must stay a std::string
    // with its size, as a C string would end at once.
    std::string key;
    key.push_back(static_cast<char>(sayAs.size()));
    key.push_back(static_cast<char>(variant));
    return key + sayAs + text;
}

// The full form of a role as the lexicon has it after the namespace prefix is resolved.
inline std::string extensionRole(const std::string &name) {
    return std::string(EXTENSION_NAMESPACE_URI) + XML_NAMESPACE_SEPARATOR + name;
}

// One entry of a compiled file; the separator is written after it.
struct CompiledEntry {
    // An unset string still takes its place in the file as one zero byte, since the fields are
    // told apart by their order alone.
    std::string phonemic, orthographic, category, lemma, src, ref;
    float gain = 0.0f, speed = 100.0f, tempo = 100.0f;
    int32_t languageCode = 0, countryCode = 0, scope = 2;
    uint8_t prefer = 0;
    std::vector<uint32_t> metaKeys;
    uint8_t separator = 0; // 0 last, 'A' next part, 'B' next alternative
};

// No count of entries is written. The list ends at the entry whose separator is 0, so each earlier
// one needs 'A' or 'B'.
struct CompiledKey {
    std::string key;
    std::vector<CompiledEntry> entries;
};

// Writes compiled exceptions files (the engine only reads them).
class CompiledWriter {
public:
    int32_t encoding = TESSIVANE_UTF8;
    // The two maxima are not worked out from the keys. A test whose key has several words must
    // raise them: z w has two words and three pieces, the blank included.
    uint8_t flags = 0, maxWords = 1, maxPieces = 1;
    std::string xmlBase;
    std::vector<CompiledKey> keys;

    // Writes the header, then the keys one after another without a count. The length of a key
    // takes one byte, so a key, its two leading bytes included, may have at most 255.
    std::string bytes() const {
        std::string out = "TESS_EXCEPT_BIN_6";
        // Assigning the literal drops its closing zero, which belongs to the header.
        out.push_back('\0');
        out.push_back('\x5A'); // never compared
        u32(out, static_cast<uint32_t>(encoding));
        out.push_back(static_cast<char>(flags));
        out.push_back(static_cast<char>(maxWords));
        out.push_back(static_cast<char>(maxPieces));
        string(out, xmlBase);
        for (const auto &key : keys) {
            out.push_back(static_cast<char>(key.key.size()));
            out += key.key;
            for (const auto &e : key.entries) {
                for (const std::string *s :
                     {&e.phonemic, &e.orthographic, &e.category, &e.lemma, &e.src, &e.ref})
                    string(out, *s);
                for (float f : {e.gain, e.speed, e.tempo}) {
                    // Copying the bytes gives the bit pattern of the float without breaking the
                    // aliasing rules: 100.0f is 0x42C80000 and goes out as 00 00 C8 42.
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    u32(out, bits);
                }
                for (int32_t v : {e.languageCode, e.countryCode, e.scope})
                    u32(out, static_cast<uint32_t>(v));
                out.push_back(static_cast<char>(e.prefer));
                u32(out, static_cast<uint32_t>(e.metaKeys.size()));
                for (uint32_t k : e.metaKeys)
                    u32(out, k);
                out.push_back(static_cast<char>(e.separator));
            }
        }
        return out;
    }

    // Writes the low byte first on any machine, so 0x01020304 becomes 04 03 02 01.
    static void u32(std::string &out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    }
    // The length byte counts the closing zero: x is written as 2, x, 0. That leaves room for 254
    // characters.
    static void string(std::string &out, const std::string &s) {
        // An empty string is the single byte 0, not a length of 1 followed by a zero.
        if (s.empty()) {
            out.push_back('\0');
            return;
        }
        out.push_back(static_cast<char>(s.size() + 1));
        out += s;
        out.push_back('\0');
    }
};

// A short description of an item that left a module: "PTM_WORD:Hi", "LNGST:word/xsc/tag".
inline std::string describeItem(const Item &item) {
    // Turns a null pointer into an empty text, because building a std::string from null is
    // undefined.
    auto text = [](const char *s) { return std::string(s ? s : ""); };
    switch (item.type) {
    case ITEM_TXT:
        return "TXT:" + text(static_cast<const TxtItem &>(item).text);
    case ITEM_PTM_WORD:
        return "PTM_WORD:" + text(static_cast<const PtmWordItem &>(item).text);
    case ITEM_PTM_SEPR:
        return "PTM_SEPR:" + text(static_cast<const PtmSeprItem &>(item).text);
    case ITEM_LNGST: {
        const auto &w = static_cast<const LngstItem &>(item);
        // A bracket travels in the same item type as a word, so it is tested first and the word
        // fields are left out.
        if (w.bracket)
            return "BRACKET:" + text(w.bracket);
        std::string d = "LNGST:" + text(w.word);
        // A field is named only when its pointer is set, so an expected string without xsc also
        // checks that there is none.
        if (w.xsc)
            d += " xsc:" + text(w.xsc);
        if (w.phonetic)
            d += " phonetic:" + text(w.phonetic);
        if (w.tag) {
            std::string tag = text(w.tag);
            for (char &c : tag)
                if (c == XML_NAMESPACE_SEPARATOR)
                    c = '|';
            d += " tag:" + tag;
        }
        if (w.lemma)
            d += " lemma:" + text(w.lemma);
        return d;
    }
    case ITEM_SIL:
        return "SIL:" + std::to_string(static_cast<const SilItem &>(item).duration);
    case ITEM_AUDIO: {
        const auto &a = static_cast<const AudioItem &>(item);
        return std::string(a.kind == 0 ? "START_AUDIO:" : "END_AUDIO:") + std::to_string(a.id);
    }
    case ITEM_LANGUAGE:
        return "LANGUAGE:" + std::to_string(static_cast<const LanguageItem &>(item).languageCode);
    case ITEM_IDS: {
        const auto &ids = static_cast<const IdsItem &>(item);
        // The action comes first, then the ids: IDS:0,12 is action 0 with the single id 12.
        std::string d = "IDS:" + std::to_string(ids.action);
        for (int i = 0; i < ids.idCount; ++i)
            d += "," + std::to_string(ids.tabID[i]);
        return d;
    }
    default: {
        // Other types show their name alone, such as SAY_AS.
        const char *name = getItemTypeName(item.type);
        return name ? name : "?";
    }
    }
}

inline std::string describeAll(const std::vector<std::unique_ptr<Item>> &items) {
    std::string out;
    for (const auto &item : items) {
        if (!out.empty())
            out += " | ";
        out += describeItem(*item);
    }
    return out;
}

} // namespace tessivane::test
