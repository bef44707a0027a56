#pragma once
// Small helpers shared by the test programs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessivane::test {

// The int code f throws, or -1 when it returns normally.
template <class F> int thrownCode(F &&f) {
    try {
        f();
    } catch (int code) {
        return code;
    }
    return -1;
}

// The whole content of a file, empty when it cannot be read.
inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One row of a word list: the word and its reference reading.
struct WordRow {
    std::string word, reference;
};

// The rows of a word list file, a word, a tab and its reading a line; blank lines and lines
// starting with "#" are left out, as are lines without a tab.
inline std::vector<WordRow> readWordTable(const std::string &path) {
    std::vector<WordRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return rows;
}

// A fresh directory under /tmp, removed with its contents when the object goes.
struct ScratchDir {
    explicit ScratchDir(const char *prefix = "tessivane") {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (char *made = mkdtemp(pattern.data()))
            path = made;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    // Writes bytes to the named file of the directory and returns its path.
    std::string write(const std::string &name, const std::string &bytes) const {
        std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    std::string path;
};

} // namespace tessivane::test
