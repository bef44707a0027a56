#pragma once
// The readable source of the English letter-to-sound rules and its compiler into the rules file.
//
// One statement a line, fields separated by blanks; "#" in the first column starts a comment
// line; "_" stands for a blank in texts:
//   stamp TEXT                        the build stamp (once, before anything else)
//   symbol NAME GRAPHEME [PHONEME...]  a symbol: its letters, then conditions (\+ \- \< \>
//                                     with their literal), and what it reads as
//   pattern TEXT                      letters to match, then its context tree, one node a line
//     NAME WEIGHT [CONTEXT]           indented two blanks a level below its parent; weight 0
//                                     for an inner node, which must have children
// Symbol "#" is the word boundary (grapheme "_", read " | ").
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane {

// The rules file of a source text with the index of its trees, the same bytes for the same text.
// False with "LINE: reason" in *error.
bool buildTransRules(const std::string &source, std::vector<uint8_t> &file, std::string *error);
// Compiles a source file into a rules file. False with "SOURCE (LINE): reason" or a file error
// in *error, leaving no output file.
bool compileTransRulesSource(const char *source, const char *output, std::string *error);

} // namespace tessivane
