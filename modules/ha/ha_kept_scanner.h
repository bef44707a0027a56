#pragma once
// The tag and letter-to-sound scanners of Hausa and Zarma run once or twice a word. They use no
// REJECT and set their start condition each time they are entered, so a run begins in no state
// that an earlier run left: the thread keeps one scanner of each kind from run to run instead of
// creating and destroying one a word.
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/scanner_driver.h"

namespace tessivane {

// The traits T, but init hands out the thread's kept scanner over the new extra data (a fresh
// one while the kept one is in a run) and destroy gives it back. SetExtra is the scanner's
// prefix_set_extra.
template <class T, void (*SetExtra)(typename T::ExtraType, void *)> struct KeptScannerTraits : T {
    static int init(typename T::ExtraType extra, void **scanner) {
        Kept &k = kept();
        if (k.inUse)
            return T::init(extra, scanner);
        if (!k.scanner && T::init(extra, &k.scanner) != 0) {
            k.scanner = nullptr;
            return 1;
        }
        SetExtra(extra, k.scanner);
        k.inUse = true;
        *scanner = k.scanner;
        return 0;
    }
    static void destroy(void *scanner) {
        Kept &k = kept();
        if (scanner == k.scanner)
            k.inUse = false;
        else
            T::destroy(scanner);
    }

private:
    struct Kept {
        void *scanner = nullptr;
        bool inUse = false;
        // The scanner frees its blocks through scannerFreeKept: the thread's kept block is made
        // first, so that it is destroyed after this.
        Kept() { scannerFreeKept(scannerAllocKept(1)); }
        ~Kept() {
            if (scanner)
                T::destroy(scanner);
        }
    };
    static Kept &kept() {
        thread_local Kept k;
        return k;
    }
};

} // namespace tessivane
