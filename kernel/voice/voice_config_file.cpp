/*
 * Loads a voice configuration file into a VoiceConfigSet and converts such text to and from its
 * scrambled form. VoiceConfigReader::read fetches the bytes, descrambles them when the magic is in
 * front, and hands the text to a VoiceFileParser. Expat calls that parser back element by element:
 * the root creates the voice, and the common values and modules below it are added in document
 * order, so a module finds just the common values written before it. HEADER_ONLY mode stops after
 * the root's start tag, records the header in the set and returns null.
 */
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include <expat.h>

#include "kernel/core/crc.h"
#include "kernel/files/mapped_file.h"
#include "kernel/files/xml_reader.h"
#include "kernel/platform/file_mapping.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

namespace {

// Names a <voiceattribute> element may ask for. Each is also in rootAttributes, so a module can
// refer just to something the root element is able to declare.
const char *const voiceAttributeNames[] = {
    "tessivanename", "language", "accent", "gender", "version", "age", "phonemes_alphabet"};

// Attributes accepted on the root. Being listed here makes one allowed, not required;
// readVoiceAttributes has its own list of those that must be present.
const char *const rootAttributes[] = {
    "tessivanename",
    "default_name",
    "friendlyname",
    "language",
    "accent",
    "gender",
    "version",
    "age",
    "phonemes_alphabet",
    "pitch_mode",
    "voice_range",
    "voice_pitch_min",
    "output_range",
    "output_pitch_min",
    "rate_mode",
    "default_articulation_rate",
    "default_pause_rate",
    "gain",
};

// Attributes accepted on <module>. Apart from id they may be absent, and readModule then passes a
// null pointer for them.
const char *const moduleAttributes[] = {"id",         "class",       "library", "loaded",
                                        "info_input", "info_output", "verbose"};

bool inList(const char *name, const char *const *list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(name, list[i]) == 0)
            return true;
    return false;
}

// Takes the count from the array's type, so adding a name to a table needs no second edit.
template <size_t N> bool inList(const char *name, const char *const (&list)[N]) {
    return inList(name, list, N);
}

// Compares against fixed characters instead of calling isspace, which is undefined for negative
// char values; bytes of multi-byte UTF-8 characters can be negative here and simply compare
// unequal.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\n' || c == '\r';
}

// Messages about the root's attributes name it as the file writes it.
constexpr const char *ROOT_ELEMENT = "TESSIVANE_VOICE";

// Folds an empty string into null, so callers treat an attribute written as "" like one that is
// absent.
const char *nonEmpty(const char *s) {
    return s && *s ? s : nullptr;
}

// Parses the document of one voice file with the entity guard, filling the set.
class VoiceFileParser {
public:
    // Keeps the reporter, set, path and name by pointer or reference, so they must outlive the
    // parser; just the base directory is owned. Use one object per document, as parse() does not
    // reset depth, kind or error.
    VoiceFileParser(const Reporter *reporter, VoiceConfigSet &set, const char *path,
                    const char *name, int mode, std::string baseDirectory)
        : reporter(reporter), set(set), path(path), nameOverride(name), mode(mode),
          baseDirectory(std::move(baseDirectory)) {}

    // 0 parsed; 1 failed (already reported where the mode asks it); 4 out of memory.
    int parse(const char *text, size_t length);

