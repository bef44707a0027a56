/*
 * Builds the work folder from a folder of G.722 recordings, a file of prompt texts and a file of
 * fixes. runCorpus drives it: it parses the texts, renames lines, sorts the prompts into kept and
 * excluded, and then decodes the recordings of those kept. The two tables are written last, once
 * the audio is in place. The helpers for whole files, folders, tabs and UTF-8 report faults by
 * return value and message, and runCorpus turns those into exit codes.
 */
#include "tools/voicebuild/corpus_reader.h"

#include "tools/voicebuild/child_process.h"
#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/g722.h"
#include "tools/voicebuild/recipe.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace tessivane::voicebuild {

namespace fs = std::filesystem;

namespace {

// Whether the character starting at byte `at` is part of a word: ASCII letters and digits, and
// the Latin letters with accents (U+00C0 to U+024F, lead bytes 0xC3 to 0xC9).
bool letterAt(const std::string &text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c >= 0xC3 && c <= 0xC9);
}

// The start of the character that ends just before byte `at` (at > 0).
size_t previousChar(const std::string &text, size_t at) {
    // UTF-8 continuation bytes are 10xxxxxx, so their top two bits equal 2. For an e with an acute
    // accent (C3 A9) the walk steps over A9 and stops at C3, the byte letterAt needs.
    size_t i = at - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) >> 6) == 2)
        --i;
    return i;
}

// A blank is only remembered, and written when a further character follows, so trailing blanks
// vanish. Leading ones are not remembered because `out` is still empty. "  a \t b " becomes "a b".
std::string collapseSpaces(const std::string &text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

int corpusUsage() {
    std::fprintf(stderr, "usage: tessivane-voicebuild corpus --work DIR [--recipe FILE] "
                         "[--sounds DIR] [--texts FILE] [--fixes FILE]\n");
    return 2;
}

int corpusFail(const std::string &message) {
    std::fprintf(stderr, "tessivane-voicebuild: %s\n", message.c_str());
    return 1;
}

} // namespace

// Walks from lead byte to lead byte. The lead byte gives the length; a stray continuation byte,
// 0xC0, 0xC1 and 0xF5 upwards give length 0 and fail.
bool validUtf8(const std::string &text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80                ? 1
                           : c >= 0xC2 && c < 0xE0 ? 2
                           : c >= 0xE0 && c < 0xF0 ? 3
                           : c >= 0xF0 && c < 0xF5 ? 4
                                                   : 0;
        // A character cut off by the end of the text is refused here, which keeps the loop below
        // within the string.
        if (len == 0 || len > n - i)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += len;
    }
    return true;
}

// Empty fields are kept: "a\t\tb" gives "a", "" and "b". The result has at least one field, so
// callers may read the first without a check.
std::vector<std::string> splitTabs(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

bool readWholeFile(const std::string &path, std::string &content, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = "cannot read '" + path + "': " + std::strerror(errno), false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return error = "cannot read '" + path + "'", false;
    return true;
}

bool writeWholeFile(const std::string &path, const std::string &content, std::string &error) {
    if (!makeParentFolders(path, error))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the file did not open, the stream is already in a failed state and this writes nothing;
    // the single test after the flush covers opening, writing and flushing.
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out)
        return error = "cannot write '" + path + "': " + std::strerror(errno), false;
    return true;
}

bool makeParentFolders(const std::string &path, std::string &error) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent, and there is nothing to make.
    if (parent.empty())
        return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
        return error = "cannot make '" + parent.string() + "': " + ec.message(), false;
    return true;
}

// Replaces what `fixes` held. Blank and '#' lines are skipped but still counted, so the number in
// a message is the line's place in the file. Parsing stops at the first bad line.
bool parseTextFixes(const std::string &content, TextFixes &fixes, std::string &error) {
    fixes = {};
    size_t start = 0;
    for (int number = 1; start < content.size(); ++number) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = splitTabs(line);
        // TO may be empty, which deletes FROM, but its TAB must be there to give three fields. A
        // drop needs its reason, since that becomes the text in excluded.txt; a rename may name an
        // empty TEXT but not an empty target.
        if (f.size() == 3 && f[0] == "fix" && !f[1].empty())
            fixes.replaces.push_back({f[1], f[2]});
        else if (f.size() == 3 && f[0] == "drop" && !f[1].empty() && !f[2].empty())
            fixes.drops.push_back({f[1], f[2]});
        else if (f.size() == 4 && f[0] == "rename" && !f[1].empty() && !f[3].empty())
            fixes.renames.push_back({f[1], f[2], f[3]});
        else
            return error = "fixes line " + std::to_string(number) + ": bad line '" + line + "'",
                   false;
    }
    return true;
}

size_t textFixLimit(size_t length) {
    // A text of 10 bytes may grow to 296. The constant leaves room for short texts whose
    // abbreviations are spelled out.
    return 4 * length + 256;
}

