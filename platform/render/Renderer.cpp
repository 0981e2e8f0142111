/*
 * Turns a draw list into pixels of one ARGB8888 surface in memory and brings that surface to a
 * window if there is one. Draw compares the list with the last one, Compose replays its commands
 * over the whole frame or the changed area, and Present puts the result on screen. Both the
 * compositor and SDL's software renderer write into the same surface, so SdlDraws must come before
 * SDL draws and SyncSdl before the compositor does, or layers land in the wrong order. Textures,
 * scaled copies, masks and the glyph atlas are caches that belong to the software renderer and go
 * whenever it is replaced.
 */
#include "platform/render/Renderer.hpp"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/async/Log.hpp"
#include "platform/render/Painter.hpp"
#include "platform/text/FontFace.hpp"

namespace Platform::Render {

namespace {
// DrawTriangles and DrawGlyphs share this buffer, one per thread, to keep its memory between
// commands. Each clears it first; neither may run while the other still holds vertices in it.
std::vector<SDL_Vertex>& VertexScratch() {
    static thread_local std::vector<SDL_Vertex> v;
    return v;
}
SDL_Color ToSdl(const Color& c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }
// Textures SDL draws with stay under this many bytes (the least recently used go first), and
// those no frame drew for kIdleFrames frames (drawn, composed or not) go, the glyph atlas too.
constexpr size_t kTextureBudget = size_t{4} << 20;
constexpr uint64_t kIdleFrames = Compositor::kIdleFrames;
// The caches are walked only this often, so an idle entry can outlive its limit by up to 60 draws.
constexpr uint64_t kSweepEvery = 60;
// Glyph coverage kept at most; past it the glyphs start afresh, as a full atlas does.
constexpr size_t kGlyphBudget = size_t{2} << 20;
// The software renderer's blitters are fastest between surfaces of this format, and it is
// pixman's a8r8g8b8.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;
// The glyph atlas starts this tall and doubles as glyphs fill it. Turned and scaled texts fill
// it with sizes met once, so a full one starting afresh costs little; growing holds the old and
// the new one at once, which is where drawing's memory peaked at 2048 rows.
constexpr int kAtlasFirstHeight = 256;
// From 256 rows the atlas can double twice, to 512 and then 1024; after that it is emptied
// instead.
constexpr int kAtlasMaxHeight = 1024;

// Bitmaps are RGBA bytes; textures take native pixels.
void UploadBitmap(SDL_Texture* texture, const SDL_Rect* rect, const uint8_t* rgba, int width,
                  int height) {
    // Resizing down keeps the capacity, so repeated uploads on a thread stop allocating once the
    // largest picture has passed.
    static thread_local std::vector<uint32_t> native;
    native.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < native.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        // Alpha stays straight, since SDL's blend mode multiplies by it while drawing. The bytes
        // 10, 20, 30, 255 become 0xFF0A141E.
        native[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    // The pitch is in bytes, four to a pixel. A null rectangle means the whole texture.
    SDL_UpdateTexture(texture, rect, native.data(), width * 4);
}

// Writes a glyph as white with its coverage as alpha, so that one atlas copy serves every text
// colour through modulation or vertex colours. The coverage must be packed row by row without
// padding and hold no more than width times height values.
void UploadGlyph(SDL_Texture* texture, int x, int y, const Text::GlyphBitmap& bm) {
    std::vector<uint8_t> rgba(static_cast<size_t>(bm.width) * bm.height * 4);
    for (size_t i = 0; i < bm.coverage.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bm.coverage[i];
    }
    const SDL_Rect rect{x, y, bm.width, bm.height};
    UploadBitmap(texture, &rect, rgba.data(), bm.width, bm.height);
}

// The blit's destination in whole pixels (copies of shapes and sprites land on the same grid in
// every output); false when it covers no pixel.
bool PixelRectOf(const BlitItem& b, const Renderer& r, SDL_Rect& out) {
    // World y grows upwards and pixel y downwards, so the top-left corner comes from yMax. The
    // edges are rounded, not the size: neighbours that share an edge then meet without a gap or
    // overlap. Edges at 10.4 and 20.6 give 10 and 21, a width of 11, though the exact width is
    // 10.2.
    const Vector2 tl = r.ToPixels({b.world.x, b.world.yMax()});
    const Vector2 br = r.ToPixels({b.world.xMax(), b.world.y});
    const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
    const int x1 = static_cast<int>(std::lround(br.x)), y1 = static_cast<int>(std::lround(br.y));
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

} // namespace

Renderer::Renderer() = default;

// Tears down in order of dependence: textures belong to the software renderer, which draws into
// the surface, and the window's texture belongs to the window's renderer. Destroying a renderer
// first would free its textures and leave the pointers here dangling.
Renderer::~Renderer() {
    DestroyTextures();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_windowFrame) SDL_DestroyTexture(_windowFrame);
    if (_windowRenderer) SDL_DestroyRenderer(_windowRenderer);
    // Only a windowed renderer started the video subsystem, so only it gives it back.
    // CreateWindowed does so itself when the window could not be made, as this branch is then
    // skipped.
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Returns null on failure, with the reason in `error` if the caller gave one. What was built up to
// then is released by the destructor of the half-made renderer, so every member must be valid or
// null at each return.
std::unique_ptr<Renderer> Renderer::CreateWindowed(const RendererOptions& options,
                                                   std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Renderer> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    std::unique_ptr<Renderer> r(new Renderer());
    r->_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!r->_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no window");
    }
    // SDL would otherwise back a software window's surface with a GL texture of its own (on a
    // machine without a GPU, a software GL driver: tens of megabytes and a copy more a frame).
    // The environment variable still overrides it.
    if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    r->_windowRenderer = SDL_CreateRenderer(r->_window, -1, flags);
    // A machine without a usable accelerated driver still gets a window; this second attempt asks
    // for no vsync.
    if (!r->_windowRenderer && !options.software)
        r->_windowRenderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->_windowRenderer) return fail("no renderer");
    // SDL's software renderer draws into the window's image itself: frames that did not need
    // the renderer (nothing drawn over them) are copied there directly, only where they changed.
    SDL_RendererInfo info{};
    // Judged by the renderer that was really made, not by the options, because the fallback above
    // may have chosen software on its own.
    r->_directWindow = SDL_GetRendererInfo(r->_windowRenderer, &info) == 0 && info.name &&
                       std::string_view(info.name) == "software";
    int w = options.width, h = options.height;
    // The frame is as large as the renderer's output, which the window system may have made
    // different from the size asked for.
    SDL_GetRendererOutputSize(r->_windowRenderer, &w, &h);
    r->_width = w;
    r->_height = h;
    try {
        // MakeFrame reports failures by throwing; here they become the same null and message as
        // the other failures.
        r->Init(options);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return r;
}

// Needs no video subsystem and has no window members, so Draw always returns true and Present and
// ReadPixels work on the software renderer. Unlike CreateWindowed it lets the exceptions of Init
// through.
std::unique_ptr<Renderer> Renderer::CreateOffscreen(const RendererOptions& options) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->_width = options.width;
    r->_height = options.height;
    r->Init(options);
    return r;
}

void Renderer::Init(const RendererOptions& options) {
#if defined(__GLIBC__)
    // Pictures, their copies and SDL's surfaces are large blocks made and freed as things move
    // and grow. glibc would raise its threshold after the first few and serve the rest from the
    // heap, where freed ones stay resident; mapped blocks go back to the system when freed.
    static const bool mapped = mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1;
    (void)mapped;
#endif
    // The design size must be set before Resize, which divides by it, and the compositor must
    // exist before MakeFrame, which binds it to the surface.
    _design = options.designSize;
    _pixman = options.compositing == Compositing::Pixman;
    _compositor = std::make_unique<Compositor>(options.composeThreads);
    // Called with the size already stored, this only raises it to at least one pixel and works out
    // the scale. No surface exists yet, so the frame is made by the next line.
    Resize(_width, _height);
    MakeFrame();
}

// Replaces the surface, the software renderer on it and the window's texture, all of the current
// size. Runs at the start and after each change of size; every cached texture is lost and made
// again when next drawn.
void Renderer::MakeFrame() {
    DestroyTextures();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    // Cleared before anything below can throw, or the destructor would destroy the same renderer
    // twice.
    _renderer = nullptr;
    if (_surface) SDL_FreeSurface(_surface);
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, kNativeFormat);
    if (!_surface) throw std::runtime_error(std::string("frame surface: ") + SDL_GetError());
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    // The compositor writes straight into the surface's memory, so it must be bound again whenever
    // the surface is replaced. Rows may be longer than width times four bytes, hence the pitch.
    _compositor->Bind(static_cast<uint32_t*>(_surface->pixels), _width, _height, _surface->pitch);
    if (_windowRenderer) {
        if (_windowFrame) SDL_DestroyTexture(_windowFrame);
        _windowFrame = SDL_CreateTexture(_windowRenderer, kNativeFormat,
                                         SDL_TEXTUREACCESS_STREAMING, _width, _height);
        if (!_windowFrame) throw std::runtime_error(std::string("window frame: ") + SDL_GetError());
        // The frame replaces what the window held; its alpha must not mix with the old contents.
        SDL_SetTextureBlendMode(_windowFrame, SDL_BLENDMODE_NONE);
    }
    // The new software renderer has nothing queued, and the new surface shows nothing of the last
    // list.
    _sdlPending = false;
    Invalidate();
}

