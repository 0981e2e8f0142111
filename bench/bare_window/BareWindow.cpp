// The baseline for the app's start: a bare SDL window that shows its first frame (one clear,
// one present) and closes. Run it beside `zelk --headless --frames N` (N frames to the menu)
// or `zelk --frames 1` in a window, as a whole process; see docs/foundation-startup.md.
// `--wait SECONDS` keeps it open that long, waiting for events (presenting again only when
// the window is exposed): the baseline for the app's processor use at an idle screen.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    double wait = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--wait") == 0) wait = std::atof(argv[i + 1]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    auto show = [renderer] {
        SDL_SetRenderDrawColor(renderer, 20, 26, 46, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    };
    show();
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(wait * 1000);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) continue;
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) show();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
