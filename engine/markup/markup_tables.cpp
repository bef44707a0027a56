#include "engine/markup/markup_tables.h"

#include <array>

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

namespace {

template <int N> std::array<std::string_view, N> viewsOf(const MarkupElement *elements) {
    std::array<std::string_view, N> views;
    for (int i = 0; i < N; i++)
        views[static_cast<size_t>(i)] = elements[i].localName;
    return views;
}

} // namespace

const MarkupElement *findMarkupElement(MarkupVersion version, MarkupNamespace ns,
                                       std::string_view localName) {
    // The names of both versions' elements as views, measured once: the SSML reader looks up
    // every element it meets.
    static const auto names10 = viewsOf<MARKUP_ELEMENT_COUNT_10>(markupElements10);
    static const auto names11 = viewsOf<MARKUP_ELEMENT_COUNT_11>(markupElements11);
    const bool v11 = version == MARKUP_SSML_11;
    const MarkupElement *table = v11 ? markupElements11 : markupElements10;
    const std::string_view *names = v11 ? names11.data() : names10.data();
    const int count = v11 ? MARKUP_ELEMENT_COUNT_11 : MARKUP_ELEMENT_COUNT_10;
    for (int i = 0; i < count; i++)
        if (localName == names[i] && table[i].ns == ns)
            return &table[i];
    return nullptr;
}

const MarkupCommand *findMarkupCommand(std::string_view name) {
    // The names as views, measured once: the command reader looks up every command it meets.
    static const auto names = [] {
        std::array<std::string_view, MARKUP_COMMAND_COUNT> views;
        for (int i = 0; i < MARKUP_COMMAND_COUNT; i++)
            views[static_cast<size_t>(i)] = markupCommands[i].command;
        return views;
    }();
    // Every name is a backslash and at least one letter: the letter after the backslash tells
    // most of them apart before their bytes are compared.
    if (name.size() < 2)
        return nullptr;
    for (size_t i = 0; i < names.size(); i++)
        if (names[i].size() == name.size() && names[i][1] == name[1] && name == names[i])
            return &markupCommands[i];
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
