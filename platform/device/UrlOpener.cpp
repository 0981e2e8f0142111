/*
 * Decides by scheme where a URL goes. OpenURL normalises the text, refuses schemes outside the
 * allowed list, passes the app's own links to AppLinks and gives the rest to the launcher. The
 * static helpers do the escaping and parsing, and ShareSheet builds a mail link that takes the
 * same path through OpenURL.
 */
#include "platform/device/UrlOpener.hpp"

#include <cctype>

#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"

namespace Platform::Device {

namespace {
// The part of a web URL that is safe to log: query and fragment may carry codes or ids.
std::string WithoutQuery(const std::string& url) {
    auto cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + " (query left out)";
}

// "mailto:to?subject=..&body=.." split into what a composer would show.
void DescribeMail(const std::string& url) {
    auto rest = url.substr(url.find(':') + 1);
    auto question = rest.find('?');
    // Without a question mark the position is npos, so substr takes the whole rest as the
    // recipient.
    std::string to = UrlOpener::UnescapeURL(rest.substr(0, question));
    std::string subject, body;
    if (question != std::string::npos) {
        auto query = rest.substr(question + 1);
        size_t start = 0;
        // The equal case matters after a trailing "&": one last empty pair is read, which matches
        // no field, and the loop ends.
        while (start <= query.size()) {
            auto end = query.find('&', start);
            auto pair = query.substr(start, end == std::string::npos ? end : end - start);
            auto equals = pair.find('=');
            // A pair without "=" is all name and gets an empty value. Names are compared in lower
            // case, and a repeated field keeps its last value.
            auto name = pair.substr(0, equals);
            auto value = equals == std::string::npos ? "" : pair.substr(equals + 1);
            for (auto& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "subject") subject = UrlOpener::UnescapeURL(value);
            if (name == "body") body = UrlOpener::UnescapeURL(value);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    Log::Info("e-mail composer: to \"{}\", subject \"{}\", body \"{}\"", to, subject, body);
}
} // namespace

std::string UrlOpener::NormalizeURL(const std::string& url) {
    // Escapes what may not stand in a URI (UTF-8 bytes, spaces, controls, a few signs) and
    // keeps everything else, existing %XX escapes included.
    static const char* hex = "0123456789ABCDEF";
    // The percent sign is left out on purpose, so "%20" does not become "%2520" and normalising
    // twice changes nothing more.
    static const std::string unsafe = " \"<>\\^`{|}";
    std::string out;
    for (unsigned char c : url) {
        if (c >= 0x80 || c < 0x20 || c == 0x7f ||
            unsafe.find(static_cast<char>(c)) != std::string::npos) {
            // Works byte by byte, so a two-byte letter gives two escapes: "é" becomes "%C3%A9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

UrlOpener::UrlOpener(std::shared_ptr<IProcessLauncher> launcher, AppLinks* appLinks)
    : _launcher(launcher ? std::move(launcher) : std::make_shared<SpawnLauncher>()),
      _appLinks(appLinks) {}

std::string UrlOpener::SchemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        // A scheme starts with a letter; digits and "+-." may only follow. The text "a/b:c" has a
        // colon but yields no scheme, because of the slash.
        bool ok =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool UrlOpener::IsAllowed(const std::string& url) {
    auto scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto" ||
           scheme == AppInfo::UrlScheme();
}

UrlOpener::Outcome UrlOpener::OpenURL(const std::string& text) {
    // Normalising comes first so that the check and the receiver see the same text. A leading
    // space becomes "%20", which leaves no valid scheme, and the URL is refused.
    const std::string url = NormalizeURL(text);
    auto scheme = SchemeOf(url);
    if (!IsAllowed(url)) {
        Log::Warning("refused to open a URL of scheme \"{}\"", scheme);
        return Outcome::Refused;
    }
    // The app's own links never reach the desktop handler, not even when no AppLinks object was
    // given.
    if (scheme == AppInfo::UrlScheme()) {
        if (_appLinks) {
            _appLinks->Deliver(url);
            return Outcome::DeliveredToApp;
        }
        Log::Warning("no handler for the app's own link");
        return Outcome::NoHandler;
    }
    if (scheme == "mailto")
        DescribeMail(url);
    else
        Log::Info("opening {}", WithoutQuery(url));
    // Success means that the helper program started, not that it found something to show the URL
    // with.
    if (!_launcher->Launch({"xdg-open", url})) {
        Log::Warning("no handler on this desktop for a {} URL", scheme);
        return Outcome::NoHandler;
    }
    return Outcome::Opened;
}

std::string UrlOpener::EscapeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Signs that structure a query are escaped as well, so "Q&A=1" becomes "Q%26A%3D1" and
            // stays one value.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string UrlOpener::UnescapeURL(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Exactly two hex digits are read: "%41" gives 65, the letter A. An incomplete or
            // malformed escape such as "%4" or "%zz" is copied as it stands.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void ShareSheet::Share(const std::string& subject, const std::string& text) {
    Log::Info("share sheet: subject \"{}\", text \"{}\"", subject, text);
    // The recipient is left empty. Escaping both values keeps an "&" in the subject from starting
    // a new field.
    _opener.OpenURL("mailto:?subject=" + UrlOpener::EscapeURL(subject) +
                    "&body=" + UrlOpener::EscapeURL(text));
}

} // namespace Platform::Device
