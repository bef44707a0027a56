/*
 * Holds the operations on one lexicon entry, a set of length-counted, NUL-terminated text fields
 * in which alternatives are separated by ';'. Entries are read from and written to a compact
 * record of length bytes followed by the field texts. Merging adds transcriptions, tags, lemmas
 * and forms to an entry while keeping tag groups numbered like the transcriptions they belong to.
 * Each lemma may carry '@' and a hexadecimal mask of the tags it applies to, so the merge unpacks
 * the masks into tag numbers, changes the tags, then packs the masks again for the new tag order.
 * The functions at the end read and replace such an '@' number in the first alternative of a text.
 */
#include "modules/polyglot/lexicon_entry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "kernel/core/reporter.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

namespace {

// The parts are views into text, so they are valid only while it is unchanged. Empty text gives no
// parts at all, but a trailing separator gives an empty last part: "a;" becomes "a" and "".
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    if (text.empty())
        return parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Uppercase digits without leading zeros. The test comes after the first digit, so 0 gives "0" and
// not an empty string.
std::string hexText(uint64_t id) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[id & 15]);
        id >>= 4;
    } while (id);
    return out;
}

} // namespace

void LexiconEntry::clear() {
    for (int f = 0; f < LEX_FIELD_COUNT; f++) {
        text[f][0] = '\0';
        length[f] = 0;
    }
}

// Rejects a bad index or an overlong value and leaves the field as it was. A value of exactly
// LEX_FIELD_SIZE bytes is accepted, so the buffer needs one more byte for the terminator. memmove
// lets value overlap the field itself.
bool LexiconEntry::setField(int f, const char *value, size_t n) {
    if (f < 0 || f >= LEX_FIELD_COUNT || n > LEX_FIELD_SIZE)
        return false;
    if (n)
        memmove(text[f], value, n);
    text[f][n] = '\0';
    length[f] = static_cast<uint16_t>(n);
    return true;
}

// The record is one length byte per field, then the texts back to back with no terminators. The
// entry is cleared first, so it is empty after a failure.
bool LexiconEntry::decode(const uint8_t *record, size_t size) {
    clear();
    if (!record || size < 4)
        return false;
    // The sum of all lengths is checked before anything is copied, so a truncated record never
    // leaves some fields filled. Bytes beyond the sum are ignored.
    size_t total = 4;
    for (int f = 0; f < LEX_FIELD_COUNT; f++)
        total += record[f];
    if (total > size)
        return false;
    const uint8_t *at = record + 4;
    for (int f = 0; f < LEX_FIELD_COUNT; f++) {
        setField(f, reinterpret_cast<const char *>(at), record[f]);
        at += record[f];
    }
    return true;
}

// The reverse of decode. False when a field is too long for its length byte; out may then already
// hold the lengths of earlier fields and must not be used.
bool LexiconEntry::encode(std::vector<uint8_t> &out) const {
    out.clear();
    for (int f = 0; f < LEX_FIELD_COUNT; f++) {
        if (length[f] > LEX_RECORD_FIELD_SIZE)
            return false;
        out.push_back(static_cast<uint8_t>(length[f]));
    }
    for (int f = 0; f < LEX_FIELD_COUNT; f++)
        out.insert(out.end(), text[f], text[f] + length[f]);
    return true;
}

// Returns the number, from 1, of an alternative equal to value, 0 when value was appended, and -1
// when it does not fit. The index f is not checked here. Since it only appends, a caller can undo
// it by restoring the old length and terminator, as merge does.
int LexiconEntry::addAlternativeChecked(int f, const char *value, size_t n) {
    std::string_view wanted(value ? value : "", value ? n : 0);
    std::string_view current(text[f], length[f]);
    if (length[f] > 0) {
        int number = 1;
        for (std::string_view alternative : split(current, ';')) {
            if (alternative == wanted)
                return number;
            number++;
        }
    }
    // A non-empty field also needs a ';' before the new text: adding "cd" to "ab" requires 2 + 1 +
    // 2 = 5 bytes.
    size_t required = length[f] ? length[f] + 1 + wanted.size() : wanted.size();
    if (required > LEX_FIELD_SIZE) {
        if (reporter && length[f])
            reporter->reportWarning("data too long (requires %u) to append '%.20s ...' ",
                                    static_cast<unsigned>(required), std::string(wanted).c_str());
        else if (reporter)
            reporter->reportWarning("data too long (requires %u) for '%.20s ...'",
                                    static_cast<unsigned>(required), std::string(wanted).c_str());
        return -1;
    }
    if (length[f])
        text[f][length[f]++] = ';';
    memcpy(text[f] + length[f], wanted.data(), wanted.size());
    length[f] = static_cast<uint16_t>(length[f] + wanted.size());
    text[f][length[f]] = '\0';
    return 0;
}

