#include "engine/markup/markup_tables.h"

namespace tessivane {

bool markupListAllows(const MarkupContentList &list, int code) {
    if (code == MARKUP_CONTENT_NOWHERE)
        return false;
    for (int i = 0; i < list.count; i++)
        if (list.codes[i] == code || list.codes[i] == MARKUP_CONTENT_ANY)
            return true;
    return false;
}

bool markupElementAllowed(const MarkupElement &parent, const MarkupElement &child) {
    return markupListAllows(*parent.allowed, child.contentCode);
}

bool markupTextAllowed(const MarkupElement &parent) {
    return markupListAllows(*parent.allowed, MARKUP_CONTENT_TEXT);
}

const MarkupElement *findMarkupElement(MarkupVersion version, MarkupNamespace ns,
                                       std::string_view localName) {
    const MarkupElement *table = version == MARKUP_SSML_11 ? markupElements11 : markupElements10;
    int count = version == MARKUP_SSML_11 ? MARKUP_ELEMENT_COUNT_11 : MARKUP_ELEMENT_COUNT_10;
    for (int i = 0; i < count; i++)
        if (table[i].ns == ns && localName == table[i].localName)
            return &table[i];
    return nullptr;
}

const MarkupCommand *findMarkupCommand(std::string_view name) {
    for (const MarkupCommand &command : markupCommands)
        if (name == command.command)
            return &command;
    return nullptr;
}

const MarkupAttributeList *findMarkupAttributeList(std::string_view name) {
    for (const MarkupAttributeList &list : markupAttributeLists) {
        std::string_view names = list.name;
        // A list may carry several names separated by ", ".
        while (!names.empty()) {
            size_t comma = names.find(", ");
            if (names.substr(0, comma) == name)
                return &list;
            names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
        }
    }
    return nullptr;
}

bool markupListHasAttribute(const MarkupAttributeList &list, MarkupNamespace ns,
                            std::string_view localName) {
    for (int i = 0; i < list.count; i++)
        if (list.attributes[i].ns == ns && localName == list.attributes[i].localName)
            return true;
    return false;
}

const char *markupNamespaceName(MarkupNamespace ns) {
    switch (ns) {
    case MARKUP_NS_SSML:
        return "ssml";
    case MARKUP_NS_XML:
        return "xml";
    case MARKUP_NS_EXT:
        return "ext";
    default:
        return "";
    }
}

} // namespace tessivane
