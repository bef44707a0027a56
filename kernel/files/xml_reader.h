#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <expat.h>

#include "kernel/core/reporter.h"

namespace tessivane {

// The namespace of the engine's own markup extensions.
inline constexpr const char *EXTENSION_NAMESPACE_URI = "http://tessivane.org/ssml-ext";

// The byte that separates namespace URI and local name in the names expat delivers.
inline constexpr char XML_NAMESPACE_SEPARATOR = '\xFF';

struct XmlEntity {
    std::string name;
    uint64_t size = 0; // bytes of the fully expanded replacement text
    int32_t lookups = 0;
    int32_t depth = 0;
    bool external = false; // declared with a system identifier
    std::string systemId;
};

// Guards an expat parser against entity expansion attacks. Every entity declaration is measured
// against fixed limits before expat can expand it, and the references of the document itself
// (content and attribute values) are measured once the document type declaration has ended.
class XmlReader {
public:
    static constexpr uint64_t MAX_ENTITY_SIZE = 100000;
    static constexpr int32_t MAX_ENTITY_LOOKUPS = 10000;
    static constexpr int32_t MAX_ENTITY_DEPTH = 10;

    XmlReader() = default;
    XmlReader(const XmlReader &) = delete;
    XmlReader &operator=(const XmlReader &) = delete;
    ~XmlReader() = default;

    // The parser's user data must already be this reader (otherwise 5 after "bad use of XML
    // parser"). Installs the entity declaration and end-of-doctype handlers.
    void attach(XML_Parser parser, const Reporter *reporter, void *userData);

    // Parses a whole document as one final chunk; the guard keeps the text to measure the
    // document's own references. Returns expat's status, or rethrows what a callback body run
    // through runCallback threw.
    XML_Status parse(const char *text, size_t length);
    // The same over the parser's own buffer (XML_GetBuffer), filled with length bytes.
    XML_Status parseBuffer(const char *buffer, size_t length);
    // Parses one piece of a document read piece by piece (final for the last). The references
    // of the document are measured piece by piece, each before expat reads it.
    XML_Status parsePiece(const char *text, size_t length, bool final);

    // A reference to an external entity then reads nothing and is reported as a warning that
    // names the entity ("markup line 3: external entity 'x' refused"). Called after attach.
    void refuseExternalEntities();

    // Runs the body of an expat callback so that nothing unwinds through the parser: whatever
    // it throws (an int code, std::bad_alloc, anything) is kept and the parser stopped, and
    // parse rethrows it once expat has returned. Later bodies are skipped.
    template <class F> void runCallback(F &&body) noexcept {
        if (pending)
            return;
        try {
            body();
        } catch (...) {
            pending = std::current_exception();
            if (parser)
                XML_StopParser(parser, XML_FALSE);
        }
    }
    bool hasPendingFailure() const { return pending != nullptr; }

    // Measures one declaration and records it; false (with the parser stopped) on a failure.
    bool declareEntity(const char *name, const char *value, size_t length);

    const XmlEntity *findEntity(const char *name, size_t length) const;
    // expat's message for the parser's error; an undefined entity is named ("undefined entity
    // '&foo;'"), read from the parsed text, which must still be alive.
    std::string describeError() const;
    void *getUserData() const { return userData; }
    XML_Parser getParser() const { return parser; }
    bool hasError() const { return error != 0; }

    // Set when an entity declaration or reference stopped the parse.
    int32_t error = 0;
    // Opens the guard's messages ("markup" gives "markup line 3: ..."); empty, they end with
    // the line.
    std::string context;

private:
    static void XMLCALL xmlEntityDeclHandler(void *data, const XML_Char *name, int isParameter,
                                             const XML_Char *value, int length,
                                             const XML_Char *base, const XML_Char *systemId,
                                             const XML_Char *publicId, const XML_Char *notation);
    static void XMLCALL xmlEndDoctypeHandler(void *data);
    static int XMLCALL xmlExternalEntityHandler(XML_Parser data, const XML_Char *context,
                                                const XML_Char *base, const XML_Char *systemId,
                                                const XML_Char *publicId);
    void fail(const char *message, int line = -1);
    void measureBody();
    void measure(std::string_view text);
    XML_Status finish(XML_Status status);

    XML_Parser parser = nullptr;
    const Reporter *reporter = nullptr;
    void *userData = nullptr;
    std::vector<XmlEntity> entities; // oldest first; searched from the newest
    const char *document = nullptr;
    size_t documentLength = 0;
    uint64_t documentOffset = 0; // of document[0] in the whole document
    // The measure of the document's own references, kept from piece to piece.
    bool measuring = false;
    uint64_t bodySize = 0;
    int64_t bodyLookups = 0;
    int measureLine = 1;
    std::string carry; // a reference cut by the end of the last piece
    size_t predefinedCount = 0;
    std::exception_ptr pending; // what a callback body threw
    std::string subject;        // the entity a failure names
};

// The prefix bindings in scope during a namespace-aware parse.
class XmlNamespaces {
public:
    // A null prefix is the default namespace.
    void push(const char *prefix, const char *uri);
    void pop(const char *prefix);
    // The URI of the newest binding of exactly that prefix text, or null.
    const char *lookup(const char *prefix, size_t length) const;
    void clear();

    // The prefix currently bound to the extension namespace ("" for the default namespace).
    std::optional<std::string> extensionPrefix;

private:
    struct Binding {
        std::optional<std::string> prefix;
        std::string uri;
    };
    std::vector<Binding> bindings; // oldest first
};

// A qualified name from expat split into namespace URI and local name.
class XmlName {
public:
    void set(const char *name);
    const char *uri() const { return copy.c_str(); }
    const char *local() const { return copy.c_str() + localStart; }

private:
    std::string copy; // the separator is replaced by a NUL
    size_t localStart = 0;
};

} // namespace tessivane
