#pragma once
// What the Swahili cut scanner shares with its driver besides the Fula actions: its sentence
// tests over cp1252 bytes.
#include "modules/ff/ff_cut_scanner.h"

namespace tessivane {

// The bytes of the leading run of a sentence-end match: its periods, or its ! ? ¡ ¿ marks.
int swSentenceRun(const char *text, int length);

// The sentence mark of a run of n bytes at text ("yes", "maybe" or null), judged by the byte
// after it (past white space other than a newline), read through the state's charset; the byte
// at text[n] is held aside by the scanner as held. Clears the initials flag.
const char *swSentenceMark(Utf8CutState *s, const char *text, int n, char held);

} // namespace tessivane
