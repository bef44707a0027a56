// The installed-voice listing over one voice folder whose voice.xml and README.md are the input
// (split at its first NUL byte): any bytes give a listing entry whose fields are the folder's
// name or pieces of its files, and the voice resolves by both its names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/installed_voices.h"

using namespace tessivane::tools;

namespace {

struct Folder {
    std::string root = "/tmp/tessivane-fuzz-voices-" + std::to_string(getpid());
    std::string voice = root + "/v";
    Folder() {
        mkdir(root.c_str(), 0700);
        mkdir(voice.c_str(), 0700);
    }
    ~Folder() {
        unlink((voice + "/voice.xml").c_str());
        unlink((voice + "/README.md").c_str());
        rmdir(voice.c_str());
        rmdir(root.c_str());
    }
};

bool writeVoiceFile(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const Folder folder;
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t nul = input.find('\0');
    const std::string xml = input.substr(0, nul);
    const std::string readme = nul == std::string::npos ? "" : input.substr(nul + 1);
    if (!writeVoiceFile(folder.voice + "/voice.xml", xml) ||
        !writeVoiceFile(folder.voice + "/README.md", readme))
        return 0;
    const std::vector<InstalledVoice> voices = listVoices(folder.root);
    if (voices.size() != 1 || voices[0].name != "v" || voices[0].folder != folder.voice)
        abort();
    const InstalledVoice &v = voices[0];
    for (const std::string *field : {&v.fullName, &v.language, &v.gender})
        if (xml.find(*field) == std::string::npos)
            abort();
    if (v.licence != "see README.md" &&
        (v.licence.size() > 40 || readme.find(v.licence) == std::string::npos))
        abort();
    const std::string config = folder.voice + "/voice.xml";
    if (resolveVoice("v", folder.root) != config)
        abort();
    if (!v.fullName.empty() && v.fullName.find('/') == std::string::npos &&
        v.fullName.compare(0, 5, "file:") != 0 && access(v.fullName.c_str(), F_OK) != 0 &&
        resolveVoice(v.fullName, folder.root) != config)
        abort();
    return 0;
}
