#pragma once
// The state of one read of a pronunciation lexicon, shared by the document side and the lexeme
// step of the reader.
#include <optional>
#include <string>
#include <vector>

#include <expat.h>

#include "kernel/files/xml_reader.h"
#include "kernel/net/uri.h"
#include "modules/services/pls_reader.h"

namespace tessivane {

enum PlsDocumentOrder : unsigned { ORDER_META = 1, ORDER_METADATA = 2, ORDER_LEXEME = 4 };

// What the attributes of the element being opened say.
struct ElementAttributes {
    std::optional<std::string> version;
    std::optional<std::string> base;
    std::optional<std::string> meta;
    std::optional<std::string> role;
    std::optional<std::string> sayAs;
    bool alphabetGiven = false;
    int alphabet = PLS_ALPHABET_UNSUPPORTED;
    bool languageGiven = false;
    LanguageTag language;
    bool schemaLocation = false;
    bool name = false;
    bool httpEquiv = false;
    bool content = false;
    int idPosition = -1;
    bool prefer = false;
    bool optGiven = false;
    bool lower = false;
    bool diacritics = false;
    bool scopeGiven = false;
    int32_t scope = SCOPE_GLOBAL;
    ExceptionAudio audio;
    bool gainGiven = false;
    bool speedGiven = false;
    bool tempoGiven = false;
};

struct PlsParseState {
    XML_Parser parser = nullptr; // owned by the read
    XmlReader reader;
    int result = 0;
    bool rootAccepted = false;
    std::string fileName;

    // The lexeme being read.
    std::vector<std::string> graphemeKeys;
    std::vector<PlsPronunciation> records;
    std::vector<PlsLemma> lemmas;
    std::vector<std::string> roles;
    int32_t scope = SCOPE_GLOBAL;
    bool lexemeLower = false;
    bool lexemeDiacritics = false;
    std::string sayAs;
    int idPosition = -1;

    // The leaf being read.
    std::string text;
    std::optional<std::string> meta;
    bool prefer = false;
    LanguageTag language;
    int alphabet = PLS_ALPHABET_UNSUPPORTED;
    ExceptionAudio audio;

    // 0 before the root, 1 in the lexicon, 2 in its children, 3 in a leaf; -1 after an error.
    int stack[3] = {PLS_OTHER, PLS_OTHER, PLS_OTHER};
    int depth = 0;
    unsigned order = 0; // PlsDocumentOrder

    // The lexicon's settings.
    bool lexiconLower = false;
    bool lexiconDiacritics = false;
    int lexiconAlphabet = PLS_ALPHABET_UNSUPPORTED;
    LanguageTag lexiconLanguage;
    Uri lexiconBase; // audio sources resolve against it

    XmlNamespaces namespaces;
    std::vector<std::string> ids;
    ElementAttributes attributes;
};

} // namespace tessivane
