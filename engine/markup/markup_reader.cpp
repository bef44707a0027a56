/*
 * Feeds one input text, whole or in pieces, to the reader for its kind and gathers the results in
 * a MarkupOutput. SSML goes straight to an SsmlReader. Other text first passes through repaired(),
 * which mends UTF-8 when the encoding calls for it, and then reaches plain(), which cuts it into
 * text items, or commands(), which turns parser events into items. One finish() has to follow the
 * last write(), since it releases the text still held back; MarkupReader::read drives the same
 * stream for a whole text.
 */
#include "engine/markup/markup_reader.h"

#include <algorithm>

#include <tessivane/io.h>

#include "engine/markup/ssml_reader.h"

namespace tessivane {

// For the default encoding the two flags differ: plain text is cut as UTF-8, but its bytes are not
// mended.
MarkupStream::MarkupStream(const Reporter *reporter, MarkupInputKind kind, int encoding,
                           MarkupOutput &out, std::string baseUri)
    : reporter(reporter), kind(kind), maker(reporter, out, encoding),
      repair(encoding == TESSIVANE_UTF8),
      cutUtf8(encoding == TESSIVANE_UTF8 || encoding == TESSIVANE_DEFAULT_ENCODING),
      parser(reporter) {
    if (kind == MARKUP_INPUT_SSML) {
        ssml = std::make_unique<SsmlReader>(reporter, std::move(baseUri));
        ssml->begin(out);
    }
}

MarkupStream::~MarkupStream() = default;

void MarkupStream::write(std::string_view piece) {
    if (kind == MARKUP_INPUT_SSML) {
        ssml->parse(piece, false);
        return;
    }
    if (first && kind == MARKUP_INPUT_COMMANDS) {
        // The prolog in front of the root is passed over; its lines count.
        MarkupRecognition r = recogniseMarkupPrefix(piece, false);
        size_t start = r.kind != MARKUP_INPUT_PLAIN ? r.start : 0;
        parser.begin(1 + static_cast<int>(std::count(piece.begin(), piece.begin() + start, '\n')));
        piece.remove_prefix(start);
    }
    first = false;
    repaired(piece, false);
}

void MarkupStream::finish() {
    if (kind == MARKUP_INPUT_SSML) {
        ssml->parse(std::string_view(), true);
        return;
    }
    // Nothing was ever written, so the parser still has to be started before repaired() ends it.
    if (first && kind == MARKUP_INPUT_COMMANDS)
        parser.begin(1);
    first = false;
    repaired(std::string_view(), true);
}

void MarkupStream::repaired(std::string_view piece, bool last) {
    std::string_view next = piece;
    // Declared outside the branch because next may view it until the method returns.
    std::string mended;
    if (repair) {
        // Comparing the flag before and after the repair lets only the piece with the first bad
        // sequence warn.
        bool before = utf8.foundInvalid();
        utf8.repair(piece, last, mended);
        next = mended;
        if (!before && utf8.foundInvalid())
            reporter->reportWarning("Input text is not valid UTF-8 (first at byte %zu); every "
                                    "invalid sequence is read as U+FFFD",
                                    utf8.firstInvalid());
    }
    if (kind == MARKUP_INPUT_COMMANDS)
        commands(next, last);
    else
        plain(next, last);
}

// Every complete piece goes on as soon as it is cut; the last, possibly unfinished, one waits
// for more text.
void MarkupStream::plain(std::string_view piece, bool last) {
    text.append(piece);
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, cutUtf8, pieces);
    // Of three pieces, two go on and the third is split again with the text that follows. On the
    // last call nothing is held back, which empties the buffer.
    size_t keep = !last && !pieces.empty() ? 1 : 0;
    size_t consumed = 0;
    for (size_t i = 0; i + keep < pieces.size(); ++i) {
        maker.text(pieces[i]);
        consumed += pieces[i].size();
    }
    // Erased once after the loop, because the pieces are views into text and would shift under an
    // earlier erase.
    text.erase(0, consumed);
}

void MarkupStream::commands(std::string_view piece, bool last) {
    events.clear();
    if (last)
        parser.finish(events);
    else
        parser.feed(piece, events);
    for (const CommandEvent &event : events)
        maker.command(event);
    events.clear();
}

void warnUnrecognisedMarkup(const Reporter *reporter, const MarkupRecognition &recognition,
                            size_t length) {
    if (recognition.openProlog)
        reporter->reportWarning("Input text starts a markup prolog not closed within %zu bytes; "
                                "it is read as plain text",
                                length);
    else
        reporter->reportWarning("Input text has no document kind within %zu bytes; it is read "
                                "as plain text",
                                length);
}

void MarkupReader::read(std::string_view text, int parsing, int encoding, MarkupOutput &out) {
    // A parsing value that matches no branch below leaves the text plain.
    MarkupInputKind kind = MARKUP_INPUT_PLAIN;
    if (parsing == TESSIVANE_PARSING_AUTO) {
        MarkupRecognition r = recogniseMarkupPrefix(text, true);
        kind = r.kind;
        if (r.openProlog)
            warnUnrecognisedMarkup(reporter, r, text.size());
    } else if (parsing == TESSIVANE_PARSING_SSML) {
        kind = MARKUP_INPUT_SSML;
    } else if (parsing == TESSIVANE_PARSING_COMMANDS) {
        // Leading prolog and white space are passed over; the parser checks the root.
        kind = MARKUP_INPUT_COMMANDS;
    }

    // The stream only appends, so the old sizes are enough to undo a failure midway.
    size_t itemsBefore = out.items.size();
    size_t flushesBefore = out.flushes.size();
    size_t switchesBefore = out.switches.size();
    try {
        MarkupStream stream(reporter, kind, encoding, out, baseUri);
        stream.write(text);
        stream.finish();
    } catch (...) {
        out.items.resize(itemsBefore);
        out.flushes.resize(flushesBefore);
        out.switches.resize(switchesBefore);
        throw;
    }
}

} // namespace tessivane
