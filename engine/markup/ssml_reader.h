#pragma once
// Reads an SSML 1.0 or 1.1 document into items: expat in namespace mode behind the entity guard,
// every element checked against its version's table, attribute values converted.
#include <memory>
#include <string>
#include <string_view>

#include "engine/markup/markup_items.h"
#include "kernel/core/reporter.h"

namespace tessivane {

class SsmlReader {
public:
    // `baseUri` is the base of relative URIs outside any xml:base (may be empty).
    SsmlReader(const Reporter *reporter, std::string baseUri = std::string());
    ~SsmlReader();

    // Parses the whole document and appends its items to out (UTF-8 TXT items). Any failure is
    // reported once, with its line where the document is at fault, and throws its code (3 for
    // the document, 4 for memory); out then holds what it held before.
    void read(std::string_view document, MarkupOutput &out);

    // A document read piece by piece: begin, then parse every piece in order, the last one with
    // final set. The first piece holds at least the prolog and the root's opening text. Items
    // are appended to out as they are made; a failure is reported and thrown as by read, the
    // items appended before it staying.
    void begin(MarkupOutput &out);
    void parse(std::string_view piece, bool final);

private:
    struct State;
    const Reporter *reporter;
    std::string baseUri;
    std::unique_ptr<State> state;
};

} // namespace tessivane
