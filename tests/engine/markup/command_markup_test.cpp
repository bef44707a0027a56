/*
 * Checks the parser of the backslash command language on its own, before any items are made. Each
 * document becomes a list of events, either text or a command with its attributes, which a helper
 * flattens into one string for comparison. The second test feeds faulty documents and requires a
 * thrown 3, one message that names the fault, and an event list left as it was.
 */
#include <gtest/gtest.h>

#include "engine/markup/command_markup.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct CommandMarkupTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "markup"};
    // One parser serves all documents of a test, including those after a failure, so parseDocument
    // must not depend on what an earlier call left behind.
    CommandMarkupParser parser{&reporter};
    std::vector<CommandEvent> events;
};

// Writes text as [text] and a command as its name, action number and attributes in angle brackets.
// An attribute in no namespace has nothing before its colon, as in :time=300.
std::string describe(const std::vector<CommandEvent> &events) {
    std::string out;
    for (const CommandEvent &e : events) {
        // An event without a command pointer is a run of text.
        if (!e.command) {
            out += "[" + e.text + "]";
            continue;
        }
        out += std::string("<") + e.command->command + " " + std::to_string(e.command->action);
        for (const MarkupAttributeValue &a : e.attributes)
            out += " " + std::string(markupNamespaceName(a.ns)) + ":" + a.name + "=" + a.value;
        out += ">";
    }
    return out;
}

} // namespace

TEST_F(CommandMarkupTest, CommandsAndText) {
    // A value straight after the command name goes to that command's main attribute: time for
    // break, xml:lang for lang. Two backslashes in text mean one literal backslash, but after an
    // open command the first closes it and the second opens the next. Inside quotes a backslash is
    // an ordinary character.
    struct Case {
        const char *document;
        const char *events;
    } cases[] = {
        {"<tilt>Hello \\break=300\\world</tilt>", "[Hello ]<\\break 3 :time=300>[world]"},
        {"<tilt>\\rate=120\\a\\flush\\</tilt>\n", "<\\rate 31 :rate=120>[a]<\\flush 28>"},
        {"<tilt>\\mark name=m1 type=wait\\</tilt>", "<\\mark 9 :name=m1 ext:type=wait>"},
        {"<tilt>\\emph<=strong\\x\\emph>\\</tilt>", "<\\emph< 5 :level=strong>[x]<\\emph> 26>"},
        {"<tilt>\\sayas< interpret-as=date format=dmy\\1/2\\sayas>\\</tilt>",
         "<\\sayas< 15 :interpret-as=date :format=dmy>[1/2]<\\sayas> 27>"},
        {"<tilt>\\lang=fr-FR\\\\lang xml:lang=en\\</tilt>",
         "<\\lang 6 xml:lang=fr-FR><\\lang 6 xml:lang=en>"},
        {"<tilt>\\audio src=\"a b\\c.wav\" speed=50\\</tilt>",
         "<\\audio 2 :src=a b\\c.wav :speed=50>"},
        {"<tilt>a\\\\b</tilt>", "[a\\b]"},
        {"<tilt xmlns=\"x\">\\audiomix=m.wav\\</tilt>", "<\\audiomix 1 :src=m.wav>"},
        {"<tilt/>", ""},
    };
    for (const Case &c : cases) {
        // The events are emptied for each document so that the string describes that document
        // alone.
        events.clear();
        parser.parseDocument(c.document, events);
        EXPECT_EQ(describe(events), c.events) << c.document;
    }
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(CommandMarkupTest, ErrorsNameTheLine) {
    struct Case {
        const char *document;
        const char *message;
    } cases[] = {
        {"<tilt>\n\n\\pause=300\\</tilt>", "markup line 3: unknown command \"\\pause\""},
        {"<tilt>\nabc \\rate=1</tilt>", "markup line 2: unclosed command"},
        {"<tilt>\\flush=1\\</tilt>", "markup line 1: command takes no value \"\\flush\""},
        {"<tilt>\\break size=3\\</tilt>", "attribute not taken by the command \"size\""},
        {"<tilt>\\break time\\</tilt>", "attribute without value \"time\""},
        {"<tilt>\\break=1 time=2\\</tilt>", "attribute given twice \"time\""},
        {"<tilt>text", "unclosed element \"tilt\""},
        {"<tilted>x</tilted>", "document root is not \"tilt\""},
        {"<tilt/> x", "text after the empty root"},
    };
    for (const Case &c : cases) {
        trace.clear();
        // One placeholder event is put in beforehand. It must be the only one afterwards, so a
        // failed parse adds nothing, even where good text came before the fault.
        events.assign(1, CommandEvent());
        try {
            parser.parseDocument(c.document, events);
            ADD_FAILURE() << "no error for " << c.document;
        } catch (int code) {
            EXPECT_EQ(code, 3);
        }
        EXPECT_EQ(events.size(), 1u) << c.document;
        // ASSERT stops the test here if there is no record, since the next check reads the first
        // one.
        ASSERT_EQ(trace.records.size(), 1u) << c.document;
        EXPECT_NE(trace.records[0].text.find(c.message), std::string::npos)
            << trace.records[0].text;
    }
}
