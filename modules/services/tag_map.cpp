/*
 * Reads two kinds of binary rule file, for word tags and for phoneme sequences, and finds the
 * first stored rule that fits a place in a three-word window. A load checks the header, then walks
 * the rules with a bounded reader into a vector; file order is kept and decides priority. Bad
 * input ends in fail, which throws, so the load code carries no error returns. Applying a rule
 * hands out a view into its stored target, which lasts no longer than the loaded rules. Phoneme
 * contexts are walked outwards from the matched source and may cross into the neighbouring words.
 */
#include "modules/services/tag_map.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/core/reporter.h"
#include "kernel/files/mapped_file.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

namespace {

// Assembles the value byte by byte, so the result does not depend on the host's byte order or on
// the alignment of p. Four bytes must be readable.
uint32_t readLittleEndian(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reverses the four bytes: 0x01020304 becomes 0x04030201.
uint32_t swapBytes(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

enum StringResult { STRING_OK, STRING_MISSING, STRING_TOO_LONG };

// A bounded walk over the bytes of a map file.
class MapReader {
public:
    // The data must hold at least 12 bytes, because reading starts behind the header; with less,
    // remaining() would wrap around to a huge value. MapFile checks this before it builds a
    // reader.
    MapReader(const uint8_t *data, size_t size, bool swapped)
        : data(data), size(size), swapped(swapped) {}

    size_t remaining() const { return size - position; }
    bool byte(uint8_t &out) {
        if (remaining() < 1)
            return false;
        out = data[position++];
        return true;
    }
    bool word(uint32_t &out) {
        if (remaining() < 4)
            return false;
        out = readLittleEndian(data + position);
        if (swapped)
            out = swapBytes(out);
        position += 4;
        return true;
    }
    // A NUL-terminated string of at most MAP_STRING_MAX bytes.
    StringResult string(std::string &out) {
        // The search for the NUL stops at the end of the data, so an unterminated last string is
        // reported as missing instead of being read past the end.
        const void *end = memchr(data + position, 0, remaining());
        if (!end)
            return STRING_MISSING;
        size_t n = static_cast<const uint8_t *>(end) - (data + position);
        if (n > MAP_STRING_MAX)
            return STRING_TOO_LONG;
        out.assign(reinterpret_cast<const char *>(data + position), n);
        // Steps over the NUL as well. On the two failure results the position stays where it was.
        position += n + 1;
        return STRING_OK;
    }
    // A count byte and as many signed phoneme ids.
    bool ids(std::vector<int8_t> &out) {
        uint8_t n;
        if (!byte(n) || remaining() < n)
            return false;
        // The bytes are taken as signed, so 0xFF is stored as -1; sameIds later widens them to
        // compare with 32-bit ids.
        out.assign(reinterpret_cast<const int8_t *>(data + position),
                   reinterpret_cast<const int8_t *>(data + position + n));
        position += n;
        return true;
    }
    bool elements(std::vector<PhoneMapElement> &out) {
        uint8_t n;
        if (!byte(n))
            return false;
        // A count of 0 gives an empty context and succeeds. On failure the vector may be partly
        // filled, and the caller gives up the load.
        out.resize(n);
        for (PhoneMapElement &e : out)
            if (!ids(e.ids) || !byte(e.condition) || e.condition > 3)
                return false;
        return true;
    }

private:
    const uint8_t *data;
    size_t size;
    // The header takes 12 bytes: magic, version and rule count, four bytes each.
    size_t position = 12;
    bool swapped;
};

// Opens a map file and checks its header; returns the reader over its rules and their count.
struct MapFile {
    MapFile(Reporter *owner, const char *fileName, const char magic[4], const char *kind)
        : stream(owner, true) {
        stream.open(fileName);
        const uint8_t *data = stream.getData();
        size_t size = static_cast<size_t>(stream.getSize());
        if (!data || size < 12)
            fail(owner, ERR_CONFIG, "couldn't read header in file '%s'", fileName);
        // The magic tells the byte order: a file whose first four bytes are the magic backwards
        // was written in the other order, and its words are swapped from then on. Strings and
        // single bytes need no swap.
        const char reversed[4] = {magic[3], magic[2], magic[1], magic[0]};
        if (memcmp(data, magic, 4) == 0)
            swapped = false;
        else if (memcmp(data, reversed, 4) == 0)
            swapped = true;
        else
            fail(owner, ERR_CONFIG, "invalid magic value : %x in %s map file '%s'",
                 readLittleEndian(data), kind, fileName);
        uint32_t version = readLittleEndian(data + 4);
        count = readLittleEndian(data + 8);
        if (swapped) {
            version = swapBytes(version);
            count = swapBytes(count);
        }
        if (version != MAP_FILE_VERSION)
            fail(owner, ERR_CONFIG, "unexpected version : %d in file '%s'",
                 static_cast<int>(version), fileName);
        reader.emplace(data, size, swapped);
    }

    // The reader points into the data of this stream, so the MapFile has to live until the last
    // rule is read.
    MappedStream stream;
    bool swapped = false;
    uint32_t count = 0;
    std::optional<MapReader> reader;
};

// Turns an allocation failure inside f into the module's memory error; other exceptions pass
// through.
template <class F> void guardMemory(const Reporter *owner, F f) {
    try {
        f();
    } catch (const std::bad_alloc &) {
        fail(owner, ERR_MEMORY, "Memory exhausted");
    }
}

// Does not know the length of the sequence: the caller must have checked that ids.size() values
// can be read there. An empty list matches anywhere.
bool sameIds(const int32_t *sequence, const std::vector<int8_t> &ids) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (sequence[i] != ids[i])
            return false;
    return true;
}

} // namespace

// The old rules are dropped before the file is opened, so a failed load does not bring them back;
// rules read before the failure stay in the vector.
void TagMapRules::load(const char *fileName) {
    rules.clear();
    MapFile file(owner, fileName, TAGMAP_MAGIC, "tag");
    MapReader &in = *file.reader;
    auto refuse = [&](const char *format) { fail(owner, ERR_CONFIG, format, fileName); };
    // Tag rules have no use for an empty string: it is refused with the same message as a missing
    // one.
    auto text = [&](std::string &out, const char *missing) {
        StringResult r = in.string(out);
        if (r == STRING_TOO_LONG)
            refuse("string longer than 127 bytes in file '%s'");
        if (r != STRING_OK || out.empty())
            refuse(missing);
    };
    auto context = [&](std::vector<std::string> &out, const char *missing) {
        uint8_t n;
        if (!in.byte(n))
            refuse(missing);
        out.resize(n);
        for (std::string &s : out)
            text(s, missing);
    };
    // The count in the header is not relied on for the reservation: a count of 1000000 with 900
    // bytes left reserves room for 100 rules, and the loop then fails at the first field it cannot
    // read.
    guardMemory(owner, [&] {
        // Every rule takes at least 9 bytes: no room is reserved for more than the file holds.
        rules.reserve(std::min<size_t>(file.count, in.remaining() / 9));
        for (uint32_t i = 0; i < file.count; ++i) {
            TagMapRule rule;
            if (!in.word(rule.line))
                refuse("couldn't read line number in file '%s'");
            context(rule.left, "couldn't read left context in file '%s'");
            text(rule.source, "couldn't read string in file '%s'");
            context(rule.right, "couldn't read right context in file '%s'");
            text(rule.target, "couldn't read string in file '%s'");
            // This only warns. The rule is stored, and apply skips it wherever its context leaves
            // the window.
            if (rule.left.size() >= 2 || rule.right.size() >= 2)
                owner->reportWarning(
                    "Rule %d (%s -> %s) requires a larger context than currently available.",
                    static_cast<int>(i), rule.source.c_str(), rule.target.c_str());
            rules.push_back(std::move(rule));
        }
    });
}

std::optional<std::string_view> TagMapRules::apply(const char *tag, size_t length, int slot,
                                                   const TagSet &tagSet,
                                                   const LangMapWindow &window) const {
    // A context word without a tag fails against every pattern, just as an empty slot does.
    auto matches = [&](int at, const std::string &pattern) {
        const LangMapWord *w = window.at(at);
        return w && w->tag && *w->tag && tagSet.matchList(w->tag, pattern.c_str()) == 1;
    };
    for (const TagMapRule &rule : rules) {
        const int n = static_cast<int>(rule.left.size());
        const int m = static_cast<int>(rule.right.size());
        // The whole context must lie inside the window. In slot 1, one word on each side fits
        // (slots 0 and 2), while two left words would start at slot -1 and the rule is skipped.
        if (slot - n < 0 || slot + m >= LangMapWindow::SLOTS)
            continue;
        if (tagSet.matchTag(tag, length, rule.source.c_str()) != 1)
            continue;
        bool ok = true;
        // The left context is stored outermost first: with slot 2 and two left words, left[0] is
        // checked against slot 0 and left[1] against slot 1.
        for (int j = 0; j < n && ok; ++j)
            ok = matches(slot - n + j, rule.left[j]);
        for (int k = 0; k < m && ok; ++k)
            ok = matches(slot + k + 1, rule.right[k]);
        if (!ok)
            continue;
        if (verbose)
            owner->traceMessage(true, "TagMap rules file (%u) : rule applied => %.*s", rule.line,
                                static_cast<int>(rule.target.size()), rule.target.c_str());
        return std::string_view(rule.target);
    }
    return std::nullopt;
}

// Unlike the tag rules, these may have an empty source, which inserts without consuming, and an
// empty target, which deletes. As there, the old rules are gone even if the load fails.
void PhoneMapRules::load(const char *fileName) {
    rules.clear();
    MapFile file(owner, fileName, PHONEMAP_MAGIC, "phone");
    MapReader &in = *file.reader;
    auto refuse = [&](const char *format, uint32_t index) {
        fail(owner, ERR_CONFIG, format, index, fileName);
    };
    guardMemory(owner, [&] {
        // Every rule takes at least 8 bytes.
        rules.reserve(std::min<size_t>(file.count, in.remaining() / 8));
        for (uint32_t i = 0; i < file.count; ++i) {
            PhoneMapRule rule;
            if (!in.word(rule.line))
                fail(owner, ERR_CONFIG, "couldn't read line number in file '%s'", fileName);
            if (!in.elements(rule.left))
                refuse("couldn't read left context for rule %u in file '%s'", i);
            if (!in.ids(rule.source))
                refuse("couldn't read source phonemes for rule %u in file '%s'", i);
            if (!in.elements(rule.right))
                refuse("couldn't read right context for rule %u in file '%s'", i);
            StringResult r = in.string(rule.target);
            if (r == STRING_TOO_LONG)
                fail(owner, ERR_CONFIG, "string longer than 127 bytes in file '%s'", fileName);
            if (r != STRING_OK)
                fail(owner, ERR_CONFIG, "couldn't read string in file '%s'", fileName);

            // The window holds one word on either side: some contexts can never be met.
            const auto &left = rule.left;
            // Left elements are stored outermost first, so left[nl - 1] is the nearest. A nearest
            // element with a condition other than 0 asks for a word start and is already compared
            // with the previous word; an outer element with ids would then need a word further
            // back. The rule is kept after the warning.
            size_t nl = left.size();
            bool tooWide = rule.right.size() > 2 || nl > 3 ||
                           (nl == 3 && (left[2].condition != 0 || !left[0].ids.empty())) ||
                           (nl == 2 && left[1].condition != 0 && !left[0].ids.empty());
            if (tooWide)
                owner->reportWarning("Rule %d (-> %s) requires a larger context than currently "
                                     "available. It will never match",
                                     static_cast<int>(i), rule.target.c_str());
            rules.push_back(std::move(rule));
        }
    });
}

// Returns the length of the matched source, which can be 0 for an insertion, so callers must tell
// 0 from the -1 of no match. The target is written only on a match, and only if the pointer is not
// null.
int PhoneMapRules::apply(size_t p, const int32_t *sequence, size_t length, int slot,
                         const LangMapWindow &window, bool previousConsumed,
                         std::string_view *target) const {
    for (const PhoneMapRule &rule : rules) {
        const size_t k = rule.source.size();
        // An insertion leaves p where it is, so the same call would find the same rule again; the
        // flag lets the caller prevent that repetition.
        if (k == 0 && !previousConsumed)
            continue;
        // The order of the tests matters: p > length comes first so that length - p cannot wrap,
        // and both bounds come before sameIds reads. With p = 3, length = 4 and k = 2, one id is
        // left and the rule is skipped.
        if (p > length || k > length - p || !sameIds(sequence + p, rule.source))
            continue;
        // The right context starts just behind the source, the left one ends just before it.
        if (!matchRight(rule, p + k, sequence, length, slot, window) ||
            !matchLeft(rule, p, sequence, length, slot, window))
            continue;
        if (verbose)
            owner->traceMessage(true, "PhoneMap rules file (%u) : rule applied => %.*s", rule.line,
                                static_cast<int>(rule.target.size()), rule.target.c_str());
        if (target)
            *target = rule.target;
        return static_cast<int>(k);
    }
    return -1;
}

namespace {

// The ids a context looks at in a slot: the sequence being mapped for its own word, the first
// sequence of the others.
struct SlotIds {
    const int32_t *ids;
    size_t length;
};

SlotIds idsOf(int at, int slot, const int32_t *sequence, size_t length, const LangMapWord *word) {
    if (at == slot)
        return {sequence, length};
    if (!word)
        return {nullptr, 0};
    return {word->ids.data(), word->ids.size()};
}

// Flagged means that the word borders on a pause at this edge. Condition 1 wants an edge at a
// pause, 2 an edge without one, 3 either kind, and 0 accepts any place.
bool conditionHolds(uint8_t condition, bool edge, bool flagged) {
    switch (condition) {
    case 1:
        return edge && flagged;
    case 2:
        return edge && !flagged;
    case 3:
        return edge;
    default:
        return true;
    }
}

} // namespace

// Walks from the end of the source towards newer words. For a source ending at 4 in a sequence of
// 5, an element of one id reaches the edge, and the next element starts at place 0 of the next
// slot.
bool PhoneMapRules::matchRight(const PhoneMapRule &rule, size_t end, const int32_t *sequence,
                               size_t length, int slot, const LangMapWindow &window) const {
    int at = slot;
    size_t place = end;
    for (const PhoneMapElement &e : rule.right) {
        if (at >= LangMapWindow::SLOTS)
            return false;
        const LangMapWord *word = window.at(at);
        bool edge, last;
        // The word's own slot is exempt, because its ids come from the sequence argument even when
        // the slot is null.
        if (!word && at != slot) {
            // An empty slot: an edge, but not one before a pause.
            if (!e.ids.empty())
                return false;
            edge = true;
            last = false;
        } else {
            SlotIds s = idsOf(at, slot, sequence, length, word);
            size_t m = e.ids.size();
            // The place is tested first so that the subtraction cannot wrap, and sameIds runs only
            // when m ids are available.
            if (place > s.length || m > s.length - place || !sameIds(s.ids + place, e.ids))
                return false;
            edge = place + m == s.length;
            last = word && (word->flags & LANGMAP_LAST);
        }
        if (!conditionHolds(e.condition, edge, last))
            return false;
        // Past the edge the next element looks at the next word; otherwise at the same place.
        if (edge) {
            ++at;
            place = 0;
        }
    }
    return true;
}

// Mirrors matchRight towards older words, but tests each condition before the ids: it concerns the
// place where the element ends, not where it begins. The elements are taken in reverse, nearest
// first.
bool PhoneMapRules::matchLeft(const PhoneMapRule &rule, size_t p, const int32_t *sequence,
                              size_t length, int slot, const LangMapWindow &window) const {
    int at = slot;
    size_t place = p;
    bool beforeStart = false;
    for (auto e = rule.left.rbegin(); e != rule.left.rend(); ++e) {
        // Slot 0 has been passed, so no further element can match, not even one without ids.
        if (beforeStart)
            return false;
        const LangMapWord *word = window.at(at);
        const bool atStart = place == 0;
        const bool first = word && (word->flags & LANGMAP_FIRST);
        // Condition 0 asks for a place inside a word, the others for a word start.
        if (e->condition == 0 ? atStart : !conditionHolds(e->condition, atStart, first))
            return false;
        const size_t m = e->ids.size();
        // At a word start the element is compared with the end of the previous word: with 5 ids
        // there and m = 2, the comparison starts at index 3.
        if (atStart) {
            const int previous = at - 1;
            const LangMapWord *before = window.at(previous);
            if (!before) {
                // An empty slot, or nothing before slot 0: covered only by an element of no ids.
                if (m != 0)
                    return false;
                if (previous < 0)
                    beforeStart = true;
                else
                    at = previous;
                continue;
            }
            SlotIds s = idsOf(previous, slot, sequence, length, before);
            if (m > s.length || !sameIds(s.ids + (s.length - m), e->ids))
                return false;
            if (m == s.length)
                at = previous; // the place is now that word's start
        } else {
            SlotIds s = idsOf(at, slot, sequence, length, word);
            if (m > place || !sameIds(s.ids + (place - m), e->ids))
                return false;
            // The element reached the word's start, so the next one looks across the boundary into
            // the previous word.
            if (m == place)
                place = 0;
        }
    }
    return true;
}

} // namespace tessivane
