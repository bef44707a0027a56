/*
 * Turns a command markup document into items for the engine's chain: the parser lists events, the
 * item maker fills one MarkupOutput from them, and deliver replays it in order. A parse that
 * throws therefore hands nothing to the chain.
 */
#include <algorithm>

#include "engine/input.h"
#include "engine/markup/command_markup.h"
#include "engine/markup/document_kind.h"
#include "engine/markup/markup_items.h"

namespace tessivane {

namespace {

// Hands the items of a read to the chain, flushing it where the document asked.
void deliver(MarkupOutput& out, const ItemFeed& feed, const FlushRequest& flush) {
    size_t nextFlush = 0;
    // Goes one step past the last item so that a flush recorded at the end is made too: two items
    // with flushes {0, 2} give flush, item, item, flush.
    for (size_t i = 0; i <= out.items.size(); ++i) {
        while (nextFlush < out.flushes.size() && out.flushes[nextFlush] == i) {
            flush();
            ++nextFlush;
        }
        if (i < out.items.size())
            feed(std::move(out.items[i]));
    }
}

} // namespace

void readMarkupDocument(const Reporter& reporter, int kind, const std::string& text, int encoding,
                        const ItemFeed& feed, const FlushRequest& flush) {
    MarkupOutput out;
    if (kind == MARKUP_INPUT_COMMANDS) {
        std::vector<CommandEvent> events;
        CommandMarkupParser(&reporter).parseDocument(text, events);
        MarkupItemMaker maker(&reporter, out, encoding);
        for (const CommandEvent& event : events)
            maker.command(event);
    } else {
        reporter.reportError("SSML input is not read by this build");
        throw 5;
    }
    deliver(out, feed, flush);
}

} // namespace tessivane
