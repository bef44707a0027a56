/*
 * Decides with what environment the espeak-ng children for a voice are started, and remembers the
 * answer for the rest of the process. espeakChildOptions first records what a plain run prints for
 * a short probe text, then repeats the probe with the environment espeakChildOptionsWith builds,
 * and keeps that only if the bytes are equal. The link folder is filled from the data folder that
 * espeakDataFolder asks espeak-ng for once. Folders made on the way go into a process-wide list
 * whose destructor deletes them at exit.
 */
#include "tools/voicebuild/espeak_children.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

#ifndef TESSIVANE_ESPEAK_NOAUDIO_DIR
#define TESSIVANE_ESPEAK_NOAUDIO_DIR ""
#endif

namespace tessivane::voicebuild {

namespace fs = std::filesystem;

namespace {

// Data folders of links made by this process, removed when it ends.
struct LinkFolders {
    std::mutex mutex;
    std::vector<fs::path> folders;
    // remove_all deletes symbolic links themselves and does not follow them, so the installed data
    // they point to stays. The error_code form is used so that a failed removal does not throw out
    // of a destructor.
    ~LinkFolders() {
        std::error_code ec;
        for (const fs::path &f : folders)
            fs::remove_all(f, ec);
    }
};

LinkFolders &linkFolders() {
    static LinkFolders folders;
    return folders;
}

// A folder ROOT/espeak-ng-data of links into `data`: its files (phoneme data, dictionaries), the
// voice's file under lang/ and its variant under voices/!v/. Empty when the voice names no file.
std::string makeLinkFolder(const std::string &data, const std::string &voice) {
    // "roa/fr+f3" splits into language "roa/fr" and variant "f3". Without a '+', substr takes the
    // whole name as the language and the variant stays empty.
    const size_t plus = voice.find('+');
    const std::string language = voice.substr(0, plus);
    const std::string variant = plus == std::string::npos ? "" : voice.substr(plus + 1);
    std::error_code ec;
    const fs::path from(data);
    // The language must be a path with a folder part, so a bare "fr" gets no link folder. ".." is
    // refused because the same path is used below to create the link, which has to land inside the
    // new folder.
    if (language.find('/') == std::string::npos || language.find("..") != std::string::npos ||
        !fs::is_regular_file(from / "lang" / language, ec))
        return "";
    if (!variant.empty() && (variant.find('/') != std::string::npos ||
                             !fs::is_regular_file(from / "voices" / "!v" / variant, ec)))
        return "";
    // mkdtemp writes the name it chose over the X's, so the string must be writable and holds the
    // real path afterwards.
    std::string pattern = (fs::temp_directory_path(ec) / "tessivane-espeak-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data()))
        return "";
    const fs::path root(pattern);
    {
        LinkFolders &folders = linkFolders();
        std::lock_guard<std::mutex> lock(folders.mutex);
        // Listed before anything is put in it, so that a folder left half filled by a later error
        // is also removed at exit.
        folders.folders.push_back(root);
    }
    const fs::path to = root / "espeak-ng-data";
    fs::create_directories(to / "lang" / fs::path(language).parent_path(), ec);
    fs::create_directories(to / "voices" / "!v", ec);
    // Directories are skipped: linking lang/ or voices/ whole would bring back all the voice files
    // this folder is meant to leave out.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec))
            fs::create_symlink(it->path(), to / it->path().filename(), ec);
    fs::create_symlink(from / "lang" / language, to / "lang" / language, ec);
    if (!variant.empty())
        fs::create_symlink(from / "voices" / "!v" / variant, to / "voices" / "!v" / variant, ec);
    return ec ? "" : root.string();
}

// espeak-ng's output for a few probes: phonemes and samples of a short text with numbers.
bool probe(const std::string &voice, const ChildOptions &options, std::string &out) {
    out.clear();
    std::string part, error;
    const std::string text = "1, 2: 345. Bonjour, hello.";
    // The phoneme output and the WAV bytes are appended to one string, so a single comparison by
    // the caller covers both. A failed run ends the probe.
    for (const bool samples : {false, true}) {
        std::vector<std::string> argv = {"espeak-ng", "-v", voice, "-s", "150"};
        if (samples)
            argv.insert(argv.begin() + 1, "--stdout");
        else
            argv.insert(argv.begin() + 1, {"-q", "-x", "--sep=|"});
        argv.push_back(text);
        if (!runChild(argv, part, error, options))
            return false;
        out += part;
    }
    return !out.empty();
}

} // namespace

std::string espeakDataFolder() {
    // The initialiser runs once even when several threads arrive together, and a failure is
    // remembered as an empty path too.
    static const std::string folder = [] {
        std::string version, error;
        if (!runChild({"espeak-ng", "--version"}, version, error))
            return std::string();
        const std::string marker = "Data at: ";
        const size_t at = version.find(marker);
        if (at == std::string::npos)
            return std::string();
        std::string data = version.substr(at + marker.size());
        // Trims the line end after the path. If only blanks follow the marker, find_last_not_of
        // gives npos, npos + 1 wraps to 0 and the whole string is erased.
        data.erase(data.find_last_not_of(" \r\n") + 1);
        return data;
    }();
    return folder;
}

ChildOptions espeakChildOptionsWith(const std::string &voice, bool library, bool dataFolder,
                                    std::string &folder) {
    ChildOptions options;
    folder.clear();
    std::error_code ec;
    const std::string stub = TESSIVANE_ESPEAK_NOAUDIO_DIR;
    if (library && !stub.empty() && fs::is_regular_file(fs::path(stub) / "libpcaudio.so.0", ec)) {
        const char *old = std::getenv("LD_LIBRARY_PATH");
        options.environment.push_back("LD_LIBRARY_PATH=" + stub +
                                      (old && *old ? ":" + std::string(old) : ""));
    }
    if (dataFolder) {
        const std::string data = espeakDataFolder();
        if (!data.empty())
            folder = makeLinkFolder(data, voice);
        if (!folder.empty())
            options.environment.push_back("ESPEAK_DATA_PATH=" + folder);
    }
    return options;
}

const ChildOptions &espeakChildOptions(const std::string &voice) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<ChildOptions>> chosen;
    // Held during the probes as well, so two threads asking for the same voice do not both run
    // them. Entries are not removed, so the returned reference stays valid after the lock is
    // released.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = chosen.find(voice);
    if (it != chosen.end())
        return *it->second;
    auto options = std::make_unique<ChildOptions>();
    std::string plain;
    // When the plain probe fails there is nothing to compare with, and the default options are
    // stored for the voice.
    if (probe(voice, {}, plain)) {
        // Both shortcuts, else the library alone; each kept only if the probe's bytes agree.
        for (const bool dataFolder : {true, false}) {
            std::string folder, quick;
            ChildOptions tried = espeakChildOptionsWith(voice, true, dataFolder, folder);
            // An empty environment means that no shortcut could be set up, so this round would
            // only repeat the plain run.
            if (tried.environment.empty())
                continue;
            if (probe(voice, tried, quick) && quick == plain) {
                *options = std::move(tried);
                break;
            }
            std::fprintf(stderr, "espeak-ng renders otherwise with %s: not used\n",
                         dataFolder ? "the stand-in audio library and data folder"
                                    : "the stand-in audio library");
        }
    }
    return *chosen.emplace(voice, std::move(options)).first->second;
}

} // namespace tessivane::voicebuild
