#pragma once
// Compilers from the text sources of lexicons, n-gram models and lexicon codings (described in
// docs/lexicon-files.md) to the binary files the engine reads. Each returns false with a
// message naming the source file and line; an output file is only ever written whole.
#include <cstddef>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

// Reads a codings source. name is the file name used in messages.
bool parseCodingsText(const std::string &text, const std::string &name,
                      OwnedLexiconCodings &codings, std::string *error);
bool readCodingsFile(const std::string &path, OwnedLexiconCodings &codings, std::string *error);
// The codings source of codings (its HUFFMAN code and TRANSLATE table).
std::string codingsText(const OwnedLexiconCodings &codings);

// The codings of a language's codings source, which the build embeds in the library as Text of
// Size bytes (tools/gen/text_source.py), parsed once at first use. The tests read the sources,
// so a source that does not parse is a broken build: code 3 is thrown.
template <const char *Text, const size_t &Size>
const OwnedLexiconCodings &embeddedCodings(const char *name) {
    static const OwnedLexiconCodings *codings = [name] {
        static OwnedLexiconCodings owned;
        std::string error;
        if (!parseCodingsText(std::string(Text, Size), name, owned, &error))
            throwError(ERR_CONFIG);
        return &owned;
    }();
    return *codings;
}

// Compiles a lexicon source into a lexicon file.
bool compileLexiconSource(const std::string &sourcePath, const std::string &outputPath,
                          std::string *error);
// Compiles an n-gram model or group source into its file.
bool compileNgramSource(const std::string &sourcePath, const std::string &outputPath,
                        std::string *error);
// A HUFFMAN code fitted to the keys and values of lexicon sources, with the TRANSLATE table and
// stamp of base (the identity table when null) and the given HUFFMAN stamp.
bool trainCodings(const std::vector<std::string> &sourcePaths, const OwnedLexiconCodings *base,
                  const std::string &huffmanStamp, OwnedLexiconCodings &codings,
                  std::string *error);

// The codings a lexicon source names: "builtin" or a codings file relative to the source.
bool loadLexiconSourceCodings(const std::string &sourcePath, OwnedLexiconCodings &codings,
                              std::string *error);

// Writes bytes to path through a temporary file beside it, renamed over it once complete.
bool writeFileWhole(const std::string &path, const std::string &bytes, std::string *error);

} // namespace tessivane
