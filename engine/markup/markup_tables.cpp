#include "engine/markup/markup_tables.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tessivane {

bool markupListAllows(const MarkupContentList &list, int code) {
    if (code == MARKUP_CONTENT_NOWHERE)
        return false;
    for (int i = 0; i < list.count; i++)
        if (list.codes[i] == code || list.codes[i] == MARKUP_CONTENT_ANY)
            return true;
    return false;
}

namespace {

// A content code's bit in the lists' masks: the codes 0-31 and their SSML 1.1 forms 100-131;
// -1 for a code outside them.
int contentBit(int code) {
    if (code >= 0 && code < 32)
        return code;
    if (code >= 100 && code < 132)
        return code - 100 + 32;
    return -1;
}

// The content lists as masks of the codes they allow, made once: the SSML reader checks every
// element and every run of character data against its parent's list.
bool listAllows(const MarkupContentList &list, int code) {
    static const auto masks = [] {
        std::array<uint64_t, MARKUP_CONTENT_LIST_COUNT> made{};
        for (int i = 0; i < MARKUP_CONTENT_LIST_COUNT; i++)
            for (int code = 0; code < 132; code = code == 31 ? 100 : code + 1)
                if (markupListAllows(markupContentLists[i], code))
                    made[static_cast<size_t>(i)] |= uint64_t(1) << contentBit(code);
        return made;
    }();
    const MarkupContentList *first = markupContentLists;
    const MarkupContentList *last = markupContentLists + MARKUP_CONTENT_LIST_COUNT;
    int bit = contentBit(code);
    if (bit < 0 || std::less<>()(&list, first) || !std::less<>()(&list, last))
        return markupListAllows(list, code);
    return (masks[static_cast<size_t>(&list - first)] >> bit) & 1;
}

} // namespace

bool markupElementAllowed(const MarkupElement &parent, const MarkupElement &child) {
    return listAllows(*parent.allowed, child.contentCode);
}

bool markupTextAllowed(const MarkupElement &parent) {
    return listAllows(*parent.allowed, MARKUP_CONTENT_TEXT);
}

namespace {

// A version's element names as views, and its rows ordered by their names' first byte (in table
// order among equals): order[first[b]] to order[first[b + 1]] start with byte b.
constexpr int MARKUP_ELEMENT_MAX = 32;
static_assert(MARKUP_ELEMENT_COUNT_10 <= MARKUP_ELEMENT_MAX &&
              MARKUP_ELEMENT_COUNT_11 <= MARKUP_ELEMENT_MAX);
struct ElementIndex {
    std::array<std::string_view, MARKUP_ELEMENT_MAX> names{};
    std::array<uint8_t, MARKUP_ELEMENT_MAX> order{};
    std::array<uint8_t, 257> first{};
};

ElementIndex indexOf(const MarkupElement *elements, int count) {
    ElementIndex index;
    auto byte = [&](int i) { return static_cast<unsigned char>(index.names[size_t(i)][0]); };
    for (int i = 0; i < count; i++) {
        index.names[size_t(i)] = elements[i].localName;
        if (!index.names[size_t(i)].empty())
            index.first[byte(i) + 1u]++;
    }
    for (size_t b = 1; b < index.first.size(); b++)
        index.first[b] = static_cast<uint8_t>(index.first[b] + index.first[b - 1]);
    std::array<uint8_t, 256> next{};
    for (int i = 0; i < count; i++)
        if (!index.names[size_t(i)].empty())
            index.order[index.first[byte(i)] + next[byte(i)]++] = static_cast<uint8_t>(i);
    return index;
}

} // namespace

const MarkupElement *findMarkupElement(MarkupVersion version, MarkupNamespace ns,
                                       std::string_view localName) {
    // Both versions' names indexed by their first byte, made once: the SSML reader looks up
    // every element it meets, and few names share a first letter.
    static const ElementIndex index10 = indexOf(markupElements10, MARKUP_ELEMENT_COUNT_10);
    static const ElementIndex index11 = indexOf(markupElements11, MARKUP_ELEMENT_COUNT_11);
    const bool v11 = version == MARKUP_SSML_11;
    const MarkupElement *table = v11 ? markupElements11 : markupElements10;
    const ElementIndex &index = v11 ? index11 : index10;
    if (localName.empty())
        return nullptr;
    unsigned char b = static_cast<unsigned char>(localName[0]);
    for (int k = index.first[b]; k < index.first[b + 1u]; k++) {
        int i = index.order[static_cast<size_t>(k)];
        if (table[i].ns == ns && localName == index.names[static_cast<size_t>(i)])
            return &table[i];
    }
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
