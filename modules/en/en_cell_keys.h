#pragma once
// The one table of cell key names of the English prosody structure. Cells tell keys apart by the
// address of their name, so every component takes its names from here (inline variables: one
// address in the whole program).

namespace tessivane::cellkey {

inline constexpr char item_type[] = "item_type";
inline constexpr char sgm_type[] = "sgm_type";
inline constexpr char silType[] = "silType";
inline constexpr char duration[] = "duration";
inline constexpr char label[] = "label";
inline constexpr char text[] = "text";
inline constexpr char tag[] = "tag";
inline constexpr char form[] = "form";
inline constexpr char break_index[] = "break_index";
inline constexpr char syntax_index[] = "syntax_index";

} // namespace tessivane::cellkey
