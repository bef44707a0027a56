// Writes the synthetic French unit voice the speech benchmark uses until a recorded voice is at
// hand (tests/support/fr_unit_voice.h): the French front end of FRONT_XML followed by the unit
// modules over a test dictionary of the phonemes of PHONEMES, about CANDIDATES units per diphone.
//
// usage: make_speak_voice FRONT_XML PHONEMES DIRECTORY [CANDIDATES]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "support/fr_unit_voice.h"

using namespace tessivane::test;

int main(int argc, char **argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_speak_voice FRONT_XML PHONEMES DIRECTORY [CANDIDATES]\n");
        return 2;
    }
    const std::string dir = argv[3];
    const int candidates = argc == 5 ? std::atoi(argv[4]) : 8;
    try {
        const FrUnitVoice voice = writeFrUnitVoice(argv[1], argv[2], dir, candidates);
        std::printf("make_speak_voice: %zu phonemes, %zu units in %s\n", voice.phonemes,
                    voice.units, dir.c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_speak_voice: %s\n", e.what());
        return 1;
    }
    return 0;
}
