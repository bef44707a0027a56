#pragma once
// The settings files of the French prosody: duration percentage tables (data.voy, data.con),
// intrinsic phoneme durations (durint), values per melodic break code (donmark) and pitch schemes
// per break code and word length (donmel). Each reader loads the whole file and keeps the tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/files/config_file.h"

namespace tessivane {

class PhonemeList;

// The largest melodic break code a settings file may name; the phrasing writes codes up to 80.
constexpr int32_t FR_MAX_MEL_CODE = 255;

class FrSettingsFile : public ConfigFile {
public:
    explicit FrSettingsFile(const Reporter *owner) : ConfigFile(owner, true), reporter(owner) {}

protected:
    // Opens the file and returns its non-empty lines, comments and blanks removed.
    std::vector<std::string> readAllLines(const char *path);

    const Reporter *reporter;
};

// Low and high percentages of the intrinsic duration, per duration class (row) and duration
// category (column).
class DurMinMax : public FrSettingsFile {
public:
    using FrSettingsFile::FrSettingsFile;

    void load(const char *path, int kind);
    int32_t getMin(int row, int column);
    int32_t getMax(int row, int column);

    int getColumns() const { return columns; }
    size_t getRowCount() const { return columns ? rows.size() / (2 * columns) : 0; }

    int kind = 0;
    int columns = 0;

private:
    int32_t pairValue(int row, int column, int which);

    std::vector<int32_t> rows; // 2 * columns values per row
    std::vector<int32_t> rowBuffer;
};

class DurInt : public FrSettingsFile {
public:
    using FrSettingsFile::FrSettingsFile;

    // Categories must name a column of the duration tables: below vowelColumns for a vowel,
    // below consonantColumns for any other phoneme.
    void load(const char *path, const PhonemeList &list, int vowelColumns = 5,
              int consonantColumns = 8);
    int32_t getPhonemeDuration(int index) const;
    int32_t getPhonemeValue(int index) const;

    int32_t defaultDuration = 100;
    int32_t defaultCategory = 0;
    int32_t highestIndex = -1;

private:
    std::vector<int32_t> durations;
    std::vector<int32_t> categories;
    const PhonemeList *phonemeList = nullptr;
};

class Donmark : public FrSettingsFile {
public:
    using FrSettingsFile::FrSettingsFile;

    void load(const char *path);
    int32_t getPauLen(int mel) const;
    int32_t getFinalVowelClass(int mel) const;

    int32_t maxMel = 0;

private:
    std::vector<int32_t> pauLen, value3, finalVowelClass, value5;
};

class Donmel : public FrSettingsFile {
public:
    using FrSettingsFile::FrSettingsFile;

    void load(const char *path);
    int32_t getStartPitch(int mel, int row, int column) const;
    int32_t getEndPitch(int mel, int row, int column) const;

    int32_t maxMel = 0;

private:
    int32_t entry(int mel, int row, int column, int which) const;

    std::vector<int32_t> schemes; // (maxMel + 1) * 5 rows * 5 columns * 2
};

} // namespace tessivane
