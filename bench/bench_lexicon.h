#pragma once
// The lexicon the lexicon and lexique benchmarks share: made-up words, distinct by construction,
// their entries, and the words looked up (nine in ten present).
#include <cstddef>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tessivane::bench {

// Words of two to five syllables: the index spelled in its syllables.
inline std::string wordOf(size_t i) {
    static const char *syllables[] = {
        "ba", "che", "di", "fon", "gue", "la",  "m\xc3\xa9", "ni",  "po",  "ru", "sa", "t\xc3\xa8",
        "vi", "zon", "qu", "an",  "ter", "lle", "men",       "eau", "rai", "oi", "ch", "tion"};
    std::string w;
    for (size_t n = i;; n /= 24) {
        w += syllables[n % 24];
        if (n < 24)
            break;
    }
    if (w.size() < 5)
        w += "re";
    return w;
}

struct BenchEntry {
    std::string key, transcriptions, tags, lemmas;
};

// The entry of word i: one tag group or two, as many transcriptions, the word as its lemma.
inline BenchEntry entryOf(size_t i) {
    BenchEntry e;
    e.key = wordOf(i);
    bool two = i % 3 != 0;
    e.transcriptions = two ? e.key.substr(0, e.key.size() - 1) + ";" + e.key : e.key;
    e.tags = two ? "NCms;Vmip3s" : "Afms";
    e.lemmas = e.key;
    return e;
}

// count words of a lexicon of entries words; every tenth is absent (an "x" added).
inline std::vector<std::string> queries(size_t count, size_t entries) {
    std::mt19937 random(5);
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t i = 0; i < count; i++)
        out.push_back(i % 10 == 9 ? wordOf(random() % entries) + "x" : wordOf(random() % entries));
    return out;
}

// The [entries] lines of a lexicon source of entries words after header; false when the file
// cannot be written.
inline bool writeLexiconSource(const std::string &path, const std::string &header, size_t entries) {
    std::ofstream out(path, std::ios::binary);
    out << header;
    for (size_t i = 0; i < entries; i++) {
        BenchEntry e = entryOf(i);
        out << e.key << '\t' << e.transcriptions << '\t' << e.tags << '\t' << e.lemmas << '\n';
    }
    return static_cast<bool>(out.flush());
}

} // namespace tessivane::bench