    // Result of the parse, owned elsewhere and not freed here. It stays null in HEADER_ONLY mode.
    // The readers of child elements use it unchecked, so the root must have been handled before
    // them.
    VoiceConfig *voice = nullptr;

private:
    static void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **atts);
    static void XMLCALL onEnd(void *data, const XML_Char *name);
    static void XMLCALL onCharacters(void *data, const XML_Char *s, int length);
    // Expat's user data is the guard, not this object. The cast is right because parse() passes
    // this to guard.attach, and it must stay the same type there.
    static VoiceFileParser *self(void *data) {
        return static_cast<VoiceFileParser *>(static_cast<XmlReader *>(data)->getUserData());
    }

    void startElement(const char *name, const char **atts);
    void readVoiceAttributes(const char **atts);
    void readModule(const char **atts);
    void readCommonParam(const char **atts);
    void readCommonFile(const char **atts);
    void readModuleParam(const char **atts);
    void readModuleFile(const char **atts);
    void readVoiceAttributeDecl(const char **atts);

    // Needs a live Expat parser, so it may be called just while parse() is running; the same holds
    // for stop().
    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
    void stop(bool setError = true) {
        if (setError)
            error = true;
        // XML_FALSE ends the parse for good, with XML_ERROR_ABORTED as its code. The calling
        // handler still runs on after this, so callers must return by themselves.
        XML_StopParser(parser, XML_FALSE);
    }
    // Collects the allowed attributes, reporting each other one (the parse is then stopped).
    bool collect(const char **atts, const char *element, const char *const *allowed, size_t count,
                 std::map<std::string, const char *> &values);
    void missing(const char *attribute, const char *element) {
        reporter->reportError("Missing attribute '%s' for element <%s> %s line %d", attribute,
                              element, path, line());
    }

    const Reporter *reporter;
    VoiceConfigSet &set;
    const char *path;
    const char *nameOverride;
    int mode;
    std::string baseDirectory;
    // Borrowed from the owner local to parse(), and null outside that call.
    XML_Parser parser = nullptr;
    // Module whose element is open, null between modules. The readers of module children use it
    // unchecked, relying on readModule stopping the parse when it does not set it.
    ModuleConfig *module = nullptr;
    // Number of open elements, counting the one being started: 1 is the root, 2 a module or common
    // block, 3 their entries.
    int depth = 0;
    int kind = 0; // of the current depth-2 element: 1 module, 2 common
    // Set by stop(), so parse() can tell a failure found by these handlers from one found by
    // Expat.
    bool error = false;
};

bool VoiceFileParser::collect(const char **atts, const char *element, const char *const *allowed,
                              size_t count, std::map<std::string, const char *> &values) {
    bool ok = true;
    // Expat passes names and values alternately and ends the array with null. It also rejects a
    // repeated attribute as malformed, so no entry is overwritten. The map keeps Expat's own
    // pointers, which are valid just until the start handler returns.
    for (size_t i = 0; atts[i]; i += 2) {
        if (inList(atts[i], allowed, count)) {
            values[atts[i]] = atts[i + 1];
        } else {
            reporter->reportError("Unexpected attribute '%s' for element <%s> %s line %d", atts[i],
                                  element, path, line());
            ok = false;
        }
    }
    // Stops after the loop rather than inside it, so one run reports each unexpected attribute of
    // the element.
    if (!ok)
        stop();
    return ok;
}

int VoiceFileParser::parse(const char *text, size_t length) {
    // Frees the Expat parser on each way out, including when an exception leaves the block below.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> owned(
        XML_ParserCreate(nullptr), XML_ParserFree);
    if (!owned)
        return 4;
    parser = owned.get();
    XmlReader guard;
    XML_SetUserData(parser, &guard);
    XML_SetElementHandler(parser, onStart, onEnd);
    // HEADER_ONLY reads nothing past the root's start tag, so it has no text content to check.
    if (mode != VoiceConfigReader::HEADER_ONLY)
        XML_SetCharacterDataHandler(parser, onCharacters);
    const bool quiet = mode == VoiceConfigReader::HEADER_ONLY;
    int result = 0;
    try {
        guard.attach(parser, quiet ? nullptr : reporter, this);
        XML_Status status = guard.parse(text, length);
        // Suspending in HEADER_ONLY mode yields XML_STATUS_SUSPENDED, not XML_STATUS_ERROR, so a
        // header read that stopped early on purpose still counts as success.
        if (status == XML_STATUS_ERROR || error || guard.hasError()) {
            result = 1;
            if (!quiet) {
                XML_Error code = XML_GetErrorCode(parser);
                // XML_ERROR_ABORTED is what stop() leaves behind. The handler that called it has
                // its own message, so printing Expat's text as well would add a second, vaguer
                // one.
                bool reported = code != XML_ERROR_ABORTED && code != XML_ERROR_NONE;
                if (reported)
                    reporter->reportError("XML error '%s' line %d in voice configuration file "
                                          "'%s'",
                                          guard.describeError().c_str(), line(), path);
                // One message per failure: the XML error already says what is wrong.
                if (!reported && !error && !guard.hasError())
                    reporter->reportError("File '%s' is not a valid voice configuration file",
                                          path);
            }
        }
    } catch (...) {
        // A failure of the model while an element was handled: its cause is reported (an int
        // code where it was thrown, anything else here), and the file is not valid.
        codeOfCaught(quiet ? nullptr : reporter);
        if (!quiet)
            reporter->reportError("File '%s' is not a valid voice configuration file", path);
        result = 1;
    }
    // The owner is about to free the parser; clearing the member keeps a stale pointer from
    // staying in the object.
    parser = nullptr;
    return result;
}

