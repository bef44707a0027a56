#pragma once
// Reads a grouped diphone database of residual-excited LPC units (the file of Debian's
// festvox-kallpc16k) and rebuilds each diphone's waveform.
//
// The file is text up to its index, then binary: a header of "key value" lines up to
// "EST_Header_End", then NumEntries lines "name track-offset signal-offset middle-frame", then
// the data the offsets count from. At a track offset stands an LPC track: its own header
// (NumFrames, NumChannels, ByteOrder "01" little-endian or "10" big-endian, BreaksPresent) then per
// frame a 32-bit float time in seconds, a float break flag when breaks are present, and one float
// per channel: channel 0 the gain, the others the predictor coefficients a1..ap. The frame times
// are the unit's pitch marks. At a signal offset stands the unit's residual as a Sun audio file
// (".snd", big-endian header; 8-bit mu-law or 16-bit linear).
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane::voicebuild {

struct GroupDiphone {
    std::string name; // "left-right"
    std::string left, right;
    std::vector<int64_t> marks;                   // pitch marks, in samples
    int middle = 0;                               // the mark at the boundary of the two phones
    std::vector<std::vector<float>> coefficients; // per mark: a1..ap
    std::vector<float> residual;
    std::vector<float> samples; // the rebuilt waveform, as long as the residual
};

struct DiphoneGroup {
    int rate = 0;
    int order = 0;
    std::vector<GroupDiphone> diphones; // in index order
};

// One sample of 8-bit mu-law (ITU-T G.711) as a 16-bit value.
int16_t mulawSample(uint8_t code);

// The waveform of an all-pole filter y[n] = e[n] + sum_k a_k y[n-k] excited by the residual, with
// the coefficients of a mark's frame over the samples nearer that mark than its neighbours (from
// the middle of the period before it to the middle of the one after): the frames' gain follows the
// residual's energy over exactly those spans.
std::vector<float> rebuildFromLpc(const std::vector<float> &residual,
                                  const std::vector<int64_t> &marks,
                                  const std::vector<std::vector<float>> &coefficients);

// Parses the whole file's bytes; false and a message naming the entry on a fault. Every diphone
// is rebuilt.
bool parseDiphoneGroup(const std::string &bytes, DiphoneGroup &group, std::string &error);
bool readDiphoneGroup(const std::string &path, DiphoneGroup &group, std::string &error);

} // namespace tessivane::voicebuild
