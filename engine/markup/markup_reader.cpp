#include "engine/markup/markup_reader.h"

#include <tessivane/io.h>

#include "engine/markup/command_markup.h"
#include "engine/markup/document_kind.h"
#include "engine/markup/ssml_reader.h"

namespace tessivane {

void MarkupReader::read(std::string_view text, int parsing, int encoding, MarkupOutput &out) {
    size_t start = 0;
    MarkupInputKind kind = MARKUP_INPUT_PLAIN;
    if (parsing == TESSIVANE_PARSING_AUTO)
        kind = recogniseMarkupInput(text, start);
    else if (parsing == TESSIVANE_PARSING_SSML)
        kind = MARKUP_INPUT_SSML;
    else if (parsing == TESSIVANE_PARSING_COMMANDS) {
        // Leading prolog and white space are passed over; the parser checks the root.
        kind = MARKUP_INPUT_COMMANDS;
        recogniseMarkupInput(text, start);
    }

    size_t itemsBefore = out.items.size();
    size_t flushesBefore = out.flushes.size();
    try {
        if (kind == MARKUP_INPUT_SSML) {
            SsmlReader(reporter, baseUri).read(text, out);
        } else if (kind == MARKUP_INPUT_COMMANDS) {
            std::vector<CommandEvent> events;
            CommandMarkupParser(reporter).parseDocument(text.substr(start), events);
            MarkupItemMaker maker(reporter, out, encoding);
            for (const CommandEvent &event : events)
                maker.command(event);
        } else {
            MarkupItemMaker(reporter, out, encoding).text(text);
        }
    } catch (...) {
        out.items.resize(itemsBefore);
        out.flushes.resize(flushesBefore);
        throw;
    }
}

} // namespace tessivane
