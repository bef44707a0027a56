// URI references: parsed, recomposed, reparsed, resolved against a base and redacted. The input
// is a reference, optionally followed by a NUL and a base.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/net/uri.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    std::string reference(fuzz::cut(input, std::string_view("\0", 1)));
    std::string baseText(input.empty() ? "http://user:pw@example.org:8080/a/b/c?q#f" : input);

    Uri uri;
    if (uri.parse(std::string_view(reference)) == 0) {
        uint64_t sum = 0;
        for (int part = 0; part < Uri::PART_COUNT; ++part) {
            sum += uri.view(part).size();
            sum += uri.hasUnsafeBytes(part);
        }
        sum += static_cast<uint64_t>(uri.portNumber() + 1);
        fuzz::sink = sum;
        if (const char *text = uri.toString()) {
            // A recomposed reference is a reference, and recomposes to itself.
            std::string first = text;
            Uri again;
            if (again.parse(first.c_str()) != 0)
                __builtin_trap();
            const char *second = again.toString();
            if (!second || first != second)
                __builtin_trap();
        }
        Uri copy(uri);
        copy.clearUserInfo();
        copy.toString();
        fuzz::sink = Uri::mergePath(uri, uri.view(Uri::PATH)).size();
    }
    fuzz::sink = removeDotSegments(reference).size();
    fuzz::sink = redactUriText(reference).size();

    Uri base;
    if (base.parse(std::string_view(baseText)) == 0) {
        Uri result;
        if (resolveUri(result, reference.c_str(), base) == 0 && result.toString()) {
            Uri again;
            if (again.parse(result.toString()) != 0)
                __builtin_trap(); // a resolved reference passed the syntax check
        }
    }
    uri.parseAbsolute(reference.c_str());
    return 0;
}
