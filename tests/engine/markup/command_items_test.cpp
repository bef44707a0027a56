/*
 * Follows backslash commands from document text to the engine's items. The fixture parses a
 * document into events, feeds them one by one to a MarkupItemMaker, and collects the result in a
 * MarkupOutput, whose item types and field values the tests then compare. Covered are single
 * commands, paired commands that restore the earlier setting, audio and raw data, and values that
 * are refused with a thrown 3. A last test compares the cutting of text with splitPlainText.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "engine/markup/command_markup.h"
#include "engine/markup/markup_items.h"
#include "engine/markup/plain_text.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct CommandItemsTest : ::testing::Test {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "markup"};
    MarkupOutput out;

    // Parser and maker are new for each call, so no open command is carried from one document to
    // the next. The items, however, collect in the shared output. The 4 is the encoding that the
    // TXT items then carry.
    void read(const char *document) {
        std::vector<CommandEvent> events;
        CommandMarkupParser(&reporter).parseDocument(document, events);
        MarkupItemMaker maker(&reporter, out, 4);
        for (const CommandEvent &e : events)
            maker.command(e);
    }
    // Gives the item at an index as the expected struct. The index is checked by at(), which
    // throws when it is too large, and a wrong type is reported with its actual number before the
    // null pointer is used.
    template <class T> T &at(size_t i) {
        EXPECT_LT(i, out.items.size());
        T *item = dynamic_cast<T *>(out.items.at(i).get());
        EXPECT_NE(item, nullptr) << "item " << i << " has type " << out.items.at(i)->type;
        return *item;
    }
    std::string types() {
        std::string s;
        for (auto &item : out.items)
            s += std::to_string(item->type) + " ";
        return s;
    }
};

} // namespace

TEST_F(CommandItemsTest, PointCommands) {
    read("<tilt>Hello \\break=300\\\\rate=80%\\world\\mark=m1\\\\volume=+6dB\\"
         "\\timbre=1.1\\\\flush\\\\diacr=given\\</tilt>");
    // In order: text, silence, rate, text, marker, volume, timbre, options. The flush makes no
    // item of its own.
    EXPECT_EQ(types(), "0 2 13 0 12 16 21 9 ");
    EXPECT_STREQ(at<TxtItem>(0).text, "Hello ");
    EXPECT_EQ(at<TxtItem>(0).encoding, 4);
    EXPECT_EQ(at<SilItem>(1).duration, 300);
    EXPECT_EQ(at<RateItem>(2).mode, 1);
    // The rate is kept as a factor on duration: 80% speed gives 100 / 80 = 1.25.
    EXPECT_FLOAT_EQ(at<RateItem>(2).value1, 1.25f);
    EXPECT_FLOAT_EQ(at<RateItem>(2).value2, 1.25f);
    EXPECT_STREQ(at<MarkerItem>(4).name, "m1");
    // Decibels become an amplitude factor: 10 to the power 6/20 is about 1.995.
    EXPECT_NEAR(at<VolumeItem>(5).value, 1.995f, 1e-3);
    EXPECT_FLOAT_EQ(at<TimbreItem>(6).value, 1.1f);
    // A flush is noted as the number of items made before it, here the seven items 0 to 6, so it
    // takes effect ahead of the options item.
    EXPECT_EQ(out.flushes, std::vector<size_t>({7}));
    EXPECT_EQ(at<OptionsItem>(7).accentuation, 2);
}

TEST_F(CommandItemsTest, BracketsRestore) {
    read("<tilt>\\emph<=strong\\a\\emph>\\\\sayas< interpret-as=date format=dmy\\1/2"
         "\\sayas>\\\\spell=AB\\</tilt>");
    // Strong emphasis sets pitch, volume and rate, and its end restores them in reverse order:
    // rate, pitch, volume. The two say-as ranges each put a type 23 item before and after their
    // text.
    EXPECT_EQ(types(), "14 16 13 0 13 14 16 23 0 23 23 0 23 ");
    EXPECT_FLOAT_EQ(at<PitchItem>(0).value1, 1.2f);
    EXPECT_FLOAT_EQ(at<RateItem>(2).value1, 1.15f);
    // The values after the closing bracket are back at the neutral 1.0, as nothing had been set
    // before the emphasis.
    EXPECT_FLOAT_EQ(at<RateItem>(4).value1, 1.0f);
    EXPECT_FLOAT_EQ(at<PitchItem>(5).value1, 1.0f);
    EXPECT_FLOAT_EQ(at<VolumeItem>(6).value, 1.0f);
    EXPECT_EQ(at<SayAsItem>(7).interpretAs, 1);
    EXPECT_STREQ(at<SayAsItem>(7).sayAs, "date");
    EXPECT_STREQ(at<SayAsItem>(7).format, "dmy");
    // The item that ends a say-as range is recognised by its null name.
    EXPECT_EQ(at<SayAsItem>(9).sayAs.get(), nullptr);
    EXPECT_EQ(at<SayAsItem>(10).interpretAs, 4);
    EXPECT_STREQ(at<TxtItem>(11).text, "AB");
}

TEST_F(CommandItemsTest, AudioAndRaw) {
    // The first audiomix carries a value and opens a mix around the text; the second, without one,
    // closes it.
    read("<tilt>\\audio src=a.wav clipBegin=1s speed=50%\\\\audiomix=m.wav\\x\\audiomix\\"
         "\\raw type=7 datas=abc\\</tilt>");
    EXPECT_EQ(types(), "17 17 17 0 17 19 ");
    EXPECT_EQ(at<AudioItem>(0).kind, 0);
    EXPECT_STREQ(at<AudioItem>(0).src, "a.wav");
    // Times are stored in milliseconds, so 1s becomes 1000, whereas the speed stays in percent.
    EXPECT_EQ(at<AudioItem>(0).clipBegin, 1000);
    EXPECT_FLOAT_EQ(at<AudioItem>(0).speed, 50.0f);
    EXPECT_EQ(at<AudioItem>(1).kind, 1);
    // A plain audio command yields a start and an end at once, kinds 0 and 1, and a mix yields
    // kinds 2 and 3 around its text. The shared id is what ties an end to its start.
    EXPECT_EQ(at<AudioItem>(1).id, at<AudioItem>(0).id);
    EXPECT_EQ(at<AudioItem>(2).kind, 2);
    EXPECT_EQ(at<AudioItem>(4).kind, 3);
    EXPECT_EQ(at<AudioItem>(4).id, at<AudioItem>(2).id);
    EXPECT_EQ(at<RawItem>(5).rawType, 7);
    EXPECT_EQ(at<RawItem>(5).size, 3);
}

TEST_F(CommandItemsTest, BadValuesThrow3) {
    // Some of these carry a value the command cannot take; the bare closing emph and the bare
    // audiomix have nothing open to close.
    const char *documents[] = {"<tilt>\\break=loud\\</tilt>",
                               "<tilt>\\rate=-100%\\</tilt>",
                               "<tilt>\\emph>\\</tilt>",
                               "<tilt>\\audiomix\\</tilt>",
                               "<tilt>\\computedpitch=maybe\\</tilt>",
                               "<tilt>\\mark name=a type=odd\\</tilt>"};
    for (const char *d : documents) {
        trace.clear();
        out.items.clear();
        try {
            read(d);
            ADD_FAILURE() << d;
        } catch (int code) {
            EXPECT_EQ(code, 3);
        }
        // One fault gives exactly one message, and the thrown code carries no detail, so the line
        // number has to be in that message.
        ASSERT_EQ(trace.records.size(), 1u) << d;
        EXPECT_NE(trace.records[0].text.find("markup line 1: "), std::string::npos);
    }
}

// The markup's own text is cut into TXT items as plain text is: lengths about the piece limit,
// with and without a line feed, short texts among them.
TEST(MarkupItemMakerText, CutsAsPlainText) {
    for (size_t size : {size_t(1), size_t(40), PLAIN_TEXT_PIECE_LIMIT - 1, PLAIN_TEXT_PIECE_LIMIT,
                        PLAIN_TEXT_PIECE_LIMIT + 1, 2 * PLAIN_TEXT_PIECE_LIMIT + 3}) {
        // The feed is a place counted from 1. Both 0 and size + 1 leave the text without a line
        // feed; for a size of 40 the others put it at index 0 and index 20.
        for (size_t feed : {size_t(0), size_t(1), size / 2 + 1, size + 1}) {
            std::string text;
            // A space at every seventh place, indices 6, 13, 20 and so on, offers word boundaries
            // near the limit.
            for (size_t i = 0; i < size; i++)
                text += i % 7 == 6 ? ' ' : char('a' + i % 26);
            if (feed > 0 && feed <= size)
                text[feed - 1] = '\n';
            // The pieces are views into the text, which therefore has to stay unchanged until the
            // comparison is done.
            std::vector<std::string_view> expected;
            splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, true, expected);
            MarkupOutput out;
            MarkupItemMaker(nullptr, out, TESSIVANE_UTF8).text(text);
            ASSERT_EQ(out.items.size(), expected.size()) << size << " " << feed;
            for (size_t i = 0; i < expected.size(); i++)
                EXPECT_EQ(std::string(static_cast<const TxtItem &>(*out.items[i]).text.get()),
                          expected[i])
                    << size << " " << feed << " piece " << i;
        }
    }
}
