#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/xml_reader.h"
#include "kernel/text/language_tag.h"
#include "modules/services/exception_lexicon.h"

namespace tessivane {

// The namespace of pronunciation lexicons.
inline constexpr const char *PLS_NAMESPACE_URI = "http://www.w3.org/2005/01/pronunciation-lexicon";

// The result of a file that is not an XML document, so that the other readers get their turn.
inline constexpr int PLS_NOT_XML = 79;

enum PlsElementId {
    PLS_LEXICON = 0,
    PLS_META = 1,
    PLS_METADATA = 2,
    PLS_LEXEME = 3,
    PLS_GRAPHEME = 4,
    PLS_PHONEME = 5,
    PLS_ALIAS = 6,
    PLS_AUDIO = 7, // extension namespace
    PLS_LEMMA = 8, // extension namespace
    PLS_EXAMPLE = 9,
    PLS_OTHER = 10,
};

enum PlsAlphabet { PLS_ALPHABET_UNSUPPORTED = 0, PLS_ALPHABET_IPA = 1, PLS_ALPHABET_INTERNAL = 2 };

// The element id of a qualified name as expat delivers it (namespace, 0xFF, local name).
int plsElementId(const char *name);

// One phoneme, alias or audio element of a lexeme.
struct PlsPronunciation {
    int element = PLS_PHONEME;
    std::vector<uint32_t> metaKeys;
    ExceptionAudio audio;
    std::string text;
    LanguageTag language;
    int32_t scope = SCOPE_GLOBAL;
    int alphabet = PLS_ALPHABET_UNSUPPORTED;
    bool prefer = false;
};

struct PlsLemma {
    std::string text;
    int words = 0;
};

struct PlsParseState;

// Reads a pronunciation lexicon document into the database of an exceptions file.
class ExceptPlsFile : public ExceptFile {
public:
    ExceptPlsFile(const Reporter *module, bool strict, int32_t encoding, const Charset *charset,
                  const MetaTableRef *metaTable, Callback *callback, const char *fileName);
    ~ExceptPlsFile() override;

    // 0 loaded; 79 when the first line is no XML declaration; the first coded error; -1 for
    // XML errors, uncoded errors, an unbalanced document or no accepted root.
    int readFile(const char *fileName) override;

    // The expat handlers' bodies (run through the reader's callback guard).
    void startElement(const char *name, const char **attributes);
    void endElement(const char *name);
    void characterData(const char *text, int length);

private:
    // Reports an error at the current line and stops the handling of the document; code -1
    // for the uncoded errors.
    void error(int code, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void warning(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int line() const;
    bool readAttributes(int id, const char **attributes);
    bool acceptElement(int id);
    void endLexeme();
    void storeEntries(const PlsPronunciation &record, ExceptionEntry &entry, int recordWords);
    bool convertText(std::string &text, const char *what, const char *context);
    void fillAudioEntries();
    void expandAliases();

    std::unique_ptr<PlsParseState> state;
};

} // namespace tessivane
