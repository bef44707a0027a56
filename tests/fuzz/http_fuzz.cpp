// HTTP replies: the client downloads one resource from a connection that serves the input. The
// first byte chooses proxy mode, a size limit, a resumed download and the size of the pieces
// the connection hands out.
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "kernel/net/http_client.h"
#include "memory_socket.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const bool proxy = data[0] & 1;
    const uint64_t maxSize = data[0] & 2 ? 100 : 0;
    const long long offset = data[0] & 4 ? 10 : 0;
    fuzz::MemoryConnections connections;
    connections.first = fuzz::asText(data + 1, size - 1);
    connections.piece = size_t{1} << ((data[0] >> 3) & 7) << 3;

    const std::string local = fuzz::inputPath(".download");
    unlink(local.c_str());
    if (offset > 0 && !fuzz::writeFile(local, "0123456789", 10))
        return 0; // a resumed download continues a file of that many bytes
    HttpClient client("example.org", 8080, "/dir/file.bin", data[0] & 0x40 ? "user:pw" : nullptr,
                      nullptr, nullptr);
    client.setSocketFactory(fuzz::MemoryConnections::make, &connections);
    if (proxy)
        client.setOrigin("origin.example.org", 80, nullptr);
    client.setLimits(1000, 60, -1);
    client.setMaxSize(maxSize);
    int rc = client.connect();
    if (rc == 0)
        rc = client.getToFile(nullptr, local.c_str(), offset);
    if (fuzz::trace().verbose)
        fprintf(stderr, "http: %d\n", rc);
    struct stat info {};
    if (rc == 0 && maxSize > 0 && stat(local.c_str(), &info) == 0 &&
        static_cast<uint64_t>(info.st_size) > maxSize + static_cast<uint64_t>(offset))
        __builtin_trap(); // a download never goes past the size limit
    if (rc == 0 && (client.getStatus() < 200 || client.getStatus() > 299))
        __builtin_trap(); // only a 2xx reply downloads
    client.close();
    unlink(local.c_str());
    return 0;
}
