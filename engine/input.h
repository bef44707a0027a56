#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "engine/markup/markup_items.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"

namespace tessivane {

using ItemFeed = std::function<void(std::unique_ptr<Item>)>;
// Asks for the chain to be flushed at this point of the stream (the markup's flush command).
using FlushRequest = std::function<void()>;
// Sends the items that follow to another of the engine's voices (its index).
using VoiceSwitch = std::function<void(int)>;

// Longest opening text read to tell the kind of an input; an input not told by then is read
// as plain text, with a warning.
inline constexpr size_t MARKUP_PROLOG_LIMIT = 1u << 20;

// Reads a text input chunk by chunk and hands its items to feed in stream order as they are
// made: plain text as TXT items cut at paragraph breaks and at a bounded size, marked-up text
// through the markup reader, which starts from the opening settings. encoding is the TXT items'
// encoding. A document that fails part way has handed on the items before the failure. baseUri
// is the base of the document's relative references (empty for none); voice, the voice that
// speaks, which markup asking for another language or voice is checked against; others, the
// voices a <voice> element may switch to through switchVoice.
void readTextInput(const Reporter &reporter, InputText &input, int encoding,
                   const MarkupSettings &opening, const ItemFeed &feed, const FlushRequest &flush,
                   const std::string &baseUri = std::string(),
                   const MarkupVoice &voice = MarkupVoice(),
                   const std::vector<MarkupVoice> &others = {},
                   const VoiceSwitch &switchVoice = nullptr);

// Reads serialised items (a 32-bit type, a 32-bit length and the body each) and hands them to
// feed. A truncated or inconsistent stream is reported and throws 5.
void readBinaryInput(const Reporter &reporter, InputBinary &input, const ItemFeed &feed);

} // namespace tessivane
