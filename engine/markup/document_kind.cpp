#include "engine/markup/document_kind.h"

#include <cstring>

namespace tessivane {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Passes over white space, the XML declaration, comments, processing instructions and a
// document type declaration; false when one of them is not closed.
bool skipProlog(std::string_view text, size_t &i) {
    for (;;) {
        while (i < text.size() && isSpace(text[i]))
            i++;
        std::string_view rest = text.substr(i);
        size_t end;
        if (rest.substr(0, 4) == "<!--")
            end = rest.find("-->", 4), end = end == std::string_view::npos ? end : end + 3;
        else if (rest.substr(0, 2) == "<?")
            end = rest.find("?>", 2), end = end == std::string_view::npos ? end : end + 2;
        else if (rest.substr(0, 9) == "<!DOCTYPE") {
            // An internal subset ends with "]>", a plain declaration with ">".
            size_t bracket = rest.find('[');
            size_t close = rest.find('>');
            if (bracket != std::string_view::npos && bracket < close)
                end = rest.find("]>", bracket), end = end == std::string_view::npos ? end : end + 2;
            else
                end = close == std::string_view::npos ? close : close + 1;
        } else
            return true;
        if (end == std::string_view::npos)
            return false;
        i += end;
    }
}

bool opensWith(std::string_view text, std::string_view opening) {
    if (text.substr(0, opening.size()) != opening)
        return false;
    if (text.size() == opening.size())
        return true;
    char next = text[opening.size()];
    return isSpace(next) || next == '>' || next == '/' || opening.back() == '/';
}

} // namespace

MarkupInputKind recogniseMarkupInput(std::string_view text, size_t &start) {
    start = 0;
    size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    if (!skipProlog(text, i))
        return MARKUP_INPUT_PLAIN;
    std::string_view rest = text.substr(i);
    for (const MarkupDocumentKind &kind : markupDocumentKinds) {
        if (!opensWith(rest, kind.opening))
            continue;
        start = i;
        return kind.rootNamespace == MARKUP_NS_EXT ? MARKUP_INPUT_COMMANDS : MARKUP_INPUT_SSML;
    }
    return MARKUP_INPUT_PLAIN;
}

const MarkupDocumentKind *findMarkupDocumentKind(MarkupInputKind kind, const char *version) {
    for (const MarkupDocumentKind &k : markupDocumentKinds) {
        bool commands = k.rootNamespace == MARKUP_NS_EXT;
        if (commands != (kind == MARKUP_INPUT_COMMANDS) || kind == MARKUP_INPUT_PLAIN)
            continue;
        if (commands || (version && std::strcmp(version, k.version) == 0))
            return &k;
    }
    return nullptr;
}

} // namespace tessivane
