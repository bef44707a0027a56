// Prints the frame count, sampling rate and channel count of a sound file as libsndfile reads
// it: "FRAMES RATE CHANNELS".
// usage: sound_frames FILE
#include <cstdio>

#include <sndfile.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_frames FILE\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE *file = sf_open(argv[1], SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "sound_frames: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    std::printf("%lld %d %d\n", static_cast<long long>(info.frames), info.samplerate,
                info.channels);
    sf_close(file);
    return 0;
}