void XMLCALL VoiceFileParser::onStart(void *data, const XML_Char *name, const XML_Char **atts) {
    auto *guard = static_cast<XmlReader *>(data);
    guard->runCallback([&] {
        VoiceFileParser *p = self(data);
        // Must come before startElement, which switches on the depth including the new element.
        ++p->depth;
        p->startElement(name, atts);
    });
}

void XMLCALL VoiceFileParser::onEnd(void *data, const XML_Char *) {
    static_cast<XmlReader *>(data)->runCallback([&] {
        VoiceFileParser *p = self(data);
        // Tested before the decrement, so 2 means that a <module> or <common> is closing. Clearing
        // the state here keeps entries of the next block from being added to the previous module.
        if (p->depth == 2) {
            if (p->kind == 1)
                p->module = nullptr;
            p->kind = 0;
        }
        --p->depth;
    });
}

// Expat may split one run of text over several calls. That does not matter here, as each byte is
// judged alone and any non-blank one is an error at every depth.
void XMLCALL VoiceFileParser::onCharacters(void *data, const XML_Char *s, int length) {
    static_cast<XmlReader *>(data)->runCallback([&] {
        VoiceFileParser *p = self(data);
        for (int i = 0; i < length; ++i) {
            if (!isBlank(s[i])) {
                p->reporter->reportError("Unexpected non blank character '%c' line %d", s[i],
                                         p->line());
                p->stop();
                // Leaves just the lambda; one message is enough, so the rest of the run is not
                // looked at.
                return;
            }
        }
    });
}

void VoiceFileParser::startElement(const char *name, const char **atts) {
    switch (depth) {
    case 1:
        if (std::strcmp(name, "TESSIVANE_VOICE") != 0) {
            if (mode != VoiceConfigReader::HEADER_ONLY)
                reporter->reportError("Bad root element <%s> %s line %d. <TESSIVANE_VOICE> "
                                      "expected",
                                      name, path, line());
            stop();
            return;
        }
        readVoiceAttributes(atts);
        // XML_TRUE suspends instead of aborting, so the early end is not taken for an error. The
        // error test matters because a rejected root has already stopped the parser for good.
        if (mode == VoiceConfigReader::HEADER_ONLY && !error)
            XML_StopParser(parser, XML_TRUE);
        return;
    case 2:
        if (std::strcmp(name, "module") == 0) {
            // Set before readModule runs. If that call fails the parse is stopped, so no child is
            // dispatched to a module that does not exist.
            kind = 1;
            readModule(atts);
        } else if (std::strcmp(name, "common") == 0) {
            kind = 2;
        } else {
            reporter->reportError("Unexpected element <%s> %s line %d", name, path, line());
            stop();
        }
        return;
    case 3:
        if (kind == 1) {
            if (std::strcmp(name, "param") == 0)
                readModuleParam(atts);
            else if (std::strcmp(name, "file") == 0)
                readModuleFile(atts);
            else if (std::strcmp(name, "voiceattribute") == 0)
                readVoiceAttributeDecl(atts);
            else {
                reporter->reportError("Module : unexpected element <%s> %s line %d", name, path,
                                      line());
                stop();
            }
        } else {
            if (std::strcmp(name, "param") == 0)
                readCommonParam(atts);
            else if (std::strcmp(name, "file") == 0)
                readCommonFile(atts);
            else {
                reporter->reportError("Commons : unexpected element <%s> %s line %d", name, path,
                                      line());
                stop();
            }
        }
        return;
    // Reached from depth 4 on: param, file and voiceattribute entries may not have child elements.
    default:
        reporter->reportError("Unexpected element <%s> %s line %d", name, path, line());
        stop();
    }
}