std::string applyTextFixes(const std::string &text, const TextFixes &fixes) {
    const size_t limit = textFixLimit(text.size());
    std::string out = text;
    for (const TextFixes::Replace &r : fixes.replaces) {
        if (r.from.empty())
            continue;
        // An end of FROM that is not a letter needs no word edge. With FROM "St.", the 'S' must
        // not follow a letter, so "ESt." is left alone, while the '.' may touch what comes next,
        // so "St.Paul" matches.
        const bool edgeFront = letterAt(r.from, 0);
        const bool edgeBack = letterAt(r.from, previousChar(r.from, r.from.size()));
        // One pass over the text as it stands, into a new string: the matches are those of the
        // text before this fix, and the cost is linear in its length.
        std::string next;
        next.reserve(out.size());
        size_t copied = 0, at = 0;
        while ((at = out.find(r.from, at)) != std::string::npos) {
            const size_t after = at + r.from.size();
            const bool frontOk = !edgeFront || at == 0 || !letterAt(out, previousChar(out, at));
            const bool backOk = !edgeBack || after == out.size() || !letterAt(out, after);
            // A replacement that would take the text past the limit is not made.
            const size_t grown = next.size() + (at - copied) + r.to.size() + (out.size() - after);
            // `grown` is the length of the result if this were the last replacement: what is
            // built, the stretch before the match, TO and the rest. For "cat sat" with "cat" to
            // "dog!" it is 0 + 0 + 4 + 4 = 8.
            if (frontOk && backOk && grown <= limit) {
                next.append(out, copied, at - copied);
                next += r.to;
                copied = after;
                // The search goes on after the match in the old text, so a TO that contains FROM
                // is not replaced again and the loop ends.
                at = after;
            } else {
                // `copied` stays where it is, so the text passed over is still copied by the next
                // replacement or by the append after the loop. One byte is enough to find a match
                // that overlaps this one.
                at += 1;
            }
        }
        next.append(out, copied, std::string::npos);
        out = std::move(next);
    }
    return collapseSpaces(out);
}

// The first colon ends the name, and later ones belong to the text: "digits/1: one: two" gives
// "digits/1" and "one: two". No space is needed after the colon. A line whose part before the
// colon is empty or holds a space is skipped without a message.
std::vector<PromptText> parsePromptTexts(const std::string &content) {
    std::vector<PromptText> prompts;
    // A UTF-8 byte order mark before the first line is no part of it.
    size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            continue;
        std::string name = line.substr(0, colon);
        if (name.find(' ') != std::string::npos)
            continue;
        prompts.push_back({name, collapseSpaces(line.substr(colon + 1))});
    }
    return prompts;
}

// Compares with the text as parsePromptTexts left it, so a rename must give TEXT with its blanks
// already collapsed. The first rename that fits wins, and the new name is not looked up again.
void applyRenames(std::vector<PromptText> &prompts, const TextFixes &fixes) {
    for (PromptText &p : prompts)
        for (const TextFixes::Rename &r : fixes.renames)
            if (p.name == r.name && p.text == r.text) {
                p.name = r.to;
                break;
            }
}

// A byte of 0x80 or more counts as a letter, so text in other scripts is not taken for empty. Text
// in brackets from its first to its last character, such as "[beep]", is refused; "press [one]"
// passes.
std::string nonSpeechReason(const std::string &text) {
    bool letters = false;
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            static_cast<unsigned char>(c) >= 0x80)
            letters = true;
    if (!letters)
        return "empty text";
    // The text has at least one character here, or the test above would have returned, so front
    // and back are valid.
    const char first = text.front(), last = text.back();
    if ((first == '[' && last == ']') || (first == '(' && last == ')'))
        return "not speech";
    return "";
}

