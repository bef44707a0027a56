/*
 * Keeps the entries of a loaded censorship file and picks the one that fits a run of words. open
 * works out the file's URI, lets the subclass's load fill the entries through storeEntry, and
 * drops them all unless load returns 0. Entries are filed under their first token, type byte
 * included; findBest folds the first word in the ways the file uses, looks up each key and has
 * matchKey test the further tokens. candidates points into entries, so a result of findBest holds
 * only until clear.
 */
#include "modules/services/censor_usercfg.h"

#include <cctype>
#include <cstring>
#include <new>

#include "kernel/files/paths.h"
#include "kernel/items/items.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

// Bytes a file path keeps as they are when it is written as a URI path.
constexpr const char *PATH_BYTES = "/:-._~!$&'()*+,;=@";

std::string slashed(const char *text) {
    std::string s(text);
    for (char &c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Expects the path after slashed: "C:\x" passes only once it reads "C:/x".
bool isDrivePath(const std::string &s) {
    return s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' &&
           s[2] == '/';
}

std::string encodedPath(const std::string &path) {
    std::string out;
    percentEncode(path, PATH_BYTES, out);
    return out;
}

} // namespace

CensorFile::CensorFile(const Reporter *owner, int32_t encoding, const Charset *charset,
                       Callback *entryCheck, const char *fileName)
    : ConfigFile(owner, true), encoding(encoding), charset(charset), entryCheck(entryCheck),
      fileName(fileName ? fileName : "") {}

CensorFile::~CensorFile() {
    clear();
}

int CensorFile::open(const char *name) {
    if (loaded)
        fail(owner, ERR_MISUSE, "Exceptions are already loaded");
    if (!name)
        fail(owner, ERR_MISUSE, "No usercfg file parameter.");
    char cwd[260];
    if (!getCurrentDirectory(cwd, sizeof cwd))
        fail(owner, ERR_MISUSE, "failed to get the pathname of the current working directory");

    // The file's URI, against which the audio sources it names are resolved.
    std::string directory = slashed(cwd);
    // The directory needs a slash at both ends: "C:/work" becomes "/C:/work/". Resolving a
    // relative reference replaces whatever follows the last slash of the base, so without the
    // closing one "work" would be lost.
    if (directory.empty() || directory.front() != '/')
        directory.insert(directory.begin(), '/');
    if (directory.back() != '/')
        directory.push_back('/');
    Uri base;
    if (base.parseAbsolute(("file:" + encodedPath(directory)).c_str()) != 0)
        fail(owner, ERR_MISUSE, "failed to get the pathname of the current working directory");
    std::string converted = slashed(name);
    // Left bare, the "C:" of a drive path would read as a URI scheme, so "C:/a.txt" goes in as
    // "file:/C:/a.txt".
    std::string reference = isDrivePath(converted) ? "file:/" + converted : std::string(name);
    // A plain path may hold bytes a URI cannot (blanks): it is then taken percent-encoded.
    if (resolveUri(uri, reference.c_str(), base) != 0 &&
        resolveUri(uri, encodedPath(isDrivePath(converted) ? "/" + converted : converted).c_str(),
                   base) != 0) {
        owner->reportError("Cannot open usercfg file '%s'.", name);
        return -1;
    }

    try {
        ConfigFile::open(name);
    } catch (int code) {
        if (code != ERR_CONFIG)
            throw;
        owner->reportError("Cannot open usercfg file '%s'.", name);
        return -1;
    }
    // Set before load runs; clear takes it back on a nonzero result or an exception, and the file
    // is closed on each of these ways out.
    loaded = true;
    int result;
    try {
        result = load();
    } catch (const std::bad_alloc &) {
        clear();
        close();
        fail(owner, ERR_MEMORY, "Memory exhausted");
    } catch (...) {
        clear();
        close();
        throw;
    }
    if (result != 0)
        clear();
    close();
    return result;
}

void CensorFile::clear() {
    entries.clear();
    candidates.clear();
    loaded = false;
}

const std::vector<std::unique_ptr<CensorEntry>> *CensorFile::entriesOf(std::string_view key) const {
    auto found = entries.find(std::string(key));
    return found == entries.end() ? nullptr : &found->second;
}

// The returned pointer stays good while further entries are added, since the map holds owning
// pointers and only those move. The limit counts the type byte, which leaves 254 bytes of text.
CensorEntry *CensorFile::storeEntry(const std::string &key, int32_t kind, int32_t rank,
                                    const CensorAudio &audio) {
    if (key.size() > MAX_KEY) {
        owner->reportError("%s (%d): cannot insert censorship into database", "censor_usercfg.cpp",
                           __LINE__);
        return nullptr;
    }
    auto entry = makeOwned<CensorEntry>();
    entry->kind = kind;
    entry->rank = rank;
    entry->audio = audio;
    CensorEntry *raw = entry.get();
    entries[key].push_back(std::move(entry));
    return raw;
}

// Folds in place and so needs each new character to fill exactly the bytes of the old one. On
// false, the characters before the failing one are already folded.
bool CensorFile::lowerCase(std::string &text) const {
    if (charset->isUtf8()) {
        for (size_t i = 0; i < text.size();) {
            uint32_t c;
            int n = utf8Decode(text.data() + i, text.size() - i, &c);
            if (n == 0) {
                ++i; // not a character: left as it is
                continue;
            }
            uint32_t lower = utolower(c);
            if (lower != c) {
                char out[4];
                if (utf8Encode(lower, out, sizeof out) != n)
                    return false;
                memcpy(text.data() + i, out, static_cast<size_t>(n));
            }
            i += static_cast<size_t>(n);
        }
        return true;
    }
    for (char &byte : text) {
        uint32_t c = charset->charToUnicode(static_cast<uint8_t>(byte));
        uint32_t lower = utolower(c);
        if (lower == c)
            continue;
        uint8_t b = charset->unicodeToChar(lower);
        if (!b)
            return false;
        byte = static_cast<char>(b);
    }
    return true;
}

void CensorFile::lowerCaseOrFail(std::string &text) const {
    if (!lowerCase(text))
        fail(owner, ERR_CONFIG, "%s (%d): \"%.*s\" error in lower case conversion",
             "censor_usercfg.cpp", __LINE__, static_cast<int>(text.size()), text.c_str());
}

void CensorFile::removeDiacritics(std::string &text) const {
    size_t length = text.size();
    charset->removeDiacritics(text.data(), &length);
    text.resize(length);
}

// A word without a lemma is compared by its word text. Fields of 255 bytes or more give false; the
// longest that passes, 254 bytes, makes a key of 255 with its type byte, just what storeEntry
// accepts.
bool CensorFile::fieldFor(uint8_t type, const LngstItem *word, std::string &out) const {
    const char *text = nullptr;
    if (type & CENSOR_TOKEN_WORD)
        text = word->word.get();
    else if (type & CENSOR_TOKEN_LEMMA)
        text = word->lemma.get() ? word->lemma.get() : word->word.get();
    else if (type & CENSOR_TOKEN_XSC)
        text = word->xsc.get();
    else
        fail(owner, ERR_MISUSE, "Unrecognised token type in loaded usercfg file.");
    if (!text)
        return false;
    size_t n = strnlen(text, MAX_FIELD);
    if (n >= MAX_FIELD)
        return false;
    out.assign(text, n);
    if (((type & CENSOR_TOKEN_LEMMA) || (type & CENSOR_OPTION_CASE)) && !lowerCase(out))
        return false;
    if (type & CENSOR_OPTION_DIACRITICS)
        removeDiacritics(out);
    return true;
}

// The first token is the key itself, so tokens[t] is compared with words[t + 1]. An entry with two
// further tokens needs a count of at least 3; with fewer words it is passed over.
bool CensorFile::matchKey(const std::string &key, const LngstItem *const *words, size_t count) {
    auto found = entries.find(key);
    if (found == entries.end())
        return false;
    bool any = false;
    std::string field;
    for (const auto &entry : found->second) {
        if (entry->tokens.size() + 1 > count)
            continue;
        bool match = true;
        for (size_t t = 0; t < entry->tokens.size() && match; ++t) {
            const std::string &token = entry->tokens[t];
            uint8_t type = static_cast<uint8_t>(token[0]);
            match =
                fieldFor(type, words[t + 1], field) && std::string_view(token).substr(1) == field;
        }
        if (match) {
            candidates.push_back(entry.get());
            any = true;
        }
    }
    return any;
}

const CensorEntry *CensorFile::findBest(const LngstItem *const *words, size_t count) {
    if (!loaded || !words || count == 0)
        return nullptr;
    candidates.clear();
    const LngstItem *first = words[0];
    std::string field;
    auto look = [&](uint8_t type) {
        if (!fieldFor(type, first, field))
            return false;
        return matchKey(static_cast<char>(type) + field, words, count);
    };
    if ((summaryFlags & CENSOR_TOKEN_WORD) && first->word.get() &&
        strnlen(first->word.get(), MAX_FIELD) < MAX_FIELD) {
        bool found = look(CENSOR_TOKEN_WORD);
        // Each looser form is tried only when the stricter ones found nothing: an exact hit on
        // "Bad" keeps an entry written "bad" /i out of the candidates. The lemma and transcription
        // lookups below run regardless of a hit here.
        if (!found && (summaryFlags & CENSOR_OPTION_CASE))
            found = look(CENSOR_TOKEN_WORD | CENSOR_OPTION_CASE);
        if (!found && (summaryFlags & CENSOR_OPTION_DIACRITICS))
            found = look(CENSOR_TOKEN_WORD | CENSOR_OPTION_DIACRITICS);
        if (!found && (summaryFlags & CENSOR_OPTION_CASE) &&
            (summaryFlags & CENSOR_OPTION_DIACRITICS))
            look(CENSOR_TOKEN_WORD | CENSOR_OPTION_CASE | CENSOR_OPTION_DIACRITICS);
    }
    if (summaryFlags & CENSOR_TOKEN_LEMMA)
        look(CENSOR_TOKEN_LEMMA);
    if (summaryFlags & CENSOR_TOKEN_XSC)
        look(CENSOR_TOKEN_XSC);

    const CensorEntry *best = nullptr;
    // More tokens win, then the lower rank: a three-token entry of rank 9 beats a two-token one of
    // rank 2, and of two three-token entries with ranks 4 and 9 the first is taken.
    for (const CensorEntry *c : candidates) {
        if (!best || c->tokens.size() > best->tokens.size() ||
            (c->tokens.size() == best->tokens.size() && c->rank < best->rank))
            best = c;
    }
    return best;
}

} // namespace tessivane
