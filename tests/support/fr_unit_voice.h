#pragma once
// A French unit voice over synthetic signals: the French front end of a voice configuration
// followed by groupe, select, rgl, tds and the resampler over a test dictionary whose phonemes
// are those of a French phoneme list. Every diphone has a base unit plus the units of random
// carriers, about `candidates` per diphone, so that select chooses among real candidates as it
// does with a recorded voice. Its signals are 16 kHz PCM, as recordings are. The pause "#" takes
// subclass 15, as the unit modules want it.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

#include "support/test_voice.h"

namespace tessivane::test {

namespace fr_unit_voice_detail {

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The phonemes of a phoneme list ("name class subclass flags" lines after "case 1"), with a
// synthetic signal chosen by class: silence, vowel, voiced or unvoiced consonant.
inline std::vector<TestPhoneme> readPhonemes(const std::string &path) {
    std::istringstream in(readFile(path));
    std::vector<TestPhoneme> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.compare(0, 2, "//") == 0 || line.compare(0, 4, "case") == 0)
            continue;
        std::istringstream fields(line);
        TestPhoneme ph;
        if (!(fields >> ph.name >> ph.phonemeClass >> ph.subclass >> ph.flags))
            throw std::runtime_error("bad phoneme line '" + line + "' in " + path);
        if (ph.phonemeClass == 0) {
            ph.subclass = 15; // the pause the unit modules look for
            ph.signal = TestSignal::Silence;
            ph.cost = 0;
        } else if (ph.phonemeClass == 2) {
            ph.signal = TestSignal::Vowel;
            ph.cost = 10;
        } else if (ph.subclass == 5) {
            ph.signal = TestSignal::Stop;
            ph.cost = 30;
        } else {
            ph.signal = ph.flags & 1 ? TestSignal::Voiced : TestSignal::Fricative;
            ph.cost = 20;
        }
        out.push_back(ph);
    }
    if (out.empty())
        throw std::runtime_error("no phonemes in " + path);
    return out;
}

} // namespace fr_unit_voice_detail

// A signal output that counts the bytes of samples it receives.
struct CountedSignal : OutputSignal {
    int writeSignal(const void *, int bytes) override {
        received += bytes;
        return 0;
    }
    long received = 0;
};

struct FrUnitVoice {
    std::string xml; // the voice configuration written
    size_t phonemes = 0;
    size_t units = 0;
};

// Writes the voice into dir (which exists) from the front end of frontXml and the phoneme list
// phonemeList; throws std::runtime_error when a file cannot be read or is not as expected.
// The language is the dictionary's: "fr-FR" gives FR4 records, "de-DE" DE2 records.
inline FrUnitVoice writeFrUnitVoice(const std::string &frontXml, const std::string &phonemeList,
                                    const std::string &dir, int candidates = 8,
                                    const std::string &language = "fr-FR") {
    using namespace fr_unit_voice_detail;
    const std::string &front = frontXml, &phonemes = phonemeList;
    TestVoiceSpec spec;
    spec.phonemes = readPhonemes(phonemes);
    spec.type = TestDicoType::Spc; // FR4 or DE2 records: select runs the language's cost model
    spec.language = language;
    spec.periodsPerHalf = 8;
    // The rate of the recordings a French voice is built from: the engine resamples to 24 kHz.
    spec.frequency = 16000;
    // Random carriers of 40 phonemes: (candidates - 1) more units per diphone on average.
    const size_t n = spec.phonemes.size();
    const size_t carriers = n * n * static_cast<size_t>(candidates > 1 ? candidates - 1 : 0) / 39;
    uint32_t state = 12345;
    for (size_t c = 0; c < carriers; ++c) {
        std::vector<std::string> carrier;
        for (int k = 0; k < 40; ++k) {
            state = state * 1664525u + 1013904223u;
            carrier.push_back(spec.phonemes[(state >> 8) % n].name);
        }
        spec.carriers.push_back(std::move(carrier));
    }
    TestVoice voice = buildTestVoice(dir, spec);
    std::string units = "  <module id=\"groupe\" class=\"groupe\">\n"
                        "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
                        "  </module>\n"
                        "  <module id=\"select\" class=\"select\">\n"
                        "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
                        "    <file key=\"axm\" value=\"" +
                        voice.axm + "\"/>\n    <file key=\"cout.phonemes\" value=\"" + voice.costs +
                        "\"/>\n    <file key=\"interdits\" value=\"" + voice.interdits + "\"/>\n";
    for (const char *key : {"cout.cc.alpha", "cout.COEF_AD.alpha", "cout.COEF_AL.alpha",
                            "cout.COEF_TM.alpha", "cout.COEF_PA.alpha", "cout.COEF_PS.alpha",
                            "cout.COEF_SS.alpha", "cout.cc.moy", "cout.cc.sigma", "cout.cc.min"})
        units += std::string("    <param key=\"") + key + "\" value=\"1\"/>\n";
    units += "  </module>\n"
             "  <module id=\"rgl\" class=\"rgl\">\n"
             "    <param key=\"correlation\" value=\"1\"/>\n"
             "    <param key=\"lissage_FO\" value=\"1\"/>\n"
             "    <param key=\"lissage_energie\" value=\"1\"/>\n"
             "    <file key=\"sgm\" value=\"" +
             voice.sgm +
             "\"/>\n"
             "  </module>\n"
             "  <module id=\"tds\" class=\"tds\">\n"
             "    <voiceattribute attribute=\"phonemes_alphabet\"/>\n"
             "    <file key=\"ana\" value=\"" +
             voice.ana +
             "\"/>\n  </module>\n"
             "  <module id=\"resampler\" class=\"resampler\"/>\n";
    std::string xml = fr_unit_voice_detail::readFile(front);
    const std::string end = "</TESSIVANE_VOICE>";
    const size_t at = xml.rfind(end);
    if (at == std::string::npos)
        throw std::runtime_error("no " + end + " in " + front);
    xml.insert(at, units);
    // The voice's phoneme list is the one written with the dictionary.
    const std::string key = "phonemes_alphabet=\"";
    const size_t from = xml.find(key);
    if (from == std::string::npos)
        throw std::runtime_error("no phonemes_alphabet in " + front);
    const size_t to = xml.find('"', from + key.size());
    xml.replace(from + key.size(), to - from - key.size(), voice.phonemes);
    voice_detail::writeFile(dir + "/voice.xml", xml);
    return {dir + "/voice.xml", n, voice.bytes.units.size()};
}

// Puts consigne before rgl in the written voice, which fits the targets to the requests before
// the units are fitted to them; throws std::runtime_error when the voice has no rgl.
inline void insertConsigne(const FrUnitVoice &voice) {
    std::string xml = fr_unit_voice_detail::readFile(voice.xml);
    const size_t rgl = xml.find("  <module id=\"rgl\"");
    if (rgl == std::string::npos)
        throw std::runtime_error("no rgl in " + voice.xml);
    xml.insert(rgl, "  <module id=\"consigne\" class=\"consigne\"/>\n");
    voice_detail::writeFile(voice.xml, xml);
}

} // namespace tessivane::test
