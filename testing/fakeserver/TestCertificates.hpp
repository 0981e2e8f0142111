#pragma once
// A private test CA made at run time (nothing is committed): the CA itself, a server
// certificate for localhost and 127.0.0.1, one for another host name, and a second CA that
// nobody trusts. Keys are P-256.

#include <string>
#include <vector>

#include "testing/fakeserver/FakeServer.hpp"

namespace Testing::FakeServer {

struct TestCertificates {
    std::string caPem;           // trust this in the client
    TlsIdentity server;          // names localhost and 127.0.0.1, signed by caPem
    TlsIdentity wrongHost;       // names wrong.example only, signed by caPem
    std::string untrustedCaPem;  // an unrelated CA
    TlsIdentity untrustedServer; // names localhost and 127.0.0.1, signed by untrustedCaPem

    // Made once per process and shared (key generation is the slow part).
    static const TestCertificates& Get();
    static TestCertificates Generate();
};

} // namespace Testing::FakeServer
