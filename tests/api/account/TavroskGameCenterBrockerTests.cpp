/*
 * Checks how a refused call's status and body turn into an exception's code, name and message, and
 * how a path is joined to the base address.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/account/TavroskGameCenterBrocker.hpp"

using Network::Game::Api::Login::TavroskGameCenterBrocker;

TEST(AccountErrors, UnsuccessfulAnswersBecomeApiExceptions) {
    struct Case {
        int status;
        std::string body;
        std::string name;
        std::string message; // empty: the reader's error, not checked word for word
    };
    const std::string html = "<html>" + std::string(500, 'x') + "</html>";
    // A plain detail becomes the name, so 7 gives "7". When the detail is an object or the body is
    // no JSON, the raw body is the name, cut to 200 of the page's 513 characters. A message of "?"
    // asks only for some text.
    for (const Case& c : {Case{400, R"({"detail":"A","message":"B"})", "A", "B"},
                          Case{409, R"({"detail":7,"message":null})", "7", ""},
                          Case{404, html, html.substr(0, 200), "?"}, Case{500, "", "", "?"},
                          Case{400, R"({"detail":{"x":1},"message":"B"})",
                               R"({"detail":{"x":1},"message":"B"})", "?"}}) {
        const auto e = TavroskGameCenterBrocker::MapError(c.status, c.body);
        EXPECT_EQ(e.StatusCode, c.status);
        EXPECT_EQ(e.Name, c.name);
        if (c.message == "?")
            EXPECT_FALSE(std::string(e.what()).empty());
        else
            EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Both closing slashes go, so the joined address has a single one.
    TavroskGameCenterBrocker gc("https://accounts.example//", "English");
    EXPECT_EQ(gc.GetApiUrl("/v2/auth/login"), "https://accounts.example/v2/auth/login");
    EXPECT_EQ(TavroskGameCenterBrocker("https://a.example", "English").GetApiUrl("/v2/x"),
              "https://a.example/v2/x");
}
