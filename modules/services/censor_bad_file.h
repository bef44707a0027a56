#pragma once
#include <string>

#include "modules/services/censor_usercfg.h"

namespace tessivane {

// The text form of a censorship file: an encoding line, then section lines (GOOD, MASK, REPLACE,
// SCRAMBLE) and entry lines of quoted words, lemmas between asterisks and transcriptions in
// square brackets (see docs/censorship-files.md).
class CensorBadFile : public CensorFile {
public:
    using CensorFile::CensorFile;

    // One line of the file, already in the module's encoding: true when accepted. Every fault
    // is reported.
    bool parseLine(const std::string &line);

protected:
    int load() override;

private:
    bool readAudio(const std::string &line, size_t from);
    bool parseEntry(const std::string &line);
    // true when the token text decodes in the module's charset.
    bool decodes(const std::string &text) const;

    int32_t kind = CENSOR_GOOD;
    CensorAudio audio;
    int32_t linesRead = 0;
};

} // namespace tessivane
