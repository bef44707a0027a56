/*
 * Looks at the file system afresh on every call and keeps nothing between calls. The folder comes
 * from the running program's own path, each subfolder with a voice.xml becomes one entry, and a
 * requested name is matched against those entries. The XML and the README are scanned as plain
 * text, without a parser. Failures come back as empty strings or an empty list, with no message.
 */
#include "installed_voices.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TESSIVANE_VOICES_FROM_BINDIR
#define TESSIVANE_VOICES_FROM_BINDIR "../share/tessivane/voices"
#endif

namespace tessivane::tools {

namespace {

bool isFile(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file that cannot be opened reads as empty text, which leaves a voice's attributes empty and
// its licence as "see README.md".
std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of an attribute of the voice's root element, or empty.
std::string rootAttribute(const std::string &xml, const std::string &name) {
    size_t root = xml.find("<TESSIVANE_VOICE");
    if (root == std::string::npos)
        return "";
    size_t end = xml.find('>', root);
    std::string tag = xml.substr(root, end == std::string::npos ? std::string::npos : end - root);
    // A match counts only after a blank, a tab or a newline, so a search for "name=" passes over
    // the tail of "default_name=".
    for (size_t at = tag.find(name + "="); at != std::string::npos;
         at = tag.find(name + "=", at + 1)) {
        char before = at > 0 ? tag[at - 1] : ' ';
        size_t quote = at + name.size() + 1;
        if ((before != ' ' && before != '\n' && before != '\t') || quote >= tag.size())
            continue;
        size_t close = tag.find(tag[quote], quote + 1);
        if (close != std::string::npos)
            return tag.substr(quote + 1, close - quote - 1);
    }
    return "";
}

// The licence a voice's README names: the first parenthesised words of its "Licence" section
// ("(CC BY-SA 3.0)").
std::string licenceOf(const std::string &readme) {
    size_t section = readme.find("## Licence");
    if (section == std::string::npos)
        return "see README.md";
    size_t next = readme.find("\n## ", section + 1);
    std::string body =
        readme.substr(section, next == std::string::npos ? std::string::npos : next - section);
    size_t open = body.find('(');
    size_t close = open == std::string::npos ? open : body.find(')', open);
    // "(CC BY-SA 3.0)" has close - open = 13 and gives 12 characters; 40 or more between the
    // parentheses are not taken as a licence name.
    if (close == std::string::npos || close - open > 40)
        return "see README.md";
    return body.substr(open + 1, close - open - 1);
}

} // namespace

std::string installedVoicesFolder() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "";
    // readlink adds no terminating zero, so the length it returned bounds the string.
    std::string path(exe, static_cast<size_t>(n));
    // "/usr/bin/tessivane-g2p" keeps "/usr/bin/" and gives "/usr/bin/../share/tessivane/voices",
    // which realpath turns into "/usr/share/tessivane/voices".
    std::string folder = path.substr(0, path.rfind('/') + 1) + TESSIVANE_VOICES_FROM_BINDIR;
    char real[PATH_MAX];
    if (!isFolder(folder) || !realpath(folder.c_str(), real))
        return "";
    return real;
}

std::vector<InstalledVoice> listVoices(const std::string &folder) {
    std::vector<InstalledVoice> voices;
    DIR *dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir)
        return voices;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        std::string path = folder + "/" + name;
        if (name[0] == '.' || !isFile(path + "/voice.xml"))
            continue;
        std::string xml = readText(path + "/voice.xml");
        InstalledVoice voice;
        voice.folder = path;
        voice.name = name;
        voice.fullName = rootAttribute(xml, "default_name");
        voice.language = rootAttribute(xml, "language");
        voice.gender = rootAttribute(xml, "gender");
        voice.licence = licenceOf(readText(path + "/README.md"));
        voices.push_back(voice);
    }
    closedir(dir);
    // readdir gives entries in no set order; sorting makes the list, and the first match in
    // resolveVoice, repeatable.
    std::sort(voices.begin(), voices.end(),
              [](const InstalledVoice &a, const InstalledVoice &b) { return a.name < b.name; });
    return voices;
}

std::string resolveVoice(const std::string &value, const std::string &folder) {
    // A plain file of that name in the working directory wins over an installed voice. A value
    // with a slash or "file:" is passed on without checking that it exists.
    if (value.find('/') != std::string::npos || value.compare(0, 5, "file:") == 0 || isFile(value))
        return value;
    for (const InstalledVoice &voice : listVoices(folder))
        if (voice.name == value || (!voice.fullName.empty() && voice.fullName == value))
            return voice.folder + "/voice.xml";
    return "";
}

} // namespace tessivane::tools
