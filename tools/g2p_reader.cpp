// The word items of an utterance, read from the serialised items that leave the chain.
#include "g2p_reader.h"

#include "tool_support.h"

namespace tessivane::tools {

namespace {

// cp1252 bytes 0x80 to 0x9f; the rest of the code page is Latin-1.
const unsigned short cp1252High[32] = {
    0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};

void appendUtf8(std::string &out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
}

// Word texts of the French modules are cp1252; texts in UTF-8 pass unchanged.
std::string toUtf8(const std::string &text, int32_t encoding) {
    if (encoding == TESSIVANE_UTF8)
        return text;
    std::string out;
    for (unsigned char c : text)
        appendUtf8(out, c >= 0x80 && c < 0xa0 ? cp1252High[c - 0x80] : c);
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
            words.push_back({toUtf8(fields[0], encoding), fields[4], fields[5]});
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
