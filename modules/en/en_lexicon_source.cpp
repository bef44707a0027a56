// The reader of English lexicon sources and their compiler into lexicon files.
#include "modules/en/en_lexicon_source.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "kernel/core/reporter.h"
#include "modules/en/en_lexicon.h"

namespace tessivane {

namespace {

// Turns tab-separated lexicon text into binary records and stores them in a compressed lexicon
// file. Each row is cut into word, tags and pronunciations, which makeRecord packs into the byte
// layout that EnLexiconEntry::parse reads back. The compiler parses the whole source first, and
// only then creates the output, stores the records one by one and closes it. The first error stops
// the work and is handed back as text, with the source line where a row is to blame.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The record of a word; empty with *why set when it does not fit.
std::vector<uint8_t> makeRecord(const std::vector<std::string> &tags,
                                const std::vector<std::string> &texts, std::string *why) {
    // An empty record is the failure signal, which works because both forms begin with at least
    // one length byte.
    std::vector<uint8_t> record;
    if (tags.empty()) {
        if (texts.size() != 1 || texts[0] == "-")
            return *why = "a word without tags needs one pronunciation", record;
        if (texts[0].size() >= EnLexiconEntry::TEXT_SIZE)
            return *why = "pronunciation too long", record;
        // Plain form: a zero byte, the length plus one, then the text, so "abc" becomes 0, 4, a,
        // b, c. The limit of 254 characters keeps the second byte within 255.
        record = {0, static_cast<uint8_t>(texts[0].size() + 1)};
        record.insert(record.end(), texts[0].begin(), texts[0].end());
        return record;
    }
    if (texts.size() != tags.size())
        return *why = "one pronunciation per tag expected", record;
    if (tags.size() > static_cast<size_t>(EnLexiconEntry::MAX_TAGS))
        return *why = "more than 16 tags", record;
    std::string list;
    for (const std::string &tag : tags) {
        if (tag.empty() || tag.find('\0') != std::string::npos)
            return *why = "empty tag", record;
        list += (list.empty() ? "" : "/") + tag;
    }
    if (list.size() > EnLexiconEntry::MAX_TAG_LIST)
        return *why = "tag list over 254 characters", record;
    // Maps each distinct text to its end offset, so tags with the same pronunciation share one
    // copy.
    std::map<std::string, size_t> ends;
    std::string body;
    std::vector<uint8_t> offsets;
    for (const std::string &text : texts) {
        if (text == "-") {
            offsets.push_back(EnLexiconEntry::NO_TEXT);
            continue;
        }
        auto found = ends.find(text);
        if (found == ends.end()) {
            // Offsets count a NUL after each earlier distinct text, as in the decoded buffer,
            // though body holds none. For "ab;cd;ab" the texts start at 0 and 3, the offsets are
            // 2, 5, 2 and body is "abcd".
            size_t start = body.size() + ends.size();
            // An end offset must stay below 255, the value that marks a tag without a text.
            if (text.empty() || start + text.size() >= EnLexiconEntry::NO_TEXT)
                return *why = text.empty() ? "empty pronunciation" : "texts beyond 255 bytes",
                       record;
            found = ends.emplace(text, start + text.size()).first;
            body += text;
        }
        offsets.push_back(static_cast<uint8_t>(found->second));
    }
    // At least 2 here, since the list is not empty; a first byte of 0 would be read as the plain
    // form.
    record.push_back(static_cast<uint8_t>(list.size() + 1));
    record.insert(record.end(), list.begin(), list.end());
    record.insert(record.end(), offsets.begin(), offsets.end());
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

} // namespace

bool readEnLexiconSource(const std::string &text, const std::string &name,
                         std::vector<EnLexiconSourceRecord> &out, std::string *error) {
    out.clear();
    std::istringstream in(text);
    std::string row;
    // Skipped rows are counted too, so the numbers match the source.
    for (int line = 1; std::getline(in, row); line++) {
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        // A "#" opens a comment only in the first column.
        if (row.find_first_not_of(" \t") == std::string::npos || row[0] == '#')
            continue;
        std::vector<std::string> cells = split(row, '\t');
        std::string why;
        std::vector<uint8_t> record;
        if (cells.size() != 3)
            why = "word, tags and pronunciations expected";
        else if (cells[0].empty() || cells[0].find('\0') != std::string::npos)
            why = "empty word";
        else
            record = makeRecord(cells[1] == "-" ? std::vector<std::string>{} : split(cells[1], '/'),
                                split(cells[2], ';'), &why);
        // Rows accepted before the bad one stay in out.
        if (record.empty()) {
            *error = name + " (" + std::to_string(line) + "): " + why;
            return false;
        }
        out.push_back({line, cells[0], std::move(record)});
    }
    return true;
}

bool compileEnLexiconSource(const char *source, const char *output, const char *rulesStamp,
                            std::string *error) {
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return *error = std::string(source) + ": cannot be read", false;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<EnLexiconSourceRecord> records;
    if (!readEnLexiconSource(text.str(), source, records, error))
        return false;
    // writeHeaderField copies at most 24 characters, so a longer stamp would be cut without
    // notice.
    if (rulesStamp && strlen(rulesStamp) > EN_LEX_STAMP_SIZE)
        return *error = "a stamp holds at most 24 characters", false;
    Reporter quiet(nullptr, "tessivane-lexc");
    EnLexicon lexicon(&quiet);
    // "w+" empties an existing file, so source and stamp are checked before this point.
    if (!lexicon.open(output, "w+"))
        return *error = std::string(output) + ": cannot be written", false;
    std::string why;
    // Opening has already written two stamps; this third one fills the header exactly: 4 + 3 * 24
    // = 76 bytes.
    if (rulesStamp && lexicon.writeHeaderField(EN_LEX_RULES_STAMP, rulesStamp) != 0)
        why = "the rules stamp cannot be written";
    for (size_t i = 0; why.empty() && i < records.size(); i++) {
        int result = lexicon.storeRecord(records[i].word.c_str(), records[i].record.data(),
                                         records[i].record.size());
        if (result != 0)
            why = std::string(source) + " (" + std::to_string(records[i].line) + "): \"" +
                  records[i].word + "\" " +
                  (result == -1   ? "cannot be coded as a key"
                   : result == -2 ? "has a record that cannot be coded"
                                  : "cannot be stored");
    }
    // Closing can still fail to write the store back, so its result counts, but an earlier error
    // is kept.
    if (lexicon.close() != 0 && why.empty())
        why = std::string(output) + ": cannot be written";
    if (!why.empty()) {
        // Removes the incomplete lexicon, so that it cannot be taken for a finished one.
        unlink(output);
        return *error = why, false;
    }
    return true;
}

} // namespace tessivane