void VoiceFileParser::readVoiceAttributes(const char **atts) {
    std::map<std::string, const char *> v;
    // Does not return on failure. The checks below still run and collect their findings in failed,
    // so one attempt shows what is wrong with the whole root element.
    bool failed = !collect(atts, ROOT_ELEMENT, rootAttributes, std::size(rootAttributes), v);
    auto get = [&](const char *key) -> const char * {
        auto it = v.find(key);
        return it == v.end() ? nullptr : it->second;
    };
    for (const char *key :
         {"tessivanename", "default_name", "language", "accent", "gender", "version", "pitch_mode",
          "voice_range", "voice_pitch_min", "rate_mode"}) {
        // The numbers are only required to be present.
        bool numeric =
            std::strcmp(key, "voice_range") == 0 || std::strcmp(key, "voice_pitch_min") == 0;
        // An empty voice_range passes here and reads as 0, which is in its range; an empty
        // voice_pitch_min also reads as 0 but is then refused by its lower bound of 30.
        if (numeric ? !get(key) : !nonEmpty(get(key))) {
            missing(key, ROOT_ELEMENT);
            failed = true;
        }
    }
    const int ln = line();
    // Stores 0 for 'intrinsic' and 1 for 'calculated'. An absent attribute leaves out untouched
    // and is not reported again, as the loop above has done so.
    auto mode01 = [&](const char *key, int32_t &out) {
        const char *text = get(key);
        if (!text)
            return;
        if (std::strcmp(text, "intrinsic") == 0)
            out = 0;
        else if (std::strcmp(text, "calculated") == 0)
            out = 1;
        else {
            reporter->reportError("Attribute '%s' for element <%s> %s line %d has incorrect "
                                  "value. Use only 'intrinsic' or 'calculated'.",
                                  key, ROOT_ELEMENT, path, ln);
            failed = true;
        }
    };
    // Both ends of the range are allowed.
    auto intRange = [&](const char *key, int32_t value, int32_t low, int32_t high) {
        if (value < low || value > high) {
            reporter->reportError("Attribute '%s' for element <%s> %s line %d is out of range "
                                  "[%d/%dHz]",
                                  key, ROOT_ELEMENT, path, ln, low, high);
            failed = true;
        }
    };
    // atoi stops at the first character that is not part of the number: "120Hz" gives 120, and
    // text without a leading number gives 0. The fallback is used just when the attribute is
    // absent.
    auto intValue = [&](const char *key, int32_t fallback) {
        const char *text = get(key);
        return text ? static_cast<int32_t>(std::atoi(text)) : fallback;
    };
    auto realValue = [&](const char *key, float fallback) {
        const char *text = get(key);
        return text ? std::strtof(text, nullptr) : fallback;
    };

    VoiceSettings s;
    mode01("pitch_mode", s.pitchMode);
    if (get("voice_range")) {
        s.voiceRange = intValue("voice_range", 0);
        intRange("voice_range", s.voiceRange, 0, 300);
    }
    if (get("voice_pitch_min")) {
        s.voicePitchMin = intValue("voice_pitch_min", 0);
        // Lowest pitch plus range may not exceed 600, so the range has to be read first. With
        // voice_range 200, the accepted minimum runs from 30 to 400.
        intRange("voice_pitch_min", s.voicePitchMin, 30, 600 - s.voiceRange);
    }
    // The output values default to the voice's own, so this must follow the lines that read those.
    // With voice_range 200 and no output_range, the output range is 200 too.
    s.outputRange = intValue("output_range", s.voiceRange);
    if (get("output_range"))
        intRange("output_range", s.outputRange, 0, 300);
    s.outputPitchMin = intValue("output_pitch_min", s.voicePitchMin);
    if (get("output_pitch_min"))
        intRange("output_pitch_min", s.outputPitchMin, 30, 600 - s.outputRange);
    mode01("rate_mode", s.rateMode);
    s.articulationRate = realValue("default_articulation_rate", 1.0f);
    s.pauseRate = realValue("default_pause_rate", 1.0f);
    s.gain = realValue("gain", 0.0f);
    for (auto [key, value] : {std::pair{"default_articulation_rate", s.articulationRate},
                              std::pair{"default_pause_rate", s.pauseRate}}) {
        // Compared in single precision, so that a written 0.1 or 10 is inside.
        if (get(key) && !(value >= 0.1f && value <= 10.0f)) {
            reporter->reportError("Attribute '%s' for element <%s> %s line %d is out of range "
                                  "[%.1f/%.1f]",
                                  key, ROOT_ELEMENT, path, ln, 0.1, 10.0);
            failed = true;
        }
    }
    // Written as a negated "inside" test so that NaN, which strtof accepts as text and which fails
    // each comparison, is refused; the rate check above relies on the same form.
    if (get("gain") && !(s.gain >= -12.0f && s.gain <= 12.0f)) {
        reporter->reportError("Attribute '%s' for element <%s> %s line %d is out of range "
                              "[%+.0f/%+.0f]",
                              "gain", ROOT_ELEMENT, path, ln, -12.0, 12.0);
        failed = true;
    }
    // Nothing has reached the set so far, so a root with a bad attribute leaves no half-filled
    // voice or header in it.
    if (failed) {
        stop();
        return;
    }
    // A name given by the caller wins, but default_name is required all the same.
    s.name = nameOverride ? nameOverride : get("default_name");
    s.tessivanename = get("tessivanename");
    s.language = get("language");
    s.accent = get("accent");
    s.gender = get("gender");
    s.version = get("version");
    s.age = intValue("age", 0);
    s.phonemeAlphabet = get("phonemes_alphabet");
    if (mode == VoiceConfigReader::HEADER_ONLY)
        set.setHeader(s.name, s.tessivanename, s.language, s.gender);
    else
        voice = set.addVoice(ln, s, baseDirectory.c_str());
}