// Checks the index, then folds the -1 of addAlternativeChecked into the other results: a value
// that does not fit gives 0 if the field was empty and 1 if it was not.
int LexiconEntry::addAlternative(int f, const char *value, size_t n) {
    if (f < 0 || f >= LEX_FIELD_COUNT)
        return 0;
    bool wasEmpty = length[f] == 0;
    int result = addAlternativeChecked(f, value, n);
    if (result < 0)
        return wasEmpty ? 0 : 1;
    return result;
}

int LexiconEntry::addAlternative(int f, const char *value) {
    return addAlternative(f, value, value ? strlen(value) : 0);
}

namespace {

// The tag field as groups of alternatives, each with a number that stays with it while others
// are inserted, and the lemmas as sets of those numbers.
struct TagAlternative {
    // A copy and not a view, because merge rewrites the field the text came from.
    std::string text;
    int id;
};

struct Lemma {
    std::string name;
    std::vector<int> tagIds; // sorted
};

// Keeps ids sorted and free of duplicates. merge depends on this when it compares the size of a
// lemma's set with the number of tags.
void addId(std::vector<int> &ids, int id) {
    auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id)
        ids.insert(at, id);
}

} // namespace

// Runs in a fixed order: transcriptions first, because new tag groups are checked against their
// count, then tags, then lemmas, which take the ids of the tags given. Returns 1 when the given
// data does not line up with the entry's groups, otherwise 0. A tag, lemma or form that does not
// fit is dropped, with a warning if there is a reporter, and does not change the result.
int LexiconEntry::merge(const char *transcriptions, const char *tags, const char *lemmas,
                        const char *forms, const TagSet &tagSet) {
    int result = 0;
    std::vector<std::string_view> givenTranscriptions =
        split(transcriptions ? std::string_view(transcriptions) : std::string_view(), ';');
    bool tagsGiven = tags && *tags;
    size_t nextTranscription = 0; // the given alternative that a ";" in the tags moves to
    int current = 0;              // current group, from 1; 0 for none

    auto transcriptionCount = [&] {
        return split(std::string_view(text[LEX_TRANSCRIPTIONS], length[LEX_TRANSCRIPTIONS]), ';')
            .size();
    };
    // Gives the number of the alternative whether found or appended; an appended one is last, so
    // its number is the new count. 0 means it did not fit, which leaves no current group.
    auto addTranscription = [&](std::string_view alternative) {
        int number =
            addAlternativeChecked(LEX_TRANSCRIPTIONS, alternative.data(), alternative.size());
        if (number < 0)
            return 0;
        return number > 0 ? number : static_cast<int>(transcriptionCount());
    };

    // The tag groups and the lemma sets before the merge.
    std::vector<std::vector<TagAlternative>> groups;
    int nextId = 0;
    for (std::string_view group : split(std::string_view(text[LEX_TAGS], length[LEX_TAGS]), ';')) {
        groups.emplace_back();
        for (std::string_view tag : split(group, '/'))
            groups.back().push_back({std::string(tag), nextId++});
    }
    const int originalTagCount = nextId;
    std::vector<Lemma> lemmaList;
    for (std::string_view alternative :
         split(std::string_view(text[LEX_LEMMAS], length[LEX_LEMMAS]), ';')) {
        Lemma lemma;
        size_t at = alternative.find('@');
        lemma.name = std::string(alternative.substr(0, at));
        int64_t mask = at == std::string_view::npos
                           ? -1
                           : parseEntryId(alternative.data(), alternative.size());
        // The first tag has the highest bit. With tags "A/B;C", the lemma "go@5" (binary 101)
        // applies to A and C. A lemma without '@' gets -1 and applies to every tag. The test on
        // bit avoids a shift by 64 or more, which is undefined.
        for (int k = 0; k < originalTagCount; k++) {
            int bit = originalTagCount - 1 - k;
            if (mask == -1 || (bit < 64 && ((static_cast<uint64_t>(mask) >> bit) & 1)))
                lemma.tagIds.push_back(k);
        }
        lemmaList.push_back(std::move(lemma));
    }

    // 1. Transcriptions.
    if (!givenTranscriptions.empty()) {
        // With tags given, only the first transcription is added now; the following ones are added
        // one at a time as each ';' in the tags is reached.
        if (tagsGiven) {
            current = addTranscription(givenTranscriptions[0]);
            nextTranscription = 1;
        } else {
            bool hadTranscriptions = length[LEX_TRANSCRIPTIONS] > 0;
            bool hasTags = length[LEX_TAGS] > 0;
            uint16_t before = length[LEX_TRANSCRIPTIONS];
            size_t added = 0;
            for (std::string_view alternative : givenTranscriptions)
                if (addAlternativeChecked(LEX_TRANSCRIPTIONS, alternative.data(),
                                          alternative.size()) == 0)
                    added++;
            // Without tags of its own the entry accepts the additions. With tags, an entry that
            // had transcriptions may gain none, and one that had none must gain exactly one per
            // group: for tags "N;V", two different transcriptions are kept, while a single one is
            // taken back.
            bool aligned = !hasTags || (hadTranscriptions ? added == 0 : added == groups.size());
            if (!aligned) {
                length[LEX_TRANSCRIPTIONS] = before;
                text[LEX_TRANSCRIPTIONS][before] = '\0';
                result = 1;
            }
        }
    }

    // 2. Tags.
    std::vector<int> merged; // ids of the tags given, found or added
    bool tagsChanged = false;
    if (tagsGiven) {
        size_t fieldLength = length[LEX_TAGS];
        bool stop = false;
        std::vector<std::string_view> givenGroups = split(tags, ';');
        for (size_t gi = 0; gi < givenGroups.size() && !stop; gi++) {
            if (gi > 0) {
                // When the transcriptions run out the current group stays 0, and the next tag
                // decides it: a known tag selects its own group, a new one tries to open a group.
                current = 0;
                if (nextTranscription < givenTranscriptions.size())
                    current = addTranscription(givenTranscriptions[nextTranscription++]);
            }
            for (std::string_view tag : split(givenGroups[gi], '/')) {
                if (tag.empty())
                    continue;
                // All groups are searched, not just the current one, so a tag the tag set
                // considers equal is not added a second time elsewhere.
                int foundGroup = 0, foundId = -1;
                for (size_t g = 0; g < groups.size() && foundId < 0; g++)
                    for (const TagAlternative &a : groups[g])
                        if (tagSet.compareTags(a.text.data(), a.text.size(), tag.data(),
                                               tag.size()) == 0) {
                            foundGroup = static_cast<int>(g) + 1;
                            foundId = a.id;
                            break;
                        }
                // A tag found in another group than the current one is reported through the
                // result, but still counts as given and is linked to the lemmas.
                if (foundId >= 0) {
                    if (current == 0)
                        current = foundGroup;
                    else if (foundGroup != current)
                        result = 1;
                    addId(merged, foundId);
                    continue;
                }
                // One separator is counted whether the tag joins a group with '/' or opens one
                // with ';', so this stays the exact length of the field joined later.
                size_t required = fieldLength ? fieldLength + 1 + tag.size() : tag.size();
                if (required > LEX_FIELD_SIZE) {
                    if (reporter)
                        reporter->reportWarning("data too long (requires %u) for '%.20s ... %.20s'",
                                                static_cast<unsigned>(required), text[LEX_TAGS],
                                                std::string(tag).c_str());
                    stop = true;
                    break;
                }
                int groupCount = static_cast<int>(groups.size());
                if (current >= 1 && current <= groupCount) {
                    groups[current - 1].push_back({std::string(tag), nextId});
                } else {
                    size_t transcriptionsNow =
                        length[LEX_TRANSCRIPTIONS] ? transcriptionCount() : 0;
                    // A new group must be the next one, and must have a transcription if the entry
                    // has any. With three transcriptions and one group, a tag for transcription 3
                    // is refused, since its group would become number 2.
                    bool allowed = current <= groupCount + 1 &&
                                   (transcriptionsNow == 0 ||
                                    static_cast<size_t>(groupCount) + 1 <= transcriptionsNow);
                    if (!allowed) {
                        result = 1;
                        continue;
                    }
                    groups.push_back({{std::string(tag), nextId}});
                    current = groupCount + 1;
                }
                addId(merged, nextId++);
                fieldLength = required;
                tagsChanged = true;
            }
        }
    }

    // 3. Lemmas.
    bool lemmasChanged = tagsChanged;
    if (lemmas && *lemmas) {
        size_t fieldLength = length[LEX_LEMMAS];
        for (std::string_view alternative : split(lemmas, ';')) {
            // Only the name is used; a mask in the given lemma is ignored, and the tags given in
            // this call take its place.
            std::string_view name = alternative.substr(0, alternative.find('@'));
            auto same = std::find_if(lemmaList.begin(), lemmaList.end(),
                                     [&](const Lemma &l) { return l.name == name; });
            if (same != lemmaList.end()) {
                for (int id : merged)
                    addId(same->tagIds, id);
                lemmasChanged = true;
                continue;
            }
            // The 18 bytes cover the longest addition besides the name: ';', '@' and the 16
            // hexadecimal digits of a 64-bit mask. The exact length is checked again when the
            // field is joined.
            size_t required = fieldLength + name.size() + 18;
            if (required > LEX_FIELD_SIZE) {
                if (!reporter) {
                } else if (fieldLength)
                    reporter->reportWarning("data too long (requires %u) to append '%.20s ...'",
                                            static_cast<unsigned>(required),
                                            std::string(name).c_str());
                else
                    reporter->reportWarning("data too long (requires %u) for '%.20s ...'",
                                            static_cast<unsigned>(required),
                                            std::string(name).c_str());
                continue;
            }
            lemmaList.push_back({std::string(name), merged});
            fieldLength = required;
            lemmasChanged = true;
        }
    }

    if (tagsChanged) {
        std::string joined;
        for (size_t g = 0; g < groups.size(); g++) {
            if (g)
                joined += ';';
            for (size_t a = 0; a < groups[g].size(); a++) {
                if (a)
                    joined += '/';
                joined += groups[g][a].text;
            }
        }
        setField(LEX_TAGS, joined.data(), joined.size());
    }
    if (lemmasChanged) {
        // Position of each tag id among all alternatives, in field order.
        std::vector<int> position(static_cast<size_t>(nextId), 0);
        int total = 0;
        for (const auto &group : groups)
            for (const TagAlternative &a : group)
                position[static_cast<size_t>(a.id)] = total++;
        std::string joined;
        for (const Lemma &lemma : lemmaList) {
            std::string piece = lemma.name;
            // The mask is left out when the lemma has every tag, matching how a missing '@' is
            // read above. If "go" had the only tag and a second is added without naming it, it
            // becomes "go@2".
            if (static_cast<int>(lemma.tagIds.size()) != total) {
                uint64_t mask = 0;
                for (int id : lemma.tagIds) {
                    int bit = total - 1 - position[static_cast<size_t>(id)];
                    if (bit < 64)
                        mask |= 1ull << bit;
                }
                piece += '@' + hexText(mask);
            }
            size_t grown = joined.size() + (joined.empty() ? 0 : 1) + piece.size();
            if (grown > LEX_FIELD_SIZE) {
                if (reporter)
                    reporter->reportWarning("data too long (requires %u) to append '%.20s ...' ",
                                            static_cast<unsigned>(grown), piece.c_str());
                // Lemmas are written in order, so this one and those after it are left out.
                break;
            }
            if (!joined.empty())
                joined += ';';
            joined += piece;
        }
        setField(LEX_LEMMAS, joined.data(), joined.size());
    }

    // 4. Forms.
    if (forms && *forms)
        addAlternativeChecked(LEX_FORMS, forms, strlen(forms));
    return result;
}

