/*
 * Reads the French prosody settings files into flat integer tables and looks values up in them.
 * Each load call takes the non-blank lines from readAllLines, parses and range-checks them, and
 * then either fills the gaps with defaults or fails. After that the getters work from memory
 * alone, so load has to come first. The tables are linked by number: the category DurInt keeps for
 * a phoneme is a column of DurMinMax, while Donmark and Donmel are both indexed by MEL code. In
 * the tables of DurInt, Donmark and Donmel, -1 marks an entry that no line has set.
 */
#include "modules/fr/fr_prosody_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

namespace {

constexpr int LINE_BUFFER = 100;
constexpr int SCHEME_ROWS = 5;
constexpr int SCHEME_COLUMNS = 5;
// Values per MEL code: 5 rows of 5 columns, each a start and end pitch, so 50.
constexpr int SCHEME_SIZE = SCHEME_ROWS * SCHEME_COLUMNS * 2;
constexpr int32_t MAX_INTRINSIC_DURATION = 10000; // ms
constexpr int32_t MAX_PITCH = 32767;              // the phoneme items keep pitches in 16 bits

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// A decimal integer, optionally signed, after blanks; p moves past it. False when there is no
// digit or the value does not fit in 32 bits.
bool parseInt(const char *&p, int32_t &out) {
    // Works on a copy, so a failed parse leaves the caller's p where it was.
    const char *q = p;
    while (isBlankOrTab(*q))
        ++q;
    bool negative = false;
    if (*q == '+' || *q == '-')
        negative = *q++ == '-';
    if (*q < '0' || *q > '9')
        return false;
    int64_t value = 0;
    while (*q >= '0' && *q <= '9') {
        value = value * 10 + (*q++ - '0');
        // Checked after each digit so that a long run of digits can't overflow the 64-bit value.
        // The limit is one above INT32_MAX to let -2147483648 through; an unsigned 2147483648 is
        // turned down by the range test below.
        if (value > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    // What follows the last digit is not looked at: "12ab" gives 12 and leaves p at "ab". Callers
    // that need a clean end use wholeInt.
    out = static_cast<int32_t>(value);
    p = q;
    return true;
}

std::vector<std::string> splitBlanks(const std::string &line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlankOrTab(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !isBlankOrTab(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// A token that is one integer and nothing else.
bool wholeInt(const std::string &token, int32_t &out) {
    const char *p = token.c_str();
    return parseInt(p, out) && *p == 0;
}

// Run on each code before it sizes or indexes a table, which keeps tables at 256 codes or fewer
// and rules out negative indexes.
void checkMel(const Reporter *reporter, const char *file, int32_t mel, const char *path) {
    if (mel < 0 || mel > FR_MAX_MEL_CODE)
        fail(reporter, ERR_CONFIG, "%s: MEL code %d outside 0 to %d in '%s'", file, mel,
             FR_MAX_MEL_CODE, path);
}

} // namespace

std::vector<std::string> FrSettingsFile::readAllLines(const char *path) {
    open(path);
    std::vector<std::string> lines;
    char buffer[LINE_BUFFER];
    // A length of zero ends the loop, so no empty string gets into the result.
    while (size_t length = readLine(nullptr, buffer, sizeof buffer, CONFIG_ALL))
        lines.emplace_back(buffer, length);
    close();
    return lines;
}

void DurMinMax::load(const char *path, int newKind) {
    if (newKind != 0 && newKind != 1)
        fail(reporter, ERR_MISUSE, "unknown DurMinMax type encountered");
    kind = newKind;
    // The widths match the default vowelColumns and consonantColumns of DurInt::load; changing one
    // means changing the other.
    columns = kind == 0 ? 5 : 8;
    rows.clear();
    for (const std::string &line : readAllLines(path)) {
        std::vector<std::string> tokens = splitBlanks(line);
        size_t values = 2 * static_cast<size_t>(columns);
        // A row needs 10 numbers for kind 0 and 16 for kind 1, as low and high pairs. Further
        // tokens on the line are ignored.
        if (tokens.size() < values)
            fail(reporter, ERR_MISUSE, "DurMinMax cannot parse contents of '%s'", path);
        for (size_t i = 0; i < values; ++i) {
            const char *p = tokens[i].c_str();
            int32_t value = 0;
            if (!parseInt(p, value))
                fail(reporter, ERR_MISUSE, "DurMinMax cannot parse contents of '%s'", path);
            rows.push_back(value);
        }
    }
    rowBuffer.assign(2 * static_cast<size_t>(columns), 0);
}

// Finds one number of a low/high pair; which is 0 for the low and 1 for the high. With 5 columns,
// row 2, column 3 and which 1, the record starts at 20 and the value is its element 7, so
// rows[27].
int32_t DurMinMax::pairValue(int row, int column, int which) {
    // A negative column is the category DurInt keeps for a phoneme without settings. It yields 0
    // before the row is even checked.
    if (column < 0)
        return 0;
    if (row < 0 || static_cast<size_t>(row) >= getRowCount())
        throwError(ERR_MISUSE);
    if (column >= columns)
        fail(reporter, ERR_MISUSE, "duration category %d outside the table of %d columns", column,
             columns);
    const int32_t *record = rows.data() + static_cast<size_t>(row) * 2 * columns;
    std::copy(record, record + 2 * columns, rowBuffer.begin());
    return rowBuffer[2 * static_cast<size_t>(column) + which];
}

int32_t DurMinMax::getMin(int row, int column) {
    return pairValue(row, column, 0);
}

int32_t DurMinMax::getMax(int row, int column) {
    return pairValue(row, column, 1);
}

void DurInt::load(const char *path, const PhonemeList &list, int vowelColumns,
                  int consonantColumns) {
    phonemeList = &list;
    highestIndex = list.getCount() - 1;
    size_t entries = static_cast<size_t>(highestIndex + 1);
    // Accepted durations are never negative, so -1 can safely stand for "not set" in the tests
    // below.
    durations.assign(entries, -1);
    categories.assign(entries, -1);
    defaultDuration = 100;
    defaultCategory = 0;
    int64_t sum = 0;
    int64_t counted = 0;
    for (const std::string &line : readAllLines(path)) {
        // "%2s %d %d": a name of one or two characters, then two integers.
        const char *p = line.c_str();
        while (isBlankOrTab(*p))
            ++p;
        std::string name;
        // Stops after two characters even without a blank, so "ab80 1" reads as "ab", 80 and 1,
        // whereas "abc 80 1" fails at the "c".
        while (*p && !isBlankOrTab(*p) && name.size() < 2)
            name += *p++;
        int32_t duration = 0, category = 0;
        if (name.empty() || !parseInt(p, duration) || !parseInt(p, category))
            fail(reporter, ERR_MISUSE, "DurInt cannot parse contents of '%s'", path);
        int32_t index = list.getPhonemeIndex(name.c_str());
        // Names that are not in the phoneme list are skipped before the range checks and don't
        // count towards the average.
        if (index < 0 || index > highestIndex)
            continue;
        const Phoneme *phoneme = list.getPhonemeByIndex(index);
        // Class 2 is measured against the vowel table and everything else against the consonant
        // table. Checking here reports a bad category at load time, not later in
        // DurMinMax::pairValue.
        int columns = phoneme && phoneme->phonemeClass == 2 ? vowelColumns : consonantColumns;
        if (category < 0 || category >= columns)
            fail(reporter, ERR_CONFIG,
                 "DurInt: duration category %d of '%s' outside 0 to %d in '%s'", category,
                 name.c_str(), columns - 1, path);
        if (duration < 0 || duration > MAX_INTRINSIC_DURATION)
            fail(reporter, ERR_CONFIG, "DurInt: duration %d of '%s' outside 0 to %d in '%s'",
                 duration, name.c_str(), MAX_INTRINSIC_DURATION, path);
        if (durations[index] >= 0)
            reporter->reportWarning("durint of '%s' already set, will be overwritten.",
                                    name.c_str());
        durations[index] = duration;
        categories[index] = category;
        ++counted;
        sum += duration;
    }
    bool complete = true;
    for (int32_t d : durations)
        complete = complete && d >= 0;
    if (complete)
        return;
    // The average is cut to a whole number: 80, 95 and 100 give 275 / 3 = 91. If no line was
    // accepted, the default stays at 100.
    if (counted > 0)
        defaultDuration = static_cast<int32_t>(sum / counted);
    for (int32_t j = 0; j <= highestIndex; ++j) {
        if (durations[j] >= 0)
            continue;
        const Phoneme *phoneme = list.getPhonemeByIndex(j);
        // Class 4 phonemes and indexes without a phoneme keep -1 for both duration and category,
        // with no warning.
        if (!phoneme || phoneme->phonemeClass == 4)
            continue;
        durations[j] = defaultDuration;
        categories[j] = defaultCategory;
        reporter->reportWarning("'%s' not found in '%s'. Setting to %d.", phoneme->name.c_str(),
                                path, defaultDuration);
    }
}

// An index outside the list gives the default with a warning, but a valid index can still return
// -1 for an entry that load left unset.
int32_t DurInt::getPhonemeDuration(int index) const {
    if (index < 0 || index > highestIndex) {
        reporter->reportWarning("Invalid phoneme index: %d", index);
        return defaultDuration;
    }
    return durations[index];
}

int32_t DurInt::getPhonemeValue(int index) const {
    if (index < 0 || index > highestIndex) {
        reporter->reportWarning("Invalid phoneme index: %d", index);
        return defaultCategory;
    }
    return categories[index];
}

// Goes over the lines twice: first to find the highest code, which sets the table size, then to
// store the values.
void Donmark::load(const char *path) {
    std::vector<std::string> lines = readAllLines(path);
    maxMel = 0;
    for (const std::string &line : lines) {
        const char *p = line.c_str();
        int32_t mel = 0;
        if (!parseInt(p, mel))
            fail(reporter, ERR_MISUSE, "Donmark cannot parse contents of '%s'", path);
        checkMel(reporter, "Donmark", mel, path);
        maxMel = std::max(maxMel, mel);
    }
    size_t entries = static_cast<size_t>(maxMel) + 1;
    pauLen.assign(entries, -1);
    value3.assign(entries, 0);
    finalVowelClass.assign(entries, 3);
    value5.assign(entries, 0);
    for (const std::string &line : lines) {
        const char *p = line.c_str();
        int32_t v[5];
        for (int32_t &value : v)
            if (!parseInt(p, value))
                fail(reporter, ERR_MISUSE, "Donmark cannot parse contents of '%s'", path);
        // The first pass has already checked this code and sized the tables for it, so it is a
        // valid index.
        if (pauLen[v[0]] >= 0)
            reporter->reportWarning("pauLen of MEL %d already set, will be overwritten.", v[0]);
        pauLen[v[0]] = v[1];
        value3[v[0]] = v[2];
        finalVowelClass[v[0]] = v[3];
        value5[v[0]] = v[4];
    }
    // Fills the holes between listed codes: with lines for 0, 1 and 4 only, codes 2 and 3 get the
    // defaults. A negative pauLen also counts as not set, and the whole entry is replaced.
    for (int32_t mel = 0; mel <= maxMel; ++mel) {
        if (pauLen[mel] >= 0)
            continue;
        reporter->reportWarning("No settings for MEL %d in %s. Assuming defaults.", mel, path);
        pauLen[mel] = 0;
        value3[mel] = 0;
        finalVowelClass[mel] = 3;
        value5[mel] = 0;
    }
}

int32_t Donmark::getPauLen(int mel) const {
    // The empty test matters before load, when maxMel is 0 and code 0 would otherwise pass the
    // range check.
    if (mel < 0 || mel > maxMel || pauLen.empty()) {
        reporter->reportWarning("Bad MEL value: %d", mel);
        return 0;
    }
    return pauLen[mel];
}

int32_t Donmark::getFinalVowelClass(int mel) const {
    if (mel < 0 || mel > maxMel || finalVowelClass.empty()) {
        reporter->reportWarning("Bad MEL value: %d", mel);
        // The same class that load gives to a code without settings.
        return 3;
    }
    return finalVowelClass[mel];
}

// Stricter than Donmark::load: each code from 0 to the highest one named needs all five rows, or
// the load fails. An empty file fails too, since code 0 is always required.
void Donmel::load(const char *path) {
    std::vector<std::string> lines = readAllLines(path);
    maxMel = 0;
    int number = 0;
    for (const std::string &line : lines) {
        ++number;
        const char *p = line.c_str();
        int32_t mel = 0, row = 0;
        if (!parseInt(p, mel) || !parseInt(p, row) || row < 0 || row >= SCHEME_ROWS)
            fail(reporter, ERR_MISUSE, "Format error line %d (without comments) in %s", number,
                 path);
        checkMel(reporter, "Donmel", mel, path);
        maxMel = std::max(maxMel, mel);
    }
    schemes.assign((static_cast<size_t>(maxMel) + 1) * SCHEME_SIZE, -1);
    for (const std::string &line : lines) {
        std::vector<std::string> tokens = splitBlanks(line);
        int32_t v[2 + 2 * SCHEME_COLUMNS];
        if (tokens.size() < std::size(v))
            fail(reporter, ERR_MISUSE, "Donmel cannot parse contents of '%s'", path);
        for (size_t i = 0; i < std::size(v); ++i)
            if (!wholeInt(tokens[i], v[i]))
                fail(reporter, ERR_MISUSE, "Donmel cannot parse contents of '%s'", path);
        // Only the upper limit is tested here. A negative pitch is caught by the final scan, which
        // takes it for a missing value.
        for (size_t i = 2; i < std::size(v); ++i)
            if (v[i] > MAX_PITCH)
                fail(reporter, ERR_CONFIG, "Donmel: pitch %d above %d in '%s'", v[i], MAX_PITCH,
                     path);
        // Start of the ten pitches for this code and row: code 3, row 2 gives (3 * 5 + 2) * 10 =
        // 170.
        int32_t *scheme =
            schemes.data() + (static_cast<size_t>(v[0]) * SCHEME_ROWS + v[1]) * SCHEME_COLUMNS * 2;
        if (scheme[0] >= 0)
            reporter->reportWarning("Redundant scheme for MEL %d, %d (%d)", v[0], v[1], scheme[0]);
        std::copy(v + 2, v + std::size(v), scheme);
    }
    for (int32_t value : schemes)
        if (value < 0)
            fail(reporter, ERR_MISUSE, "Missing scheme in %s", path);
}

// Looks up one pitch, with which 0 for the start and 1 for the end. Code 3, row 2, column 4 gives
// ((3 * 5 + 2) * 5 + 4) * 2 = 178, so the end pitch is at 179.
int32_t Donmel::entry(int mel, int row, int column, int which) const {
    if (mel < 0 || mel > maxMel) {
        reporter->reportWarning("Bad MEL value: %d", mel);
        // An unknown code borrows the scheme of code 0, which a successful load guarantees to
        // exist. A bad row or column has no such fallback and fails.
        mel = 0;
    }
    if (row < 0 || row >= SCHEME_ROWS || column < 0 || column >= SCHEME_COLUMNS)
        fail(reporter, ERR_MISUSE, "Invalid prosodic contour indices");
    size_t at = ((static_cast<size_t>(mel) * SCHEME_ROWS + row) * SCHEME_COLUMNS + column) * 2;
    // Catches a lookup before load, when the table is empty but code 0 is within range.
    if (at + 1 >= schemes.size())
        fail(reporter, ERR_MISUSE, "Invalid prosodic contour indices");
    return schemes[at + which];
}

int32_t Donmel::getStartPitch(int mel, int row, int column) const {
    return entry(mel, row, column, 0);
}

int32_t Donmel::getEndPitch(int mel, int row, int column) const {
    return entry(mel, row, column, 1);
}

} // namespace tessivane
