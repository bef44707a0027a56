#pragma once
// The table of the spelled-out form of each byte that a language record carries, built from the
// few rows a language names.
#include <array>
#include <cstddef>

namespace tessivane {

using CodeStringTable = std::array<const char *, 256>;

// A byte and its spelled-out form.
struct CodeStringRow {
    unsigned char byte;
    const char *text;
};

// A table in which every byte reads as the empty text.
constexpr CodeStringTable codeStringTable() {
    CodeStringTable table{};
    for (const char *&text : table)
        text = "";
    return table;
}

// The rows' bytes read as their texts, every other byte as the empty text.
template <size_t N> constexpr CodeStringTable codeStringTable(const CodeStringRow (&rows)[N]) {
    CodeStringTable table = codeStringTable();
    for (const CodeStringRow &row : rows)
        table[row.byte] = row.text;
    return table;
}

} // namespace tessivane
