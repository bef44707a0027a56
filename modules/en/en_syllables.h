#pragma once
// The passes that finish an English phoneme string: schwas before an unsupported "ng" or after
// an "h", syllable boundaries by the legal clusters, and the stress marks.
#include "modules/en/en_strings.h"

namespace tessivane {

class Reporter;

// The four shared phone look-up tables: the first acquire builds them, the last release frees
// them, both under one lock. Acquire reports and throws code 4 when memory runs out.
void acquirePhoneTables(const Reporter *module);
void releasePhoneTables();
// Holders of the tables, and how often they were built (for the transcriber's tests).
int phoneTableUsers();
int phoneTableBuilds();
// 1-based position of a name in the vowel table, 0 when it is none (or the tables are not up).
int vowelIndex(const char *name);
// Sonority (1 to 5) of a name of the consonant table, 0 when it is none.
int consonantSonority(const char *name);

// Each pass takes the string and gives back a heap string, reporting and throwing code 4 when
// memory runs out; the tables must be acquired.
HeapText insertSchwas(const Reporter *module, HeapText text);
HeapText syllabify(const Reporter *module, HeapText text);
// tag may be null (the default rule on syllable weights then places the stress).
HeapText placeStress(const Reporter *module, HeapText text, const char *tag);

} // namespace tessivane