void VoiceFileParser::readModule(const char **atts) {
    std::map<std::string, const char *> v;
    if (!collect(atts, "module", moduleAttributes, std::size(moduleAttributes), v))
        return;
    auto get = [&](const char *key) -> const char * {
        auto it = v.find(key);
        return it == v.end() ? nullptr : it->second;
    };
    // An id that is present but empty is reported as missing.
    if (!nonEmpty(get("id"))) {
        missing("id", "module");
        stop();
        return;
    }
    module = voice->addModule(line(), get("id"), get("class"), get("library"), get("loaded"),
                              get("info_input"), get("info_output"), get("verbose"));
}

void VoiceFileParser::readCommonParam(const char **atts) {
    static const char *const allowed[] = {"key", "value"};
    std::map<std::string, const char *> v;
    // A refused attribute does not end the method at once, so a missing key or value is reported
    // in the same run; ok then keeps the entry from being added.
    bool ok = collect(atts, "param", allowed, 2, v);
    const char *key = nonEmpty(v.count("key") ? v["key"] : nullptr);
    const char *value = nonEmpty(v.count("value") ? v["value"] : nullptr);
    if (!key)
        missing("key", "param");
    if (!value)
        missing("value", "param");
    if (!key || !value) {
        stop();
        return;
    }
    if (ok)
        voice->addCommonParam(line(), key, value);
}

void VoiceFileParser::readCommonFile(const char **atts) {
    static const char *const allowed[] = {"key", "value", "secure"};
    std::map<std::string, const char *> v;
    bool ok = collect(atts, "file", allowed, 3, v);
    const char *key = nonEmpty(v.count("key") ? v["key"] : nullptr);
    const char *value = nonEmpty(v.count("value") ? v["value"] : nullptr);
    if (!key)
        missing("key", "file");
    if (!value)
        missing("value", "file");
    if (!key || !value) {
        stop();
        return;
    }
    if (!ok)
        return;
    voice->addCommonFile(line(), key, value);
    // The secure entry is registered under the file's value, not its key.
    if (v.count("secure"))
        voice->addSecureFile(line(), value, v["secure"]);
}

void VoiceFileParser::readModuleParam(const char **atts) {
    static const char *const allowed[] = {"key", "value"};
    std::map<std::string, const char *> v;
    if (!collect(atts, "param", allowed, 2, v))
        return;
    const char *key = nonEmpty(v.count("key") ? v["key"] : nullptr);
    if (!key) {
        missing("key", "param");
        stop();
        return;
    }
    // An attribute that is present wins even when empty: value="" gives the module an empty
    // string, and the common parameter is looked up just when value is not written at all.
    const char *value = v.count("value") ? v["value"] : voice->findCommonParam(key);
    if (!value) {
        reporter->reportError("Can't find common param value for param key '%s', %s line %d", key,
                              path, line());
        stop();
        return;
    }
    module->addParam(line(), key, value);
}

