#pragma once
// How a client checks the server it talks to over TLS. Shared by the web-socket and the HTTP
// clients. Peer verification and the host-name check are always on: there is deliberately no
// switch to skip them; tests trust their own CA through `caPem` or `caFile`.

#include <string>

namespace Platform::Net {

struct TlsOptions {
    // Trust anchors: a PEM bundle in memory and/or a CA file. When both are empty the system
    // trust store is used.
    std::string caPem;
    std::string caFile;
    // Also trust the system store when a CA is configured (off: only the configured CA).
    bool alsoUseSystemStore = false;
};

} // namespace Platform::Net
