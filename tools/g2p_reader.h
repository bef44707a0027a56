#pragma once
// Reads texts with a voice's chain and collects the word items that leave it: the reading of
// each word as the chain's modules left its transcription (what tessivane-g2p prints, and what
// the French scoring test compares). The engine is used through its public API only.
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

namespace tessivane::tools {

struct WordReading {
    std::string word; // the word text, converted to UTF-8
    std::string tag;
    std::string xsc; // the transcription, in the voice's phoneme alphabet with its marks, in UTF-8
    std::string punct;   // a mark's text, in UTF-8
    std::string comment; // the cutter's comment (_GARBAGE_ on a mark it could not place)
};

class G2pReader {
public:
    G2pReader();
    ~G2pReader();
    G2pReader(const G2pReader &) = delete;
    G2pReader &operator=(const G2pReader &) = delete;

    // Loads the voice: 0, or 3 after the engine's report.
    int loadVoice(const std::string &path);
    // Reads one UTF-8 text as an utterance and stores its words in order: 0, or the engine's
    // error code (the words read before the failure are kept).
    int read(const std::string &text, std::vector<WordReading> &words);
    // The readings of the words that have one, joined by blanks.
    static std::string joinReadings(const std::vector<WordReading> &words);

private:
    TessivaneEngine engine;
};

} // namespace tessivane::tools
