#pragma once
// Opening a URL: only web pages (http, https), e-mail (mailto) and the app's own links. Web
// and e-mail go to the desktop's handler (xdg-open, started with an argument vector); the
// app's own links come back to it as app-link events. A refused or unhandled URL is logged.
// The e-mail composer a phone would show is described in the log, since a desktop may have
// no mail program.

#include <memory>
#include <string>

#include "platform/device/AppLinks.hpp"
#include "platform/device/ProcessLauncher.hpp"

namespace Platform::Device {

class UrlOpener {
public:
    enum class Outcome { Opened, DeliveredToApp, NoHandler, Refused };

    explicit UrlOpener(std::shared_ptr<IProcessLauncher> launcher = nullptr,
                       AppLinks* appLinks = nullptr);

    Outcome OpenURL(const std::string& url);

    // The lower-case scheme, or empty when the text does not start with a valid one.
    static std::string SchemeOf(const std::string& url);
    static bool IsAllowed(const std::string& url);
    // URL escaping of UTF-8 text as in a query: letters, digits and "-_.~" stay, a space
    // becomes "+", every other byte %XX.
    static std::string EscapeURL(const std::string& text);
    static std::string UnescapeURL(const std::string& text);
    // The URL as a valid URI: UTF-8 bytes, spaces and controls escaped as %XX (what OpenURL
    // hands over and delivers).
    static std::string NormalizeURL(const std::string& url);

private:
    std::shared_ptr<IProcessLauncher> _launcher;
    AppLinks* _appLinks;
};

// The phone's share sheet: the desktop shows nothing of its own, so the log says what the
// sheet would offer and the mail program (where there is one) opens with it.
class ShareSheet {
public:
    explicit ShareSheet(UrlOpener& opener) : _opener(opener) {}
    void Share(const std::string& subject, const std::string& text);

private:
    UrlOpener& _opener;
};

} // namespace Platform::Device
