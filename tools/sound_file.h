#pragma once
// The sound files the speaking front end writes: the libsndfile format a path's extension names,
// and an output that writes the engine's samples into such a file, refusing what the container
// cannot hold and naming the file and the cause of every failed write.
#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

#include <tessivane/tessivane.h>

namespace tessivane::tools {

// The libsndfile format of a sound file path written in a coding (named codingName in messages)
// at a frequency, or 0 with a message when the extension is unknown or its container cannot hold
// the coding.
int soundFileFormat(const std::string &path, TESSIVANE_SIGNAL_CODING coding, const char *codingName,
                    int frequency, std::string &error);

// The most bytes of samples a file of the format holds: the 32-bit sizes of the WAV and AIFF
// chunks (signed in AIFF) and of the AU header, less room for the header; none for the others.
// A plain WAV file is kept rather than RF64, which libsndfile writes with an extensible format
// chunk that many readers refuse.
uint64_t soundDataLimit(int format);

// The 44-byte header of a WAV stream of mono samples in a coding the stream holds (PCM as 16-bit
// little-endian, A-law, mu-law), or empty for another coding. dataBytes is the size of the
// samples; a stream whose length is not known yet takes UINT32_MAX, which readers of piped WAV
// take as "up to the end".
std::string wavStreamHeader(TESSIVANE_SIGNAL_CODING coding, int frequency, uint32_t dataBytes);

class SoundFileOutput : public OutputSignal {
public:
    // The engine delivers 16-bit PCM; the library encodes it in the format's coding.
    SoundFileOutput(std::string path, int format, int frequency, uint64_t dataLimit);
    ~SoundFileOutput() override;
    SoundFileOutput(const SoundFileOutput &) = delete;
    SoundFileOutput &operator=(const SoundFileOutput &) = delete;

    // Creates the file; false with failure() set.
    bool open();
    // 1 (which stops the utterance) once a write failed or the samples would pass the limit.
    int writeSignal(const void *samples, int bytes) override;
    // Completes the header; false with failure() set when that or an earlier write failed.
    bool close();

    // "cannot write 'PATH': CAUSE", empty while every write went through.
    const std::string &failure() const { return failureText; }
    // The bytes of samples taken, written or still gathered.
    uint64_t writtenBytes() const { return written + pending.size() * 2; }

private:
    void setFailure(const std::string &cause);
    // Writes the gathered samples; false with failure() set when the write fails.
    bool writePending();
    bool writeShorts(const short *samples, size_t count);

    std::string path;
    int format;
    uint64_t dataLimit;
    SNDFILE *file = nullptr;
    uint64_t written = 0;
    std::vector<short> pending; // samples gathered for the next write
    std::string failureText;
};

} // namespace tessivane::tools
