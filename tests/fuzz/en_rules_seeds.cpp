// Writes the English rules loader's seeds that hold a stored index: every rules source among the
// en_rules seeds (an even first byte) compiled by the engine's compiler, which appends the index,
// saved as stored-index-<seed> with the odd byte that hands a file to the loader.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "modules/en/en_rules_source.h"

using namespace tessivane;

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS/en_rules\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::filesystem::path> sources;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("stored-", 0) != 0)
            sources.push_back(entry.path());
    int written = 0;
    for (const auto &path : sources) {
        std::ifstream in(path, std::ios::binary);
        std::string seed{std::istreambuf_iterator<char>(in), {}};
        if (seed.empty() || seed[0] % 2 != 0)
            continue;
        std::vector<uint8_t> file;
        std::string error;
        if (!buildTransRules(seed.substr(1), file, &error))
            continue;
        static const char tag[] = "RIDX";
        if (file.size() < 5 || memcmp(file.data() + file.size() - 5, tag, 5) != 0) {
            fprintf(stderr, "%s: %s compiled without its index\n", argv[0], path.c_str());
            return 1;
        }
        std::ofstream out(folder / ("stored-index-" + path.filename().string()), std::ios::binary);
        out.put('\1');
        out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
        if (!out.flush()) {
            fprintf(stderr, "%s: cannot write a seed into %s\n", argv[0], folder.c_str());
            return 1;
        }
        written++;
    }
    if (written == 0) {
        fprintf(stderr, "%s: no rules source in %s compiles\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
