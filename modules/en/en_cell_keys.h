#pragma once
// The one table of cell key names of the English prosody structure. Cells tell keys apart by the
// address of their name, so every component takes its names from here (inline variables: one
// address in the whole program). The type each key is stored with follows its name.

namespace tessivane::cellkey {

// Item cells.
inline constexpr char item_type[] = "item_type"; // integer
inline constexpr char sgm_type[] = "sgm_type";   // integer
inline constexpr char emphasis[] = "emphasis";   // integer; also on words
// Pauses and phonemes.
inline constexpr char silType[] = "silType";                       // integer
inline constexpr char silPercentDuration[] = "silPercentDuration"; // integer
inline constexpr char duration[] = "duration";                     // float, milliseconds
inline constexpr char label[] = "label";                           // copied or borrowed string
// The fields of a LNGST item, on its data cell.
inline constexpr char Lngst_word[] = "Lngst_word";           // copied string
inline constexpr char Lngst_inputText[] = "Lngst_inputText"; // copied string
inline constexpr char Lngst_punct[] = "Lngst_punct";         // copied string
inline constexpr char Lngst_eos[] = "Lngst_eos";             // copied string
inline constexpr char Lngst_tag[] = "Lngst_tag";             // copied string
inline constexpr char Lngst_xsc[] = "Lngst_xsc";             // copied string
inline constexpr char Lngst_bracket[] = "Lngst_bracket";     // copied string
inline constexpr char Lngst_comment[] = "Lngst_comment";     // copied string
inline constexpr char Lngst_pronType[] = "Lngst_pronType";   // integer
inline constexpr char Lngst_tagType[] = "Lngst_tagType";     // integer
// Words, punctuation and constituents.
inline constexpr char text[] = "text";           // borrowed string (copied after a hyphen split)
inline constexpr char tag[] = "tag";             // integer, packed tag class code
inline constexpr char stack_pos[] = "stack_pos"; // integer
inline constexpr char form[] = "form";           // integer, constituent form code
// Syllables.
inline constexpr char lex_stress[] = "lex_stress"; // integer, 0 none to 3 primary
inline constexpr char morpheme[] = "morpheme";     // integer
// Phonemes.
inline constexpr char position[] = "position"; // integer, 1 onset, 2 nucleus, 3 coda
// Phrasing results on words.
inline constexpr char break_index[] = "break_index";   // integer
inline constexpr char break_type[] = "break_type";     // integer
inline constexpr char syntax_index[] = "syntax_index"; // integer
inline constexpr char head[] = "head";                 // integer
// Syllables.
inline constexpr char accent[] = "accent";     // integer
inline constexpr char boundary[] = "boundary"; // integer
inline constexpr char strength[] = "strength"; // integer on words, float on syllables
inline constexpr char lengthen[] = "lengthen"; // float
inline constexpr char onset[] = "onset";       // copied string
// F0 of phonemes.
inline constexpr char f0[] = "f0";       // float, Hz
inline constexpr char f1[] = "f1";       // float, Hz
inline constexpr char f2[] = "f2";       // float, Hz
inline constexpr char f3[] = "f3";       // float, Hz
inline constexpr char pdur1[] = "pdur1"; // float, fraction of the duration
inline constexpr char pdur2[] = "pdur2"; // float
inline constexpr char pdur3[] = "pdur3"; // float

} // namespace tessivane::cellkey