// Must run while the software renderer that made the textures still exists. Entries go through
// Forget so that the byte count falls with them.
void Renderer::DestroyTextures() {
    auto destroy = [this](auto& textures) {
        for (auto& [key, entry] : textures)
            Forget(entry);
        textures.clear();
    };
    destroy(_textures);
    destroy(_scaled);
    destroy(_masks);
    if (_atlas) SDL_DestroyTexture(_atlas);
    _atlas = nullptr;
    _atlasHeight = 0;
    _atlasEntries.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
}

// Fits the design size into the frame with its proportions kept. A design of 1920x1080 in a frame
// of 1000x1000 gives the smaller of 0.52 and 0.93, so the whole width fits and height is left
// over.
void Renderer::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const bool changed = width != _width || height != _height;
    _width = width;
    _height = height;
    _scale = std::min(_width / _design.x, _height / _design.y);
    if (_scale <= 0) _scale = 1;
    // Without a surface this is the call from Init, which makes the frame itself.
    if (changed && _surface) MakeFrame();
    Invalidate();
}

// Fills an entry that holds no texture; one already there would leak and be counted twice. On
// failure the texture stays null and the entry counts no bytes, which callers take as nothing to
// draw.
void Renderer::MakeTexture(TextureEntry& entry, const uint8_t* rgba, int width, int height) {
    entry.texture =
        SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    // Four bytes a pixel: a picture of 512x512 takes 1 MiB, a quarter of the budget.
    entry.bytes = entry.texture ? static_cast<size_t>(width) * height * 4 : 0;
    _textureBytes += entry.bytes;
    if (entry.texture) {
        UploadBitmap(entry.texture, nullptr, rgba, width, height);
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
}

// Frees the texture but leaves the entry in its map, so that it can be filled again later and
// pointers to it stay valid while TrimTextures goes through them.
void Renderer::Forget(TextureEntry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    // The minimum keeps the unsigned total from wrapping round to a huge number.
    _textureBytes -= std::min(entry.bytes, _textureBytes);
    entry.bytes = 0;
}

// Drops whole entries that were not used for a while, where TrimTextures only frees their
// textures. Age is counted in calls of Draw, so a still screen lets go of its textures too: its
// pixels are already in the surface.
void Renderer::SweepTextures() {
    if (_draws - _lastSweep < kSweepEvery) return;
    _lastSweep = _draws;
    auto sweep = [this](auto& textures) {
        for (auto it = textures.begin(); it != textures.end();) {
            if (_draws - it->second.lastUsed > kIdleFrames) {
                Forget(it->second);
                // Erasing invalidates the iterator, so the loop goes on from the one that erase
                // returns.
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(_textures);
    sweep(_masks);
    sweep(_scaled);
    // Glyphs are packed together and can't be freed one by one, so the atlas goes as a whole with
    // its entries and shelf position.
    if (_atlas && _draws - _atlasUsed > kIdleFrames) {
        SDL_DestroyTexture(_atlas);
        _atlas = nullptr;
        _atlasHeight = 0;
        _atlasEntries.clear();
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    // Counted apart from the atlas: glyphs drawn by the compositor use the rasterizer's coverage
    // but never touch the atlas.
    if (_draws - _glyphsUsed > kIdleFrames) _rasterizer.Clear();
}

// Compose calls this before the first command, so no texture handed out for the current frame is
// freed under its user. During a frame the total may pass the budget until the next composed one.
void Renderer::TrimTextures() {
    if (_textureBytes <= kTextureBudget) return;
    // The least recently used first.
    std::vector<std::pair<uint64_t, TextureEntry*>> kept;
    auto collect = [&](auto& textures) {
        for (auto& [key, entry] : textures)
            if (entry.texture) kept.emplace_back(entry.lastUsed, &entry);
    };
    collect(_textures);
    collect(_masks);
    collect(_scaled);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [lastUsed, entry] : kept) {
        // Goes down to three quarters, 3 MiB of 4, so that one more texture doesn't set off the
        // same work again in the next frame.
        if (_textureBytes <= kTextureBudget / 4 * 3) break;
        Forget(*entry);
    }
}

// Gives the bitmap's texture at its own size, uploading it when it is new, was freed or has
// changed. A changed version discards the old texture, whose size may no longer fit. Null for an
// empty bitmap or when SDL can't make the texture.
SDL_Texture* Renderer::TextureFor(const Bitmap& bitmap) {
    auto& entry = _textures[bitmap.Id()];
    if (entry.texture && entry.version != bitmap.Version()) Forget(entry);
    if (!entry.texture && !bitmap.Empty()) {
        MakeTexture(entry, bitmap.Data(), bitmap.Width(), bitmap.Height());
        if (entry.texture) SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.version = bitmap.Version();
    }
    entry.lastUsed = _draws;
    return entry.texture;
}

// Gives a copy resized to exactly these pixels, so that drawing it needs no scaling. Null tells
// the caller to let SDL scale the full picture for now.
SDL_Texture* Renderer::ScaledTextureFor(const Bitmap& bitmap, int width, int height) {
    if (width == bitmap.Width() && height == bitmap.Height()) return TextureFor(bitmap);
    // The callers test the same limit before they mark an area as provisional. If they differed,
    // an area whose resized copy never comes would be composed again at every Draw.
    if (width > 4096 || height > 4096) return nullptr;
    auto [it, inserted] = _scaled.try_emplace(std::make_tuple(bitmap.Id(), width, height));
    ScaledEntry& entry = it->second;
    // A size first met in composed frame 7 gives null throughout that frame; in frame 8 the copy
    // is made and kept. If only its texture was freed meanwhile, the old frame number remains and
    // the copy is made at once.
    if (inserted) entry.firstSeen = _frame;
    if (entry.texture && entry.version != bitmap.Version()) {
        Forget(entry);
        // New contents wait a frame again, so a bitmap repainted every frame isn't resized every
        // frame.
        entry.firstSeen = _frame;
    }
    entry.lastUsed = _draws;
    if (entry.texture) return entry.texture;
    if (_frame == entry.firstSeen) return nullptr; // a size seen once may be a passing animation
    const Bitmap resized = bitmap.Resized(width, height);
    MakeTexture(entry, resized.Data(), width, height);
    entry.version = bitmap.Version();
    return entry.texture;
}

// Brings SDL's clip, the compositor's clip and `_clipPixels` in line with the clip stack and the
// area being composed. All three must agree: the last is what triangles and glyphs are tested
// against before any work is spent on them.
void Renderer::ApplyClip() {
    if (_clips.empty() && !_area) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        _compositor->SetClip(nullptr);
        _clipPixels = PixelRect{0, 0, _width, _height};
        return;
    }
    PixelRect clip = _area ? *_area : PixelRect{0, 0, _width, _height};
    if (!_clips.empty()) {
        // The top entry is enough, because Compose intersects each clip with the one under it when
        // pushing.
        const Rect& r = _clips.back();
        // Rounded outwards so that pixels covered in part stay visible. With a scale of 1.5, x
        // from 3 to 7 becomes 4.5 to 10.5 and the clip runs from 4 to 11.
        const int x0 = static_cast<int>(std::floor(r.x * _scale));
        const int x1 = static_cast<int>(std::ceil(r.xMax() * _scale));
        const int y0 = static_cast<int>(std::floor(_height - r.yMax() * _scale));
        const int y1 = static_cast<int>(std::ceil(_height - r.y * _scale));
        const PixelRect inside{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        clip = _area ? inside.Intersect(clip) : inside;
    }
    _compositor->SetClip(&clip);
    _clipPixels = clip.Intersect({0, 0, _width, _height});
    // An empty clip draws nothing: a 1-pixel rectangle outside the target does that in SDL.
    SDL_Rect rect{clip.x, clip.y, clip.w, clip.h};
    if (rect.w == 0 || rect.h == 0) rect = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(_renderer, &rect);
}

// Call it before each draw through SDL. What the compositor still holds lies under that draw and
// has to reach the surface first.
void Renderer::SdlDraws() {
    _compositor->Flush();
    _sdlPending = true;
}

// Call it before the compositor draws. SDL queues its commands and writes pixels only when
// flushed, so a queued draw would otherwise end up over what the compositor paints next. The flag
// saves the flush when nothing is queued.
void Renderer::SyncSdl() {
    if (!_sdlPending) return;
    SDL_RenderFlush(_renderer);
    _sdlPending = false;
}

// A bitmap repainted in place is still the same bitmap to the list, so its id and version are
// recorded beside it, in the order of the commands and blits. A command without a bitmap gives a
// pair of zeros, which keeps the positions aligned.
void Renderer::CollectVersions(const DrawList& list, PictureVersions& out) const {
    auto of = [](const Bitmap* b) {
        return b ? std::make_pair(b->Id(), b->Version()) : std::pair<uint64_t, uint64_t>{};
    };
    out.commands.clear();
    out.blits.clear();
    for (const auto& cmd : list.Commands())
        out.commands.push_back(of(cmd.bitmap));
    for (const auto& blit : list.Blits())
        out.blits.push_back(of(blit.bitmap));
}

// Composes only when the list, the clear colour or a bitmap's version changed, or when the last
// frame left provisional areas. Returns true when there is something to present, and false when
// the window already shows this frame. With `show` the frame goes through the window's renderer
// even if unchanged, so more can be drawn over it before Present.
bool Renderer::Draw(const DrawList& list, const Color& clear, bool show) {
    ++_draws;
    // Between frames nothing points at a glyph's coverage.
    if (_rasterizer.Bytes() > kGlyphBudget) _rasterizer.Clear();
    CollectVersions(list, _versions);
    const bool same = _haveLast && clear == _lastClear;
    const bool changed =
        !same || !_provisional.Empty() || _versions != _lastVersions || list != _last;
    if (changed) {
        std::optional<PixelRect> area;
        // Without a last frame in the same clear colour there is nothing to build on, so no area
        // is sought and the whole frame is composed.
        if (same && _pixman) area = ChangedArea(list);
        // Emptied after the changed area is found and before Compose, whose blits collect the
        // provisional areas of the new frame.
        _provisional = {};
        Compose(list, clear, area ? &*area : nullptr);
        _last = list;
        // Swapping keeps the memory of both records for the next frames.
        std::swap(_lastVersions, _versions);
        _lastClear = clear;
        _haveLast = true;
    }
    _compositor->Sweep(_draws);
    SweepTextures();
    if (!_windowRenderer || !_windowFrame) return true;
    // An unchanged frame is already on screen: copying and presenting it again would cost the
    // whole frame's pixels for nothing.
    if (!changed && !_exposed && !show) return false;
    const bool exposed = std::exchange(_exposed, false);
    // Present takes the direct way only if ShowDirectly sets this again below.
    _shownArea.reset();
    // After an exposure the window's old contents can't be relied on, so the whole frame is copied
    // and not just the composed area. If the direct copy isn't possible, the window's renderer
    // takes over.
    if (_directWindow && !show && ShowDirectly(exposed || !changed ? std::nullopt : _composedArea))
        return true;
    SDL_RenderCopy(_windowRenderer, _windowFrame, nullptr, nullptr);
    return true;
}

// Copies the frame, or just `area` of it, into the window's own surface and notes the part in
// `_shownArea` for Present. Returns false, with nothing noted, if the surface is missing, has
// another size or would need locking, or if the copy fails.
bool Renderer::ShowDirectly(const std::optional<PixelRect>& area) {
    SDL_Surface* window = SDL_GetWindowSurface(_window);
    if (!window || window->w != _width || window->h != _height || SDL_MUSTLOCK(window))
        return false;
    const PixelRect all{0, 0, _width, _height};
    const PixelRect part = area ? area->Intersect(all) : all;
    _shownArea = part;
    // An empty part still counts as shown: Present then finds nothing to update.
    if (part.Empty()) return true;
    const SDL_PixelFormat* f = window->format;
    // The same pixels but for the unused top byte (X11's RGB888): rows are copied as they are.
    if (f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 &&
        f->Bmask == 0x000000FF) {
        const auto* from = static_cast<const uint8_t*>(_surface->pixels);
        auto* to = static_cast<uint8_t*>(window->pixels);
        for (int y = part.y; y < part.y + part.h; ++y)
            std::memcpy(to + static_cast<size_t>(y) * window->pitch + part.x * 4,
                        from + static_cast<size_t>(y) * _surface->pitch + part.x * 4,
                        static_cast<size_t>(part.w) * 4);
        return true;
    }
    SDL_Rect rect{part.x, part.y, part.w, part.h};
    // The frame's alpha must not mix with the old window contents; for other pixel formats SDL
    // converts during the copy.
    SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(_surface, &rect, window, &rect) == 0) return true;
    _shownArea.reset();
    return false;
}

// Replays the list into the surface, within `area` if there is one; outside it the pixels of the
// last frame stay. `_frame` counts composed frames and `_draws` all calls of Draw, so the two
// drift apart while the screen is still.
void Renderer::Compose(const DrawList& list, const Color& clear, const PixelRect* area) {
    ++_frame;
    if (area) ++_partlyComposed;
    _area = area ? std::optional<PixelRect>(*area) : std::nullopt;
    _clips.clear();
    _compositor->SetArea(area);
    ApplyClip();
    _compositor->BeginFrame(_frame, _draws);
    TrimTextures();
    const auto& commands = list.Commands();
    // Nothing under an opaque fill of the whole frame shows: start at the last one, uncleared.
    size_t startCommand = 0, startItem = 0;
    bool covered = false;
    if (_pixman) {
        // A fill counts only outside every clip, as a clip could cut it short. That also makes it
        // right to skip the earlier commands: the pushes and pops among them have cancelled out
        // and the clip stack is empty at that point.
        int depth = 0;
        for (size_t ci = 0; ci < commands.size(); ++ci) {
            const DrawCommand& cmd = commands[ci];
            if (cmd.kind == DrawCommand::Kind::PushClip) ++depth;
            if (cmd.kind == DrawCommand::Kind::PopClip) depth = std::max(0, depth - 1);
            if (cmd.kind != DrawCommand::Kind::Blits || depth != 0 || cmd.blend != BlendMode::Alpha)
                continue;
            for (uint32_t i = 0; i < cmd.count; ++i) {
                const BlitItem& b = list.Blits()[cmd.first + i];
                SDL_Rect dst;
                if (!b.bitmap && b.shape == MaskShape::Rectangle && b.color.A8() == 255 &&
                    PixelRectOf(b, *this, dst) && dst.x <= 0 && dst.y <= 0 &&
                    dst.x + dst.w >= _width && dst.y + dst.h >= _height) {
                    // Later finds replace earlier ones. If the last such fill is item 2 of command
                    // 4, commands 0 to 3 and items 0 and 1 are never drawn.
                    startCommand = ci;
                    startItem = i;
                    covered = true;
                }
            }
        }
    }
    if (!covered) {
        if (_pixman) {
            SyncSdl();
            _compositor->Clear((uint32_t(clear.A8()) << 24) | (uint32_t(clear.R8()) << 16) |
                               (uint32_t(clear.G8()) << 8) | clear.B8());
        } else {
            // SDL_RenderClear ignores the clip rectangle. That does no harm here, since Draw
            // passes an area only when pixman composes.
            SdlDraws();
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, clear.R8(), clear.G8(), clear.B8(), clear.A8());
            SDL_RenderClear(_renderer);
        }
    }
    for (size_t ci = startCommand; ci < commands.size(); ++ci) {
        const DrawCommand& cmd = commands[ci];
        switch (cmd.kind) {
        case DrawCommand::Kind::Triangles:
            DrawTriangles(list, cmd);
            break;
        case DrawCommand::Kind::Blits:
            DrawBlits(list, cmd, ci == startCommand ? startItem : 0);
            break;
        case DrawCommand::Kind::Glyphs:
            DrawGlyphs(list, cmd);
            break;
        case DrawCommand::Kind::PushClip:
            // Storing the intersection makes the top entry the whole clip, and popping it brings
            // back the outer one.
            _clips.push_back(_clips.empty() ? cmd.clip : _clips.back().Intersect(cmd.clip));
            ApplyClip();
            break;
        case DrawCommand::Kind::PopClip:
            // A pop without a push is ignored, just as the search for a covering fill ignores it.
            if (!_clips.empty()) _clips.pop_back();
            ApplyClip();
            break;
        }
    }
    // The surface is read next, by the texture update below or by ShowDirectly, so neither side
    // may hold back any drawing.
    _compositor->Flush();
    SyncSdl();
    if (_windowFrame) {
        const SDL_Rect all{0, 0, _width, _height};
        // The window's texture keeps the rest from earlier frames. The source pointer must start
        // at the part's first pixel: at x 10, y 2 with a pitch of 400 that is byte 840.
        const SDL_Rect part = _area ? SDL_Rect{_area->x, _area->y, _area->w, _area->h} : all;
        if (part.w > 0 && part.h > 0)
            SDL_UpdateTexture(_windowFrame, &part,
                              static_cast<uint8_t*>(_surface->pixels) + part.y * _surface->pitch +
                                  part.x * 4,
                              _surface->pitch);
    }
    // Kept for Draw, which copies just this part to the window; `_area` itself applies only while
    // composing.
    _composedArea = _area;
    _area.reset();
}

// Draws one command's triangles, textured or plain. A bitmap without pixels draws nothing.
void Renderer::DrawTriangles(const DrawList& list, const DrawCommand& cmd) {
    if (cmd.count == 0 || (cmd.bitmap && cmd.bitmap->Empty())) return;
    auto& verts = VertexScratch();
    verts.clear();
    auto& indices = _indexScratch;
    indices.clear();
    const auto& vs = list.Vertices();
    const auto& is = list.Indices();
    // Indices of the list are global; copy the vertices this command uses, in index order.
    for (uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i) {
        const Vertex& v = vs[is[i]];
        const Vector2 p = ToPixels(v.position);
        verts.push_back({{p.x, p.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    }
    // Nothing of them inside the clip: SDL would draw nothing.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const SDL_Vertex& v : verts) {
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    // Coordinates beyond a million are left to SDL untested, because huge ones would overflow when
    // turned into int. The box gets a pixel or more of margin on each side: 10.2 to 20.7 becomes 9
    // to 23.
    if (x0 > -1e6f && y0 > -1e6f && x1 < 1e6f && y1 < 1e6f) {
        const int left = static_cast<int>(std::floor(x0)) - 1;
        const int top = static_cast<int>(std::floor(y0)) - 1;
        const PixelRect bounds{left, top, static_cast<int>(std::ceil(x1)) + 2 - left,
                               static_cast<int>(std::ceil(y1)) + 2 - top};
        if (bounds.Intersect(_clipPixels).Empty()) return;
    }
    const SDL_BlendMode blend =
        cmd.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // A picture's texture is made only for what SDL itself draws of it.
    LazyTexture texture{*this, cmd.bitmap, blend};
    if (cmd.bitmap && _pixman) {
        DrawTexturedTriangles(*cmd.bitmap, texture, verts, blend);
    } else {
        SDL_Texture* picture = cmd.bitmap ? texture.Get() : nullptr;
        // Without its texture the shape is left out; going on would paint it as plain coloured
        // triangles.
        if (cmd.bitmap && !picture) return;
        // Plain geometry takes its blend mode from the renderer, textured geometry from its
        // texture.
        if (!picture) SDL_SetRenderDrawBlendMode(_renderer, blend);
        SdlDraws();
        DrawSdlGeometry(picture, verts);
    }
    // The texture is shared through the cache, so it goes back to the mode MakeTexture gave it.
    if (texture.texture && blend != SDL_BLENDMODE_BLEND)
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
}

// Uploads the picture at the first call only, so one that the compositor draws completely never
// costs a texture. A failed attempt is repeated at the next call.
SDL_Texture* Renderer::LazyTexture::Get() {
    if (!texture) {
        texture = bitmap ? renderer.TextureFor(*bitmap) : nullptr;
        if (texture) SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(blendMode));
    }
    return texture;
}

// Makes a taller atlas and draws the known glyphs into it again at their old places. The old one
// is destroyed only after that, so if the new texture can't be made the old atlas and its entries
// stay usable.
bool Renderer::GrowAtlas(int height) {
    SDL_Texture* grown =
        SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC, _atlasWidth, height);
    if (!grown) return false;
    SDL_SetTextureBlendMode(grown, SDL_BLENDMODE_BLEND);
    // The glyphs placed so far keep their places (the atlas only grows downwards).
    for (const auto& [key, entry] : _atlasEntries)
        if (entry.w > 0 && entry.h > 0)
            UploadGlyph(grown, entry.x, entry.y,
                        _rasterizer.Get(*std::get<0>(key), std::get<1>(key), std::get<2>(key)));
    if (_atlas) SDL_DestroyTexture(_atlas);
    _atlas = grown;
    _atlasHeight = height;
    return true;
}

// Finds a glyph's place in the atlas, or rasterizes and packs it. Null means that it is too large,
// that the atlas is full or that a texture could not be made. The pointer is good until the
// entries are cleared.
const Renderer::AtlasEntry* Renderer::GlyphEntry(const Text::FontFace& face, uint32_t glyph,
                                                 int pixelSize) {
    _atlasUsed = _draws;
    // The face is known by its address, so it has to live as long as its entries: GrowAtlas reads
    // it again through the key.
    const auto key = std::make_tuple(&face, glyph, pixelSize);
    auto it = _atlasEntries.find(key);
    if (it != _atlasEntries.end()) return &it->second;
    // `bm` is read again after GrowAtlas has asked the rasterizer for other glyphs, so those
    // requests must leave the reference valid.
    const Text::GlyphBitmap& bm = _rasterizer.Get(face, glyph, pixelSize);
    AtlasEntry entry;
    entry.w = bm.width;
    entry.h = bm.height;
    entry.left = bm.left;
    entry.top = bm.top;
    if (!_atlas && !GrowAtlas(kAtlasFirstHeight)) return nullptr;
    // Glyphs without ink, such as spaces, get an entry of size zero and take no room.
    if (bm.width > 0 && bm.height > 0) {
        if (bm.width + 2 > _atlasWidth || bm.height + 2 > kAtlasMaxHeight) return nullptr;
        // Glyphs stand in rows as high as their tallest member. In an atlas 512 wide with 500
        // used, a glyph 14 wide needs 515 and opens a new row; if the last row began at 0 and was
        // 20 high, the new one begins at 21.
        if (_shelfX + bm.width + 1 > _atlasWidth) {
            _shelfX = 0;
            _shelfY += _shelfHeight + 1;
            _shelfHeight = 0;
        }
        while (_shelfY + bm.height + 1 > _atlasHeight)
            if (_atlasHeight >= kAtlasMaxHeight || !GrowAtlas(_atlasHeight * 2))
                return nullptr; // full
        entry.x = _shelfX;
        entry.y = _shelfY;
        // The empty pixel between glyphs keeps a turned or scaled one from picking up its
        // neighbour's edge.
        _shelfX += bm.width + 1;
        _shelfHeight = std::max(_shelfHeight, bm.height);
        UploadGlyph(_atlas, entry.x, entry.y, bm);
    }
    return &_atlasEntries.emplace(key, entry).first->second;
}

// True when the glyph surely can't touch a visible pixel. It may say false too often, which only
// costs time, but a wrong true would lose a visible glyph.
bool Renderer::OutsideClip(const GlyphItem& g) const {
    // The font's box around every glyph: no glyph is looked up or rasterized to learn this, so
    // a long text laid out beyond a mask costs a few multiplications a glyph.
    const Text::FontFace& face = *g.face;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // All four corners are transformed and their extremes taken, so that turned and mirrored text
    // is judged correctly too.
    for (const float gx : {face.InkLeft(), face.InkRight()})
        for (const float gy : {face.InkBottom(), face.InkTop()}) {
            const Vector2 p =
                ToPixels(g.origin + g.axisX * (gx * g.size) + g.axisY * (gy * g.size));
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    // A margin for the rasterizer's rounding.
    constexpr float margin = 2;
    const PixelRect& c = _clipPixels;
    return c.Empty() || x1 + margin < static_cast<float>(c.x) ||
           y1 + margin < static_cast<float>(c.y) || x0 - margin > static_cast<float>(c.x + c.w) ||
           y0 - margin > static_cast<float>(c.y + c.h);
}

// Output pixels per rasterized pixel across, or exactly 1 when rounding alone explains the
// difference. Size 20 at scale 1.02 is 20.4, rasterized at 20: the difference of 0.4 gives 1 and a
// sharp unscaled copy. Text stretched to 1.5 across is 10 pixels off and keeps 1.5.
float Renderer::UprightGlyphScale(const GlyphItem& g, int px) const {
    const float k = g.axisX.x * _scale * g.size / static_cast<float>(px);
    // Rounding the size to `px` moves it by half a pixel at the most.
    return std::fabs(k - 1) * static_cast<float>(px) <= 0.5f + 1e-3f ? 1.0f : k;
}

// Each glyph takes one of three ways: upright and unscaled through the compositor, upright but
// scaled as a copy from the atlas, and turned as two triangles. Only triangles are batched, and
// the batch is drawn before either other way is used, so overlapping glyphs keep their order.
void Renderer::DrawGlyphs(const DrawList& list, const DrawCommand& cmd) {
    if (cmd.count > 0) _glyphsUsed = _draws;
    auto& verts = VertexScratch();
    verts.clear();
    auto flush = [&] {
        if (verts.empty()) return;
        SdlDraws();
        if (_atlas) DrawSdlGeometry(_atlas, verts);
        verts.clear();
    };
    bool modulated = false;
    for (uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i) {
        const GlyphItem& g = list.Glyphs()[i];
        if (!g.face || g.size <= 0 || OutsideClip(g)) continue;
        const float unit = std::sqrt(g.axisY.x * g.axisY.x + g.axisY.y * g.axisY.y);
        // The pixel size follows the length of the vertical axis. Size 24 with a unit axis at
        // scale 0.5 is rasterized at 12, and `u` becomes 2, the text units that one rasterized
        // pixel spans.
        const int px = std::max(1, static_cast<int>(std::lround(g.size * unit * _scale)));
        const float u = g.size / static_cast<float>(px);
        const bool upright = std::fabs(g.axisX.y) < 1e-6f && std::fabs(g.axisY.x) < 1e-6f &&
                             g.axisX.x > 0 && g.axisY.y > 0;
        const SDL_Color c = ToSdl(g.color);
        if (_pixman && upright) {
            // Where SDL would copy it unscaled, the compositor draws its coverage in its colour.
            const Text::GlyphBitmap& bm = _rasterizer.Get(*g.face, g.glyphId, px);
            if (bm.width == 0 || bm.height == 0) continue;
            const Vector2 o = ToPixels(g.origin);
            const float k = UprightGlyphScale(g, px);
            const SDL_FRect dst{o.x + bm.left * k, o.y - bm.top * k, bm.width * k, bm.height * k};
            // Fractions are cut off here, so a stretched glyph can still pass: 8 by 9 pixels at
            // 1.1 is 8.8 by 9.9 and stays 8 by 9.
            if (static_cast<int>(dst.w) == bm.width && static_cast<int>(dst.h) == bm.height) {
                // The batch goes to SDL first and SDL's queue to the surface next; only then may
                // the compositor paint over them.
                flush();
                SyncSdl();
                _compositor->Glyph(*g.face, g.glyphId, px, bm, static_cast<int>(dst.x),
                                   static_cast<int>(dst.y), Modulation{c.r, c.g, c.b, c.a});
                continue;
            }
        }
        const int heightBefore = _atlasHeight;
        const AtlasEntry* e = GlyphEntry(*g.face, g.glyphId, px);
        if (!e) {
            // The atlas is full: draw what is batched, start the atlas afresh, try once more.
            flush();
            // The texture stays and new glyphs overwrite the old ones. Batched triangles still
            // point at the old places, so drawing them later would show the wrong glyphs.
            _atlasEntries.clear();
            _shelfX = _shelfY = _shelfHeight = 0;
            e = GlyphEntry(*g.face, g.glyphId, px);
            if (!e) continue;
        }
        // A height of 0 means that the atlas was only just made, with no coordinates to correct.
        // When it grows from 256 to 512 rows, row 128 moves from 0.5 to 0.25.
        if (heightBefore != 0 && _atlasHeight != heightBefore)
            for (auto& v : verts) // batched coordinates were relative to the shorter atlas
                v.tex_coord.y *=
                    static_cast<float>(heightBefore) / static_cast<float>(_atlasHeight);
        if (e->w == 0 || e->h == 0 || !_atlas) continue;
        if (upright) {
            // Upright glyphs are copied from the atlas: much faster than triangles in software.
            flush();
            const Vector2 o = ToPixels(g.origin);
            const float k = UprightGlyphScale(g, px); // output pixels per atlas pixel
            const SDL_FRect dst{o.x + e->left * k, o.y - e->top * k, e->w * k, e->h * k};
            const SDL_Rect src{e->x, e->y, e->w, e->h};
            // The atlas is white, so modulating it gives the text's colour.
            SDL_SetTextureColorMod(_atlas, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(_atlas, c.a);
            modulated = true;
            SdlDraws();
            SDL_RenderCopyF(_renderer, _atlas, &src, &dst);
            continue;
        }
        // Takes a point of the glyph in text units, y upwards from the baseline origin, through
        // the text's axes to output pixels.
        auto corner = [&](float gx, float gy) {
            const Vector2 world = g.origin + g.axisX * gx + g.axisY * gy;
            return ToPixels(world);
        };
        const Vector2 tl = corner(e->left * u, e->top * u);
        const Vector2 tr = corner((e->left + e->w) * u, e->top * u);
        const Vector2 br = corner((e->left + e->w) * u, (e->top - e->h) * u);
        const Vector2 bl = corner(e->left * u, (e->top - e->h) * u);
        const float iw = 1.0f / static_cast<float>(_atlasWidth),
                    ih = 1.0f / static_cast<float>(_atlasHeight);
        const float u0 = e->x * iw, v0 = e->y * ih, u1 = (e->x + e->w) * iw,
                    v1 = (e->y + e->h) * ih;
        const SDL_Vertex quad[6] = {{{tl.x, tl.y}, c, {u0, v0}}, {{tr.x, tr.y}, c, {u1, v0}},
                                    {{br.x, br.y}, c, {u1, v1}}, {{tl.x, tl.y}, c, {u0, v0}},
                                    {{br.x, br.y}, c, {u1, v1}}, {{bl.x, bl.y}, c, {u0, v1}}};
        verts.insert(verts.end(), quad, quad + 6);
    }
    flush();
    // The atlas outlives this command, and triangles carry their colour in the vertices, so no
    // modulation may stay behind on it.
    if (_atlas && modulated) {
        SDL_SetTextureColorMod(_atlas, 255, 255, 255);
        SDL_SetTextureAlphaMod(_atlas, 255);
    }
}

// Gives the shape's texture at exactly this size, painted once and then kept. Radius in pixels and
// thickness in thousandths are whole numbers, so equal shapes find the same entry: a thickness of
// 0.125 is 125.
SDL_Texture* Renderer::MaskFor(const BlitItem& blit, int width, int height) {
    const int radius = static_cast<int>(std::lround(blit.radius * _scale));
    const int thickness = static_cast<int>(std::lround(blit.thickness * 1000));
    // Painted in its colour (alpha aside): copies without colour modulation take SDL's fast path.
    const SDL_Color c = ToSdl(blit.color);
    // Alpha is left out of the key and applied when copying, so a fading shape uses one mask
    // throughout.
    const uint32_t rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    const auto key =
        std::make_tuple(static_cast<int>(blit.shape), width, height, radius, thickness, rgb);
    auto& entry = _masks[key];
    entry.lastUsed = _draws;
    if (entry.texture) return entry.texture;
    Bitmap mask(width, height);
    Painter p(mask);
    const Color ink = Color::FromRgba8(c.r, c.g, c.b, 255);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    switch (blit.shape) {
    case MaskShape::Rectangle:
        p.FillRoundedRect({0, 0, w, h}, 0, ink);
        break;
    case MaskShape::RoundedRectangle:
        p.FillRoundedRect({0, 0, w, h}, static_cast<float>(radius), ink);
        break;
    case MaskShape::Ellipse:
        p.FillEllipse({w / 2, h / 2}, {w / 2, h / 2}, ink);
        break;
    case MaskShape::Ring: {
        // The thickness is a fraction of the outer radius. With a radius of 50 and 0.2 the stroke
        // is 10 wide around 45, covering 40 to 50, so the ring just touches its box.
        const float r = std::min(w, h) / 2;
        const float t = r * blit.thickness;
        p.StrokeCircle({w / 2, h / 2}, r - t / 2, t, ink);
        break;
    }
    }
    MakeTexture(entry, mask.Data(), width, height);
    return entry.texture;
}

void Renderer::DrawOpaqueShape(SDL_Texture* mask, const BlitItem& b, const SDL_Rect& dst,
                               const SDL_Color& c) {
    // The inset of the part that is fully covered: the corner radius, or for an ellipse the
    // corners outside its inscribed rectangle (1 - 1/sqrt 2 of the half size), plus a pixel.
    int insetX = 0, insetY = 0;
    // A box of 200x100 with radius 12 gets an inset of 13: four blended corners of 13x13, a filled
    // middle of 200x74 and two filled strips of 174x13. An ellipse of 100x60 gets insets of 16 and
    // 10 and a filled inside of 68x40.
    if (b.shape == MaskShape::RoundedRectangle) {
        const int r =
            std::min({static_cast<int>(std::ceil(b.radius * _scale)), dst.w / 2, dst.h / 2});
        insetX = insetY = r + 1;
    } else {
        insetX = static_cast<int>(std::ceil(dst.w * 0.5f * 0.2929f)) + 1;
        insetY = static_cast<int>(std::ceil(dst.h * 0.5f * 0.2929f)) + 1;
    }
    // Insets over half the size would make opposite pieces overlap and blend their pixels twice.
    insetX = std::min(insetX, dst.w / 2);
    insetY = std::min(insetY, dst.h / 2);
    SDL_SetTextureAlphaMod(mask, 255);
    SDL_SetTextureBlendMode(mask, SDL_BLENDMODE_BLEND);
    // The mask has the size of the destination, so one offset serves both sides and nothing is
    // scaled.
    auto copy = [&](int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        const SDL_Rect src{x, y, w, h};
        const SDL_Rect to{dst.x + x, dst.y + y, w, h};
        SDL_RenderCopy(_renderer, mask, &src, &to);
    };
    if (b.shape == MaskShape::RoundedRectangle) {
        // Four corners blended; the cross between them filled.
        copy(0, 0, insetX, insetY);
        copy(dst.w - insetX, 0, insetX, insetY);
        copy(0, dst.h - insetY, insetX, insetY);
        copy(dst.w - insetX, dst.h - insetY, insetX, insetY);
    } else {
        // Four bands around the inscribed rectangle blended.
        copy(0, 0, dst.w, insetY);
        copy(0, dst.h - insetY, dst.w, insetY);
        copy(0, insetY, insetX, dst.h - 2 * insetY);
        copy(dst.w - insetX, insetY, insetX, dst.h - 2 * insetY);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    if (b.shape == MaskShape::RoundedRectangle) {
        const SDL_Rect middle{dst.x, dst.y + insetY, dst.w, dst.h - 2 * insetY};
        const SDL_Rect top{dst.x + insetX, dst.y, dst.w - 2 * insetX, insetY};
        const SDL_Rect bottom{dst.x + insetX, dst.y + dst.h - insetY, dst.w - 2 * insetX, insetY};
        for (const SDL_Rect& r : {middle, top, bottom})
            if (r.w > 0 && r.h > 0) SDL_RenderFillRect(_renderer, &r);
    } else {
        const SDL_Rect inner{dst.x + insetX, dst.y + insetY, dst.w - 2 * insetX,
                             dst.h - 2 * insetY};
        if (inner.w > 0 && inner.h > 0) SDL_RenderFillRect(_renderer, &inner);
    }
}

// Draws the blit through the compositor if it can be done without flipping or scaling. On false
// nothing has been painted yet, so the caller can hand the same blit to SDL.
bool Renderer::PixmanBlit(const BlitItem& b, const SDL_Rect& dst, const SDL_Color& c, bool add) {
    const PixelRect to{dst.x, dst.y, dst.w, dst.h};
    if (!b.bitmap && b.shape == MaskShape::Rectangle) {
        SyncSdl();
        _compositor->FillRect(to, Modulation{c.r, c.g, c.b, c.a, add});
        return true;
    }
    if (!b.bitmap) {
        ShapeKey key;
        key.shape = b.shape;
        key.width = dst.w;
        key.height = dst.h;
        key.radius = static_cast<int>(std::lround(b.radius * _scale));
        key.thickness = static_cast<int>(std::lround(b.thickness * 1000));
        key.ring = b.thickness;
        SyncSdl();
        // Masks are painted in their colour and copied with only the alpha modulated.
        _compositor->Shape(key, to, c.r, c.g, c.b, Modulation{255, 255, 255, c.a, add});
        return true;
    }
    if (b.flipX || b.flipY) return false;
    const Bitmap* source = b.bitmap;
    const float bw = static_cast<float>(source->Width()), bh = static_cast<float>(source->Height());
    // The source is given in fractions of the bitmap: 0.25 of a width of 64 is pixel 16. A very
    // thin part still gets one pixel.
    SDL_Rect src{static_cast<int>(std::lround(b.source.x * bw)),
                 static_cast<int>(std::lround(b.source.y * bh)),
                 std::max(1, static_cast<int>(std::lround(b.source.width * bw))),
                 std::max(1, static_cast<int>(std::lround(b.source.height * bh)))};
    // Resized copies exist only for whole pictures; a part that needs scaling fails the test below
    // and goes to SDL.
    if (b.source == Rect{0, 0, 1, 1} && (src.w != dst.w || src.h != dst.h)) {
        source = _compositor->Resized(*b.bitmap, dst.w, dst.h);
        if (!source) {
            // SDL scales it this once; if it stays, its resized copy is drawn next frame.
            if (dst.w <= 4096 && dst.h <= 4096) _provisional = _provisional.Union(to);
            return false;
        }
        src = {0, 0, dst.w, dst.h};
    }
    // Only 1:1 copies from inside the picture; SDL scales the rest.
    if (src.w != dst.w || src.h != dst.h || src.x < 0 || src.y < 0 ||
        src.x + src.w > source->Width() || src.y + src.h > source->Height())
        return false;
    SyncSdl();
    _compositor->Copy(*source, src.x, src.y, to, Modulation{c.r, c.g, c.b, c.a, add});
    return true;
}

// Draws through SDL what PixmanBlit declined, or every blit when pixman is off.
void Renderer::SdlBlit(const BlitItem& b, const SDL_Rect& dst, const SDL_Color& c, int blendMode) {
    const auto blend = static_cast<SDL_BlendMode>(blendMode);
    SdlDraws();
    if (!b.bitmap && b.shape == MaskShape::Rectangle) {
        // Full alpha in normal blending just replaces the pixels, so the cheaper mode gives the
        // same result.
        SDL_SetRenderDrawBlendMode(
            _renderer, c.a == 255 && blend == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : blend);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(_renderer, &dst);
        return;
    }
    SDL_Texture* texture = b.bitmap ? TextureFor(*b.bitmap) : MaskFor(b, dst.w, dst.h);
    if (!texture) return;
    if (!b.bitmap && c.a == 255 && blend == SDL_BLENDMODE_BLEND &&
        (b.shape == MaskShape::RoundedRectangle || b.shape == MaskShape::Ellipse)) {
        // An opaque shape's inside needs no blending: fill it, blend only its rim.
        DrawOpaqueShape(texture, b, dst, c);
        return;
    }
    // Masks are made at the destination's size, so this source fits them; bitmaps work out their
    // own below.
    SDL_Rect src{0, 0, dst.w, dst.h};
    if (b.bitmap) {
        const float bw = static_cast<float>(b.bitmap->Width()),
                    bh = static_cast<float>(b.bitmap->Height());
        src = {static_cast<int>(std::lround(b.source.x * bw)),
               static_cast<int>(std::lround(b.source.y * bh)),
               std::max(1, static_cast<int>(std::lround(b.source.width * bw))),
               std::max(1, static_cast<int>(std::lround(b.source.height * bh)))};
    }
    if (b.bitmap && b.source == Rect{0, 0, 1, 1} && (src.w != dst.w || src.h != dst.h)) {
        if (SDL_Texture* scaled = ScaledTextureFor(*b.bitmap, dst.w, dst.h)) {
            texture = scaled;
            src = {0, 0, dst.w, dst.h};
        } else if (!_pixman && dst.w <= 4096 && dst.h <= 4096) {
            // Makes the next Draw compose again even if the list stays the same, by when the
            // resized copy can be made.
            _provisional = _provisional.Union({dst.x, dst.y, dst.w, dst.h});
        }
    }
    // Masks already contain their colour; modulating them too would apply it twice.
    if (b.bitmap) SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_SetTextureBlendMode(texture, blend);
    if (b.flipX || b.flipY) {
        const int flip = (b.flipX ? SDL_FLIP_HORIZONTAL : 0) | (b.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(_renderer, texture, &src, &dst, 0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
    } else {
        // The plain copy: the software renderer's Ex path goes through a temporary surface.
        SDL_RenderCopy(_renderer, texture, &src, &dst);
    }
    // These textures are shared through the caches, and other draws expect them without
    // modulation.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// Draws the command's blits in order, leaving out the first `from`, which a covering fill hides.
// Those that cover no pixel or have zero alpha are skipped in both blend modes.
void Renderer::DrawBlits(const DrawList& list, const DrawCommand& cmd, uint32_t from) {
    const bool add = cmd.blend == BlendMode::Add;
    const SDL_BlendMode blend = add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (uint32_t i = cmd.first + from; i < cmd.first + cmd.count; ++i) {
        const BlitItem& b = list.Blits()[i];
        SDL_Rect dst;
        if (!PixelRectOf(b, *this, dst)) continue;
        const SDL_Color c = ToSdl(b.color);
        if (c.a == 0) continue;
        if (_pixman && PixmanBlit(b, dst, c, add)) continue;
        SdlBlit(b, dst, c, blend);
    }
}

// Shows what the last Draw prepared: the part ShowDirectly wrote into the window's surface, or
// else the whole picture of the renderer. Call it when Draw returned true.
void Renderer::Present() {
    if (_shownArea) {
        // Only what changed goes to the screen.
        if (!_shownArea->Empty()) {
            const SDL_Rect rect{_shownArea->x, _shownArea->y, _shownArea->w, _shownArea->h};
            SDL_UpdateWindowSurfaceRects(_window, &rect, 1);
        }
        // Used once, so a later Present doesn't repeat an old part.
        _shownArea.reset();
        return;
    }
    SDL_RenderPresent(_windowRenderer ? _windowRenderer : _renderer);
}

// Reads from the window's renderer if there is one, so what was drawn over the frame is included.
// Call it before Present, after which a renderer's contents are undefined. On failure it logs a
// warning and still returns a bitmap of the frame's size.
Bitmap Renderer::ReadPixels() const {
    Bitmap out(_width, _height);
    SDL_Renderer* from = _windowRenderer ? _windowRenderer : _renderer;
    // RGBA32 means the bytes R, G, B, A in this order on every machine, which is how a bitmap
    // stores them.
    if (SDL_RenderReadPixels(from, nullptr, SDL_PIXELFORMAT_RGBA32, out.Data(), out.Pitch()) != 0)
        Log::Warning("reading pixels failed: {}", SDL_GetError());
    out.MarkChanged();
    return out;
}

} // namespace Platform::Render
