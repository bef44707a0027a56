/*
 * Parses a text file of ":start name" to ":end" sections into a DurationModel that the caller
 * owns. loadDurationModel reads the framing lines and hands the body of each section to
 * readProductModel or readDurationWeights, which take lines and tokens from the same ConfigFile,
 * so each must consume exactly its own body for the ":end" check to succeed. The readers report a
 * problem and return false or null; loadDurationModel turns that into an exception. Unknown value,
 * position or location names are milder: they give a warning and -1, and reading goes on.
 */
#include "modules/en/en_duration_model.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/files/config_file.h"
#include "modules/en/en_mrpa.h"

namespace tessivane {

namespace {

// These paths serve only as text in messages. The line numbers printed with them are literals at
// each call and do not follow the position in the file being read.
constexpr const char *SECTION_SOURCE = "modules/english/en_prosody/en_prosody_duration";
constexpr const char *WEIGHTS_SOURCE = "modules/english/en_prosody/en_prosody_weights";
constexpr const char *VALUES_SOURCE = "modules/english/en_prosody/en_prosody_derparam";

constexpr const char *MODEL_SECTION = "products_model_durations";
constexpr const char *WEIGHTS_SECTION = "duration_weights";
constexpr const char *GROUP_COUNT = ":number_of_derived_phonetic_parameters";
// The comma is not a delimiter, so a token such as "3," arrives with its comma attached and the
// scan formats have to allow for it.
constexpr const char *DELIMITERS = " \t\r\n";
constexpr size_t MODEL_TOKEN = 256;
constexpr size_t WEIGHTS_TOKEN = 1024;

// The order fixes the location argument of weightIndex, so moving an entry would move its weights
// within the array.
constexpr const char *LOCATIONS[DURATION_LOCATIONS] = {"Cno", "cNo", "cnO", "No",
                                                       "nO",  "Cn",  "cN",  "N"};

void error(const Reporter *reporter, const char *format, ...) __attribute__((format(printf, 2, 3)));
// With a null reporter the message is dropped, but callers still return their failure.
void error(const Reporter *reporter, const char *format, ...) {
    if (!reporter)
        return;
    va_list args;
    va_start(args, format);
    reporter->vreport(TessivaneTrace::TRACE_ERROR, format, args);
    va_end(args);
}

// Leaves out unchanged when no token is read. The copy stops at the first null character in the
// buffer.
bool token(ConfigFile &file, std::string &out, size_t capacity) {
    std::vector<char> buffer(capacity);
    if (file.readToken(buffer.data(), capacity, DELIMITERS) == 0)
        return false;
    out = buffer.data();
    return true;
}

// Only the start of the text has to match: "12," and "12x" both give 12, with or without a comma
// in the format. The format must hold exactly one int conversion; value is untouched on failure.
bool integerOf(const std::string &text, const char *format, int32_t &value) {
    int parsed = 0;
    if (sscanf(text.c_str(), format, &parsed) != 1)
        return false;
    value = parsed;
    return true;
}

// Writes straight into value, so the format must use %lf, the conversion for a double.
bool realOf(const std::string &text, const char *format, double &value) {
    return sscanf(text.c_str(), format, &value) == 1;
}

// A failure inside a group record.
bool recordFailure(const Reporter *reporter, const char *message) {
    error(reporter, "%s", message);
    error(reporter, "Big problem while reading products models");
    return false;
}

// Reads one record in fixed order: group id, six value counts, the value names of each parameter
// in turn, the coefficients, then the spread. The counts come first because they alone tell how
// many names and coefficients follow.
bool readGroup(const Reporter *reporter, ConfigFile &file, PhoneGroupModel &group) {
    constexpr const char *UNREADABLE = "failed to read produces models file";
    std::string text;
    if (!token(file, text, MODEL_TOKEN))
        return recordFailure(reporter, UNREADABLE);
    if (!integerOf(text, "%d", group.groupId))
        return recordFailure(reporter, "failed to read phone group in produces models");
    // Starts at 1 for the intercept, and each parameter adds one less than its value count. Counts
    // of 2, 3, 2, 4, 3 and 2 give 1+1+2+1+3+2+1 = 11 coefficients.
    int32_t coefficients = 1;
    for (int32_t &count : group.valueCounts) {
        if (!token(file, text, MODEL_TOKEN) || !integerOf(text, "%d,", count))
            return recordFailure(reporter, UNREADABLE);
        if (count < 0 || count > DURATION_MAX_VALUES)
            return recordFailure(reporter, "invalid value read from produces models file");
        coefficients += count - 1;
    }
    // Value counts of 0 would leave fewer coefficients than the intercept.
    if (coefficients < 1)
        return recordFailure(reporter, "invalid value read from produces models file");
    for (int32_t count : group.valueCounts)
        for (int32_t i = 0; i < count; ++i) {
            if (!token(file, text, MODEL_TOKEN))
                return recordFailure(reporter, UNREADABLE);
            // The codes of all parameters go into one flat list, so a parameter's first value lies
            // at the sum of the counts before it. An unknown name is stored as -1, which keeps
            // these offsets right.
            group.values.push_back(derivedParameterCode(reporter, text.c_str()));
        }
    group.coefficients.resize(size_t(coefficients));
    for (double &c : group.coefficients)
        if (!token(file, text, MODEL_TOKEN) || !realOf(text, "%lf,", c))
            return recordFailure(reporter, UNREADABLE);
    if (!token(file, text, MODEL_TOKEN) || !realOf(text, "%lf", group.spread))
        return recordFailure(reporter, UNREADABLE);
    return true;
}

// When no digits are found strtol leaves end at the start of the text, which tells a missing
// number from a real 0. Text after the number is ignored.
bool startsWithNumber(const std::string &line, long &value) {
    char *end = nullptr;
    value = strtol(line.c_str(), &end, 10);
    return end != line.c_str();
}

} // namespace

int derivedParameterCode(const Reporter *reporter, const char *name) {
    // Codes are distinct only within one parameter: "final", "stressed" and "onset" are all 0. A
    // code therefore means something only together with the parameter it was read for.
    static constexpr struct {
        const char *name;
        int code;
    } NAMES[] = {{"final", 0},
                 {"non-final", 1},
                 {"stressed", 0},
                 {"unstressed", 1},
                 {"onset", 0},
                 {"nucleus", 1},
                 {"coda", 2},
                 {"no_consonant", 1},
                 {"consonant", 2},
                 {"voiced_stop", 3},
                 {"consonant_liquid", 4},
                 {"no_coda", 5},
                 {"other", 6},
                 {"silence", 7},
                 {"all_voiced_coda", 8}};
    const size_t length = strlen(name);
    // Names of one or two characters are looked up as phones and never reach the table, so a table
    // entry that short would not be found.
    if (length == 1 || length == 2)
        return mrpaPhoneIndex(reporter, name);
    for (const auto &n : NAMES)
        if (strcmp(n.name, name) == 0)
            return n.code;
    if (reporter)
        reporter->reportWarning("%s (line %d): derived parameter value \"%s\" not recognised",
                                VALUES_SOURCE, 71, name);
    return -1;
}

int findWeightPosition(const Reporter *reporter, const char *name) {
    if (strcmp(name, "final") == 0)
        return 0;
    if (strcmp(name, "non-final") == 0)
        return 1;
    if (reporter)
        reporter->reportWarning("%s (line %d): unknown position '%s'", WEIGHTS_SOURCE, 135, name);
    return -1;
}

// The comparison must stay case-sensitive, since "Cno", "cNo" and "cnO" differ only in case.
int findWeightLocation(const Reporter *reporter, const char *name) {
    for (int i = 0; i < DURATION_LOCATIONS; ++i)
        if (strcmp(LOCATIONS[i], name) == 0)
            return i;
    if (reporter)
        reporter->reportWarning("%s (line %d): unknown location '%s'", WEIGHTS_SOURCE, 121, name);
    return -1;
}

bool readPhoneGroups(const Reporter *reporter, ConfigFile &file, ProductModel &model, int count) {
    for (int g = 0; g < count; ++g) {
        PhoneGroupModel group;
        if (!readGroup(reporter, file, group))
            return false;
        // A group is added only once its whole record has been read; on a failure the earlier
        // groups stay in the model and the caller discards it.
        model.groups.push_back(std::move(group));
    }
    return true;
}

std::unique_ptr<ProductModel> readProductModel(const Reporter *reporter, ConfigFile &file) {
    std::string text;
    if (!token(file, text, MODEL_TOKEN)) {
        error(reporter, "failed to read produces models file");
        return nullptr;
    }
    // Stays 0 when the first token is not the count keyword; that token is consumed and the result
    // is a model without groups.
    int32_t count = 0;
    if (text == GROUP_COUNT) {
        if (!token(file, text, MODEL_TOKEN)) {
            error(reporter, "failed to read produces models file");
            return nullptr;
        }
        if (!integerOf(text, "%d", count) || count < 0) {
            error(reporter, "failed to read number of parameters in produces models");
            return nullptr;
        }
    }
    auto model = std::make_unique<ProductModel>();
    if (!readPhoneGroups(reporter, file, *model, count))
        return nullptr;
    return model;
}

std::unique_ptr<DurationWeights> readDurationWeights(const Reporter *reporter, ConfigFile &file) {
    // Returns a null pointer so that a failing check can report and leave in one statement.
    auto fault = [reporter](const char *message, int line) {
        error(reporter, "%s (line %d): %s", WEIGHTS_SOURCE, line, message);
        return nullptr;
    };
    std::string line;
    long positions = 0;
    if (!file.readLine(nullptr, line, CONFIG_ALL) || !startsWithNumber(line, positions))
        return fault("unexpected end of file", 20);
    if (positions != 2)
        return fault("number of positions mismatch", 24);
    auto weights = std::make_unique<DurationWeights>();
    // Slots that no recognised position and location fill keep the weight 0.
    weights->fill(0);
    for (int block = 0; block < 2; ++block) {
        if (!file.readLine(nullptr, line, CONFIG_ALL))
            return fault("unexpected end of file", 34);
        // The whole line must equal the position name. An unknown one gives -1, and the block is
        // still read to the end so that the next block starts at the right place.
        const int position = findWeightPosition(reporter, line.c_str());
        if (!file.readLine(nullptr, line, CONFIG_ALL))
            return fault("unexpected end of file", 40);
        std::vector<std::string> names;
        for (size_t at = 0; at < line.size();) {
            const size_t start = line.find_first_not_of(" \t", at);
            if (start == std::string::npos)
                break;
            // find_first_of gives npos for the last name on the line, and min turns that into the
            // line length. In "Cno cNo" the names span 0 to 3 and 4 to 7.
            const size_t end = std::min(line.find_first_of(" \t", start), line.size());
            names.push_back(line.substr(start, end - start));
            at = end;
        }
        if (names.size() != DURATION_LOCATIONS)
            return fault("number of locations mismatch", 46);
        // Maps each file column to its location index, so the header may list the locations in any
        // order.
        int columns[DURATION_LOCATIONS];
        for (int i = 0; i < DURATION_LOCATIONS; ++i)
            columns[i] = findWeightLocation(reporter, names[size_t(i)].c_str());
        for (int row = 0; row < 2; ++row) {
            std::string text;
            int32_t number = 0;
            if (!token(file, text, WEIGHTS_TOKEN) || !integerOf(text, "%d", number))
                return fault("domain value incorrect", 53);
            // Rows must be labelled 0 and then 1, because the row number serves as the kind in
            // weightIndex.
            if (number != row) {
                error(reporter, "%s (line %d): bad format (%d != %d)", WEIGHTS_SOURCE, 59, number,
                      row);
                return nullptr;
            }
            for (int column : columns) {
                double value = 0;
                if (!token(file, text, WEIGHTS_TOKEN) || !realOf(text, "%lf", value))
                    return fault("weight unreadable", 66);
                // For "non-final", "cnO" and row 1 the slot is (1*8+2)*2+1 = 21. A value under an
                // unknown name has been consumed but is not stored; a repeated name overwrites the
                // earlier value.
                if (position >= 0 && column >= 0)
                    (*weights)[size_t(weightIndex(position, column, row))] = value;
            }
        }
    }
    return weights;
}

// Sections may come in any order, and a repeated one replaces the earlier result. The partly built
// model is released when an exception leaves the function.
std::unique_ptr<DurationModel> loadDurationModel(const Reporter *reporter, const char *path) {
    try {
        ConfigFile file(reporter, true);
        file.open(path);
        auto model = std::make_unique<DurationModel>();
        std::string line;
        while (file.readLine(nullptr, line, CONFIG_ALL)) {
            if (line[0] == '#')
                continue;
            if (line.compare(0, 6, ":start") != 0)
                fail(reporter, ERR_CONFIG, "%s (line %d): bad format \"%s\"", SECTION_SOURCE, 82,
                     line.c_str());
            // Skips the spaces after ":start", which is six characters long. A line with nothing
            // more gives an empty name, which matches no section and is rejected below.
            const size_t at = line.find_first_not_of(' ', 6);
            const std::string name = at == std::string::npos ? "" : line.substr(at);
            if (name == MODEL_SECTION) {
                model->model = readProductModel(reporter, file);
                if (!model->model)
                    throwError(ERR_CONFIG);
            } else if (name == WEIGHTS_SECTION) {
                model->weights = readDurationWeights(reporter, file);
                if (!model->weights)
                    throwError(ERR_CONFIG);
            } else {
                fail(reporter, ERR_CONFIG, "%s (line %d): bad format \"%s\"", SECTION_SOURCE, 65,
                     line.c_str());
            }
            if (!file.readLine(nullptr, line, CONFIG_ALL))
                fail(reporter, ERR_CONFIG, "%s (line %d): unexpected end of file", SECTION_SOURCE,
                     71);
            if (line != ":end")
                fail(reporter, ERR_CONFIG, "%s (line %d): bad format \"%s\"", SECTION_SOURCE, 76,
                     line.c_str());
        }
        return model;
    } catch (const std::bad_alloc &) {
        fail(reporter, ERR_MEMORY, "Memory exhausted");
    }
}

// Leaves the caller's pointer null, so a second call does nothing.
void freeDurationModel(std::unique_ptr<DurationModel> &model) {
    model.reset();
}

} // namespace tessivane
