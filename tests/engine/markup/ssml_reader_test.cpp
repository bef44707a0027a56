/*
 * Runs SSML documents through the reader and checks the items it appends to a MarkupOutput and the
 * messages it sends through a Reporter. Most tests use the fixture, whose trace records the
 * messages and whose helpers wrap a body in a root element and print the item list as one line.
 * Failures are expected as a thrown int code, with the output left as it was. The last test also
 * feeds documents in chunks, through begin and then parse calls ending with a final one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/markup/ssml_reader.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

const std::string head11 = "<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
                           "xmlns:t=\"http://tessivane.org/ssml-ext\">";
const std::string head10 = "<speak version=\"1.0\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
                           "xmlns:t=\"http://tessivane.org/ssml-ext\">";

struct SsmlReaderTest : ::testing::Test {
    // Declared before reporter, which is given its address.
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "markup"};
    MarkupOutput out;

    // Clears items and messages but not out.opening, so a test can set the voice's opening state
    // before the call. The base address given to the reader is what relative references in the
    // body are resolved against.
    void read(const std::string &body, const std::string &head = head11) {
        out.items.clear();
        trace.clear();
        SsmlReader(&reporter, "http://example.org/dir/doc.ssml")
            .read(head + body + "</speak>", out);
    }
    // One word per item: TXT:text, SIL:duration, and the type number for the others.
    std::string describe() {
        std::string s;
        for (auto &item : out.items) {
            if (!s.empty())
                s += " ";
            // The type field decides the static_cast, so each case must name the class that
            // belongs to its type.
            switch (item->type) {
            case ITEM_TXT:
                s += "TXT:" + std::string(static_cast<TxtItem &>(*item).text);
                break;
            case ITEM_SIL:
                s += "SIL:" + std::to_string(static_cast<SilItem &>(*item).duration);
                break;
            case ITEM_MARKER:
                s += "MARKER:" + std::string(static_cast<MarkerItem &>(*item).name);
                break;
            case ITEM_RATE:
                s += "RATE";
                break;
            case ITEM_PITCH:
                s += "PITCH";
                break;
            case ITEM_VOLUME:
                s += "VOLUME";
                break;
            case ITEM_PROSODY:
                s += "PROSODY";
                break;
            case ITEM_SAY_AS:
                s += "SAY_AS";
                break;
            case ITEM_LANGUAGE:
                s += "LANGUAGE";
                break;
            case ITEM_AUDIO:
                s += "AUDIO" + std::to_string(static_cast<AudioItem &>(*item).kind);
                break;
            case ITEM_LEXICON:
                s += "LEXICON";
                break;
            case ITEM_LOOKUP:
                s += "LOOKUP" + std::to_string(static_cast<LookupItem &>(*item).id);
                break;
            default:
                s += std::to_string(item->type);
            }
        }
        return s;
    }
    // Fails loudly on a wrong guess: at() throws when the index is out of range, and the
    // dynamic_cast to a reference throws when the item is of another class.
    template <class T> T &at(size_t i) { return dynamic_cast<T &>(*out.items.at(i)); }
};

} // namespace

TEST_F(SsmlReaderTest, DocumentsAndTheirItems) {
    // Elements that change a state yield an item at the start and another at the end that puts the
    // old state back. With nested voices every change of language shows: fr, de, back to fr, then
    // back to the start. sub puts its alias in place of its content, desc and metadata leave no
    // text, and phoneme travels as a say-as item.
    struct Case {
        const char *body;
        const char *items;
    } cases[] = {
        {"Hello <break time=\"300ms\"/>world", "TXT:Hello  SIL:300 TXT:world"},
        {"<prosody rate=\"80%\" pitch=\"+2st\">slow</prosody>", "RATE PITCH TXT:slow RATE PITCH"},
        {"<say-as interpret-as=\"date\" format=\"dmy\">1/2/2020</say-as>",
         "SAY_AS TXT:1/2/2020 SAY_AS"},
        {"a<mark name=\"m1\"/>b", "TXT:a MARKER:m1 TXT:b"},
        {"<lang xml:lang=\"en-US\">hi</lang>", "LANGUAGE TXT:hi LANGUAGE"},
        {"<phoneme alphabet=\"ipa\" ph=\"t&#x259;mei&#x2D0;to&#x28A;\">tomato</phoneme>",
         "SAY_AS TXT:tomato SAY_AS"},
        {"<sub alias=\"World Wide Web\">WWW</sub>", "TXT:World Wide Web"},
        {"<audio src=\"bell.wav\">ding<desc>a bell</desc></audio>", "AUDIO0 TXT:ding AUDIO1"},
        {"<lexicon uri=\"lex.pls\" xml:id=\"l1\"/><lookup ref=\"l1\">word</lookup>",
         "LEXICON LOOKUP0 TXT:word LOOKUP-1"},
        {"<voice xml:lang=\"fr-FR\">un<voice xml:lang=\"de-DE\">zwei</voice>trois</voice>",
         "LANGUAGE TXT:un LANGUAGE TXT:zwei LANGUAGE TXT:trois LANGUAGE"},
        {"<p><s>One.</s></p>", "TXT:One. TXT:\n TXT:\n\n"},
        {"<metadata><anything xmlns=\"urn:x\">x</anything></metadata>ok", "TXT:ok"},
        {"<prosody duration=\"2s\">x</prosody>", "PROSODY TXT:x PROSODY"},
    };
    for (const Case &c : cases) {
        read(c.body);
        EXPECT_EQ(describe(), c.items) << c.body;
        // A valid document must also be silent, without even a warning.
        EXPECT_TRUE(trace.records.empty()) << trace.texts();
    }
}

TEST_F(SsmlReaderTest, AttributesOfForeignNamespacesAreLeftAlone) {
    // A foreign attribute never stands for the SSML attribute of the same local name.
    read("<break xmlns:o=\"urn:other\" o:time=\"loud\" time=\"300ms\"/>"
         "<prosody o:rate=\"fastest\" xmlns:o=\"urn:other\">x</prosody>"
         "<mark o:name=\"n\" xmlns:o=\"urn:other\" name=\"m\"/>");
    // Had o:time or o:rate been taken for the SSML attribute, their values "loud" and "fastest"
    // would have been reported as errors.
    EXPECT_EQ(describe(), "SIL:300 TXT:x MARKER:m");
    EXPECT_TRUE(trace.records.empty()) << trace.texts();
}

TEST_F(SsmlReaderTest, EmptyRootNeedsNoVersion) {
    // A bare root with neither version nor namespace is accepted and yields nothing, whereas a
    // root with text in it is refused when either is absent.
    SsmlReader(&reporter).read("<speak/>", out);
    EXPECT_TRUE(out.items.empty());
    EXPECT_TRUE(trace.records.empty()) << trace.texts();
}

TEST_F(SsmlReaderTest, PitchKeepsTheVoicesPitchMode) {
    // A voice that keeps its units' pitch (mode 0, register middle 240 Hz) and one that
    // computes its curve (mode 1): pitch and emphasis scale the voice's own mode; an absolute
    // frequency is a scale from the register's middle, or an offset to the computed curve.
    struct Case {
        int mode;
        const char *body;
        // Expected value1 and value2 of the pitch item. In mode 0, "120Hz" is 120 / 240 = 0.5 as a
        // scale with no offset; in mode 1 it is scale 1 and offset 120.
        float scale, offset;
    } cases[] = {
        {0, "<prosody pitch=\"+50%\">x</prosody>", 1.5f, 0},
        {0, "<prosody pitch=\"x-high\">x</prosody>", 1.3f, 0},
        {0, "<prosody pitch=\"+20Hz\">x</prosody>", 1, 20},
        {0, "<prosody pitch=\"120Hz\">x</prosody>", 0.5f, 0},
        {0, "<emphasis level=\"strong\">x</emphasis>", 1.2f, 0},
        {1, "<prosody pitch=\"120Hz\">x</prosody>", 1, 120},
        {1, "<emphasis level=\"reduced\">x</emphasis>", 0.95f, 0},
    };
    for (const Case &c : cases) {
        // Reset for each case, since read() leaves the opening state alone.
        out.opening = {};
        out.opening.pitchMode = c.mode;
        out.opening.pitchBase = 240;
        read(c.body);
        // Has to stop the test on failure, because the static_cast below relies on the type.
        ASSERT_EQ(out.items.front()->type, ITEM_PITCH) << c.body;
        const auto &pitch = static_cast<PitchItem &>(*out.items.front());
        EXPECT_EQ(pitch.mode, c.mode) << c.body;
        EXPECT_NEAR(pitch.value1, c.scale, 1e-5) << c.body;
        EXPECT_FLOAT_EQ(pitch.value2, c.offset) << c.body;
    }
    // A contour in the first voice: frequencies against its register, then the computed curve;
    // in the second, the points as written.
    for (int mode : {0, 1}) {
        out.opening = {};
        out.opening.pitchMode = mode;
        out.opening.pitchBase = 240;
        read("<prosody contour=\"(0%,+50%) (100%,120Hz)\">x</prosody>");
        EXPECT_EQ(describe(),
                  mode == 0 ? "PROSODY PITCH TXT:x PROSODY PITCH" : "PROSODY TXT:x PROSODY")
            << mode;
        const auto &contour = at<ProsodyItem>(0);
        ASSERT_EQ(contour.pointCount, 2);
        // In mode 0 the change of +50% is worked out against the register, 240 * 1.5 = 360, and
        // stored as an absolute frequency, format 0. In mode 1 it stays the percentage 50, format
        // 3. The second point is absolute already and is the same in both.
        EXPECT_EQ(contour.points[0].format, mode == 0 ? 0 : 3);
        EXPECT_FLOAT_EQ(contour.points[0].pitch, mode == 0 ? 360 : 50);
        EXPECT_EQ(contour.points[1].format, 0);
        EXPECT_FLOAT_EQ(contour.points[1].pitch, 120);
        if (mode == 0) {
            // The contour needs the computed curve, so a voice in mode 0 is switched to mode 1 for
            // the element and back afterwards. This is why two PITCH items appear only in that
            // mode.
            EXPECT_EQ(at<PitchItem>(1).mode, 1);
            EXPECT_EQ(at<PitchItem>(4).mode, 0);
        }
    }
    // Emphasis lengthens by level and restores the length at its end.
    out.opening = {};
    read("<emphasis level=\"strong\">x</emphasis><emphasis level=\"none\">y</emphasis>");
    EXPECT_EQ(
        describe(),
        "PITCH VOLUME RATE TXT:x RATE PITCH VOLUME PITCH VOLUME RATE TXT:y RATE PITCH VOLUME");
    // Items 0 to 6 belong to the first emphasis and 7 onward to the second. Item 2 is the opening
    // rate of "strong", 4 its return to 1, and 9 the opening rate of "none", which changes
    // nothing.
    EXPECT_FLOAT_EQ(at<RateItem>(2).value1, 1.15f);
    EXPECT_FLOAT_EQ(at<RateItem>(4).value1, 1.0f);
    EXPECT_FLOAT_EQ(at<RateItem>(9).value1, 1.0f);
}

TEST_F(SsmlReaderTest, FieldsOfTheItems) {
    read("<prosody rate=\"80%\" pitch=\"+2st\" volume=\"+6dB\">x</prosody>");
    EXPECT_EQ(at<RateItem>(0).mode, 1);
    // The item holds a length factor, the inverse of the speaking rate: 1 / 0.8 = 1.25.
    EXPECT_FLOAT_EQ(at<RateItem>(0).value1, 1.25f);
    EXPECT_NEAR(at<PitchItem>(1).value1, 1.12246f, 1e-4);
    EXPECT_NEAR(at<VolumeItem>(2).value, 1.99526f, 1e-4);
    // Item 3 is the text, so 4 is the first of the closing items and sets the rate back to 1.
    EXPECT_FLOAT_EQ(at<RateItem>(4).value1, 1.0f);
    read("<say-as interpret-as=\"date\" format=\"dmy\" detail=\"d\">1/2</say-as>");
    EXPECT_EQ(at<SayAsItem>(0).interpretAs, 1);
    EXPECT_STREQ(at<SayAsItem>(0).sayAs, "date");
    EXPECT_STREQ(at<SayAsItem>(0).format, "dmy");
    EXPECT_STREQ(at<SayAsItem>(0).detail, "d");
    // The closing item is marked by having no sayAs string.
    EXPECT_EQ(at<SayAsItem>(2).sayAs.get(), nullptr);
    read("<lang xml:lang=\"en-US\">hi</lang>");
    EXPECT_EQ(at<LanguageItem>(0).languageCode, 44); // English
    EXPECT_EQ(at<LanguageItem>(0).countryCode, 840);
    EXPECT_EQ(at<LanguageItem>(2).languageCode, 0);
    read("<audio xml:base=\"http://example.org/sounds/\" src=\"a/../bell.wav\" clipBegin=\"1s\"/>");
    // xml:base on the element takes precedence over the document's address, and "a/.." is folded
    // away.
    EXPECT_STREQ(at<AudioItem>(0).src, "http://example.org/sounds/bell.wav");
    EXPECT_EQ(at<AudioItem>(0).clipBegin, 1000);
    read("<lexicon uri=\"lex.pls\" fetchtimeout=\"2s\" maxage=\"60\"/>");
    EXPECT_STREQ(at<LexiconItem>(0).uri, "http://example.org/dir/lex.pls");
    EXPECT_EQ(at<LexiconItem>(0).fetchTimeout, 2000);
    EXPECT_EQ(at<LexiconItem>(0).maxage, 60);
    // An attribute that was not given is -1, which keeps it apart from a written 0.
    EXPECT_EQ(at<LexiconItem>(0).maxstale, -1);
    read("<audio src=\"a.wav\" fetchhint=\"safe\" maxstale=\"5\"/>");
    EXPECT_EQ(at<AudioItem>(0).fetchHint, 1);
    EXPECT_EQ(at<AudioItem>(0).maxstale, 5);
    read("<phoneme alphabet=\"ipa\" ph=\"ab\">x</phoneme>");
    // phoneme reuses the say-as item: format carries the alphabet and detail the pronunciation.
    EXPECT_STREQ(at<SayAsItem>(0).format, "ipa");
    EXPECT_STREQ(at<SayAsItem>(0).detail, "ab");
    read("<t:checksum value=\"0xDEADBEEF\"/>");
    EXPECT_EQ(at<ChecksumItem>(0).crc, 0xDEADBEEFu);
    read("<prosody contour=\"(0%,+20Hz) (100%,+2st)\">x</prosody>");
    ASSERT_EQ(at<ProsodyItem>(0).pointCount, 2);
    // The format tells how the point was written: 1 is a change in hertz and 2 a change in
    // semitones.
    EXPECT_EQ(at<ProsodyItem>(0).points[0].format, 1);
    EXPECT_EQ(at<ProsodyItem>(0).points[1].position, 100);
    EXPECT_EQ(at<ProsodyItem>(0).points[1].format, 2);
}

TEST_F(SsmlReaderTest, MalformedDocumentsFailOnceWithTheirLine) {
    // The nested entities grow tenfold at each step, from 10 characters in a to 1000000 in f, and
    // must be stopped by a limit. t:voice fails in two ways: 1.1 has no such element, while 1.0
    // knows it but allows it in no parent. The expected message is only a part of the text
    // reported.
    struct Case {
        std::string document;
        const char *message;
    } cases[] = {
        {head11 + "\n<s>unclosed", "markup line 2"},
        {head11 + "\n\n<bogus/></speak>", "markup line 3: unknown element \"bogus\""},
        {head11 + "<break time=\"loud\"/></speak>", "markup line 1: bad value of time \"loud\""},
        {head11 + "<prosody rate=\"fastest\">x</prosody></speak>", "bad value of rate"},
        {"<!DOCTYPE speak [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
         "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f "
         "\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>" +
             head11 + "&f;</speak>",
         "Entity"},
        {"<root/>", "document root is not \"speak\""},
        {head10 + "<lang xml:lang=\"en\">x</lang></speak>", "element \"lang\" is not SSML 1.0"},
        {head11 + "<t:voice/></speak>", "unknown element \"voice\""},
        {head10 + "<t:voice/></speak>", "element \"voice\" not allowed in \"speak\""},
        {head11 + "<p><desc>x</desc></p></speak>", "element \"desc\" not allowed in \"p\""},
        {head11 + "<break>x</break></speak>", "text not allowed in element \"break\""},
        {head11 + "<lookup ref=\"none\">x</lookup></speak>", "bad value of ref \"none\""},
        {"<speak version=\"2.0\" xmlns=\"http://www.w3.org/2001/10/synthesis\"/>",
         "bad value of version"},
        {"<speak xmlns=\"http://www.w3.org/2001/10/synthesis\">x</speak>", "bad value of version"},
        {"<speak version=\"1.0\">x</speak>", "root \"speak\" is not in the namespace"},
        {"<speak version=\"1.1\" xmlns=\"s\">x</speak>", "root \"speak\" is not in the namespace"},
        {"<o:speak xmlns:o=\"urn:other\" version=\"1.0\"/>", "root \"speak\" is not in the"},
        {head11 + "<o:break xmlns:o=\"urn:other\"/></speak>", "unknown element \"break\""},
    };
    for (const Case &c : cases) {
        trace.clear();
        out.items.clear();
        // An item already in the output stands for earlier work. It must be the only one left
        // after the failure, so nothing read before the error may stay behind.
        out.items.push_back(std::make_unique<TxtItem>());
        try {
            SsmlReader(&reporter).read(c.document, out);
            ADD_FAILURE() << c.document;
        } catch (int code) {
            // Malformed markup of every kind here ends in the same code, 3; only the message tells
            // the cases apart.
            EXPECT_EQ(code, 3);
        }
        EXPECT_EQ(out.items.size(), 1u) << c.document;
        // Exactly one message: an error must not be followed by others that result from it.
        ASSERT_EQ(trace.records.size(), 1u) << c.document << "\n" << trace.texts();
        EXPECT_NE(trace.records[0].text.find(c.message), std::string::npos)
            << trace.records[0].text;
    }
}

namespace {

// A trace sink whose first message throws what the test asks; later ones are recorded.
struct ThrowingTrace : test::CaptureTrace {
    std::function<void()> thrower;
    void output(TraceLevel level, int engineNumber, const char *name, const void *userData,
                const char *format, va_list args) override {
        // The exchange empties thrower before the call, so it runs once even though the call
        // leaves by an exception. A message sent afterwards then reaches the recording below.
        if (auto once = std::exchange(thrower, nullptr))
            once();
        CaptureTrace::output(level, engineNumber, name, userData, format, args);
    }
};

// Neither an int nor derived from std::exception, so only a catch-all handler can take it.
struct Unrelated {};

} // namespace

TEST(SsmlReaderCallbacks, AFailureInACallbackComesOutAsItsCodeAfterTheParse) {
    struct Case {
        // An int passes through as the code it is, with nothing more reported. bad_alloc becomes
        // 4, and whatever else is thrown becomes 5, each with a message of its own.
        const char *name;
        std::function<void()> thrower;
        int code;
        const char *message; // reported after the parse, or empty
    } cases[] = {
        {"int code", [] { throwError(ERR_MEMORY); }, 4, ""},
        {"bad_alloc", [] { throw std::bad_alloc(); }, 4, "Memory exhausted"},
        {"std::exception", [] { throw std::runtime_error("sink broke"); }, 5,
         "Internal error: sink broke"},
        {"anything", [] { throw Unrelated{}; }, 5, "Internal error: unknown exception"},
    };
    for (const Case &c : cases) {
        ThrowingTrace trace;
        trace.thrower = c.thrower;
        Reporter reporter(&trace, 0, nullptr, "markup");
        MarkupOutput out;
        out.items.push_back(std::make_unique<TxtItem>());
        // Stays -1 if nothing is thrown, which matches none of the expected codes.
        int code = -1;
        try {
            // The unknown element is reported from inside the element callback.
            SsmlReader(&reporter).read(head11 + "a<bogus/>b</speak>", out);
        } catch (int thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(out.items.size(), 1u) << c.name;
        // With an empty message the trace must be empty: the report of the unknown element was
        // lost when the sink threw, and no other took its place.
        if (*c.message)
            EXPECT_TRUE(trace.contains(c.message)) << c.name << "\n" << trace.texts();
        else
            EXPECT_TRUE(trace.records.empty()) << c.name << "\n" << trace.texts();
    }
}

TEST_F(SsmlReaderTest, AnExternalEntityIsRefusedWithAWarningThatNamesIt) {
    SsmlReader(&reporter).read("<!DOCTYPE speak [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n"
                               "<!ENTITY ok \"fine\">\n]>\n" +
                                   head11 + "a &ok;\n&secret; b</speak>",
                               out);
    // The refused entity leaves no text and the reading goes on, while the internal entity is
    // expanded as usual.
    EXPECT_EQ(describe(), "TXT:a fine\n b");
    ASSERT_EQ(trace.records.size(), 1u) << trace.texts();
    EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
    EXPECT_EQ(trace.records[0].text, "markup line 6: external entity 'secret' refused");
}

TEST_F(SsmlReaderTest, EntityLimitsNameTheLineOfTheReference) {
    // Each reference is within the limits; the twentieth of them in the body is not.
    std::string entity(9000, 'x');
    std::string body;
    for (int i = 0; i < 20; i++)
        body += "&big;\n";
    struct Case {
        std::string document;
        const char *message;
    } cases[] = {
        {"<!DOCTYPE speak [<!ENTITY big \"" + entity + "\">]>\n" + head11 + "\n" + body +
             "</speak>",
         "markup line 14: Entity takes too much space 'big'"},
        {"<!DOCTYPE speak [\n\n<!ENTITY a \"&undeclared;\">]>" + head11 + "</speak>",
         "markup line 3: Entity not declared 'undeclared'"},
    };
    for (const Case &c : cases) {
        // Once in a single piece and once in pieces of 100 bytes, which cut through tags and
        // references; message and line number must come out the same.
        for (size_t size : {c.document.size(), size_t(100)}) {
            trace.clear();
            out.items.clear();
            SsmlReader reader(&reporter);
            reader.begin(out);
            // The failure may come from any of the parse calls. The throw leaves the loop, so the
            // reader gets no more input after it.
            EXPECT_THROW(
                {
                    for (size_t at = 0; at < c.document.size(); at += size)
                        reader.parse(std::string_view(c.document).substr(at, size), false);
                    reader.parse("", true);
                },
                int);
            ASSERT_EQ(trace.records.size(), 1u) << trace.texts();
            EXPECT_EQ(trace.records[0].text, c.message) << size;
        }
    }
}
