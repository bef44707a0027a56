// FTP replies: the client logs in and downloads one file; the control connection serves the
// input up to its first NUL, every data connection what follows. The first byte chooses a size
// limit, the transfer type, a resumed download and the size of the pieces handed out.
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "kernel/net/ftp_client.h"
#include "memory_socket.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const uint64_t maxSize = data[0] & 1 ? 100 : 0;
    const int type = data[0] & 2 ? 1 : 0;
    const long long offset = data[0] & 4 ? 10 : 0;
    std::string_view input = fuzz::asText(data + 1, size - 1);
    fuzz::MemoryConnections connections;
    connections.first = fuzz::cut(input, std::string_view("\0", 1));
    connections.later = input;
    connections.piece = size_t{1} << ((data[0] >> 3) & 7) << 3;

    const std::string local = fuzz::inputPath(".download");
    unlink(local.c_str());
    if (offset > 0 && !fuzz::writeFile(local, "0123456789", 10))
        return 0; // a resumed download continues a file of that many bytes
    FtpClient client("example.org", 21, data[0] & 0x40 ? "user:pw" : nullptr, nullptr, nullptr);
    client.setSocketFactory(fuzz::MemoryConnections::make, &connections);
    client.setTimeout(1000);
    client.setMaxSize(maxSize);
    int rc = client.connect();
    if (rc == 0)
        rc = client.retrieve("dir/file.bin", local.c_str(), type, offset, true, nullptr);
    if (fuzz::trace().verbose)
        fprintf(stderr, "ftp: %d\n", rc);
    struct stat info {};
    if (rc == 0 && maxSize > 0 && stat(local.c_str(), &info) == 0 &&
        static_cast<uint64_t>(info.st_size) > maxSize + static_cast<uint64_t>(offset))
        __builtin_trap(); // a download never goes past the size limit
    fuzz::sink = client.lastReply().size();
    fuzz::sink = static_cast<uint64_t>(FtpClient::parsePassive(client.lastReply().c_str()) +
                                       FtpClient::parseExtendedPassive(client.lastReply().c_str()));
    client.close();
    unlink(local.c_str());
    return 0;
}
