/*
 * Turns the argument list into an AppOptions in one pass from left to right, throwing at the first
 * argument it cannot accept. Most options with a value take the next argument whole; the server
 * options carry theirs after an equals sign and are kept unparsed for the game. A repeated option
 * overwrites its earlier value, except that the game's arguments pile up in order.
 */
#include "app/AppOptions.hpp"

#include <fmt/core.h>

#include <charconv>
#include <stdexcept>

namespace App {

namespace {
int ToInt(const std::string& text, const char* what, int min, int max) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end must be checked too:
    // "60fps" yields 60 but stops at the f and is refused. Empty text, a leading plus or space and
    // a number too large for int are refused as well.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw std::invalid_argument(fmt::format(
            "{} must be a whole number from {} to {}, not \"{}\"", what, min, max, text));
    return value;
}
} // namespace

std::string Usage() {
    return "usage: zelk [--headless] [--frames N] [--screenshot FILE.png] [--script FILE]\n"
           "            [--width PIXELS] [--height PIXELS] [--fps N] [--demo]\n"
           "            [--renderer software|accelerated]\n"
           "            [--server=offline|local|dev|staging|production]\n"
           "            [--server-url=URL] [--gamecenter-url=URL] [--gui-game-view]\n";
}

AppOptions ParseOptions(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value so the loop does not read it as an option. The value is not
        // examined: "--script --demo" takes "--demo" as the file name.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--frames")
            o.frames = ToInt(value(), "--frames", 1, 10'000'000);
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--script")
            o.script = value();
        else if (a == "--width")
            o.width = ToInt(value(), "--width", 64, 8192);
        else if (a == "--height")
            o.height = ToInt(value(), "--height", 64, 8192);
        else if (a == "--fps")
            o.fps = ToInt(value(), "--fps", 1, 1000);
        else if (a == "--renderer") {
            const std::string& kind = value();
            if (kind != "software" && kind != "accelerated")
                throw std::invalid_argument("--renderer must be software or accelerated, not \"" +
                                            kind + "\"");
            o.acceleratedWindow = kind == "accelerated";
        } else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a.rfind("--server=", 0) == 0 || a.rfind("--server-url=", 0) == 0 ||
                 a.rfind("--gamecenter-url=", 0) == 0 || a == "--gui-game-view")
            o.gameArgs.push_back(a);
        else
            throw std::invalid_argument("unknown option " + a);
    }
    return o;
}

} // namespace App
