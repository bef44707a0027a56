#pragma once
// The stress modules' working record of one word: each ";" alternative of its transcription is
// enumerated into phoneme sequences, the stress callback adds each sequence (stressed or as it
// was) to the record, and the alternatives the callback changed are written back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/transcription_parser.h"

namespace tessivane {

class LngstItem;

// One word's transcription while its alternatives are stressed: the alternatives committed so
// far and the parser that gathers the stressed sequences of the current one.
struct TranscriptionVariant {
    explicit TranscriptionVariant(const PhonemeAlphabet &alphabet, LngstItem &word)
        : alphabet(alphabet), word(word) {}

    // Adds a sequence, written as its symbols, to the current alternative's parser.
    void addSequence(std::span<const int32_t> ids);
    // Commits the current alternative: text when given, else the gathered sequences.
    void addTranscription(const char *text, size_t length);

    const PhonemeAlphabet &alphabet;
    std::unique_ptr<TranscriptionParser> parser;
    std::string text;
    bool hasText = false;
    LngstItem &word;
    std::string tags; // the tag alternative of the current transcription alternative
    bool changed = false;
};

// Hands every sequence of each alternative of the word's xsc to visitor, at most maximum of
// them per alternative (0: all), with a TranscriptionVariant as user data. An alternative the
// visitor marked changed becomes the text of its gathered sequences, the others are copied as
// they stand; xsc is replaced only when one changed. A ";" ending the text ends the walk.
void stressAlternatives(LngstItem &word, const PhonemeAlphabet &alphabet, int maximum,
                        Callback &visitor);

} // namespace tessivane
