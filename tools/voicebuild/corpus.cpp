/*
 * Stores phones as text lines and samples as raw bytes, and reads both back. The writers flush and
 * test the stream before they report success, so a full disk is noticed here and not by a later
 * stage. The readers check the form of what they load and return false with a message at the first
 * fault.
 */
#include "tools/voicebuild/corpus.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tessivane::voicebuild {

namespace {

// Takes the reason from errno, so call it straight after the failure, before another call can
// change it.
std::string systemError(const std::string &what, const std::string &path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

} // namespace

bool writePhones(const std::string &path, const std::vector<Phone> &phones, std::string &error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return error = systemError("write", path), false;
    for (const Phone &phone : phones)
        out << phone.start << ' ' << phone.end << ' ' << phone.name << '\n';
    out.flush();
    if (!out)
        return error = systemError("write", path), false;
    return true;
}

bool readPhones(const std::string &path, std::vector<Phone> &phones, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = systemError("read", path), false;
    phones.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        Phone phone;
        std::string rest;
        // A fourth field makes the line bad, as does a gap: after "0 800 #", the line "800 1900 a"
        // passes and "900 1900 a" does not. The first phone may start above 0. On a fault `phones`
        // keeps the lines read so far.
        if (!(fields >> phone.start >> phone.end >> phone.name) || (fields >> rest) ||
            phone.start < 0 || phone.end <= phone.start ||
            (!phones.empty() && phones.back().end != phone.start)) {
            error = path + " (" + std::to_string(number) + "): bad phone line '" + line + "'";
            return false;
        }
        phones.push_back(std::move(phone));
    }
    return true;
}

bool writeSamples(const std::string &path, const std::vector<int16_t> &samples,
                  std::string &error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return error = systemError("write", path), false;
    std::string bytes(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        // Split by shifts, so the file is the same on hosts of either byte order: -2 is 0xFFFE and
        // is written as FE FF.
        const auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return error = systemError("write", path), false;
    return true;
}

bool readSamples(const std::string &path, std::vector<int16_t> &samples, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = systemError("read", path), false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() % 2 != 0)
        return error = path + ": odd byte count " + std::to_string(bytes.size()), false;
    samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return true;
}

} // namespace tessivane::voicebuild
