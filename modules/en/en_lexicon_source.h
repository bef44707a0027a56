#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane {

// One word of an English lexicon source and its record.
struct EnLexiconSourceRecord {
    int line;
    std::string word;
    std::vector<uint8_t> record;
};

// Reads a lexicon source: lines "word<TAB>tags<TAB>pronunciations", tags separated by "/" ("-"
// for none: the plain form), one pronunciation per tag separated by ";" ("-" for a tag without
// one); lines starting with "#" and blank lines are skipped. False with "SOURCE (LINE): why" in
// *error for the first line that cannot be read or does not fit a record.
bool readEnLexiconSource(const std::string &text, const std::string &name,
                         std::vector<EnLexiconSourceRecord> &out, std::string *error);

// Compiles a source file into a lexicon file, with the rules stamp in field 3 when one is given
// (24 characters at most). False with the reason in *error, leaving no output file.
bool compileEnLexiconSource(const char *source, const char *output, const char *rulesStamp,
                            std::string *error);

} // namespace tessivane
