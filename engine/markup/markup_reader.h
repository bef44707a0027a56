#pragma once
// Entry point of the markup reader: recognises the kind of an input text (or takes the one the
// application named) and turns it into items, for a whole text or one read piece by piece.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/command_markup.h"
#include "engine/markup/document_kind.h"
#include "engine/markup/markup_items.h"
#include "engine/markup/plain_text.h"
#include "kernel/core/reporter.h"

namespace tessivane {

class SsmlReader;

// Reads one input text of a known kind piece by piece: the items are appended to out as soon as
// they are made, so that memory stays bounded whatever the length of the text. Plain and command
// texts give TXT items in the input's encoding (ill-formed UTF-8 replaced by U+FFFD, with one
// warning for the text, when that encoding is UTF-8); SSML gives UTF-8 TXT items.
class MarkupStream {
public:
    MarkupStream(const Reporter *reporter, MarkupInputKind kind, int encoding, MarkupOutput &out,
                 std::string baseUri = std::string());
    ~MarkupStream();

    // The first piece holds the whole prolog and the root's opening text (the recognised part).
    // A failure of the document is reported with its line and throws 3; the items appended
    // before it stay in out.
    void write(std::string_view piece);
    void finish();

private:
    void repaired(std::string_view piece, bool last);
    void plain(std::string_view piece, bool last);
    void commands(std::string_view piece, bool last);

    const Reporter *reporter;
    MarkupInputKind kind;
    MarkupItemMaker maker;
    bool repair;
    bool cutUtf8; // plain text is never cut inside a UTF-8 character
    Utf8Repair utf8;
    std::string text; // repaired piece; for plain text, the unfinished piece first
    CommandMarkupParser parser;
    std::vector<CommandEvent> events;
    std::unique_ptr<SsmlReader> ssml;
    bool first = true;
};

class MarkupReader {
public:
    explicit MarkupReader(const Reporter *reporter, std::string baseUri = std::string())
        : reporter(reporter), baseUri(std::move(baseUri)) {}

    // `parsing` is a TESSIVANE_PARSING value, `encoding` the input's TESSIVANE_TEXT_ENCODING.
    // Plain and command texts give TXT items in that encoding, SSML gives UTF-8 TXT items.
    // A failure is reported with its line and throws 3, leaving out as it was.
    void read(std::string_view text, int parsing, int encoding, MarkupOutput &out);

private:
    const Reporter *reporter;
    std::string baseUri;
};

// The warning for an input whose kind cannot be told from its opening text, read as plain text.
void warnUnrecognisedMarkup(const Reporter *reporter, const MarkupRecognition &recognition,
                            size_t length);

} // namespace tessivane