void VoiceFileParser::readModuleFile(const char **atts) {
    static const char *const allowed[] = {"key", "value", "secure"};
    std::map<std::string, const char *> v;
    if (!collect(atts, "file", allowed, 3, v))
        return;
    const char *key = nonEmpty(v.count("key") ? v["key"] : nullptr);
    if (!key) {
        missing("key", "file");
        stop();
        return;
    }
    const char *value = nonEmpty(v.count("value") ? v["value"] : nullptr);
    // Unlike for a parameter, an empty value counts as absent here, so value="" also falls back to
    // the common file of that key.
    if (!value)
        value = nonEmpty(voice->findCommonFile(key));
    if (!value) {
        reporter->reportError("Can't find common file value for file key '%s', %s line %d", key,
                              path, line());
        stop();
        return;
    }
    module->addFile(line(), key, value);
    // Uses the resolved value, so a file taken from the common block is registered under the
    // common block's value.
    if (v.count("secure"))
        voice->addSecureFile(line(), value, v["secure"]);
}

void VoiceFileParser::readVoiceAttributeDecl(const char **atts) {
    static const char *const allowed[] = {"attribute"};
    std::map<std::string, const char *> v;
    if (!collect(atts, "voiceattribute", allowed, 1, v))
        return;
    const char *name = nonEmpty(v.count("attribute") ? v["attribute"] : nullptr);
    if (!name) {
        missing("attribute", "voiceattribute");
        stop();
        return;
    }
    if (!inList(name, voiceAttributeNames)) {
        reporter->reportError("Unknown voice attribute '%s' for element <%s> %s line %d", name,
                              "voiceattribute", path, line());
        stop();
        return;
    }
    // phonemes_alphabet is optional on the root, so a module may ask for it when the voice has
    // none. The required attributes need no such check.
    if (std::strcmp(name, "phonemes_alphabet") == 0 && !voice->getPhonemeAlphabet()) {
        reporter->reportError("Voice attribute 'phonemes_alphabet' not declared in voice '%s'",
                              voice->getName());
        stop();
        return;
    }
    module->addVoiceAttribute(line(), name);
}

// Copies the whole file (a file specification: '*', archive@member) into bytes. 0, or 1 when it
// cannot be opened; oversized files, short copies and memory exhaustion throw.
int readVoiceFileBytes(const Reporter *reporter, bool quiet, const char *path,
                       std::vector<unsigned char> &bytes) {
    // The caller reports an open failure once, with its reason.
    Reporter silent(nullptr, "voicecfg");
    // Given a reporter without a target, so a failed open prints nothing here.
    MappedStream stream(&silent, true);
    try {
        stream.open(path);
    } catch (int code) {
        // Memory is not the file's fault.
        if (code == ERR_MEMORY)
            throw;
        return 1;
    }
    uint64_t size = stream.getSize();
    if (size > 0xFFFFFFFFu)
        fail(reporter, ERR_CONFIG, "Oversized voice configuration file '%s'", path);
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        fail(quiet ? nullptr : reporter, ERR_MEMORY,
             "Memory exhausted reading voice configuration file '%s'", path);
    }
    // An empty file skips the read and counts as a success with no bytes; read() checks for that
    // itself. Otherwise a count below size is a failure, so a truncated text is not parsed.
    if (size > 0 && stream.read(bytes.data(), 1, size) != size)
        fail(quiet ? nullptr : reporter, ERR_MISUSE,
             "Voice configuration file '%s' could not be read whole", path);
    stream.close();
    return 0;
}

// The reason a file specification ("path", "*path", "archive@member") cannot be opened.
std::string openProblem(const char *specification) {
    // The leading '*' is a marker, not part of the name on disk, so it is dropped before the file
    // system is asked.
    std::string path = specification[0] == '*' ? specification + 1 : specification;
    const char *problem = fileOpenProblem(path.c_str());
    size_t at = path.find('@');
    if (problem && at != std::string::npos) {
        std::string archive = path.substr(0, at);
        if (const char *archiveProblem = fileOpenProblem(archive.c_str()))
            return "archive '" + archive + "': " + archiveProblem;
        return "no member '" + path.substr(at + 1) + "' in archive '" + archive + "'";
    }
    return problem ? problem : "cannot be read";
}

} // namespace

