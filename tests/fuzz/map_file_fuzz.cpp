// TagMap and PhoneMap files: the input is loaded as both; the rules of a file that loads are
// written back and must load again the same, and are applied over a window made of their own
// tags and phoneme ids.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <tessivane/trace.h>

#include "kernel/core/reporter.h"
#include "modules/polyglot/tagset.h"
#include "modules/services/tag_map.h"
#include "tests/modules/services/map_file_writer.h"
#include "tests/support/zz_language.h"

using namespace tessivane;

namespace {

// Puts the input in a temporary file and runs two passes over it, tagRules and then phoneRules.
// Each pass loads the file, overwrites it with the rules written back, loads that into a second
// object and traps on a difference. It then applies the first object's rules to a three-slot
// window built from them. A first load that throws ends only its own pass. Result sizes and trace
// lengths add up in mapSink, which is volatile so that the work is not optimised away.
volatile uint64_t mapSink = 0;

class MapTrace : public TessivaneTrace {
public:
    // Formatting the message makes vsnprintf read each argument the format names. Longer messages
    // are cut to the buffer, yet the full length is what gets added.
    void output(TraceLevel, int, const char *, const void *, const char *format,
                va_list args) override {
        char buffer[2048];
        mapSink = mapSink + static_cast<uint64_t>(vsnprintf(buffer, sizeof buffer, format, args));
    }
};

// The process id keeps fuzzers running side by side off each other's file. The one static instance
// removes it at normal exit; a trap leaves it behind.
struct MapInputFile {
    std::string path = "/tmp/tessivane-fuzz-map-" + std::to_string(getpid());
    ~MapInputFile() { unlink(path.c_str()); }
};

const std::string &mapInputPath() {
    static const MapInputFile file;
    return file.path;
}

bool writeFile(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and a failure to
    // flush at closing counts as well.
    return fclose(f) == 0 && ok;
}

Reporter &reporter() {
    // Declared before the reporter that points to it, so it is built first and destroyed last.
    static MapTrace trace;
    static Reporter instance(&trace, 0, nullptr, "fuzz");
    return instance;
}

bool sameElements(const std::vector<PhoneMapElement> &a, const std::vector<PhoneMapElement> &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].ids != b[i].ids || a[i].condition != b[i].condition)
            return false;
    return true;
}

void tagRules(const std::string &path) {
    TagMapRules rules(&reporter(), true);
    try {
        rules.load(path.c_str());
    } catch (int) {
        return;
    }
    TagMapRules again(&reporter(), false);
    if (!writeFile(path, test::MapFileWriter().tagMap(rules.getRules())))
        return;
    try {
        again.load(path.c_str());
    } catch (int) {
        __builtin_trap(); // what was loaded must write back into a file that loads
    }
    if (again.getRules().size() != rules.getRules().size())
        __builtin_trap();
    for (size_t i = 0; i < rules.getRules().size(); ++i) {
        const TagMapRule &a = rules.getRules()[i], &b = again.getRules()[i];
        if (a.line != b.line || a.left != b.left || a.source != b.source || a.right != b.right ||
            a.target != b.target)
            __builtin_trap();
    }
    // A window of the rules' own tags, tried at every slot.
    TagSet tags(test::zzTagTree);
    LangMapWord words[3];
    LangMapWindow window;
    // The window points into the local words array. With fewer than three rules the remaining
    // slots stay as LangMapWindow sets them up.
    for (size_t i = 0; i < rules.getRules().size() && i < 3; ++i) {
        words[i].tag = rules.getRules()[i].source.c_str();
        words[i].tagLength = rules.getRules()[i].source.size();
        window.slots[i] = &words[i];
    }
    for (const TagMapRule &r : rules.getRules())
        for (int slot = 0; slot < 3; ++slot)
            if (auto target = rules.apply(r.source.c_str(), r.source.size(), slot, tags, window))
                mapSink = mapSink + target->size();
}

void phoneRules(const std::string &path) {
    PhoneMapRules rules(&reporter(), true);
    try {
        rules.load(path.c_str());
    } catch (int) {
        return;
    }
    PhoneMapRules again(&reporter(), false);
    if (!writeFile(path, test::MapFileWriter(true).phoneMap(rules.getRules())))
        return;
    try {
        again.load(path.c_str());
    } catch (int) {
        __builtin_trap();
    }
    if (again.getRules().size() != rules.getRules().size())
        __builtin_trap();
    for (size_t i = 0; i < rules.getRules().size(); ++i) {
        const PhoneMapRule &a = rules.getRules()[i], &b = again.getRules()[i];
        if (a.line != b.line || !sameElements(a.left, b.left) || a.source != b.source ||
            !sameElements(a.right, b.right) || a.target != b.target)
            __builtin_trap();
    }
    // Words made of the rules' sources and context ids, mapped at every position and slot.
    LangMapWord words[3];
    LangMapWindow window;
    // Rules 0 and 3 share word 0, 1 and 4 word 1, 2 and 5 word 2. Ids pile up while flags are
    // overwritten: with six rules word 0 ends with 3, word 1 with 0 and word 2 with 1.
    for (size_t i = 0; i < rules.getRules().size() && i < 6; ++i) {
        const PhoneMapRule &r = rules.getRules()[i];
        LangMapWord &w = words[i % 3];
        // Left, source and right ids are laid in matching order, so the source sits in its own
        // context: left 5, source 7 and right 8 give 5 7 8.
        for (const auto &e : r.left)
            w.ids.insert(w.ids.end(), e.ids.begin(), e.ids.end());
        w.ids.insert(w.ids.end(), r.source.begin(), r.source.end());
        for (const auto &e : r.right)
            w.ids.insert(w.ids.end(), e.ids.begin(), e.ids.end());
        w.flags = static_cast<int32_t>(i % 4);
        if (i % 5 != 4)
            window.slots[i % 3] = &w;
    }
    for (int slot = 0; slot < 3; ++slot) {
        const std::vector<int32_t> &ids = words[slot].ids;
        // Runs one past the last id, so the end of the word is tried too, and a word without ids
        // still gets one round at 0.
        for (size_t p = 0; p <= ids.size(); ++p) {
            for (bool consumed : {true, false}) {
                std::string_view target;
                int k = rules.apply(p, ids.data(), ids.size(), slot, window, consumed, &target);
                // The result may be -1 or up to the ids left: with four ids, position 3 allows -1,
                // 0 or 1, and position 4 only -1 or 0.
                if (k > static_cast<int>(ids.size() - p) || k < -1)
                    __builtin_trap(); // never consumes past the sequence
                mapSink = mapSink + target.size();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = mapInputPath();
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (!writeFile(path, bytes))
        return 0;
    tagRules(path);
    // tagRules may have replaced the file with its own write-back, so the phone pass needs the
    // input put there again.
    if (!writeFile(path, bytes))
        return 0;
    phoneRules(path);
    return 0;
}
