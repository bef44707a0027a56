#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace tessivane {

// Largest piece of plain text one TXT item carries.
inline constexpr size_t PLAIN_TEXT_PIECE_LIMIT = 4096;

// Cuts text into consecutive pieces that together are the whole text: a piece ends after each
// paragraph break (a line break, optional blanks, a line break, and the blank lines that follow)
// and before it would exceed `limit` bytes, then at the last white space of the piece when there
// is one. With utf8 set a cut never falls inside a character.
void splitPlainText(std::string_view text, size_t limit, bool utf8,
                    std::vector<std::string_view> &pieces);

} // namespace tessivane
