/*
 * Runs the ";" alternatives of a word's transcription through a visitor and joins the outcome into
 * a new transcription. stressAlternatives gives each alternative a parser of its own and passes
 * the record to the visitor, which can gather sequences through addSequence and set changed.
 * addTranscription then closes the alternative, from the gathered graph or the old text, before
 * the next begins.
 */
#include "modules/polyglot/transcription_variant.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "kernel/items/items.h"

namespace tessivane {

void TranscriptionVariant::addSequence(std::span<const int32_t> ids) {
    std::string written;
    written.reserve(2 * ids.size() + 1);
    // An id for which the alphabet returns null adds nothing.
    for (int32_t id : ids)
        if (const char *s = alphabet.symbol(id))
            written += s;
    if (!parser) {
        parser = std::make_unique<TranscriptionParser>(&alphabet);
        parser->newGraph();
    }
    parser->parse(written.data(), written.size());
}

void TranscriptionVariant::addTranscription(const char *alternative, size_t length) {
    std::string gathered;
    if (!alternative) {
        std::optional<std::string> t = parser ? parser->toText() : std::nullopt;
        gathered = t ? *t : std::string();
        alternative = gathered.data();
        length = gathered.size();
    }
    // hasText is needed because an empty first alternative still counts: "" followed by "a" gives
    // ";a".
    if (hasText)
        text += ';';
    text.append(alternative, length);
    hasText = true;
    // The next alternative must not inherit these sequences.
    parser.reset();
}

void stressAlternatives(LngstItem &word, const PhonemeAlphabet &alphabet, int maximum,
                        Callback &visitor) {
    const char *xsc = word.xsc.get();
    if (!xsc || !*xsc)
        return;
    const std::string transcription = xsc;
    const std::string tags = word.tag ? word.tag.get() : "";
    const size_t length = transcription.size();
    TranscriptionVariant record(alphabet, word);
    // No sequence holds more ids than the whole text has bytes.
    std::vector<int32_t> ids(length);
    bool anyChanged = false;
    size_t at = 0, tagAt = 0;
    bool tagsLeft = true;
    for (;;) {
        size_t end = std::min(transcription.find(';', at), length);
        // The tag alternative of the same rank; past the tag text's end there are none.
        size_t tagEnd = tagsLeft ? std::min(tags.find(';', tagAt), tags.size()) : tagAt;
        record.tags = tagsLeft ? tags.substr(tagAt, tagEnd - tagAt) : std::string();
        {
            TranscriptionParser parser(&alphabet);
            parser.newGraph();
            // A refused alternative is not enumerated, so changed stays false and its text is
            // copied.
            if (parser.parse(transcription.data() + at, end - at))
                parser.enumerate(maximum, &visitor, ids.data(), ids.size(), &record);
        }
        if (record.changed) {
            record.addTranscription(nullptr, 0);
            anyChanged = true;
        } else {
            record.addTranscription(transcription.data() + at, end - at);
        }
        // In "a;b;" the second alternative ends at 3, and 3 + 1 is the length, so no empty third
        // one follows.
        if (end == length || end + 1 == length)
            break;
        at = end + 1;
        if (tagsLeft && tagEnd < tags.size())
            tagAt = tagEnd + 1;
        else
            tagsLeft = false;
        record.changed = false;
    }
    if (anyChanged)
        word.xsc = record.text.c_str();
}

} // namespace tessivane
