/*
 * Turns lists of rules into the bytes of a rule file. tagMap() and phoneMap() begin with header()
 * and then append the fields of each rule in a fixed order: line, left context, source, right
 * context, target. Byte order affects the magic and the numbers written by word(); list counts,
 * ids and conditions take one byte each, and strings end in a zero byte. Rule values are not
 * checked, so tests can also produce files that a loader has to refuse.
 */
#pragma once
// Writes TagMap and PhoneMap files for the tests, in either byte order (the layout is described
// in docs/map-files.md).
#include <cstdint>
#include <string>
#include <vector>

#include "modules/services/tag_map.h"

namespace tessivane::test {

class MapFileWriter {
public:
    // bigEndian writes the swapped form ("PMGT", "AMHP") with its numbers byte-swapped.
    explicit MapFileWriter(bool bigEndian = false) : bigEndian(bigEndian) {}

    std::string tagMap(const std::vector<TagMapRule> &rules, uint32_t version = MAP_FILE_VERSION) {
        std::string out = header(TAGMAP_MAGIC, version, static_cast<uint32_t>(rules.size()));
        for (const TagMapRule &r : rules) {
            word(out, r.line);
            strings(out, r.left);
            text(out, r.source);
            strings(out, r.right);
            text(out, r.target);
        }
        return out;
    }

    std::string phoneMap(const std::vector<PhoneMapRule> &rules,
                         uint32_t version = MAP_FILE_VERSION) {
        std::string out = header(PHONEMAP_MAGIC, version, static_cast<uint32_t>(rules.size()));
        for (const PhoneMapRule &r : rules) {
            word(out, r.line);
            elements(out, r.left);
            ids(out, r.source);
            elements(out, r.right);
            text(out, r.target);
        }
        return out;
    }

private:
    std::string header(const char magic[4], uint32_t version, uint32_t count) {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += bigEndian ? magic[3 - i] : magic[i];
        word(out, version);
        word(out, count);
        return out;
    }
    // 12 becomes 0C 00 00 00, or 00 00 00 0C when bigEndian is set. Bytes are picked by shifting,
    // so the result does not depend on the machine running the tests.
    void word(std::string &out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(v >> (8 * (bigEndian ? 3 - i : i)));
    }
    static void text(std::string &out, const std::string &s) {
        out += s;
        out += '\0';
    }
    // The count is a single byte, so a list must not exceed 255 strings: 256 would be written as
    // 0.
    static void strings(std::string &out, const std::vector<std::string> &list) {
        out += static_cast<char>(list.size());
        for (const std::string &s : list)
            text(out, s);
    }
    static void ids(std::string &out, const std::vector<int8_t> &list) {
        out += static_cast<char>(list.size());
        for (int8_t id : list)
            out += static_cast<char>(id);
    }
    // {{1, 2}, 3} becomes 02 01 02 03: id count, ids, condition.
    static void elements(std::string &out, const std::vector<PhoneMapElement> &list) {
        out += static_cast<char>(list.size());
        for (const PhoneMapElement &e : list) {
            ids(out, e.ids);
            out += static_cast<char>(e.condition);
        }
    }

    bool bigEndian;
};

} // namespace tessivane::test