// Reads the hexadecimal number after '@' in the first alternative only: "go@1F;run" gives 31 and
// "go;run@5" gives -1. An '@' with no digit after it gives 0.
int64_t parseEntryId(const char *text, size_t n) {
    if (!text)
        return -1;
    size_t at = 0;
    while (at < n && text[at] != ';' && text[at] != '@' && text[at] != '\0')
        at++;
    if (at >= n || text[at] != '@')
        return -1;
    uint64_t id = 0;
    for (size_t k = 1;; k++) {
        if (at + k >= n || text[at + k] == '\0')
            break;
        if (k == 17)
            return -1;
        int digit = hexValue(text[at + k]);
        if (digit < 0)
            break;
        id = (id << 4) | static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(id);
}

int64_t parseEntryId(const char *text) {
    return parseEntryId(text, text ? strlen(text) : 0);
}

// Changes the first alternative only, and -1 removes the number. With id 10, both "go;run" and
// "go@5;run" become "go@A;run"; with -1, the latter becomes "go;run".
void setEntryId(std::string &text, int64_t id) {
    size_t groupEnd = text.find(';');
    if (groupEnd == std::string::npos)
        groupEnd = text.size();
    size_t at = text.find('@');
    size_t idEnd = groupEnd;
    // An '@' beyond the first ';' belongs to a later alternative, so the number is inserted at the
    // end of the first one instead.
    if (at == std::string::npos || at > groupEnd) {
        at = groupEnd;
    } else {
        idEnd = at + 1;
        while (idEnd < groupEnd && hexValue(text[idEnd]) >= 0)
            idEnd++;
    }
    std::string replacement = id == -1 ? std::string() : '@' + hexText(static_cast<uint64_t>(id));
    text.replace(at, idEnd - at, replacement);
}

size_t setEntryId(char *text, size_t n, size_t capacity, int64_t id) {
    if (!text)
        return 0;
    std::string s(text, n);
    setEntryId(s, id);
    // The result must fit with its terminator; otherwise the text stays untouched and its old
    // length is returned.
    if (s.size() + 1 > capacity)
        return n;
    memcpy(text, s.data(), s.size());
    text[s.size()] = '\0';
    return s.size();
}

} // namespace tessivane
