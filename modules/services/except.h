#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/polyglot/callback.h"
#include "modules/services/exception_lexicon.h"

namespace tessivane {

struct Charset;

// The window of pending pieces: a ring whose slots keep their text buffers, so that cutting a
// piece and consuming it allocate nothing once the ring has grown to the window.
class PieceRing {
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    PendingWord &operator[](size_t i) { return slots[(head + i) & mask]; }
    const PendingWord &operator[](size_t i) const { return slots[(head + i) & mask]; }
    PendingWord &front() { return (*this)[0]; }
    PendingWord &back() { return (*this)[count - 1]; }
    // A cleared slot at the newest end.
    PendingWord &emplaceBack();
    void popFront();
    void clear();

private:
    static void reset(PendingWord &piece);

    std::vector<PendingWord> slots; // a power of two of them
    size_t head = 0;
    size_t count = 0;
    size_t mask = 0;
};

// Keeps the local names of the roles in the extension namespace, joined by "/", and drops the
// others; 1 when a role was kept.
int stripExtensionNamespace(std::string &roles);
// string becomes string, separator, text (the text alone when the string was null).
void appendWithSeparator(OwnedString &string, const char *text, const char *separator);

// "except": applies exception lexicons to the text before it is cut into words. The voice's own
// files are loaded by a module that declares the voice language; the lexicons the input loads
// through LEXICON items are held by the module whose id is "lexicon" (or by either).
class ExceptModule : public ProcessingModule {
public:
    explicit ExceptModule(const Reporter *owner);
    ~ExceptModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // Loads one file (PLS, then compiled, then text form): 0 loaded, 1 a user-specified file
    // that did not load; a voice-specific file that does not load throws 3.
    int loadExceptionsFile(const char *path, const char *name, int32_t id, bool user);
    // The entry check of the compiled and PLS readers: 1 rejects the entry.
    int checkEntry(const ExceptionEntry &entry, const char *fileName);

    // What the tests look at.
    size_t pendingCount() const { return pending.size(); }
    const PendingWord &pendingAt(size_t i) const { return pending[i]; }
    int32_t redundantBlankCount() const { return redundantBlanks; }
    size_t loadedFileCount() const { return loadedFiles.size(); }
    int32_t userFiles() const { return userFileCount; }
    size_t lookupCount() const { return lookups.size(); }
    size_t sayAsInForce() const { return sayAsLength; }

private:
    // One element of the lookup stack with its state. file is null for a lookup whose lexicon
    // was not found (it keeps the markers paired); end is -1 while the lookup is open.
    struct Lookup {
        ExceptFile *file;
        int32_t start;
        int32_t end;
    };

    // What a word of a match keeps of the target item as it came in.
    struct TargetFields {
        bool pronunciation = false;
        bool tag = false;
        bool lemma = false;
        bool meta = false;
        bool word = false;
    };

    template <class F> void guardMemory(F &&body);

    void matchWords(Item *item);
    void processPending();
    void applyEntry();
    void consumeFirst();
    void dropPending();
    void shiftLookups(int n);
    Item *insertionPoint() const;
    // Links a new item unlocked before the insertion point (pushes it when there is none).
    Item *output(std::unique_ptr<Item> item);
    void checkSayAs(const SayAsItem &item);
    // A <phoneme> element: its pronunciation in the voice's symbols, given to its text.
    void openPhoneme(const SayAsItem &item);
    void givePhonemes(Item *text);
    // A new piece at the end of the window, its flags for blanks set against the piece before.
    PendingWord &appendPiece(bool blank);

    // Output of a match and of words (except_output.cpp).
    void applyMatch(ExceptionEntry *head, int n, const char *matchedText, ExceptFile &file);
    void emitBracket(const char *bracket);
    void emitLanguage(int32_t languageCode, int32_t countryCode);
    std::unique_ptr<AudioItem> makeAudioItem(const Uri &baseUri, const ExceptionAudio &audio,
                                             int32_t id);
    // Places a word and what it carries; returns the last item placed.
    Item *parseUnitIds(std::unique_ptr<LngstItem> fresh, LngstItem *input);
    void insertPauses(LngstItem &word, std::unique_ptr<SilItem> &leading,
                      std::unique_ptr<SilItem> &trailing);
    const char *continuationTag() const;
    bool isEnglishVoice() const;

    // User lexicons (user_dictionary.cpp).
    void loadUserLexicon(LexiconItem &item);
    void handleLookup(LookupItem &item);
    void razUserdics();

    static int checkEntryCallback(ProcessingModule *module, void *entry, void *fileName, void *);

    int32_t encoding = 11;
    const Charset *charset;
    MetaTableRef metaTable;
    bool hasMetaTable = false;
    std::optional<LanguageTag> voiceLanguage;
    PieceRing pending;
    std::list<std::unique_ptr<ExceptFile>> loadedFiles; // user lexicons first
    std::list<Lookup> lookups;                          // the lookup stack and its states
    int32_t userFileCount = 0;
    int32_t redundantBlanks = 0;
    char sayAsData[MAX_SAYAS_DATA] = {};
    size_t sayAsLength = 0;
    std::string phonemeSymbols; // the open <phoneme>'s, empty when none is open
    int32_t languageCode = 0;
    int32_t countryCode = 0;
    ModuleCallback callback;
    OwnedString lastTag;
    bool voiceSpecific = false;
    uint64_t serials = 0; // pieces cut so far

    // The item whose pieces are being collected, locked until they are taken.
    Item *currentItem = nullptr;
    // Set when an input word whose text a match replaced is the item being collected.
    bool dropCurrent = false;
    // A markup item being handled after a flush: what the flush releases goes before it.
    Item *barrier = nullptr;
    // Scratch of applyEntry.
    std::vector<const char *> texts;
    std::vector<const PendingWord *> pieces;
    std::string matchedText;
};

ProcessingModule *createExceptModule(const Reporter *owner);

} // namespace tessivane
