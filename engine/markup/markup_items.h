#pragma once
// Turns the actions of a marked-up document into items: the part shared by the SSML reader and
// the command markup. docs/markup.md lists what each action makes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/command_markup.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"

namespace tessivane {

// The rate, pitch, volume and language in force, which element ends restore.
struct MarkupSettings {
    int rateMode = 0;
    float rate1 = 1.0f, rate2 = 1.0f;
    int pitchMode = 0;
    float pitch1 = 1.0f, pitch2 = 0.0f;
    // The middle of the voice's own register (Hz), which an absolute pitch is taken against when
    // the voice keeps its units' pitch; 0 when unknown.
    float pitchBase = 0.0f;
    float volume = 1.0f;
    int languageCode = 0, countryCode = 0;
};

// A voice that can speak the document, which markup asking for another language or voice is
// checked against. Empty: nothing is checked.
struct MarkupVoice {
    int index = -1;       // the engine's voice index
    int languageCode = 0; // a LanguageCode
    std::string language; // the voice's language tag, for the messages
    std::string name;
    int gender = -1; // a VoiceGenderCode, -1 unknown
};

// What a read hands back: the items in order, and the item counts at which the chain is to be
// flushed (from the flush command).
struct MarkupOutput {
    // Settings at the start of the document (the voice's defaults), set by the caller.
    MarkupSettings opening;
    MarkupVoice voice;
    // The engine's other voices, which a <voice> element that the speaking voice does not answer
    // switches to.
    std::vector<MarkupVoice> others;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<size_t> flushes;
    // (item count, voice index): the items from that count on go to that voice.
    std::vector<std::pair<size_t, int>> switches;
};

// The line a message names. A known line is given as a number; a reader whose parser counts
// lines only when asked (expat scans the text since its last count) gives a counter, called the
// first time a message needs the line, while the parser is still at that place.
class MarkupLine {
public:
    MarkupLine(int line) : line(line) {}
    MarkupLine(int (*count)(const void *), const void *data) : count(count), data(data) {}
    operator int() const {
        if (count) {
            line = count(data);
            count = nullptr;
        }
        return line;
    }

private:
    mutable int line = 0;
    mutable int (*count)(const void *) = nullptr;
    const void *data = nullptr;
};

class MarkupItemMaker {
public:
    MarkupItemMaker(const Reporter *reporter, MarkupOutput &out, int encoding);

    // Text made by the markup itself (an alias, a command's text, a sentence end): TXT items,
    // cut as plain text is.
    void text(std::string_view text);
    // Character data of the document: a run, or a further part of the run before (continued).
    // A run of white space alone makes no item; it only keeps the words on either side of it
    // apart, a space being put in front of the next text when nothing else separates them.
    void documentText(std::string_view text, bool continued);
    // An element or command starts (or, for the point commands, happens). `line` names the
    // place in the messages; a bad value is reported and throws 3.
    void start(int action, const std::vector<MarkupAttributeValue> &attributes, MarkupLine line);
    // The element of that action ends.
    void end(int action);

    // The fetch attributes of lexicon and audio: fetchtimeout (a time), maxage and maxstale
    // (seconds); a bad value is reported and throws 3.
    void fetchAttributes(const std::vector<MarkupAttributeValue> &attributes, MarkupLine line,
                         int32_t &fetchTimeout, int32_t &maxage, int32_t &maxstale);

    // Commands: every command is a point; the actions 26 and 27 end 5 and 15.
    void command(const CommandEvent &event);

private:
    struct Frame {
        int action;
        MarkupSettings saved;
        int audioId = -1;
        bool prosodyStarted = false;
        bool rate = false, pitch = false, volume = false, language = false;
        const MarkupVoice *voiceBefore = nullptr; // set when the element switched voices
    };

    [[noreturn]] void badValue(int line, const char *attribute, std::string_view value);
    const std::string *find(const std::vector<MarkupAttributeValue> &attributes,
                            std::string_view name) const;
    void push(std::unique_ptr<Item> item) { out.items.push_back(std::move(item)); }
    void pushRate();
    void pushPitch();
    void pushVolume();
    void pushLanguage();
    void pushSayAs(int interpretAs, const char *sayAs, const std::string *format,
                   const std::string *detail);
    void audio(int kind, const std::vector<MarkupAttributeValue> &attributes, MarkupLine line,
               Frame &frame);
    void restore(Frame &frame);
    // Warn, once a document each, that the markup asks for a language or a voice that the
    // voice speaking it is not: the text goes on with that voice and its rules.
    void checkLanguage(int line, int code, const std::string &tag);
    void checkVoice(MarkupLine line, const std::vector<MarkupAttributeValue> &attributes);
    // A <voice> element: switches to the first voice that answers what it asks, when the
    // speaking voice does not and another does.
    void chooseVoice(const std::vector<MarkupAttributeValue> &attributes, Frame &frame);
    void switchVoice(const MarkupVoice *voice);

    const Reporter *reporter;
    MarkupOutput &out;
    int encoding;
    MarkupSettings current;
    const MarkupVoice *speaking; // out.voice, or the one of out.others a <voice> switched to
    std::vector<Frame> frames;
    int nextAudioId = 0;
    std::vector<int> openMixes;
    std::vector<std::string_view> pieces; // text()'s pieces, kept for their room
    bool commandMode = false;
    bool lastSolid = false;        // the last TXT item made ends with a character other than space
    bool separatorPending = false; // white space was dropped since the last TXT item
    bool languageWarned = false, voiceWarned = false;
};

} // namespace tessivane
