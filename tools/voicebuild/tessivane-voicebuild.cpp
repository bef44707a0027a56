// tessivane-voicebuild: builds a voice folder from a corpus of recordings and their texts.
#include <cstdio>

int main(int argc, char **argv) {
    (void)argv;
    if (argc < 2) {
        std::fprintf(stderr, "usage: tessivane-voicebuild COMMAND ...\n");
        return 2;
    }
    std::fprintf(stderr, "tessivane-voicebuild: unknown command\n");
    return 2;
}
