// What the front end puts into a text before speaking it: the prosody options as markup of the
// text's own kind, and the SSML namespace of a bare <speak>.
#include <gtest/gtest.h>

#include <string>

#include "say_text.h"
#include "sound_file.h"

using namespace tessivane;
using namespace tessivane::tools;

namespace {

// A row's third field is both the expected verdict and the expected text: null means the value
// must be refused with a message listing what is accepted. Accepted keywords come back in lower
// case and units in one spelling, so "+2ST" gives "+2st" and "-20hz" gives "-20Hz".
TEST(SayText, ProsodyValuesAreCheckedAndNormalised) {
    struct Case {
        ProsodyKind kind;
        const char *value;
        const char *normal; // null: refused
    };
    // The near misses mark the limits: a rate may be "1.2" or "+20%" but not "+1.2", "6 dB" fails
    // on its blank, and "+." has no digit.
    const Case cases[] = {
        {ProsodyKind::Rate, "150%", "150%"},       {ProsodyKind::Rate, "+20%", "+20%"},
        {ProsodyKind::Rate, "1.2", "1.2"},         {ProsodyKind::Rate, "X-Fast", "x-fast"},
        {ProsodyKind::Rate, "+1.2", nullptr},      {ProsodyKind::Rate, "fastest", nullptr},
        {ProsodyKind::Rate, "20Hz", nullptr},      {ProsodyKind::Pitch, "+2ST", "+2st"},
        {ProsodyKind::Pitch, "-20hz", "-20Hz"},    {ProsodyKind::Pitch, "150Hz", "150Hz"},
        {ProsodyKind::Pitch, "10%", nullptr},      {ProsodyKind::Pitch, "high", "high"},
        {ProsodyKind::Volume, "+6DB", "+6dB"},     {ProsodyKind::Volume, "50", "50"},
        {ProsodyKind::Volume, "Silent", "silent"}, {ProsodyKind::Volume, "", nullptr},
        {ProsodyKind::Volume, "6 dB", nullptr},    {ProsodyKind::Volume, "+.", nullptr},
    };
    for (const auto &c : cases) {
        std::string out, error;
        bool ok = normaliseProsody(c.kind, c.value, out, error);
        EXPECT_EQ(ok, c.normal != nullptr) << c.value;
        if (c.normal)
            EXPECT_EQ(out, c.normal) << c.value;
        else
            EXPECT_NE(error.find("accepted: "), std::string::npos) << error;
    }
}

TEST(SayText, RootIsFoundAfterTheProlog) {
    // Each ">" before the root's own sits in a comment, a quoted entity value or a quoted
    // attribute, so a scan that stops at the first one ends in the wrong place.
    std::string doc = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > b -->\n"
                      "<!DOCTYPE speak [ <!ENTITY a \"x>y\"> ]>\n"
                      "<s:speak xmlns:s=\"u\" title='a>b'>t</s:speak>";
    RootTag root = findRoot(doc, TESSIVANE_PARSING_AUTO);
    EXPECT_EQ(root.kind, DocumentKind::Ssml);
    // The prefix keeps its colon, so it can go straight before an element name, as in "s:prosody".
    EXPECT_EQ(root.prefix, "s:");
    EXPECT_FALSE(root.hasXmlns); // xmlns:s declares a prefix, not the default namespace
    // The end is the offset just past the start tag, where the root's content begins.
    EXPECT_EQ(doc.substr(root.end), "t</s:speak>");

    EXPECT_EQ(findRoot("<tilt/>", TESSIVANE_PARSING_AUTO).kind, DocumentKind::Commands);
    EXPECT_TRUE(findRoot("<tilt/>", TESSIVANE_PARSING_AUTO).empty);
    // Plain text, a root that never closes, or markup of the other kind than the one asked.
    EXPECT_EQ(findRoot("<b>x</b>", TESSIVANE_PARSING_AUTO).kind, DocumentKind::Plain);
    EXPECT_EQ(findRoot("<speak version=\"1", TESSIVANE_PARSING_AUTO).kind, DocumentKind::Plain);
    EXPECT_EQ(findRoot("<speak>x</speak>", TESSIVANE_PARSING_PLAIN).kind, DocumentKind::Plain);
    EXPECT_EQ(findRoot("<speak>x</speak>", TESSIVANE_PARSING_COMMANDS).kind, DocumentKind::Plain);
}

TEST(SayText, ProsodyGoesInsideTheDocumentsRoot) {
    ProsodyRequest rate;
    rate.rate = "150%";
    rate.volume = "+6dB";
    // Set by each call: the mode in which the returned text must be parsed, which can differ from
    // the mode passed in.
    TESSIVANE_PARSING parsing;
    // SSML: the element closes before the root's own end tag, with the root's prefix.
    EXPECT_EQ(withProsody("<s:speak xmlns:s='u'>a<s:break/>b</s:speak>\n", TESSIVANE_PARSING_AUTO,
                          rate, parsing),
              "<s:speak xmlns:s='u'><s:prosody rate=\"150%\" volume=\"+6dB\">a<s:break/>b"
              "</s:prosody></s:speak>\n");
    EXPECT_EQ(parsing, TESSIVANE_PARSING_AUTO);
    // An empty root has no content to wrap, so the document comes back unchanged.
    EXPECT_EQ(withProsody("<speak/>", TESSIVANE_PARSING_AUTO, rate, parsing), "<speak/>");
    // Commands: after the root.
    EXPECT_EQ(withProsody("<tilt>a</tilt>", TESSIVANE_PARSING_AUTO, rate, parsing),
              "<tilt>\\rate=150%\\\\volume=+6dB\\a</tilt>");
    // Plain text becomes a command document whose body reads as the text did.
    EXPECT_EQ(withProsody("a\\b </tilt> <speak>", TESSIVANE_PARSING_PLAIN, rate, parsing),
              "<tilt>\\rate=150%\\\\volume=+6dB\\a\\\\b <\\break=0\\/tilt> <speak></tilt>");
    // The text now has a root and commands, so parsing it as plain would speak the markup. Its own
    // backslash is doubled, and a zero break splits "</tilt>" so that it can't close the added
    // root.
    EXPECT_EQ(parsing, TESSIVANE_PARSING_COMMANDS);
}

TEST(SayText, BareSpeakGetsTheNamespace) {
    std::string bare = "<speak>Bonjour</speak>";
    EXPECT_TRUE(addSsmlNamespace(bare));
    EXPECT_EQ(bare, "<speak xmlns=\"http://www.w3.org/2001/10/synthesis\" version=\"1.0\">"
                    "Bonjour</speak>");
    // A version already given stays, since a second version attribute would make the XML
    // ill-formed.
    std::string versioned = "<speak version=\"1.1\">x</speak>";
    EXPECT_TRUE(addSsmlNamespace(versioned));
    EXPECT_EQ(versioned.find("version=\"1.0\""), std::string::npos);
    // The loop variable is a copy because the function edits its argument in place.
    for (std::string kept : {"<speak xmlns=\"u\">x</speak>", "<s:speak xmlns:s=\"u\"/>", "plain"})
        EXPECT_FALSE(addSsmlNamespace(kept)) << kept;
}

TEST(SayText, WavStreamHeader) {
    // UINT32_MAX stands for a length not known in advance: both size fields stay at their maximum,
    // where adding the 36 header bytes would wrap round to 35.
    std::string h = wavStreamHeader(TESSIVANE_PCM_LE, 16000, UINT32_MAX);
    ASSERT_EQ(h.size(), 44u);
    EXPECT_EQ(h.substr(0, 4), "RIFF");
    EXPECT_EQ(h.substr(4, 4), std::string(4, '\xFF'));
    EXPECT_EQ(h.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(h.substr(40, 4), std::string(4, '\xFF'));
    std::string alaw = wavStreamHeader(TESSIVANE_A_LAW, 8000, 100);
    EXPECT_EQ(alaw[20], 6);                              // A-law
    EXPECT_EQ(alaw[34], 8);                              // bits per sample
    // 136 doesn't fit a signed char, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(alaw[4]), 136); // 100 + 36
    // A WAVE file holds little-endian samples, so big-endian PCM gets no header.
    EXPECT_TRUE(wavStreamHeader(TESSIVANE_PCM_BE, 8000, 0).empty());
}

} // namespace
