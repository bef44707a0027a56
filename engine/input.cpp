/*
 * Turns what the host supplies, either text or serialised items, into a stream of items passed to
 * a callback. Text is read in chunks until its kind is settled, then a stream parser fills a
 * shared output batch that is emptied after each write, so items move on before the whole input
 * has been read. Serialised input collects in a byte buffer from which complete items are cut.
 */
#include "engine/input.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/markup/document_kind.h"
#include "engine/markup/markup_reader.h"
#include "kernel/items/serialize.h"

namespace tessivane {

namespace {

constexpr int CHUNK = 64 * 1024;

// Appends up to CHUNK bytes of the input to text; false at the end of the input.
bool readChunk(const Reporter &reporter, InputText &input, std::string &text) {
    // The buffer grows by a full chunk, then shrinks to what arrived. A short read is fine: only a
    // count of 0 means the end.
    size_t old = text.size();
    text.resize(old + CHUNK);
    int n = input.readText(text.data() + old, CHUNK);
    if (n < 0 || n > CHUNK) {
        text.resize(old);
        fail(&reporter, ERR_MISUSE, "Input text read failed (%d)", n);
    }
    text.resize(old + static_cast<size_t>(n));
    return n > 0;
}

} // namespace

void readTextInput(const Reporter &reporter, InputText &input, int encoding,
                   const MarkupSettings &opening, const ItemFeed &feed, const FlushRequest &flush,
                   const std::string &baseUri, const MarkupVoice &voice,
                   const std::vector<MarkupVoice> &others, const VoiceSwitch &switchVoice) {
    std::string text;
    bool more = readChunk(reporter, input, text);
    int parsing = input.getParsing();
    MarkupInputKind kind = MARKUP_INPUT_PLAIN;
    if (parsing != TESSIVANE_PARSING_PLAIN) {
        // The prolog as a whole decides; read until it does, or up to the bound.
        MarkupRecognition r = recogniseMarkupPrefix(text, !more);
        // With full chunks of 65536 bytes, the 1048576-byte bound is reached after 16 reads.
        while (!r.decided && text.size() < MARKUP_PROLOG_LIMIT) {
            more = readChunk(reporter, input, text);
            r = recogniseMarkupPrefix(text, !more);
        }
        // An undecided input counts as plain, so a host that demanded SSML or command markup gets
        // an error below, not a guess.
        kind = r.decided ? r.kind : MARKUP_INPUT_PLAIN;
        if (parsing == TESSIVANE_PARSING_SSML && kind != MARKUP_INPUT_SSML)
            fail(&reporter, ERR_MISUSE, "Input text is not an SSML document");
        if (parsing == TESSIVANE_PARSING_COMMANDS && kind != MARKUP_INPUT_COMMANDS)
            fail(&reporter, ERR_MISUSE, "Input text is not a command markup document");
        if (kind == MARKUP_INPUT_PLAIN && (!r.decided || r.openProlog))
            warnUnrecognisedMarkup(&reporter, r, text.size());
    }

    // The items go down the chain as they are made, the chain being flushed where the document
    // asked.
    MarkupOutput out;
    out.opening = opening;
    out.voice = voice;
    if (switchVoice)
        out.others = others;
    // Flush and switch positions are indexes into the current batch and must ascend. The loop runs
    // one step past the last item so that requests after it are honoured: with two items and a
    // flush at 2, both items are fed, then the chain is flushed. At equal positions the flush
    // comes before the voice switch.
    auto deliver = [&] {
        size_t nextFlush = 0, nextSwitch = 0;
        for (size_t i = 0; i <= out.items.size(); ++i) {
            for (; nextFlush < out.flushes.size() && out.flushes[nextFlush] == i; ++nextFlush)
                flush();
            for (; nextSwitch < out.switches.size() && out.switches[nextSwitch].first == i;
                 ++nextSwitch)
                switchVoice(out.switches[nextSwitch].second);
            if (i < out.items.size())
                feed(std::move(out.items[i]));
        }
        out.items.clear();
        out.flushes.clear();
        out.switches.clear();
    };
    MarkupStream stream(&reporter, kind, encoding, out, baseUri);
    stream.write(text);
    // The text read for recognition is parsed here as the first batch, so nothing is read twice.
    deliver();
    while (more) {
        text.clear();
        more = readChunk(reporter, input, text);
        if (!text.empty()) {
            stream.write(text);
            deliver();
        }
    }
    stream.finish();
    // Sends on whatever finishing the stream added to the batch.
    deliver();
}

void readBinaryInput(const Reporter &reporter, InputBinary &input, const ItemFeed &feed) {
    std::vector<uint8_t> pending;
    size_t start = 0;
    std::vector<uint8_t> chunk(CHUNK);
    bool more = true;
    while (more) {
        int n = input.readItems(chunk.data(), CHUNK);
        if (n < 0 || n > CHUNK)
            fail(&reporter, ERR_MISUSE, "Input items read failed (%d)", n);
        more = n > 0;
        pending.insert(pending.end(), chunk.begin(), chunk.begin() + n);
        for (;;) {
            // An item needs its 8 header bytes first. With 20 bytes pending and a length of 10, 18
            // are consumed and 2 wait for the next read; an item larger than a chunk builds up
            // over several reads.
            size_t available = pending.size() - start;
            if (available < 8)
                break;
            int32_t type;
            int32_t length;
            std::memcpy(&type, pending.data() + start, 4);
            std::memcpy(&length, pending.data() + start + 4, 4);
            if (length < 0)
                fail(&reporter, ERR_MISUSE, "Serialised item of type %d has a negative length %d",
                     type, length);
            if (available - 8 < static_cast<size_t>(length))
                break;
            // The reader points into pending, so the item must be created before the erase below
            // moves the bytes.
            BinaryReader body(pending.data() + start + 8, static_cast<size_t>(length), type);
            start += 8 + static_cast<size_t>(length);
            feed(createItem(&reporter, body));
        }
        // Keep the unfinished envelope only.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
        start = 0;
    }
    if (!pending.empty())
        fail(&reporter, ERR_MISUSE, "Serialised items end inside an item (%zu bytes left)",
             pending.size());
}

} // namespace tessivane
