/*
 * Tells from its first bytes whether an input is plain text, SSML or the engine's own command
 * document. recogniseMarkupPrefix steps over a byte order mark and the prolog, then compares what
 * follows with the openings in markupDocumentKinds. The text may be only a beginning, so a part
 * that fits but is cut off gives an undecided result, which callers answer with a longer text.
 * findMarkupDocumentKind then picks the table entry by kind and version.
 */
#include "engine/markup/document_kind.h"

#include <algorithm>
#include <cstring>

#include "engine/markup/markup_values.h"

namespace tessivane {

namespace {

// DONE means that i stands on something that is not prolog, OPEN that a prolog construct has no
// end in the text, SHORT that the text stops inside "<!--" or "<!DOCTYPE" itself, as with "<!DOC".
enum PrologStep { PROLOG_DONE, PROLOG_OPEN, PROLOG_SHORT };

// The end of the quoted value at text[i] (a quote), or npos.
size_t skipQuoted(std::string_view text, size_t i) {
    size_t end = text.find(text[i], i + 1);
    return end == std::string_view::npos ? end : end + 1;
}

// The end of a comment or processing instruction opening at i, or npos.
size_t skipCommentOrInstruction(std::string_view text, size_t i) {
    bool comment = text.substr(i, 4) == "<!--";
    // The search starts behind the opening, so its own characters cannot serve as the end: "<!-->"
    // is still an open comment.
    size_t end = text.find(comment ? "-->" : "?>", i + (comment ? 4 : 2));
    return end == std::string_view::npos ? end : end + (comment ? 3 : 2);
}

// The end of the document type declaration opening at i, or npos: quoted values, comments and
// instructions of the internal subset are passed over whole.
size_t skipDoctype(std::string_view text, size_t i) {
    // True between "[" and "]", where a ">" ends a single declaration and not the whole DOCTYPE.
    bool subset = false;
    for (size_t k = i + 9; k < text.size();) {
        char c = text[k];
        if (c == '"' || c == '\'') {
            k = skipQuoted(text, k);
        } else if (subset && c == '<' &&
                   (text.substr(k, 4) == "<!--" || text.substr(k, 2) == "<?")) {
            // Passed over whole, because an apostrophe or "]" in a comment would otherwise be
            // taken for syntax.
            k = skipCommentOrInstruction(text, k);
        } else if (c == '[' && !subset) {
            subset = true, k++;
        } else if (c == ']' && subset) {
            subset = false, k++;
        } else if (c == '>' && !subset) {
            return k + 1;
        } else {
            k++;
        }
        if (k == std::string_view::npos)
            return k;
    }
    return std::string_view::npos;
}

bool startsWithPart(std::string_view text, std::string_view what) {
    // Compares over the shorter length, so an empty or cut-off text fits as a possible beginning.
    size_t n = std::min(text.size(), what.size());
    return text.substr(0, n) == what.substr(0, n);
}

// Passes over white space, the XML declaration, comments, processing instructions and a
// document type declaration.
PrologStep skipProlog(std::string_view text, size_t &i) {
    // A lone "<" counts as DONE, not SHORT: it may also open a root, and the caller's comparison
    // with the openings leaves it undecided.
    for (;;) {
        while (i < text.size() && isMarkupSpace(text[i]))
            i++;
        std::string_view rest = text.substr(i);
        size_t end;
        if (rest.substr(0, 4) == "<!--" || rest.substr(0, 2) == "<?")
            end = skipCommentOrInstruction(text, i);
        else if (rest.substr(0, 9) == "<!DOCTYPE")
            end = skipDoctype(text, i);
        else if (rest.size() < 9 && rest.size() > 1 &&
                 (startsWithPart(rest, "<!--") || startsWithPart(rest, "<!DOCTYPE")))
            return PROLOG_SHORT;
        else
            return PROLOG_DONE;
        if (end == std::string_view::npos)
            return PROLOG_OPEN;
        // Moves only past a finished construct; on OPEN and SHORT i stays at the start of the
        // unfinished one.
        i = end;
    }
}

bool isNameEnd(char c) {
    return isMarkupSpace(c) || c == '>' || c == '/';
}

} // namespace

MarkupRecognition recogniseMarkupPrefix(std::string_view text, bool complete) {
    MarkupRecognition r;
    size_t i = 0;
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, 3) == bom)
        i = 3;
    else if (!complete && text.size() < 3 && startsWithPart(text, bom))
        return r.decided = false, r;
    PrologStep step = skipProlog(text, i);
    if (step == PROLOG_OPEN) {
        r.openProlog = true;
        // With more text to come the prolog may still end, so nothing is decided; a complete text
        // keeps the default kind, plain.
        r.decided = complete;
        return r;
    }
    std::string_view rest = text.substr(i);
    if (step == PROLOG_SHORT || rest.empty()) {
        r.decided = complete;
        return r;
    }
    for (const MarkupDocumentKind &kind : markupDocumentKinds) {
        std::string_view opening = kind.opening;
        if (!startsWithPart(rest, opening))
            continue;
        // "<speak" alone may still become "<speaker"; "<speak/" is whole.
        bool whole =
            opening.back() == '/' ? rest.size() >= opening.size() : rest.size() > opening.size();
        if (!whole) {
            if (complete && rest.size() == opening.size())
                whole = true; // the text ends with the opening: recognised, the parser fails
            else if (!complete)
                return r.decided = false, r;
            else
                continue;
        }
        if (opening.back() != '/' && rest.size() > opening.size() &&
            !isNameEnd(rest[opening.size()]))
            continue;
        r.start = i;
        // The command document is told by its namespace alone; the other kinds in the table count
        // as SSML, whatever their version.
        r.kind = kind.rootNamespace == MARKUP_NS_EXT ? MARKUP_INPUT_COMMANDS : MARKUP_INPUT_SSML;
        return r;
    }
    return r;
}

MarkupInputKind recogniseMarkupInput(std::string_view text, size_t &start) {
    // With a complete text the result is decided on every path, so that flag needs no look here.
    MarkupRecognition r = recogniseMarkupPrefix(text, true);
    start = r.start;
    return r.kind;
}

const MarkupDocumentKind *findMarkupDocumentKind(MarkupInputKind kind, const char *version) {
    for (const MarkupDocumentKind &k : markupDocumentKinds) {
        bool commands = k.rootNamespace == MARKUP_NS_EXT;
        // Keeps entries of the asked family and turns plain input away, which would otherwise pass
        // as "not commands". A command document then matches without its version; SSML needs the
        // exact version text, so a null version finds nothing.
        if (commands != (kind == MARKUP_INPUT_COMMANDS) || kind == MARKUP_INPUT_PLAIN)
            continue;
        if (commands || (version && std::strcmp(version, k.version) == 0))
            return &k;
    }
    return nullptr;
}

} // namespace tessivane
