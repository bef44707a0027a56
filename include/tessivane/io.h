#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tessivane/export.h>

namespace tessivane {

struct Charset;

enum TESSIVANE_TEXT_ENCODING : int32_t {
    TESSIVANE_DEFAULT_ENCODING = 0,
    TESSIVANE_CP437 = 1,
    TESSIVANE_CP850 = 2,
    TESSIVANE_CP1250 = 3,
    TESSIVANE_CP1252 = 4,
    TESSIVANE_CP1256 = 5,
    TESSIVANE_ISO_8859_1 = 6,
    TESSIVANE_ISO_8859_2 = 7,
    TESSIVANE_ISO_8859_6 = 8,
    TESSIVANE_ISO_8859_15 = 9,
    TESSIVANE_ISO_8859_16 = 10,
    TESSIVANE_UTF8 = 11,
};

enum TESSIVANE_SIGNAL_CODING : int32_t {
    TESSIVANE_PCM = 0,
    TESSIVANE_A_LAW = 1,
    TESSIVANE_MU_LAW = 2,
    TESSIVANE_PCM_SWAP = 3,
    TESSIVANE_PCM_LE = 4,
    TESSIVANE_PCM_BE = 5,
    TESSIVANE_ZEL = 6,
};

// How the engine reads an input text.
enum TESSIVANE_PARSING : int32_t {
    TESSIVANE_PARSING_AUTO = 0, // markup recognised from the opening text, plain text otherwise
    TESSIVANE_PARSING_PLAIN = 1,
    TESSIVANE_PARSING_SSML = 2,
    TESSIVANE_PARSING_COMMANDS = 3,
};

TESSIVANE_API const char *getTextEncodingName(int encoding);
TESSIVANE_API const char *getSignalCodingName(int coding);
// Case-insensitive look-up of "cp437" ... "utf-8": 0 with the encoding (1 to 11) and its charset
// stored where asked, -1 when the name is unknown or null.
TESSIVANE_API int findCharsetByName(const char *name, int *encoding = nullptr,
                                    const Charset **charset = nullptr);
// The charset of encodings 1 to 11, null otherwise.
TESSIVANE_API const Charset *getCharsetByEncoding(int encoding);
// Text in encoding 1 to 11 written as UTF-8 into utf8 (UTF-8 text is copied as it is, bytes the
// encoding leaves undefined are dropped): 0, or -1 for another encoding or exhausted memory.
TESSIVANE_API int textToUtf8(int encoding, const char *text, size_t length, std::string &utf8);

// Text handed to the engine. The strings are not copied. The default encoding,
// TESSIVANE_DEFAULT_ENCODING, is the voice language's own (cp1252 for French, English and
// German, among others; UTF-8 for some): a host whose text is UTF-8 says so with TESSIVANE_UTF8.
// UTF-8 text left at a single-byte default is read with a warning that names the setting.
class TESSIVANE_API InputText {
public:
    explicit InputText(TESSIVANE_PARSING parsing = TESSIVANE_PARSING_AUTO,
                       TESSIVANE_TEXT_ENCODING textEncoding = TESSIVANE_DEFAULT_ENCODING,
                       int voiceIndex = 0, const char *voiceModules = nullptr,
                       const char *uri = nullptr)
        : parsing(parsing), textEncoding(textEncoding), voiceIndex(voiceIndex),
          voiceModules(voiceModules), uri(uri) {}
    virtual ~InputText() = default;
    // Copies up to size bytes of the text into buffer; returns their number, 0 at the end.
    virtual int readText(char *buffer, int size) = 0;

    TESSIVANE_PARSING getParsing() const { return parsing; }
    TESSIVANE_TEXT_ENCODING getTextEncoding() const { return textEncoding; }
    int getVoiceIndex() const { return voiceIndex; }
    const char *getVoiceModules() const { return voiceModules; }
    const char *getUri() const { return uri; }

protected:
    TESSIVANE_PARSING parsing;
    TESSIVANE_TEXT_ENCODING textEncoding;
    int voiceIndex;
    const char *voiceModules;
    const char *uri;
};

// Serialised items handed to the engine.
class TESSIVANE_API InputBinary {
public:
    InputBinary() = default;
    virtual ~InputBinary() = default;
    // Copies up to size bytes of serialised items into buffer; returns their number, 0 at the end.
    virtual int readItems(void *buffer, int size) = 0;
};

// Audio delivered by the engine.
class TESSIVANE_API OutputSignal {
public:
    explicit OutputSignal(TESSIVANE_SIGNAL_CODING coding = TESSIVANE_PCM, int frequency = 24000)
        : coding(coding), frequency(frequency) {}
    virtual ~OutputSignal() = default;
    // Receives byteCount bytes of samples; 0 to go on, anything else asks the engine to stop.
    virtual int writeSignal(const void *samples, int byteCount) = 0;

    TESSIVANE_SIGNAL_CODING getCoding() const { return coding; }
    int getFrequency() const { return frequency; }
    void setCoding(TESSIVANE_SIGNAL_CODING value) { coding = value; }
    void setFrequency(int value) { frequency = value; }

protected:
    TESSIVANE_SIGNAL_CODING coding;
    int frequency;
};

// Serialised items delivered by the engine in place of audio. The stop flag may be set from any
// thread while speak runs; the other settings belong to the thread that speaks.
class TESSIVANE_API OutputBinary {
public:
    enum EOutputBinaryMode : int32_t { BINARY_ITEMS = 0 };

    OutputBinary() : OutputBinary(TESSIVANE_PCM, 24000, BINARY_ITEMS) {}
    OutputBinary(TESSIVANE_SIGNAL_CODING coding, int frequency, EOutputBinaryMode binaryMode)
        : coding(coding), frequency(frequency), SIGfilter(0), stopFlag(0), binaryMode(binaryMode) {}
    OutputBinary(const OutputBinary &other)
        : coding(other.coding), frequency(other.frequency), SIGfilter(other.SIGfilter),
          stopFlag(other.stopFlag.load()), binaryMode(other.binaryMode) {}
    OutputBinary &operator=(const OutputBinary &other) {
        coding = other.coding;
        frequency = other.frequency;
        SIGfilter = other.SIGfilter;
        stopFlag = other.stopFlag.load();
        binaryMode = other.binaryMode;
        return *this;
    }
    virtual ~OutputBinary() = default;
    // Receives byteCount bytes of serialised items; 0 to go on, anything else asks to stop.
    virtual int writeItems(const void *data, int byteCount) = 0;

    TESSIVANE_SIGNAL_CODING getCoding() const { return coding; }
    int getFrequency() const { return frequency; }
    int getSIGfilter() const { return SIGfilter; }
    int getStopFlag() const { return stopFlag.load(std::memory_order_relaxed); }
    EOutputBinaryMode getBinaryMode() const { return binaryMode; }
    void setCoding(TESSIVANE_SIGNAL_CODING value) { coding = value; }
    void setFrequency(int value) { frequency = value; }
    void setSIGfilter(int value) { SIGfilter = value; }
    void setStopFlag(int value) { stopFlag.store(value, std::memory_order_relaxed); }

protected:
    TESSIVANE_SIGNAL_CODING coding;
    int frequency;
    int SIGfilter;
    std::atomic<int> stopFlag;
    EOutputBinaryMode binaryMode;
};

} // namespace tessivane
