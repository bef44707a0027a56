// Host patterns: each line of the input that starts with "+" or "-" is a pattern authorising or
// refusing hosts; every other line is a host judged by name and as a resolved address.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/net/host_firewall.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    HostFirewall firewall(&fuzz::reporter());
    uint64_t sum = 0;
    int lines = 0;
    while (!input.empty() && ++lines <= 64) {
        std::string line(fuzz::cut(input, "\n"));
        if (!line.empty() && line[0] == '+') {
            firewall.addAllowed(line.substr(1));
        } else if (!line.empty() && line[0] == '-') {
            firewall.addRefused(line.substr(1));
        } else {
            int byName = firewall.isRefused(line.c_str());
            int byAddress = firewall.isAddressRefused(line.c_str());
            if (byName < 0 || byName > 2 || byAddress < 0 || byAddress > 2)
                __builtin_trap();
            sum += static_cast<uint64_t>(byName + byAddress);
            sum += ExpandIPv6(line.c_str(), &fuzz::reporter()).size();
        }
    }
    fuzz::sink = sum;
    return 0;
}
