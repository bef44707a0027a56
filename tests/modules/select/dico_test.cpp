/*
 * Builds small dictionary files byte by byte, opens them through the three dictionary classes and
 * checks what is read or refused. A header is made from a list of field strings, the body is
 * appended to it, write() puts the result in a scratch directory and openCode() turns the outcome
 * into a number. A refusal is code 3 plus an error text in the capture trace, which keeps growing
 * until it is cleared. The header and the extent of the matrix cells are checked at open; unit
 * lists, segment records and signal ranges are checked when asked for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/select/dico.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "support/test_voice.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Puts the value together byte by byte, so neither alignment nor the host's byte order matters.
uint32_t le32(const uint8_t *p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

class DicoTest : public ::testing::Test {
protected:
    DicoTest() : reporter(&trace, 1, nullptr, "select") {}

    std::string write(const std::string &bytes, const char *name = "d.bin") {
        return dir.write(name, bytes);
    }
    // The code the open throws, -1 when it opens.
    template <class D> int openCode(D &dico, const std::string &path, bool paged = false) {
        return thrownCode([&] { dico.open(path.c_str(), paged); });
    }
    // Returns the errors since the last trace.clear(), so a test that tries several files must
    // clear in between, or an old message could satisfy a new check.
    std::string errors() const { return trace.texts(TessivaneTrace::TRACE_ERROR); }

    CaptureTrace trace;
    Reporter reporter;
    ScratchDir dir;
};

std::string axmHeader(const std::string &count = "2", const std::string &type = "DIPHONE",
                      const std::string &version = "DI1", const std::string &language = "fr-FR") {
    return testDicoHeader({"AXM", "LE", "DU2", version, "id", language, type, count});
}

// Cells of an n x n matrix whose lists are all empty (one shared list of count 0).
std::string emptyCells(int n) {
    // A cell takes 8 bytes. Its list offset of 0 counts from the end of the cells, so all n * n
    // cells share the four zero bytes appended there. For n = 2 that is 32 + 4 bytes.
    std::string out(static_cast<size_t>(8 * n * n), '\0');
    return out + std::string(4, '\0');
}

TEST_F(DicoTest, HeaderLengthIsTheMultipleOfFourAfterTheDoubleNul) {
    std::string header = axmHeader();
    // "AXM LE DU2 DI1 id fr-FR DIPHONE 2" and their NULs are 33 bytes, the closing NUL 34.
    ASSERT_EQ(header.size(), 36u);
    DicoMatrix matrix(&reporter);
    ASSERT_EQ(openCode(matrix, write(header + emptyCells(2))), -1) << errors();
    EXPECT_EQ(matrix.getHeaderLength(), 36u);
    // The list area begins right after the cells: 36 header bytes and 2 * 2 cells of 8 bytes, so
    // 68.
    EXPECT_EQ(matrix.getListArea(), 36 + 32);
    EXPECT_EQ(matrix.getStride(), 8);
    EXPECT_EQ(matrix.getType(), DICO_DIPHONE);
    EXPECT_EQ(matrix.getHeader().identifier, "id");
    EXPECT_EQ(matrix.getLanguage().languageCode(), 33);
}

TEST_F(DicoTest, PaddingMustBeNul) {
    std::string bytes = axmHeader() + emptyCells(2);
    // The double NUL ends at byte 34 and the header length is 36, so byte 35 is padding, and the
    // message has to name its position.
    bytes[35] = 'x';
    DicoMatrix matrix(&reporter);
    EXPECT_EQ(openCode(matrix, write(bytes)), 3);
    EXPECT_NE(errors().find("Invalid separator at position 35 in file"), std::string::npos);
}

TEST_F(DicoTest, HeaderWithoutDoubleNulInTheFirst2048Bytes) {
    for (size_t size : {size_t{5000}, size_t{2047}, size_t{30}}) {
        std::string bytes;
        while (bytes.size() < size)
            bytes += std::string("AXM") + '\0';
        bytes.resize(size);
        // 5000 is a multiple of 4, so that file would end in a NUL; the other two sizes are cut
        // inside a name. The single NULs between the names do not end a header.
        if (bytes.back() == '\0')
            bytes.back() = 'x';
        trace.clear();
        DicoMatrix matrix(&reporter);
        EXPECT_EQ(openCode(matrix, write(bytes)), 3) << size;
        EXPECT_NE(errors().find("Header not found (too big ?) in file"), std::string::npos);
    }
    // A double NUL beginning at 2046 is the last one found (the header then fills 2048 bytes);
    // one beginning at 2047 is not.
    trace.clear();
    DicoMatrix late(&reporter);
    // The different message shows how far the open got: the header was found, and its first field
    // of 2046 letters was then refused as a component.
    EXPECT_EQ(openCode(late, write(std::string(2046, 'a') + std::string(6, '\0'))), 3);
    EXPECT_NE(errors().find("Unknown component found"), std::string::npos) << errors();
    trace.clear();
    DicoMatrix tooLate(&reporter);
    // Both files are 2052 bytes long, so just the place of the double NUL differs. Here its second
    // byte is at offset 2048, outside the first 2048 bytes.
    EXPECT_EQ(openCode(tooLate, write(std::string(2047, 'a') + std::string(5, '\0'))), 3);
    EXPECT_NE(errors().find("Header not found"), std::string::npos) << errors();
}

TEST_F(DicoTest, EmptyFile) {
    DicoMatrix matrix(&reporter);
    EXPECT_EQ(openCode(matrix, write("")), 3);
    EXPECT_NE(errors().find("is empty: it holds no unit dictionary"), std::string::npos)
        << errors();
}

TEST_F(DicoTest, ShortFileEndingInsideThePadding) {
    // The double NUL ends at byte 6; the padding up to 8 is not in the file.
    std::string bytes = std::string("AXM") + '\0' + "L" + '\0' + '\0';
    DicoMatrix matrix(&reporter);
    // The header length rounds up from 7 to 8, one byte more than the file has, and this counts as
    // no header at all.
    EXPECT_EQ(openCode(matrix, write(bytes)), 3);
    EXPECT_NE(errors().find("Header not found"), std::string::npos);
}

TEST_F(DicoTest, PhonemeCountIsKeptInEightBits) {
    DicoMatrix matrix(&reporter);
    // 300 - 256 = 44, and the cells are measured with that number: 8 * 44 * 44 = 15488 bytes are
    // there, where 300 phonemes would need 720000.
    ASSERT_EQ(openCode(matrix, write(axmHeader("300") + emptyCells(44))), -1) << errors();
    EXPECT_EQ(matrix.getPhonemeCount(), 44);
}

struct HeaderCase {
    std::vector<std::string> fields;
    // Chooses the class that opens the file, which need not fit the component named in the first
    // field.
    DicoComponent component;
    const char *message; // null: accepted
};

TEST_F(DicoTest, HeaderRefusals) {
    // Limits are tried on both sides: an identifier of 47 characters passes and one of 48 does
    // not; frequencies of 8000 and 48000 pass, 7999 and 48001 do not. Lower-case type names are
    // accepted. The content version wanted depends on the type: DIPHONE expects DI1, while SPC
    // with fr-FR expects FR4.
    const HeaderCase cases[] = {
        {{"AXM", "BE", "DU2", "DI1", "id", "fr", "DIPHONE", "0"},
         DICO_AXM,
         "Bad byte order found in file %s, found BE"},
        {{"AXM", "XY", "DU2", "DI1", "id", "fr", "DIPHONE", "0"},
         DICO_AXM,
         "Unknown byte order found in file %s, found XY"},
        {{"XYZ", "LE"}, DICO_AXM, "Unknown component found in file %s, found XYZ"},
        {{"SGM", "LE", "DU2", "SPEECHCODEC2", "8000"},
         DICO_AXM,
         "Bad component found in file %s, found SGM"},
        {{"AXM", "LE", "DU1", "DI1"},
         DICO_AXM,
         "Invalid matrix structure version found in file %s, found DU1, wanted DU2"},
        {{"SGM", "LE", "DU3", "SPEECHCODEC2", "8000"},
         DICO_SGM,
         "Invalid segmentation structure version found in file %s, found DU3, wanted DU2"},
        {{"ANA", "LE", "", "CT1", "lin", "8000"},
         DICO_ANA,
         "Invalid signal structure version found in file %s, found , wanted DU2"},
        {{"AXM", "LE", std::string(32, 'D'), "DI1"},
         DICO_AXM,
         "'structure version' field too long in file %s"},
        {{"AXM", "LE", "DU2", std::string(32, 'v')},
         DICO_AXM,
         "'content version' field too long in file %s"},
        {{"AXM", "LE", "DU2", "DI1", std::string(48, 'i'), "fr", "DIPHONE", "0"},
         DICO_AXM,
         "'identifier' field too long in file %s"},
        {{"AXM", "LE", "DU2", "DI1", std::string(47, 'i'), "fr", "diphone", "0"},
         DICO_AXM,
         nullptr},
        {{"AXM", "LE", "DU2", "DI1", "id", "12-@@", "DIPHONE", "0"},
         DICO_AXM,
         "Invalid language found in file %s, found 12-@@"},
        {{"AXM", "LE", "DU2", "DI1", "id", "fr", "UNIT", "0"},
         DICO_AXM,
         "Invalid dico type found in file %s, found UNIT"},
        {{"AXM", "LE", "DU2", "DI2", "id", "fr", "DIPHONE", "0"},
         DICO_AXM,
         "bad version for %s (DI2). DI1 expected"},
        {{"AXM", "LE", "DU2", "FR4", "id", "xx", "SPC", "0"},
         DICO_AXM,
         "language (xx) not supported for type SPC"},
        {{"AXM", "LE", "DU2", "FR3", "id", "fr-FR", "SPC", "0"},
         DICO_AXM,
         "bad version for %s (FR3). FR4 expected"},
        {{"AXM", "LE", "DU2", "SNF_FR2", "id", "fr-CA", "snf", "0"}, DICO_AXM, nullptr},
        {{"SGM", "LE", "DU2", "SPEECHCODEC2", "8000"}, DICO_SGM, nullptr},
        {{"SGM", "LE", "DU2", "SPEECHCODEC2", "48000"}, DICO_SGM, nullptr},
        {{"SGM", "LE", "DU2", "SPEECHCODEC2", "7999"},
         DICO_SGM,
         "Invalid signal frequency found in file %s, found 7999"},
        {{"SGM", "LE", "DU2", "SPEECHCODEC2", "48001"},
         DICO_SGM,
         "Invalid signal frequency found in file %s, found 48001"},
        {{"SGM", "LE", "DU2", "SPEECHCODEC2"},
         DICO_SGM,
         "Invalid signal frequency found in file %s, found "},
        {{"SGM", "LE", "DU2", "SPEECHCODEC1", "8000"},
         DICO_SGM,
         "bad version for %s (SPEECHCODEC1). SPEECHCODEC2 expected"},
        {{"ANA", "LE", "DU2", "CT1", "lin", "8000"}, DICO_ANA, nullptr},
        {{"ANA", "LE", "DU2", "CT1", "lin", "7999"},
         DICO_ANA,
         "Invalid signal frequency found in file %s, found 7999"},
        {{"ANA", "LE", "DU2", "CT1", "lin2", "8000"},
         DICO_ANA,
         "Invalid signal encoding found in file %s, found lin2"},
        {{"ANA", "LE", "DU2", "CT1", std::string(32, 'o'), "8000"},
         DICO_ANA,
         "'signal encoding' field too long in file %s"},
        {{"ANA", "LE", "DU2", "CT2", "lin", "8000"},
         DICO_ANA,
         "bad version for %s (CT2). CT1 expected"},
    };
    for (const HeaderCase &c : cases) {
        trace.clear();
        std::string path = write(testDicoHeader(c.fields));
        int code = 0;
        if (c.component == DICO_AXM) {
            DicoMatrix d(&reporter);
            code = openCode(d, path);
        } else if (c.component == DICO_SGM) {
            DicoSegmentation d(&reporter);
            code = openCode(d, path);
        } else {
            DicoSignal d(&reporter);
            code = openCode(d, path);
        }
        if (!c.message) {
            EXPECT_EQ(code, -1) << c.fields[0] << " " << errors();
            continue;
        }
        EXPECT_EQ(code, 3) << c.message;
        std::string expected = c.message;
        // The path is known at run time, so it replaces %s here. Messages without %s, such as the
        // one on the unsupported language, are compared as they stand.
        size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_NE(errors().find(expected), std::string::npos) << errors() << "wanted " << expected;
    }
}

TEST_F(DicoTest, SignalEncodings) {
    // A coding below 0 marks a text that must be refused. lin and loia allow nothing after them,
    // while g722.1, g726 and opus are accepted with a suffix; g722 and opu are too short to match.
    const struct {
        const char *text;
        int coding;
    } cases[] = {{"lin", DICO_CODING_LIN},
                 {"loia", DICO_CODING_LOIA},
                 {"loimu", DICO_CODING_LOIMU},
                 {"hnml", DICO_CODING_HNML},
                 {"hnmc", DICO_CODING_HNMC},
                 {"g722.1_24000", DICO_CODING_G722_1},
                 {"g726_32", DICO_CODING_G726},
                 {"opus24_32", DICO_CODING_OPUS},
                 {"lin ", -1},
                 {"loia8", -1},
                 {"g722", -1},
                 {"opu", -1}};
    for (const auto &c : cases) {
        trace.clear();
        DicoSignal signal(&reporter);
        int code =
            openCode(signal, write(testDicoHeader({"ANA", "LE", "DU2", "CT1", c.text, "24000"})));
        if (c.coding < 0) {
            EXPECT_EQ(code, 3) << c.text;
            continue;
        }
        ASSERT_EQ(code, -1) << c.text << errors();
        EXPECT_EQ(signal.getCoding(), c.coding) << c.text;
        EXPECT_EQ(signal.getHeader().encoding, c.text);
        EXPECT_EQ(signal.getFrequency(), 24000);
    }
}

TEST_F(DicoTest, GetUnitsOutsideTheMatrixOrEmpty) {
    DicoMatrix matrix(&reporter);
    ASSERT_EQ(openCode(matrix, write(axmHeader("2") + emptyCells(2))), -1) << errors();
    // Values that no checked answer contains, so a call that left them alone would fail the checks
    // below.
    uint32_t count = 7;
    int realLeft = -5, realRight = -5;
    // With two phonemes the valid indexes are 0 and 1; each pair has one index just outside, above
    // or below.
    for (auto [l, r] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, -1}}) {
        FilePart part = matrix.getUnits(l, r, count, realLeft, realRight);
        EXPECT_EQ(part.data, nullptr);
        EXPECT_EQ(count, 0u);
    }
    FilePart part = matrix.getUnits(1, 1, count, realLeft, realRight);
    EXPECT_EQ(part.data, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(realLeft, 0);
    EXPECT_EQ(realRight, 0);
}

TEST_F(DicoTest, CellsPastTheFileAreRefusedAtOpen) {
    DicoMatrix matrix(&reporter);
    // Three phonemes need 9 cells, 72 bytes, and 36 follow the header.
    EXPECT_EQ(openCode(matrix, write(axmHeader("3") + emptyCells(2))), 3);
    EXPECT_NE(errors().find("The matrix cells"), std::string::npos) << errors();
}

TEST_F(DicoTest, ListsAndSegmentsPastTheFileAreRefusedWhenAskedFor) {
    // Cell (0, 0) points past the file, cell (0, 1) counts more units than the file holds, cell
    // (1, 0) is fine and its unit's segment record lies past the segmentation's end.
    std::string cells;
    auto cell = [&](uint32_t offset) {
        for (int k = 0; k < 4; ++k)
            cells.push_back(static_cast<char>(offset >> (8 * k)));
        cells.append(4, '\0');
    };
    // Cells go row by row: (0, 0), (0, 1), (1, 0), (1, 1). Offset 12 skips the first list, a
    // 4-byte count and 8 bytes of units. The whole list area is 24 bytes, so 1000 lies outside.
    cell(1000);
    cell(0);
    cell(12);
    cell(12);
    std::string lists;
    lists += std::string("\x05\x00\x00\x00", 4); // 5 units of 8 bytes: 2 are there
    lists += std::string(8, '\0');
    lists += std::string("\x01\x00\x00\x00", 4);
    lists += std::string("\x00\x00\x00\x00\x09\x00\x00\x00", 8);
    DicoMatrix matrix(&reporter);
    ASSERT_EQ(openCode(matrix, write(axmHeader("2") + cells + lists, "m.axm"), true), -1)
        << errors();
    uint32_t count = 0;
    int l = 0, r = 0;
    EXPECT_EQ(thrownCode([&] { matrix.getUnits(0, 0, count, l, r); }), 3);
    EXPECT_NE(errors().find("The unit list at offset"), std::string::npos);
    EXPECT_EQ(thrownCode([&] { matrix.getUnits(0, 1, count, l, r); }), 3);
    // The earlier refusals leave the matrix usable. The part holds the units without their count,
    // so its size is 1 * 8.
    FilePart units = matrix.getUnits(1, 0, count, l, r);
    ASSERT_NE(units.data, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(units.size, 8u);
    EXPECT_EQ(le32(units.data + 4), 9u);
    matrix.releasePart(units);

    std::string segment(20, '\0');
    segment[14] = 3; // three period values announced, two written
    segment += std::string(4, '\x01');
    DicoSegmentation segmentation(&reporter);
    // Opens, because the record is measured when it is asked for. Two period values fill 4 bytes,
    // so three need 6 after the 20 fixed bytes, 26 in all, and the body has 24.
    ASSERT_EQ(
        openCode(segmentation,
                 write(testDicoHeader({"SGM", "LE", "DU2", "SPEECHCODEC2", "24000"}) + segment,
                       "s.sgm")),
        -1);
    EXPECT_EQ(thrownCode([&] { segmentation.getSegment(0); }), 3);
    EXPECT_EQ(thrownCode([&] { segmentation.getSegment(8); }), 3);
    EXPECT_EQ(thrownCode([&] { segmentation.getSegment(-4); }), 3);
    EXPECT_NE(errors().find("The segment record"), std::string::npos);

    DicoSignal signal(&reporter);
    ASSERT_EQ(openCode(signal, write(testDicoHeader({"ANA", "LE", "DU2", "CT1", "lin", "24000"}) +
                                         std::string(10, '\x02'),
                                     "a.ana")),
              -1);
    // A range may end exactly at the last of the 10 bytes. From 2, nine bytes would end at 11 and
    // are refused, as are a negative start and a negative length.
    FilePart whole = signal.getSignal(0, 10);
    EXPECT_EQ(whole.size, 10u);
    signal.releasePart(whole);
    EXPECT_EQ(thrownCode([&] { signal.getSignal(2, 9); }), 3);
    EXPECT_EQ(thrownCode([&] { signal.getSignal(-1, 1); }), 3);
    EXPECT_EQ(thrownCode([&] { signal.getSignal(0, -1); }), 3);
}

} // namespace
