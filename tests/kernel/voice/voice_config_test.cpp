/*
 * Tests the path from a voice file on disk to the configuration objects a module reads. The reader
 * takes plain or scrambled XML, directly or as a member of a tar archive, checks the root element
 * and its children, and adds the finished voice to a set; the last test builds the model by hand,
 * without the reader. The mode given to read decides how much is done: 0 refuses plain text, 1
 * accepts it, and 2 fills just the header of the set. Voices and trace records pile up in a
 * fixture, so cases that must not affect each other get a fresh one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "kernel/voice/voice_config.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// A scratch directory of voice files, removed with its contents.
struct VoiceDir : test::ScratchDir {
    VoiceDir() : ScratchDir("voicecfg") {}
    std::string writeScrambled(const std::string &name, const std::string &text) const {
        // The scrambled bytes may contain zeros, so the string is built from the vector's range
        // and not from a C string.
        std::vector<unsigned char> s = scrambleVoiceConfig(text.data(), text.size());
        return write(name, std::string(s.begin(), s.end()));
    }
};

// Gives a root element with every required attribute. Extra text lands at the end of the tag, and
// the accent stays fr-FR even when the language is changed.
std::string root(const std::string &extra = "", const std::string &language = "fr-FR") {
    return "<TESSIVANE_VOICE tessivanename='t' default_name='anna' language='" + language +
           "' accent='fr-FR' gender='female' version='1' pitch_mode='intrinsic' "
           "voice_range='100' voice_pitch_min='80' rate_mode='calculated' " +
           extra + ">";
}

std::string voiceFile(const std::string &body, const std::string &extra = "",
                      const std::string &language = "fr-FR") {
    return "<?xml version='1.0'?>\n" + root(extra, language) + "\n" + body +
           "\n</TESSIVANE_VOICE>\n";
}

// The reader and the set point at the reporter, and the reader also holds the set, so the members
// must stay in this order.
struct Fixture {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "engine"};
    VoiceConfigSet set{&reporter};
    VoiceConfigReader reader{&reporter, set};
    VoiceDir dir;

    // The thrown code, or -1 when the read returned.
    int read(const std::string &path, int mode, VoiceConfig **out = nullptr,
             const char *name = nullptr) {
        // Only int is caught, the type the reader throws for its own errors; anything else escapes
        // and fails the test.
        try {
            VoiceConfig *v = reader.read(path.c_str(), name, mode);
            // The output is written only when read returns, so after a failure it keeps whatever
            // the caller had put there.
            if (out)
                *out = v;
            return -1;
        } catch (int code) {
            return code;
        }
    }
};

} // namespace

TEST(VoiceConfigFile, PlainAndScrambledForms) {
    Fixture f;
    std::string text = voiceFile("<module id='tok'/>");
    std::string plain = f.dir.write("plain.xml", text);
    // Mode 0 demands the scrambled form, so the very file that mode 1 loads next is refused here.
    EXPECT_EQ(f.read(plain, 0), 3);
    EXPECT_TRUE(f.trace.contains("File '" + plain + "' is not a valid voice configuration file"));

    VoiceConfig *voice = nullptr;
    EXPECT_EQ(f.read(plain, 1, &voice), -1);
    ASSERT_NE(voice, nullptr);
    EXPECT_STREQ(voice->getName(), "anna");
    EXPECT_EQ(f.set.getVoiceCount(), 1u);

    // The odd non-null value is never followed; it shows that the null found afterwards was
    // written by the read.
    VoiceConfig *header = reinterpret_cast<VoiceConfig *>(1);
    EXPECT_EQ(f.read(plain, 2, &header, "other"), -1);
    EXPECT_EQ(header, nullptr);
    EXPECT_TRUE(f.set.getHeader().filled);
    // A name passed to read takes the place of default_name, which is anna in this file.
    EXPECT_EQ(f.set.getHeader().name, "other");
    EXPECT_EQ(f.set.getHeader().gender.code, GENDER_FEMALE);

    // The first fixture already holds anna for fr-FR, and loading the same voice again there would
    // be refused as a duplicate.
    Fixture g;
    std::string scrambled = g.dir.writeScrambled("s.cfg", text);
    EXPECT_EQ(g.read(scrambled, 0, &voice), -1);
    ASSERT_NE(voice, nullptr);
    EXPECT_STREQ(voice->getModuleIds(), "tok");
}

TEST(VoiceConfigFile, RefusesBrokenContainers) {
    Fixture f;
    std::vector<unsigned char> s = scrambleVoiceConfig("<x/>", 4);
    // One flipped bit in the scrambled data must be enough for the file to be refused.
    s[5] ^= 1;
    std::string bad = f.dir.write("bad.cfg", std::string(s.begin(), s.end()));
    // The length is given because the text contains NUL bytes, at which a plain C string would
    // end.
    std::string empty = f.dir.write("empty.cfg", std::string("\x02\x04\x06\x08\0\0\0\0", 8));
    for (const std::string &path : {bad, empty}) {
        f.trace.clear();
        EXPECT_EQ(f.read(path, 0), 3);
        EXPECT_EQ(f.read(path, 1), 3);
        EXPECT_TRUE(f.trace.contains("is not a valid voice configuration file"));
        VoiceConfig *v = reinterpret_cast<VoiceConfig *>(1);
        // Cleared again so that the silence of mode 2 can be checked: it answers null for a broken
        // file, with no throw and no record.
        f.trace.clear();
        EXPECT_EQ(f.read(path, 2, &v), -1);
        EXPECT_EQ(v, nullptr);
        EXPECT_TRUE(f.trace.records.empty());
    }
    EXPECT_EQ(f.read(f.dir.path + "/missing.cfg", 1), 3);
    EXPECT_TRUE(f.trace.contains("Cannot open voice configuration file"));
    // An empty file is bad configuration, and the report says what is wrong with it.
    f.trace.clear();
    std::string zero = f.dir.write("zero.cfg", "");
    EXPECT_EQ(f.read(zero, 1), 3);
    EXPECT_TRUE(f.trace.contains("Voice configuration file '" + zero + "' is empty"))
        << f.trace.texts();
    f.trace.clear();
    EXPECT_EQ(f.read(zero, 2), -1);
    EXPECT_TRUE(f.trace.records.empty());
}

// Each failure to read a voice file is one message that says why.
TEST(VoiceConfigFile, OneMessagePerFailureWithItsReason) {
    Fixture f;
    // Two blocks of 512 zero bytes are the end mark of a tar file, so this is a readable archive
    // with no members. The failure must therefore be the missing member.
    std::string archive = f.dir.write("voices.tar", std::string(1024, '\0'));
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {f.dir.path + "/missing.xml", "Cannot open voice configuration file '" + f.dir.path +
                                          "/missing.xml': No such file or directory"},
        {f.dir.path, "Cannot open voice configuration file '" + f.dir.path + "': Is a directory"},
        {archive + "@voice.xml", "no member 'voice.xml' in archive '" + archive + "'"},
        {f.dir.write("zero.xml", ""), "is empty"},
        {f.dir.write("syntax.xml", "not xml"),
         "XML error 'syntax error' line 1 in voice configuration file"},
        {f.dir.write("entity.xml", "<?xml version='1.0'?>\n" + root() + "\n&nothing;"),
         "XML error 'undefined entity '&nothing;'' line 3"},
    };
    for (const Case &c : cases) {
        f.trace.clear();
        EXPECT_NE(f.read(c.path, 1), -1) << c.path;
        // Exactly one record: a reason followed by a second, general message would fail here.
        EXPECT_EQ(f.trace.records.size(), 1u) << f.trace.texts();
        EXPECT_TRUE(f.trace.contains(c.message)) << f.trace.texts();
    }
}

TEST(VoiceConfigFile, ReportsStructureErrors) {
    struct Case {
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"<module id='a'/>\nx\n<module id='b'/>", "Unexpected non blank character 'x' line 4"},
        {"<other/>", "Unexpected element <other>"},
        {"<module id='a'><bad/></module>", "Module : unexpected element <bad>"},
        {"<common><voiceattribute attribute='age'/></common>",
         "Commons : unexpected element <voiceattribute>"},
        {"<module id='a'><param key='k' value='v'><x/></param></module>", "Unexpected element <x>"},
        {"<module id='a'><param key='k' value='v' colour='red'/></module>",
         "Unexpected attribute 'colour' for element <param>"},
        {"<module/>", "Missing attribute 'id' for element <module>"},
        {"<module id='a' loaded='sometimes'/>", "Unknown value 'sometimes' for attribute loaded"},
        {"<module id='a'/><module id='a'/>", "Duplicate element <module id=\"a\">"},
        {"<module id='a'><param key='k'/></module>",
         "Can't find common param value for param key 'k'"},
        {"<module id='a'><file key='k' value=''/></module>",
         "Can't find common file value for file key 'k'"},
        {"<common><param key='k' value=''/></common>",
         "Missing attribute 'value' for element <param>"},
        {"<module id='a'><voiceattribute attribute='colour'/></module>",
         "Unknown voice attribute 'colour'"},
        {"<module id='a'><voiceattribute attribute='phonemes_alphabet'/></module>",
         "Voice attribute 'phonemes_alphabet' not declared in voice 'anna'"},
        {"<module id='a'><param key='k' value='1'/><param key='k' value='2'/></module>",
         "Duplicate element <param key=\"k\">"},
        {"<common><file key='k' value='x'/><file key='k' value='y'/></common>",
         "Duplicate common file key \"k\">"},
        {"<module id='a'><param key='k' value='v'></module>", "mismatched tag"},
    };
    for (const Case &c : cases) {
        // A fresh set for each case, since the voice is always anna for fr-FR.
        Fixture f;
        std::string path = f.dir.write("v.xml", voiceFile(c.body));
        EXPECT_EQ(f.read(path, 1), 3) << c.body;
        EXPECT_TRUE(f.trace.contains(c.message)) << c.body << "\n" << f.trace.texts();
    }
    // The unexpected-attribute report names only the attribute, never its value.
    Fixture f;
    // Name and value are different letters here, so the report shows which of the two it prints.
    std::string path =
        f.dir.write("v.xml", voiceFile("<module id='a'><param key='k' value='v' x='y'/></module>"));
    EXPECT_EQ(f.read(path, 1), 3);
    EXPECT_TRUE(f.trace.contains("Unexpected attribute 'x'"));
    EXPECT_FALSE(f.trace.contains("Unexpected attribute 'y'"));
}

TEST(VoiceConfigFile, ChecksRootAttributes) {
    struct Case {
        std::string extra;
        std::string message; // empty: accepted
    };
    // The limits themselves are accepted: a minimum pitch equal to the range of 300, a rate of 0.1
    // or 10, and a gain of -12. The next step outside, such as 301, 10.5 or 12.5, is refused.
    const Case cases[] = {
        {"", ""},
        {"output_range='300' output_pitch_min='300'", ""},
        {"output_range='300' output_pitch_min='301'",
         "Attribute 'output_pitch_min' for element <TESSIVANE_VOICE>"},
        {"default_articulation_rate='0.1' default_pause_rate='10' gain='-12'", ""},
        {"default_pause_rate='10.5'", "is out of range [0.1/10.0]"},
        {"gain='12.5'", "is out of range [-12/+12]"},
        {"colour='blue'", "Unexpected attribute 'colour' for element <TESSIVANE_VOICE>"},
    };
    for (const Case &c : cases) {
        Fixture f;
        std::string path = f.dir.write("v.xml", voiceFile("", c.extra));
        EXPECT_EQ(f.read(path, 1), c.message.empty() ? -1 : 3) << c.extra;
        if (!c.message.empty()) {
            EXPECT_TRUE(f.trace.contains(c.message)) << c.extra << "\n" << f.trace.texts();
        }
    }

    // Writes its own root because root() fixes voice_range at 100 and voice_pitch_min at 80, and
    // repeating an attribute would not be well-formed XML.
    auto withPitch = [](int range, int min) {
        return "<?xml version='1.0'?><TESSIVANE_VOICE tessivanename='t' default_name='a' "
               "language='fr' accent='fr' gender='MALE' version='1' pitch_mode='calculated' "
               "voice_range='" +
               std::to_string(range) + "' voice_pitch_min='" + std::to_string(min) +
               "' rate_mode='intrinsic'/>";
    };
    Fixture ok;
    VoiceConfig *voice = nullptr;
    EXPECT_EQ(ok.read(ok.dir.write("v.xml", withPitch(300, 300)), 1, &voice), -1);
    ASSERT_NE(voice, nullptr);
    // The file has no output_pitch_min, so the getter gives the voice's own minimum of 300.
    EXPECT_EQ(voice->getOutputPitchMin(), 300);
    // The gender is recognised although the file spells it in capitals.
    EXPECT_EQ(voice->getGender().code, GENDER_MALE);
    EXPECT_EQ(voice->getPitchMode(), 1);
    Fixture over;
    EXPECT_EQ(over.read(over.dir.write("v.xml", withPitch(300, 301)), 1), 3);
    EXPECT_TRUE(over.trace.contains("Attribute 'voice_pitch_min' for element <TESSIVANE_VOICE>"));
    EXPECT_TRUE(over.trace.contains("is out of range [30/300Hz]"));

    // Every missing attribute is reported, in mode 2 as well.
    Fixture missing;
    std::string bare = missing.dir.write("v.xml", "<TESSIVANE_VOICE tessivanename='t'/>");
    // Unlike a broken container, which mode 2 passes over in silence, missing root attributes are
    // reported in this mode too. Still nothing is thrown, and the header stays unfilled.
    EXPECT_EQ(missing.read(bare, 2), -1);
    for (const char *name : {"default_name", "language", "accent", "gender", "version",
                             "pitch_mode", "voice_range", "voice_pitch_min", "rate_mode"})
        EXPECT_TRUE(missing.trace.contains("Missing attribute '" + std::string(name) + "'"))
            << name;
    EXPECT_FALSE(missing.set.getHeader().filled);

    Fixture badTag;
    EXPECT_EQ(badTag.read(badTag.dir.write("v.xml", voiceFile("", "", "de-CH-1901")), 1), 3);
    // The bad tag leaves two records: one naming the attribute and its value, and one refusing the
    // file as a whole.
    EXPECT_TRUE(badTag.trace.contains("incorrect IETF BCP47 syntax 'de-CH-1901' (language)"));
    EXPECT_TRUE(badTag.trace.contains("is not a valid voice configuration file"));
}

TEST(VoiceConfigFile, HeaderModeReadsOnlyTheRoot) {
    Fixture f;
    // The module has no id and the text after it is not even XML. Mode 2 must stop at the root
    // element, or this file would fail.
    std::string path = f.dir.write("v.xml", voiceFile("<module><junk/></module> text <<"));
    VoiceConfig *v = reinterpret_cast<VoiceConfig *>(1);
    EXPECT_EQ(f.read(path, 2, &v), -1);
    EXPECT_EQ(v, nullptr);
    EXPECT_TRUE(f.set.getHeader().filled);
    EXPECT_EQ(f.set.getHeader().language.languageCode(), 33);
    // The header is stored in the set, but no voice is added.
    EXPECT_EQ(f.set.getVoiceCount(), 0u);
}

TEST(VoiceConfigFile, ModulesParamsFilesAndFlags) {
    Fixture f;
    // The rate param and the lex file have no value in the module and take the common one, while
    // the empty param is given as an empty string and has to stay empty.
    std::string body = "<common><param key='rate' value='7'/><file key='lex' value='lex.db' "
                       "secure='yes'/></common>\n"
                       "<module id='tok' info_input='OFF' info_output='no' verbose='False'>"
                       "<param key='rate'/><param key='empty' value=''/><file key='lex'/>"
                       "<file key='star' value='*data/x.bin'/>"
                       "<voiceattribute attribute='language'/></module>\n"
                       "<module id='lex' class='fr_lexique' loaded='when_used' library='l'/>\n"
                       "<module id='pho'/>";
    std::string path = f.dir.write("voice.xml", voiceFile(body));
    VoiceConfig *voice = nullptr;
    ASSERT_EQ(f.read(path, 1, &voice), -1) << f.trace.texts();
    EXPECT_STREQ(voice->getModuleIds(), "tok,lex,pho");
    EXPECT_STREQ(voice->getBaseDirectory(), (f.dir.path + "/").c_str());
    ModuleConfig *tok = voice->getModule(0);
    // Without a class attribute the module's id serves as its class.
    EXPECT_STREQ(tok->getClass(), "tok");
    // OFF and False switch a flag off whatever their case, but "no" is not among the words for
    // off, so info_output stays 1.
    EXPECT_EQ(tok->getInfoInput(), 0);
    EXPECT_EQ(tok->getInfoOutput(), 1);
    EXPECT_EQ(tok->getVerbose(), 0);
    // A module that does not say when it is loaded gets 2; when_used, on the next module, gives 0.
    EXPECT_EQ(tok->getLoaded(), 2);
    EXPECT_EQ(tok->getInt("rate", true, 0), 7);
    EXPECT_STREQ(tok->getString("empty", true), "");
    EXPECT_EQ(tok->getFile("lex", true), f.dir.path + "/lex.db");
    // A leading star is set aside while the path is resolved against the base directory, then put
    // back in front.
    EXPECT_EQ(tok->getFile("star", true), "*" + f.dir.path + "/data/x.bin");
    EXPECT_NE(tok->declaresVoiceAttribute("language"), nullptr);
    EXPECT_EQ(tok->declaresVoiceAttribute("Language"), nullptr);
    ModuleConfig *lex = voice->getModule(1);
    EXPECT_STREQ(lex->getClass(), "fr_lexique");
    EXPECT_STREQ(lex->getLibrary(), "l");
    EXPECT_EQ(lex->getLoaded(), 0);
    ASSERT_EQ(voice->getSecureFiles().size(), 1u);
    // The secure mark was set on the common file. It is listed once, under the resolved path and
    // not under the key lex.
    EXPECT_EQ(voice->getSecureFiles()[0].key, f.dir.path + "/lex.db");
    EXPECT_EQ(voice->getSecureFiles()[0].value, "yes");
}

TEST(VoiceConfigFile, DuplicateVoices) {
    Fixture f;
    std::string frFR = f.dir.write("a.xml", voiceFile(""));
    std::string frCA = f.dir.write("b.xml", voiceFile("", "", "fr-CA"));
    std::string FRfr = f.dir.write("c.xml", voiceFile("", "", "FR-fr"));
    EXPECT_EQ(f.read(frFR, 1), -1);
    EXPECT_EQ(f.read(frCA, 1), -1);
    // Voices are told apart by name and language together, and the language is compared with case:
    // FR-fr is a third voice beside fr-FR and fr-CA.
    EXPECT_EQ(f.read(FRfr, 1), -1);
    EXPECT_EQ(f.read(frFR, 1), 3);
    EXPECT_TRUE(
        f.trace.contains("a 'voice' element already exists with this name \"anna\" for \"fr-FR\""));
    EXPECT_EQ(f.set.getVoiceCount(), 3u);
    // The same file loads again under another name, because the given name takes part in the
    // comparison.
    EXPECT_EQ(f.read(frFR, 1, nullptr, "bob"), -1);
    EXPECT_STREQ(f.set.voiceConfigByIndex(3)->getName(), "bob");
    EXPECT_THROW(f.set.voiceConfigByIndex(4), int);
    // A header read of a loaded voice leaves the header empty.
    EXPECT_EQ(f.read(frFR, 2), -1);
    EXPECT_FALSE(f.set.getHeader().filled);
}

TEST(VoiceConfigFile, EntityGuardCoversVoiceFiles) {
    std::string decl = "<!ENTITY e0 'lol'>";
    // Each entity holds ten references to the one before it. Starting from the three letters of
    // e0, e9 would expand to 10^9 copies, about three billion characters.
    for (int i = 1; i < 10; ++i) {
        decl += "<!ENTITY e" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k)
            decl += "&e" + std::to_string(i - 1) + ";";
        decl += "'>";
    }
    Fixture f;
    // The document type has to come before the root, and an XML declaration may stand only at the
    // very start, so the first line that voiceFile writes is cut off.
    std::string path =
        f.dir.write("v.xml", "<!DOCTYPE TESSIVANE_VOICE [" + decl + "]>" +
                                 voiceFile("<module id='a'><param key='k' value='&e9;'/></module>")
                                     .substr(std::string("<?xml version='1.0'?>\n").size()));
    EXPECT_EQ(f.read(path, 1), 3);
    // Which of the parser's limits is hit first is left open, so either message will do.
    EXPECT_TRUE(f.trace.contains("Entity takes too much space") ||
                f.trace.contains("Entity requires too many lookups"));
}

namespace {

// A ustar archive holding the given members.
std::string tarArchive(const std::vector<std::pair<std::string, std::string>> &members) {
    std::string out;
    for (const auto &[name, data] : members) {
        // The header is one block of 512 zero bytes with the fields written in at their fixed
        // offsets. A name longer than 100 bytes would run into the mode field.
        std::string header(512, '\0');
        header.replace(0, name.size(), name);
        header.replace(100, 7, "0000644");
        header.replace(108, 7, "0000000");
        header.replace(116, 7, "0000000");
        char size[13];
        // The size is written as eleven octal digits: 10 bytes of data give 00000000012.
        snprintf(size, sizeof size, "%011o", static_cast<unsigned>(data.size()));
        header.replace(124, 11, size);
        header.replace(136, 11, "00000000000");
        header[156] = '0';
        header.replace(257, 6, std::string("ustar\0", 6));
        header.replace(263, 2, "00");
        // The checksum is defined over a header whose own checksum field holds eight spaces, so
        // they must be in place before the sum is taken.
        header.replace(148, 8, "        ");
        unsigned sum = 0;
        for (unsigned char c : header)
            sum += c;
        char check[9];
        snprintf(check, sizeof check, "%06o", sum);
        // Six octal digits and a NUL replace seven of the eight spaces; the last space stays, as
        // the format has it.
        header.replace(148, 7, std::string(check, 6) + '\0');
        // Data is padded to a full block: 10 bytes get 502 zeros, and the outer remainder keeps a
        // full 512 bytes from getting another 512.
        out += header + data + std::string((512 - data.size() % 512) % 512, '\0');
    }
    // Two empty blocks mark the end of the archive.
    return out + std::string(1024, '\0');
}

} // namespace

TEST(VoiceConfigFile, ReadsAMemberOfAnArchive) {
    Fixture f;
    std::string text = voiceFile("<module id='lex'><file key='db' value='data/f.bin'/></module>");
    std::vector<unsigned char> scrambled = scrambleVoiceConfig(text.data(), text.size());
    std::string archive = f.dir.write(
        "x.tar", tarArchive({{"voice/cfg.xml", std::string(scrambled.begin(), scrambled.end())}}));
    VoiceConfig *voice = nullptr;
    // The part after the @ names the member inside the archive. Mode 0 works because the member
    // was scrambled before it was packed.
    ASSERT_EQ(f.read(archive + "@voice/cfg.xml", 0, &voice), -1) << f.trace.texts();
    // The base directory is the one that holds the archive; the voice/ inside the member's name
    // plays no part, so files are looked up next to the archive.
    EXPECT_STREQ(voice->getBaseDirectory(), (f.dir.path + "/").c_str());
    EXPECT_EQ(std::string(voice->getModule(0)->getFile("db", true)), f.dir.path + "/data/f.bin");
}

TEST(VoiceConfigModel, GettersAndResolution) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "engine");
    VoiceConfig voice(&reporter);
    VoiceSettings s;
    s.name = "v";
    s.language = "en-GB";
    s.accent = "en-GB";
    s.gender = "";
    voice.init(s, "/a/");
    EXPECT_EQ(voice.getGender().code, GENDER_NONE);
    // Without modules the list of ids is null, not an empty string.
    EXPECT_EQ(voice.getModuleIds(), nullptr);
    ModuleConfig *m = voice.addModule(4, "m", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    m->addParam(5, "n", "12abc");
    m->addParam(6, "z", "abc");
    // A leading space is skipped and the trailing letter ignored, which leaves -2.5.
    m->addParam(7, "f", " -2.5x");
    EXPECT_EQ(m->getInt("n", true, 0), 12);
    // The text "abc" is present but has no digits, so the result is 0. The default of 9 is used
    // only when the key is absent, as the next check shows.
    EXPECT_EQ(m->getInt("z", true, 9), 0);
    EXPECT_EQ(m->getInt("absent", false, 9), 9);
    EXPECT_FLOAT_EQ(m->getFloat("f", true, 0), -2.5f);
    // The second argument says whether the param is required: false gives null for an absent key,
    // true throws and reports the module with its line.
    EXPECT_EQ(m->getString("absent", false), nullptr);
    EXPECT_THROW(m->getString("absent", true), int);
    EXPECT_TRUE(trace.contains("Missing element <param key=\"absent\"> in element <module "
                               "id=\"m\"> line 4"));
    EXPECT_THROW(m->getFile("nofile", true), int);
    EXPECT_TRUE(trace.contains("Missing element <file key=\"nofile\">"));
    int code = 0;
    try {
        // From /a/ the first step up reaches the root and the second would go above it, so no
        // valid path exists and the file is refused when it is added.
        m->addFile(8, "up", "../../f");
    } catch (int c) {
        code = c;
    }
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(trace.contains("Cannot create a valid path from '/a/'"));

    EXPECT_EQ(configDirectory("/v/x.tar@voice/cfg.xml"), "/v/");
    // A star in front of the configuration's own path does not become part of the directory.
    EXPECT_EQ(configDirectory("*/v/voice.xml"), "/v/");
    EXPECT_EQ(resolveConfigPath(configDirectory("/v/x.tar@voice/cfg.xml")->c_str(), "data/f.bin"),
              "/v/data/f.bin");
    // The @ in a value is kept, so a voice can name a member of an archive beside it.
    EXPECT_EQ(resolveConfigPath("/v/", "x.tar@lex.db"), "/v/x.tar@lex.db");
    EXPECT_EQ(resolveConfigPath("/v/", "/abs/f"), "/abs/f");
    // The resolver itself does not throw for a path that climbs too far; it gives an empty result,
    // which addFile turned into the error above.
    EXPECT_FALSE(resolveConfigPath("/a/", "../../f"));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A bare file name has no directory part, so the current directory is used, and the star of
    // the value again ends up in front of the full path.
    EXPECT_EQ(resolveConfigPath(configDirectory("voice.xml")->c_str(), "*lex.db"),
              "*" + std::string(cwd) + "/lex.db");
}
