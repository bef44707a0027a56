#pragma once
#include <cstddef>
#include <string>

namespace tessivane {

// The IPA form (UTF-8) of an X-SAMPA pronunciation: each symbol by its IPA character, the
// longest symbol first; characters X-SAMPA keeps as they are stay. False on a byte above ASCII,
// which X-SAMPA has none of.
bool xsampaToIpa(const char *text, size_t length, std::string &out);

} // namespace tessivane
