#pragma once
// App links of the `zelk` scheme: zelk://joinroom?CODE opens the friends page with a room
// code. DeepLinkManager takes the launch URL and every later link and hands the part after
// the scheme to its subclass; MainMenuDeepLinkManager stores a valid room code for the friends
// screen and tells the menu. A launch URL is handled once per run, not at every menu start
// (the menu starts again after every match), and a code must be four letters or digits: it
// comes from outside the app and is later submitted as an accepted invitation.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/scene/Component.hpp"

namespace Foundation::AppLinks {

class IDeepLinkManager {
public:
    virtual ~IDeepLinkManager() = default;
    virtual void Initialize() = 0;
};

// The text between the first "//" and the next "//" (or the end); none without "//".
std::optional<std::string> LinkData(std::string_view url);
// The room code of "joinroom?CODE" (the word in any letter case); none when the link is of
// another kind or the code is not four ASCII letters or digits.
std::optional<std::string> JoinRoomCode(std::string_view data);

class DeepLinkManager : public Platform::Scene::Component, public IDeepLinkManager {
public:
    explicit DeepLinkManager(std::shared_ptr<Platform::Device::AppLinks> links)
        : _links(std::move(links)) {}
    void Initialize() override;
    void OnDeepLinkReceived(const std::string& url);
    void OnDestroy() override;

    // Forgets which launch URL was handled (tests, and a new run).
    static void ResetRunState();

protected:
    virtual void ActiveDeepLinkData(const std::string& data) = 0;

private:
    std::shared_ptr<Platform::Device::AppLinks> _links;
    Platform::Device::AppLinks::SubscriptionId _subscription = 0;
};

class MainMenuDeepLinkManager final : public DeepLinkManager {
public:
    using DeepLinkManager::DeepLinkManager;
    Platform::Core::Event<> OnPwfDeepLinkOpened;
    void HandleTheRoomCode(const std::string& roomCode);

protected:
    void ActiveDeepLinkData(const std::string& data) override;
};

} // namespace Foundation::AppLinks
