#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane {

class Reporter;
class TagSet;

// The four fields of a lexicon entry, in record order.
enum LexiconField : int {
    LEX_TRANSCRIPTIONS = 0,
    LEX_TAGS = 1,
    LEX_LEMMAS = 2,
    LEX_FORMS = 3,
};
constexpr int LEX_FIELD_COUNT = 4;
// Bytes a field holds in memory, and in a record of the file.
constexpr size_t LEX_FIELD_SIZE = 767;
constexpr size_t LEX_RECORD_FIELD_SIZE = 255;
// The longest record: four length bytes and four full fields.
constexpr size_t LEX_RECORD_SIZE = 4 + 4 * LEX_RECORD_FIELD_SIZE;

// A word's transcriptions, tags, lemmas and forms. Transcriptions and tag groups are aligned by
// their ";" alternatives; a lemma's entry id ("@" and hexadecimal digits) is a bit mask over
// the tag alternatives it belongs to, the first alternative having the highest bit.
class LexiconEntry {
public:
    // Warnings about overlong fields go through reporter (none when null).
    explicit LexiconEntry(const Reporter *reporter = nullptr) : reporter(reporter) { clear(); }

    void clear();
    // Null when the field is empty.
    const char *transcriptions() const { return fieldOrNull(LEX_TRANSCRIPTIONS); }
    const char *tags() const { return fieldOrNull(LEX_TAGS); }
    const char *lemmas() const { return fieldOrNull(LEX_LEMMAS); }
    const char *forms() const { return fieldOrNull(LEX_FORMS); }
    // The field's text, empty when the field is.
    const char *field(int f) const { return text[f]; }
    size_t fieldLength(int f) const { return length[f]; }
    // Replaces a field; false (unchanged) when the text is longer than a field.
    bool setField(int f, const char *value, size_t n);

    // Fills the entry from a record (four lengths, then the texts); false, leaving the entry
    // clear, when the lengths run past the record.
    bool decode(const uint8_t *record, size_t size);
    // The record of the entry; false when a field is longer than a record holds.
    bool encode(std::vector<uint8_t> &out) const;

    // When text equals one of the field's ";" alternatives, its number from 1; otherwise it is
    // appended and 0 returned. A field that would grow past its size is left as it is: 1 for a
    // non-empty field, 0 for an empty one, with a warning.
    int addAlternative(int f, const char *value, size_t n);
    int addAlternative(int f, const char *value);
    // Merges data into the entry keeping transcription and tag groups aligned and lemma ids
    // pointing at their tags; 1 when some of it did not align, else 0. Any argument may be null.
    int merge(const char *transcriptions, const char *tags, const char *lemmas, const char *forms,
              const TagSet &tagSet);

    char text[LEX_FIELD_COUNT][LEX_FIELD_SIZE + 1];
    uint16_t length[LEX_FIELD_COUNT];
    const Reporter *reporter;

private:
    const char *fieldOrNull(int f) const { return length[f] ? text[f] : nullptr; }
    // The alternative's number from 1, 0 when appended, -1 when it does not fit.
    int addAlternativeChecked(int f, const char *value, size_t n);
};

// The entry id of the first ";" group of text, or -1 without one. Up to 16 hexadecimal digits;
// a 17th character after "@" makes the id invalid (-1).
int64_t parseEntryId(const char *text, size_t n);
int64_t parseEntryId(const char *text);
// Writes "@" and the id in upper-case hexadecimal at the place of the first group's id (or at
// the group's end); id -1 removes the id.
void setEntryId(std::string &text, int64_t id);
// The same in a buffer of the given capacity (terminator included); returns the new length,
// or the old one, unchanged, when the result would not fit.
size_t setEntryId(char *text, size_t n, size_t capacity, int64_t id);

} // namespace tessivane