// Works in place on what follows the magic: a 4-byte little-endian CRC, then the scrambled text.
// The plain text ends up at bytes[0]. Returns its length, or 0 if the input is too short, holds no
// text or does not match the CRC.
size_t descrambleVoiceConfig(unsigned char *bytes, size_t n) {
    if (n < 4)
        return 0;
    // Must be read before the loop, whose first four writes overwrite these bytes.
    uint32_t check = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Each write lands four bytes behind its read, so going upwards never destroys input still
    // needed. The CRC is also the key, its four bytes used in turn: i = 5 takes bytes[9] and
    // shifts by 8 * 1.
    for (size_t i = 0; i + 4 < n; ++i)
        bytes[i] = bytes[i + 4] ^ static_cast<unsigned char>(check >> (8 * (i % 4)));
    // Blanks the tail left over by the shift. For n = 10 the text is bytes 0 to 5 and the blanks
    // are bytes 6 to 9, outside the returned length.
    std::memset(bytes + n - 4, ' ', 4);
    return crc32(bytes, n - 4) == check ? n - 4 : 0;
}

// Inverse of descrambleVoiceConfig, but with the magic included: bytes 0 to 3 are the magic, 4 to
// 7 the CRC of the plain text, lowest byte first, and the text starts at 8. The result is 8 bytes
// longer than the input.
std::vector<unsigned char> scrambleVoiceConfig(const void *plain, size_t length) {
    const auto *text = static_cast<const unsigned char *>(plain);
    uint32_t check = crc32(text, length);
    std::vector<unsigned char> out(8 + length);
    std::memcpy(out.data(), VOICE_CONFIG_MAGIC, 4);
    for (int k = 0; k < 4; ++k)
        out[4 + k] = static_cast<unsigned char>(check >> (8 * k));
    // The key index counts from the start of the text, not of the buffer, to agree with the
    // descrambling loop.
    for (size_t i = 0; i < length; ++i)
        out[8 + i] = text[i] ^ static_cast<unsigned char>(check >> (8 * (i % 4)));
    return out;
}

VoiceConfig *VoiceConfigReader::read(const char *path, const char *name, int mode) {
    // HEADER_ONLY callers get null for a file that cannot be opened or parsed, where the other
    // modes throw.
    const bool quiet = mode == HEADER_ONLY;
    std::vector<unsigned char> bytes;
    int opened = readVoiceFileBytes(reporter, quiet, path, bytes);
    if (opened != 0) {
        if (quiet)
            return nullptr;
        fail(reporter, ERR_CONFIG, "Cannot open voice configuration file '%s': %s", path,
             openProblem(path).c_str());
    }
    if (bytes.empty()) {
        if (quiet)
            return nullptr;
        fail(reporter, ERR_CONFIG, "Voice configuration file '%s' is empty", path);
    }
    std::optional<std::string> base = configDirectory(path);
    if (!base) {
        if (quiet)
            return nullptr;
        fail(reporter, ERR_CONFIG, "Cannot open voice configuration file '%s'", path);
    }
    const char *text = reinterpret_cast<const char *>(bytes.data());
    size_t length = bytes.size();
    // Without the magic the bytes are taken as plain XML, unless the mode is SCRAMBLED_ONLY. The
    // length test comes first so that memcmp stays inside a file shorter than four bytes.
    if (length < 4 || std::memcmp(bytes.data(), VOICE_CONFIG_MAGIC, 4) != 0) {
        if (mode == SCRAMBLED_ONLY)
            fail(reporter, ERR_CONFIG, "File '%s' is not a valid voice configuration file", path);
    } else {
        // The buffer passed starts after the magic, so the plain text begins at bytes.data() + 4.
        // The parser reads it straight from there, and bytes must live until parse() is done.
        length = descrambleVoiceConfig(bytes.data() + 4, bytes.size() - 4);
        if (length == 0) {
            if (quiet)
                return nullptr;
            fail(reporter, ERR_CONFIG, "File '%s' is not a valid voice configuration file", path);
        }
        text = reinterpret_cast<const char *>(bytes.data() + 4);
    }
    VoiceFileParser parser(reporter, set, path, name, mode, std::move(*base));
    int result = parser.parse(text, length);
    // Thrown in HEADER_ONLY mode as well: lack of memory says nothing about the file, so it is not
    // turned into a null result.
    if (result == 4)
        throwError(ERR_MEMORY);
    if (result != 0) {
        if (quiet)
            return nullptr;
        // Throws the bare code, since parse() has already reported the cause.
        throwError(ERR_CONFIG);
    }
    // A header read returns null on success too; its result is what setHeader stored in the set.
    return quiet ? nullptr : parser.voice;
}

} // namespace tessivane
