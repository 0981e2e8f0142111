#pragma once
// Adds the REST interface and the account service to the fake server program.

#include <memory>

#include "testing/fakeserver/rest/RestServer.hpp"

namespace Testing::FakeServer::Rest {

// The installed server stays alive as long as the routes refer to it.
inline std::shared_ptr<RestServer> Install(FakeServer& server) {
    auto rest = std::make_shared<RestServer>();
    rest->Install(server);
    return rest;
}

} // namespace Testing::FakeServer::Rest
