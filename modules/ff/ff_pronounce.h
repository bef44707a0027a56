#pragma once
// The revision of the Fula pronounceability test a lexicon must have been built for.
namespace tessivane {

extern const char fulaPronounceTestRevision[];

} // namespace tessivane
