#pragma once
// Entry point of the markup reader: recognises the kind of an input text (or takes the one the
// application named) and turns it into items.
#include <string>
#include <string_view>

#include "engine/markup/markup_items.h"
#include "kernel/core/reporter.h"

namespace tessivane {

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

} // namespace tessivane
