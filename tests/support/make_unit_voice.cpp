// Writes a test voice for the unit-selection chain into a directory: the acoustic dictionary
// (voice.axm, voice.sgm, voice.ana), phonemes.txt, cout.phonemes and interdits over the zz
// phonemes and a silence "#", and units.xml, the groupe, select, rgl and tds module elements
// that name those files, for a voice configuration to take in.
// usage: make_unit_voice DIRECTORY
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "support/test_voice.h"

using namespace tessivane::test;

// Builds the voice files first and then writes units.xml, because the module elements quote the
// paths that buildTestVoice returns. The exit status is 2 for a wrong argument count, 1 when
// building or writing fails, and 0 otherwise.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_unit_voice DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        TestVoiceSpec spec;
        // The label and the three numbers after it match addZzPhonemes in module_harness.h for the
        // first ten entries, so a change to one list needs the same change in the other. "#" is
        // extra: it is a silence like "_" but has 15 as its second number where "_" has 0.
        spec.phonemes = {
            {"_", 0, 0, 0, TestSignal::Silence, 0}, {"a", 1, 0, 0, TestSignal::Vowel, 10},
            {"e", 1, 0, 0, TestSignal::Vowel, 10},  {"i", 1, 0, 0, TestSignal::Vowel, 10},
            {"o", 1, 0, 0, TestSignal::Vowel, 10},  {"u", 1, 0, 0, TestSignal::Vowel, 10},
            {"p", 2, 1, 0, TestSignal::Stop, 30},   {"t", 2, 1, 0, TestSignal::Stop, 30},
            {"k", 2, 1, 0, TestSignal::Stop, 30},   {"s", 3, 2, 0, TestSignal::Fricative, 20},
            {"#", 0, 15, 0, TestSignal::Silence, 0}};
        TestVoice voice = buildTestVoice(dir, spec);
        std::string weights;
        // Each key becomes one param line of value 1, collected here so that the select element
        // below can take them as one block.
        for (const char *key :
             {"cout.cc.alpha", "cout.COEF_AD.alpha", "cout.COEF_AL.alpha", "cout.COEF_TM.alpha",
              "cout.COEF_PA.alpha", "cout.COEF_PS.alpha", "cout.COEF_SS.alpha", "cout.cc.moy",
              "cout.cc.sigma", "cout.cc.min"})
            weights += std::string("    <param key=\"") + key + "\" value=\"1\"/>\n";
        std::ofstream out(dir + "/units.xml");
        // The output is a run of four sibling module elements with no root element, so it has to
        // be placed inside a voice configuration and is not a complete XML document.
        out << "  <module id=\"groupe\" class=\"groupe\">\n"
               "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
               "  </module>\n"
               "  <module id=\"select\" class=\"select\">\n"
               "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
               "    <file key=\"axm\" value=\""
            << voice.axm << "\"/>\n    <file key=\"cout.phonemes\" value=\"" << voice.costs
            << "\"/>\n    <file key=\"interdits\" value=\"" << voice.interdits << "\"/>\n"
            << weights
            << "  </module>\n"
               "  <module id=\"rgl\" class=\"rgl\">\n"
               "    <param key=\"correlation\" value=\"0\"/>\n"
               "    <param key=\"lissage_FO\" value=\"0\"/>\n"
               "    <param key=\"lissage_energie\" value=\"0\"/>\n"
               "    <file key=\"sgm\" value=\""
            << voice.sgm
            << "\"/>\n"
               "  </module>\n"
               "  <module id=\"tds\" class=\"tds\">\n"
               "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
               "    <file key=\"ana\" value=\""
            << voice.ana << "\"/>\n  </module>\n";
        // An ofstream does not throw by default: after a failed open the insertions above do
        // nothing and the stream stays failed, so this test reports it.
        if (!out) {
            std::fprintf(stderr, "make_unit_voice: cannot write %s/units.xml\n", dir.c_str());
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_unit_voice: %s\n", e.what());
        return 1;
    }
    return 0;
}
