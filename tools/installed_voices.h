#pragma once
// The voices installed beside the front ends, under share/tessivane/voices/<name>/ of their
// prefix: found from the running program's own place, so that an installed tree works wherever
// it is moved.
#include <string>
#include <vector>

namespace tessivane::tools {

struct InstalledVoice {
    std::string folder;   // share/tessivane/voices/<folder name>
    std::string name;     // the folder's name, which -v takes
    std::string fullName; // the voice's default_name ("tessivane-fr-prompts")
    std::string language;
    std::string gender;
    std::string licence; // from the voice's README.md, "see README.md" when it gives none
};

// The folder of installed voices of the running program's prefix, or empty when the program is
// not installed (it runs from a build tree).
std::string installedVoicesFolder();

// The voices of a folder of installed voices, by name.
std::vector<InstalledVoice> listVoices(const std::string &folder);

// The voice configuration a -v value names: a path or URI as it stands; else an installed voice
// of that name (its folder's name or its default_name), found in folder. Empty when the value is
// no file and no installed voice.
std::string resolveVoice(const std::string &value, const std::string &folder);

} // namespace tessivane::tools
