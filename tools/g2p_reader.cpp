// The word items of an utterance, read from the serialised items that leave the chain.
#include "g2p_reader.h"

#include "tool_support.h"

namespace tessivane::tools {

namespace {

// Texts in their item's encoding (cp1252 for French, cp1256 for Arabic ...) as UTF-8: the word,
// and the transcription, whose symbols outside ASCII are bytes of that encoding (the Arabic
// sukun symbol is the cp1256 sukun, 0xFA).
std::string toUtf8(const std::string &text, int32_t encoding) {
    std::string out;
    if (textToUtf8(encoding, text.data(), text.size(), out) != 0)
        return text;
    return out;
}

class WordCollector : public OutputBinary {
public:
    explicit WordCollector(std::vector<WordReading> &words)
        : OutputBinary(TESSIVANE_PCM, 24000, BINARY_ITEMS), words(words) {}
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, bytes > 0 ? static_cast<size_t>(bytes) : 0);
        while (items.next()) {
            if (items.type() != TESSIVANE_ITEM_LNGST)
                continue;
            ItemBodyReader body = items.fields();
            int32_t encoding = 0;
            std::string fields[10]; // word lemma punct eos tag xsc phonetic bracket comment input
            if (!body.readInt32(encoding))
                return 1;
            for (auto &field : fields)
                if (!body.readString(field))
                    return 1;
            words.push_back({toUtf8(fields[0], encoding), fields[4], toUtf8(fields[5], encoding),
                             toUtf8(fields[2], encoding), fields[8]});
        }
        return items.failed() ? 1 : 0;
    }

private:
    std::vector<WordReading> &words;
};

} // namespace

G2pReader::G2pReader() = default;
G2pReader::~G2pReader() = default;

int G2pReader::loadVoice(const std::string &path) {
    return engine.loadVoice(path.c_str()) < 0 ? 3 : 0;
}

int G2pReader::read(const std::string &text, std::vector<WordReading> &words) {
    TextSource input(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
    WordCollector out(words);
    return engine.speak(input, out);
}

std::string G2pReader::joinReadings(const std::vector<WordReading> &words) {
    std::string line;
    for (const auto &w : words) {
        if (w.xsc.empty())
            continue;
        if (!line.empty())
            line.push_back(' ');
        line += w.xsc;
    }
    return line;
}

} // namespace tessivane::tools
