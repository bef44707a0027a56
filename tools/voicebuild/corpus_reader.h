#pragma once
// Reading the recorded corpus: the prompt texts ("name: text" lines), their corrections, and the
// G.722 recordings they name, into a work folder the later stages read.
#include <string>
#include <vector>

namespace tessivane::voicebuild {

// A fix of the texts ("fix FROM TO"), a prompt left out ("drop NAME REASON") or a text line
// under another recording's name ("rename NAME TEXT TO": the line "NAME: TEXT" is the text of
// the recording TO).
struct TextFixes {
    struct Replace {
        std::string from, to;
    };
    struct Drop {
        std::string name, reason;
    };
    struct Rename {
        std::string name, text, to;
    };
    std::vector<Replace> replaces;
    std::vector<Drop> drops;
    std::vector<Rename> renames;
};

// Parses a fixes file. False and a message naming the line on a bad line.
bool parseTextFixes(const std::string &content, TextFixes &fixes, std::string &error);

// Applies every replacement in order, each in one pass over the text the earlier ones left; an
// end of FROM that is a letter must lie on a word edge. The text never grows past
// textFixLimit(its first length): a replacement that would pass it is not made. Spaces are then
// collapsed and trimmed.
std::string applyTextFixes(const std::string &text, const TextFixes &fixes);
size_t textFixLimit(size_t length);

// Parses "name: text" lines, after a byte order mark if there is one; lines starting with ';'
// or without ": " are skipped.
struct PromptText {
    std::string name, text;
};
std::vector<PromptText> parsePromptTexts(const std::string &content);

// Gives each line that a rename names (its name and its text as parsed) the name it is renamed
// to.
void applyRenames(std::vector<PromptText> &prompts, const TextFixes &fixes);

// Why a corrected text is no speech to align: "empty text", "not speech", or "" when it is.
std::string nonSpeechReason(const std::string &text);

// corpus --work DIR [--recipe FILE] [--sounds DIR] [--texts FILE] [--fixes FILE]
// The corpus and the fixes are the recipe's unless given. Writes DIR/prompts.tsv (name TAB
// corrected text), DIR/audio/NAME.raw and DIR/excluded.txt (name TAB reason). Returns 0 on success,
// else prints the fault and returns 1 (2 on bad usage).
int runCorpus(const std::vector<std::string> &args);

// Helpers shared by the stages: whole files, folders, the work folder's tables.
bool readWholeFile(const std::string &path, std::string &content, std::string &error);
bool writeWholeFile(const std::string &path, const std::string &content, std::string &error);
bool makeParentFolders(const std::string &path, std::string &error);
bool validUtf8(const std::string &text);
// The TAB-separated fields of a line (one field when it has no TAB).
std::vector<std::string> splitTabs(const std::string &line);

} // namespace tessivane::voicebuild
