/*
 * Parses the arguments, runs the app and turns the outcome into an exit code: 2 for a bad command
 * line, 1 for an exception during the run, otherwise the code Run returns.
 */
#include <cstdio>
#include <exception>

#include "app/AppRunner.hpp"
#include "platform/async/Log.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    App::AppOptions options;
    try {
        options = App::ParseOptions(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelk: %s\n%s", e.what(), App::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(App::Usage().c_str(), stdout);
        return 0;
    }
    try {
        App::UseGeneratedCache();
        const int code = App::Run(options);
        // Not reached when Run throws, so a run that stops on an error saves nothing here.
        App::SaveGeneratedCache();
        return code;
    } catch (const std::exception& e) {
        // The reason reaches the terminal even when the game switched the log off.
        if (Platform::Log::IsEnabled())
            Platform::Log::Error("zelk stopped: {}", e.what());
        else
            std::fprintf(stderr, "zelk stopped: %s\n", e.what());
        return 1;
    }
}
