/*
 * Loads a voice's phoneme alphabet and answers lookups by name, index or class, and keeps shared
 * tables that pair numeric keys with names. Each phoneme goes into an owning list and, through raw
 * pointers, into an exact map, a lowercase map and chains for names of one or two bytes. The
 * alphabet's case flag decides whether getPhoneme respects case, while the index, class, subclass
 * and flags getters always match exactly. The key tables live in a process-wide cache, and a
 * MetaTableRef must take and release its reference through the load and release functions.
 */
#include "kernel/voice/phoneme_list.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "kernel/core/shared_table.h"
#include "kernel/files/config_file.h"
#include "kernel/items/items.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

namespace {

// Never destroyed, so that references released during the process's exit still find it.
SharedTable<std::string, MetaTable> &metaCache() {
    static auto *cache = new SharedTable<std::string, MetaTable>("phonemes meta cache");
    return *cache;
}

// Includes the closing NUL. The %255s widths in the sscanf formats below depend on this size and
// must change with it.
constexpr size_t LINE_SIZE = 256; // lines of at most 255 characters

// A whole-text decimal or 0x hexadecimal number.
bool parseNumber(const char *text, int32_t &out) {
    char *end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, and a leading 0 means octal, so
    // "010" gives 8.
    long long v = std::strtoll(text, &end, 0);
    // Rejects text without digits (end == text), trailing characters as in "12x", overflow of long
    // long (errno) and values outside 32 bits.
    if (end == text || *end || errno || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace

// Enters one phoneme in the list and in every lookup structure. Each Phoneme has its own heap
// allocation, so the raw pointers in the maps and chains stay valid when the vector grows or the
// unique_ptr moves.
void PhonemeList::add(const char *name, int32_t phonemeClass, int32_t subclass, int32_t flags,
                      int16_t viseme) {
    auto p = std::make_unique<Phoneme>();
    p->name = name ? name : "";
    // The index is the phoneme's position in the list, which getPhonemeByIndex relies on.
    p->index = static_cast<int32_t>(phonemes.size());
    p->phonemeClass = phonemeClass;
    p->subclass = subclass;
    p->flags = flags;
    p->viseme = viseme;
    std::string folded = p->name;
    for (char &c : folded) {
        // One name with a byte above 127 turns off the lowercase shortcuts for the whole list,
        // since folding here covers A to Z only.
        if (static_cast<unsigned char>(c) > 127)
            asciiNames = false;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // try_emplace keeps the first phoneme of a repeated name, while the lowercase map below
    // collects all of them in load order.
    byName.try_emplace(p->name, p.get());
    byFolded[folded].push_back(p.get());
    addShort(p->name, p.get(), false);
    addShort(folded, p.get(), true);
    phonemes.push_back(std::move(p));
}

// Reads an optional first line "case 0" or "case 1", then one phoneme per line: name, class,
// subclass, flags and perhaps a viseme. For example, "a: 1 2 0x10 5" gives class 1, subclass 2,
// flags 16 and viseme 5. A bad line throws, with the phonemes before it already added.
void PhonemeList::load(const Reporter *owner, const char *path) {
    ConfigFile file(owner, true);
    file.open(path);
    char line[LINE_SIZE];
    bool first = true;
    int lineNumber = 0;
    while (file.readLine(nullptr, line, sizeof line, CONFIG_ALL) > 0) {
        ++lineNumber;
        char name[LINE_SIZE], classText[LINE_SIZE], subclassText[LINE_SIZE], flagsText[LINE_SIZE];
        char visemeText[LINE_SIZE], extra[2];
        // The sixth conversion exists to catch surplus text: any further field makes the count 6,
        // and the line is refused below.
        int fields = std::sscanf(line, "%255s %255s %255s %255s %255s %1s", name, classText,
                                 subclassText, flagsText, visemeText, extra);
        // Requiring two fields keeps "case" usable as a phoneme name, since a phoneme line has at
        // least four. A case line further down is refused as a bad phoneme entry.
        if (first && fields == 2 && std::strcmp(name, "case") == 0) {
            first = false;
            if (std::strcmp(classText, "0") == 0 || std::strcmp(classText, "1") == 0) {
                caseFlag = classText[0] == '1';
                continue;
            }
            owner->reportError("Bad case line in phoneme alphabet file '%s'", path);
            throwError(ERR_CONFIG);
        }
        first = false;
        // Only viseme needs a starting value, because its field may be absent; the other three are
        // set by parseNumber or the line throws.
        int32_t phonemeClass, subclass, flags, viseme = 0;
        // The viseme code is optional and fits 16 bits.
        if ((fields != 4 && fields != 5) || !parseNumber(classText, phonemeClass) ||
            !parseNumber(subclassText, subclass) || !parseNumber(flagsText, flags) ||
            (fields == 5 &&
             (!parseNumber(visemeText, viseme) || viseme < INT16_MIN || viseme > INT16_MAX))) {
            owner->reportError("Bad phoneme entry (line %d) in phoneme alphabet file '%s'",
                               lineNumber, path);
            throwError(ERR_CONFIG);
        }
        add(name, phonemeClass, subclass, flags, static_cast<int16_t>(viseme));
    }
}

// Copies the phoneme's values into the item. The index is narrowed to 16 bits and the flags to
// their low 8, so flags of 0x101 arrive as 1.
PhoItem::PhoItem(const Phoneme &phoneme) : Item(ITEM_PHO) {
    label.set(phoneme.name.data(), phoneme.name.size());
    index = static_cast<int16_t>(phoneme.index);
    phonemeClass = phoneme.phonemeClass;
    subclass = phoneme.subclass;
    flags = static_cast<uint8_t>(phoneme.flags);
}

std::unique_ptr<PhonemeList> loadVoicePhonemeList(const VoiceConfig &voice) {
    const char *path = voice.getPhonemeAlphabet();
    // A voice without an alphabet is no error: the null result is what ModuleNode holds for a
    // voice that has no list.
    if (!path)
        return nullptr;
    auto list = std::make_unique<PhonemeList>();
    list->load(voice.getReporter(), path);
    return list;
}

// Adds a name of one or two bytes to the chain of its first byte. Exact and lowercase chains have
// separate heads but share the shortNames_ records. Adding "a" makes records 0 (exact) and 1
// (lowercase); adding "ab" then makes records 2 and 3, linked behind 0 and 1.
void PhonemeList::addShort(const std::string &name, const Phoneme *phoneme, bool folded) {
    if (!shortReady_) {
        // Heads must start at -1, the end mark, because 0 is a valid record index.
        std::fill(std::begin(exactShort_), std::end(exactShort_), -1);
        std::fill(std::begin(foldedShort_), std::end(foldedShort_), -1);
        shortReady_ = true;
    }
    if (name.empty() || name.size() > 2)
        return;
    // A second byte of 0 marks a one-byte name; it cannot clash with a two-byte name, since names
    // come from C strings and hold no NUL.
    const auto second = static_cast<uint8_t>(name.size() == 2 ? name[1] : 0);
    // link points at the slot to fill, first the head and then each next field, so an empty chain
    // needs no special case. The uint8_t cast keeps bytes above 127 from becoming negative
    // indexes.
    int32_t *link = &(folded ? foldedShort_ : exactShort_)[static_cast<uint8_t>(name[0])];
    for (; *link >= 0; link = &shortNames_[static_cast<size_t>(*link)].next)
        if (shortNames_[static_cast<size_t>(*link)].second == second)
            return; // the first phoneme of the name keeps it
    *link = static_cast<int32_t>(shortNames_.size());
    // The new index has to be stored through link before this push_back, which may move the
    // records and leave link dangling.
    shortNames_.push_back({second, -1, phoneme});
}

// Expects a length of 1 or 2. Before the first add the heads are not filled yet, so shortReady_
// has to be tested before they are read.
const Phoneme *PhonemeList::findShort(const char *name, size_t length, bool folded) const {
    if (!shortReady_)
        return nullptr;
    // Must fold exactly as add does, or lowercase entries would not be found.
    auto fold = [folded](char c) {
        auto b = static_cast<uint8_t>(c);
        return folded && b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b - 'A' + 'a') : b;
    };
    const uint8_t first = fold(name[0]);
    const uint8_t second = length == 2 ? fold(name[1]) : 0;
    for (int32_t i = (folded ? foldedShort_ : exactShort_)[first]; i >= 0;
         i = shortNames_[static_cast<size_t>(i)].next)
        if (shortNames_[static_cast<size_t>(i)].second == second)
            return shortNames_[static_cast<size_t>(i)].phoneme;
    return nullptr;
}

const Phoneme *PhonemeList::findExact(const char *name) const {
    if (!name)
        return nullptr;
    // The order of tests matters: name[2] is read only once name[1] is known not to be the end. An
    // empty name goes on to the map.
    if (name[0] && (!name[1] || !name[2]))
        return findShort(name, name[1] ? 2 : 1, false);
    auto found = byName.find(std::string_view(name));
    return found != byName.end() ? found->second : nullptr;
}

// Needs a non-null name, which getPhoneme checks first.
const Phoneme *PhonemeList::findIgnoringCase(const char *name) const {
    // Over ASCII names an ASCII name can only equal, ignoring case, the names it equals
    // lowered; strcasecmp still decides among those, and any other case takes the scan.
    char folded[64];
    size_t n = 0;
    bool indexed = asciiNames;
    for (; indexed && name[n]; ++n) {
        char c = name[n];
        // At n = 63 the buffer is full: the byte is still stored in bounds, then the cleared flag
        // ends the loop. Names of up to 63 ASCII bytes can therefore use the map.
        if (n + 1 == sizeof folded || static_cast<unsigned char>(c) > 127)
            indexed = false;
        folded[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (indexed) {
        auto found = byFolded.find(std::string_view(folded, n));
        if (found != byFolded.end())
            for (const Phoneme *p : found->second)
                if (strcasecmp(p->name.c_str(), name) == 0)
                    return p;
    }
    // Also runs after a miss in the map, so the map only speeds up hits. Both routes go in load
    // order, and the first matching phoneme wins.
    for (const auto &p : phonemes)
        if (strcasecmp(p->name.c_str(), name) == 0)
            return p.get();
    return nullptr;
}

// Ignores the case flag, so a name that getPhoneme finds in another case can give -1 here.
int32_t PhonemeList::getPhonemeIndex(const char *name) const {
    const Phoneme *p = findExact(name);
    return p ? p->index : -1;
}

const Phoneme *PhonemeList::getPhonemeByIndex(int32_t index) const {
    if (index < 0 || index >= getCount())
        return nullptr;
    // As add sets the index to the position, the first step normally matches.
    for (size_t i = static_cast<size_t>(index); i < phonemes.size(); ++i)
        if (phonemes[i]->index == index)
            return phonemes[i].get();
    return nullptr;
}

// With the case flag set only an exact match counts. Otherwise short ASCII names take the
// lowercase chains and the rest findIgnoringCase; if "s" was loaded before "S", both spellings
// then give "s".
const Phoneme *PhonemeList::getPhoneme(const char *name) const {
    if (caseFlag)
        return findExact(name);
    if (!name)
        return nullptr;
    // Over ASCII names an ASCII name of one or two bytes is found in the lowered chains.
    if (asciiNames && name[0] && static_cast<uint8_t>(name[0]) <= 127 &&
        (!name[1] || (static_cast<uint8_t>(name[1]) <= 127 && !name[2])))
        return findShort(name, name[1] ? 2 : 1, true);
    return findIgnoringCase(name);
}

// For a name that need not end in NUL: at most length bytes are read, and a NUL among them ends
// the name early.
const Phoneme *PhonemeList::getPhoneme(const char *name, size_t length) const {
    if (!name)
        return nullptr;
    const void *nul = memchr(name, 0, length);
    if (nul)
        length = static_cast<size_t>(static_cast<const char *>(nul) - name);
    if (length == 1 || length == 2) {
        // One or two bytes are terminated in a small local array, which spares building a
        // std::string for the commonest short symbols.
        const char text[3] = {name[0], length == 2 ? name[1] : '\0', '\0'};
        return getPhoneme(text);
    }
    return getPhoneme(std::string(name, length).c_str());
}

// Several phonemes may share a class and subclass; the first one loaded is returned.
const Phoneme *PhonemeList::findPhonemeByClass(int32_t phonemeClass, int32_t subclass) const {
    for (const auto &p : phonemes)
        if (p->phonemeClass == phonemeClass && p->subclass == subclass)
            return p.get();
    return nullptr;
}

// The file may also hold negative numbers, so -1 does not by itself prove that the name is
// unknown.
int32_t PhonemeList::getPhonemeClass(const char *name) const {
    const Phoneme *p = findExact(name);
    return p ? p->phonemeClass : -1;
}

int32_t PhonemeList::getPhonemeSubclass(const char *name) const {
    const Phoneme *p = findExact(name);
    return p ? p->subclass : -1;
}

int32_t PhonemeList::getPhonemeFlags(const char *name) const {
    const Phoneme *p = findExact(name);
    return p ? p->flags : -1;
}

// Searches from the end, so the last entry of a repeated key wins: after (1, "a") and (1, "b"),
// key 1 gives "b". The returned text belongs to the table and lasts no longer than it.
const char *MetaTable::findName(uint32_t key) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->key == key)
            return it->name.c_str();
    return nullptr;
}

// Compares exactly length bytes, so name needs no closing NUL. A result of 0 means not found, but
// also an entry whose key is 0.
uint32_t MetaTable::findKey(const char *name, size_t length) const {
    if (!name)
        return 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->name.size() == length && std::memcmp(it->name.data(), name, length) == 0)
            return it->key;
    return 0;
}

// The first line holds the decimal number of entries, and each later line a hexadecimal key and a
// name; "1F a" gives key 31. Both too many and too few entries throw.
void MetaTable::read(const Reporter *owner, const char *name) {
    ConfigFile file(owner, true);
    file.open(name);
    char line[LINE_SIZE];
    unsigned long long declared = 0;
    while (file.readLine(nullptr, line, sizeof line, CONFIG_ALL) > 0) {
        if (declared == 0) {
            if (std::sscanf(line, "%llu", &declared) != 1) {
                owner->reportError("Failed to read number of entries from file '%s'", name);
                throwError(ERR_CONFIG);
            }
            // The count is only a reservation hint: a file cannot hold more lines than bytes.
            if (declared != 0 && declared <= file.getSize())
                entries.reserve(declared);
            continue;
        }
        // Checked before parsing, so with 2 declared the third entry line is refused whatever it
        // contains.
        if (entries.size() >= declared) {
            owner->reportError("too many entries (>%llu) encountered in file '%s'", declared, name);
            throwError(ERR_CONFIG);
        }
        unsigned int key = 0;
        char text[LINE_SIZE];
        if (std::sscanf(line, "%x %255s", &key, text) < 2) {
            owner->reportError("Failed to parse meta entry from file '%s'", name);
            throwError(ERR_CONFIG);
        }
        entries.push_back({key, text});
    }
    // A file without lines arrives here with 0 on both sides and gives an empty table.
    if (entries.size() != declared) {
        owner->reportError("too few entries (%llu/%llu) encountered in file '%s'",
                           static_cast<unsigned long long>(entries.size()), declared, name);
        throwError(ERR_CONFIG);
    }
    file.close();
    fileName = name;
}

int32_t MetaTable::getReferenceCount() const {
    return metaCache().references(this);
}

MetaTableRef::~MetaTableRef() {
    if (table)
        releasePhonemesMeta(*this);
}

void loadPhonemesMeta(MetaTableRef &ref, const char *fileName) {
    // The old table is given up before the new one is sought, so a failed load leaves ref empty
    // instead of holding the earlier table.
    if (ref.table)
        releasePhonemesMeta(ref);
    if (!fileName)
        fail(ref.owner, ERR_CONFIG, "No phonemes meta file given");
    try {
        // The cache holds the table and ref only points to it. Errors thrown while reading, other
        // than bad_alloc, pass through unchanged.
        ref.table = metaCache().acquire(ref.owner, fileName, [&] {
            auto table = std::make_unique<MetaTable>();
            table->read(ref.owner, fileName);
            return table;
        });
    } catch (const std::bad_alloc &) {
        fail(ref.owner, ERR_MEMORY, "Memory exhausted reading '%s'", fileName);
    }
}

void releasePhonemesMeta(MetaTableRef &ref) {
    const MetaTable *table = ref.table;
    if (!table)
        return;
    // Cleared before the release, so a second call or the destructor finds null and cannot give
    // the same reference back twice.
    ref.table = nullptr;
    metaCache().release(ref.owner, table);
}

} // namespace tessivane
