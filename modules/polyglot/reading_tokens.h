#pragma once
#include <cstddef>
#include <cstdint>

namespace tessivane {

struct CutScannerContext;

// Stores one ring token per element of reading (blank-separated words, "(" and ")" brackets,
// "," pauses, hyphen-like punctuation) at the context's write index, tied to the input stretch
// [input, input + length) that the reading stands for: the first word carries the stretch as
// its input text and kind, words found in the input cover their own part of it, and the last
// token reaches the stretch's end. The caller has made room for every element.
void pushReadingTokens(CutScannerContext &context, const char *reading, const char *input,
                       size_t length, uint32_t kind);

} // namespace tessivane