int runCorpus(const std::vector<std::string> &args) {
    std::string work, recipePath, sounds, texts, fixesPath;
    for (size_t i = 0; i < args.size(); ++i) {
        // Options come in pairs, so a last one without a value is bad usage.
        if (i + 1 >= args.size())
            return corpusUsage();
        const std::string &key = args[i], &value = args[++i];
        if (key == "--work")
            work = value;
        else if (key == "--recipe")
            recipePath = value;
        else if (key == "--sounds")
            sounds = value;
        else if (key == "--texts")
            texts = value;
        else if (key == "--fixes")
            fixesPath = value;
        else
            return corpusUsage();
    }
    std::string error, content, fixesText;
    if (!recipePath.empty()) {
        // The recipe's corpus, where the options do not name another.
        VoiceRecipe recipe;
        if (!readVoiceRecipe(recipePath, recipe, error))
            return corpusFail(error);
        // Pairs each option's variable with the recipe's field; a value given on the command line
        // is not empty and so stays.
        for (auto [option, value] :
             {std::pair{&sounds, &recipe.sounds}, std::pair{&texts, &recipe.texts},
              std::pair{&fixesPath, &recipe.fixes}})
            if (option->empty())
                *option = *value;
    }
    // Checked after the recipe is merged in, since it may supply everything but the work folder.
    if (work.empty() || sounds.empty() || texts.empty() || fixesPath.empty())
        return corpusUsage();

    if (texts.size() > 3 && texts.compare(texts.size() - 3, 3, ".gz") == 0) {
        // "--" ends gzip's options, so a file name that starts with a dash is still read as a
        // name.
        if (!runChild({"gzip", "-dc", "--", texts}, content, error))
            return corpusFail("cannot read '" + texts + "': " + error);
    } else if (!readWholeFile(texts, content, error)) {
        return corpusFail(error);
    }
    if (!readWholeFile(fixesPath, fixesText, error))
        return corpusFail(error);
    TextFixes fixes;
    if (!parseTextFixes(fixesText, fixes, error))
        return corpusFail(fixesPath + ": " + error);

    // The recordings: every .g722 file under the sounds folder, named by its relative path.
    std::map<std::string, fs::path> recordings;
    std::error_code ec;
    for (fs::recursive_directory_iterator
             it(sounds, fs::directory_options::follow_directory_symlink, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        // The extension is compared exactly, so "a.G722" is passed over.
        if (!it->is_regular_file() || it->path().extension() != ".g722")
            continue;
        fs::path rel = fs::relative(it->path(), sounds, ec);
        if (ec)
            break;
        rel.replace_extension();
        // The key is the path below the sounds folder with '/' and no extension: "digits/1.g722"
        // becomes "digits/1". A prompt's name must have this form to find its recording.
        recordings[rel.generic_string()] = it->path();
    }
    // Reports a failure to open the folder, to step through it or to form a relative path; each of
    // them ends the loop with `ec` set.
    if (ec)
        return corpusFail("cannot list '" + sounds + "': " + ec.message());
    if (recordings.empty())
        return corpusFail("no .g722 recordings under '" + sounds + "'");

    std::map<std::string, std::string> dropped;
    for (const TextFixes::Drop &d : fixes.drops)
        dropped[d.name] = d.reason;

    std::map<std::string, std::string> excluded; // name -> reason
    std::map<std::string, std::string> kept;     // name -> corrected text
    std::set<std::string> withText;
    std::vector<PromptText> lines = parsePromptTexts(content);
    // Done before names are checked for repeats, so a rename can part two lines that share a name.
    applyRenames(lines, fixes);
    // The checks run in a fixed order and the first that applies gives the reason. The raw text is
    // checked before the fixes are applied, and the speech test sees the corrected text.
    for (const PromptText &p : lines) {
        // With two texts for one name there is no telling which was recorded, so the earlier one
        // is taken back out of `kept` as well. This reason replaces one noted before.
        if (!withText.insert(p.name).second) {
            excluded[p.name] = "text given twice";
            kept.erase(p.name);
            continue;
        }
        if (!recordings.count(p.name)) {
            excluded[p.name] = "no recording";
            continue;
        }
        if (!validUtf8(p.text)) {
            excluded[p.name] = "text not UTF-8";
            continue;
        }
        // Tabs have already become spaces in parsing; what this catches is other control bytes,
        // such as 0x01.
        if (std::any_of(p.text.begin(), p.text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            excluded[p.name] = "text with control characters";
            continue;
        }
        if (auto d = dropped.find(p.name); d != dropped.end()) {
            excluded[p.name] = d->second;
            continue;
        }
        const std::string text = applyTextFixes(p.text, fixes);
        if (std::string why = nonSpeechReason(text); !why.empty()) {
            excluded[p.name] = why;
            continue;
        }
        kept[p.name] = text;
    }
    // `withText` also holds the names excluded above, so those keep their own reason.
    for (const auto &[name, path] : recordings)
        if (!withText.count(name))
            excluded[name] = "no text";

    std::string prompts, listing;
    size_t samplesTotal = 0;
    for (const auto &[name, text] : kept) {
        std::string bytes;
        // A name enters `kept` only if it has a recording, so this lookup finds an entry and adds
        // none.
        if (!readWholeFile(recordings[name].string(), bytes, error))
            return corpusFail(error);
        const std::vector<int16_t> samples =
            decodeG722(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        const std::string out = work + "/audio/" + name + ".raw";
        // A name may hold folders: "digits/1" goes to audio/digits/1.raw, whose folder has to
        // exist before writeSamples opens the file.
        if (!makeParentFolders(out, error) || !writeSamples(out, samples, error))
            return corpusFail(error);
        samplesTotal += samples.size();
        // The map is walked in name order, so the table's order does not depend on that of the
        // texts or the folder listing.
        prompts += name + "\t" + text + "\n";
    }
    for (const auto &[name, reason] : excluded)
        listing += name + "\t" + reason + "\n";
    // A failure while decoding returns before this point and leaves the tables of an earlier run
    // as they were.
    if (!writeWholeFile(work + "/prompts.tsv", prompts, error) ||
        !writeWholeFile(work + "/excluded.txt", listing, error))
        return corpusFail(error);
    // Seconds are counted at 16000 samples each: 40000 samples print as 2.5 s.
    std::printf("corpus: %zu prompts kept, %zu left out, %.1f s of recordings\n", kept.size(),
                excluded.size(), static_cast<double>(samplesTotal) / 16000.0);
    return 0;
}

} // namespace tessivane::voicebuild
