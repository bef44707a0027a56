// The XML entity guard: an arbitrary document parsed under the guard, with a plain parser and
// with a namespace parser whose names and prefixes go through XmlName and XmlNamespaces, as the
// engine's readers do. The first byte chooses the parser and whether the guard sees the whole
// document at once or in expat's own buffer.
#include <cstdint>
#include <cstring>
#include <expat.h>
#include <memory>

#include "fuzz_support.h"
#include "kernel/files/xml_reader.h"

using namespace tessivane;

namespace {

struct Document {
    XmlReader guard;
    XmlNamespaces namespaces;
    uint64_t text = 0;
    int depth = 0;
};

Document &documentOf(void *data) {
    return *static_cast<Document *>(static_cast<XmlReader *>(data)->getUserData());
}

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes) {
    Document &d = documentOf(data);
    ++d.depth;
    XmlName qualified;
    qualified.set(name);
    d.text += std::strlen(qualified.uri()) + std::strlen(qualified.local());
    for (int i = 0; attributes[i]; i += 2) {
        XmlName attribute;
        attribute.set(attributes[i]);
        const char *value = attributes[i + 1];
        if (const char *colon = std::strchr(value, ':'))
            if (const char *uri = d.namespaces.lookup(value, static_cast<size_t>(colon - value)))
                d.text += std::strlen(uri);
    }
}

void XMLCALL onEnd(void *data, const XML_Char *) {
    if (--documentOf(data).depth < 0)
        __builtin_trap();
}

void XMLCALL onText(void *data, const XML_Char *, int length) {
    documentOf(data).text += static_cast<uint64_t>(length);
}

void XMLCALL onNamespaceStart(void *data, const XML_Char *prefix, const XML_Char *uri) {
    documentOf(data).namespaces.push(prefix, uri ? uri : "");
}

void XMLCALL onNamespaceEnd(void *data, const XML_Char *prefix) {
    documentOf(data).namespaces.pop(prefix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const bool withNamespaces = data[0] & 1;
    const bool ownBuffer = data[0] & 2;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        withNamespaces ? XML_ParserCreateNS(nullptr, XML_NAMESPACE_SEPARATOR)
                       : XML_ParserCreate(nullptr),
        XML_ParserFree);
    if (!parser)
        return 0;
    Document document;
    XML_SetUserData(parser.get(), &document.guard);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    if (withNamespaces)
        XML_SetNamespaceDeclHandler(parser.get(), onNamespaceStart, onNamespaceEnd);
    document.guard.attach(parser.get(), &fuzz::reporter(), &document);
    XML_Status status;
    if (ownBuffer) {
        void *buffer = XML_GetBuffer(parser.get(), static_cast<int>(length));
        if (!buffer)
            return 0;
        std::memcpy(buffer, text, length);
        status = document.guard.parseBuffer(static_cast<const char *>(buffer), length);
    } else {
        status = document.guard.parse(text, length);
    }
    // The guard's limits hold for whatever was expanded.
    if (status == XML_STATUS_OK && document.text > 2 * XmlReader::MAX_ENTITY_SIZE + length)
        __builtin_trap();
    fuzz::sink = document.text;
    return 0;
}
