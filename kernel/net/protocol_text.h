#pragma once

// What the FTP and HTTP clients share in writing commands and reading replies.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessivane::protocol_text {

// The buffer a reply, status or header line is read into.
constexpr size_t kLineCapacity = 1024;

// A value with a CR, LF or NUL would end its command line early and start another.
inline bool unsafeText(const std::string &s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

} // namespace tessivane::protocol_text
