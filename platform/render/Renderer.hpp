#pragma once
// Draws a frame's list into a frame in memory: fills, shapes, upright copies and glyphs through
// the compositor (composited as pixman composites, in bands on a few threads), anything turned
// or scaled on the way through SDL2's software renderer on the same pixels. A
// window shows the frame through a texture of its own renderer. A frame whose list, pictures and
// clear colour did not change is not composed again; one where some items changed is composed
// again where they did. Design units map to pixels by one uniform scale (the 1080x1920 design
// fits the output; the canvas grows in the other axis).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Bitmap.hpp"
#include "platform/render/Compositor.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/text/GlyphRasterizer.hpp"

struct SDL_Vertex;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;

namespace Platform::Render {

enum class Compositing {
    Pixman, // fills, shapes, upright copies and glyphs composited as pixman does; the rest SDL
    Sdl,    // everything through SDL's software renderer, as frames were drawn before pixman
};

struct RendererOptions {
    int width = 540;
    int height = 960;
    Vector2 designSize{1080, 1920};
    std::string title = "Zelk";
    // Windows show the frame through SDL's software renderer too when set (straight into the
    // window system's shared image, no GL driver loaded), else through an accelerated one
    // where there is one.
    bool software = true;
    bool vsync = false;
    Compositing compositing = Compositing::Pixman;
    // Threads that compose a frame's bands (the drawing one included); 0: as suit the machine.
    int composeThreads = 0;
};

class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // nullptr (and `error` set) when no window can be opened (no display).
    static std::unique_ptr<Renderer> CreateWindowed(const RendererOptions& options,
                                                    std::string* error = nullptr);
    static std::unique_ptr<Renderer> CreateOffscreen(const RendererOptions& options);

    bool IsWindowed() const { return _window != nullptr; }
    SDL_Window* Window() const { return _window; }
    // For drawing that is not ours on top of a frame (the developer's debug widgets): the
    // window's renderer, or offscreen the one on the frame.
    SDL_Renderer* SdlRenderer() const { return _windowRenderer ? _windowRenderer : _renderer; }
    int PixelWidth() const { return _width; }
    int PixelHeight() const { return _height; }
    // Pixels per design unit, and the canvas size in design units.
    float Scale() const { return _scale; }
    Vector2 CanvasSize() const { return {_width / _scale, _height / _scale}; }
    // The window was resized: pick up its new pixel size.
    void Resize(int width, int height);

    Vector2 ToPixels(Vector2 world) const { return {world.x * _scale, _height - world.y * _scale}; }
    Vector2 ToWorld(Vector2 pixel) const {
        return {pixel.x / _scale, (_height - pixel.y) / _scale};
    }

    // Composes the frame when it changed. Returns whether Present is to show it: offscreen
    // always; in a window when it changed, the window was exposed, or `show` asks for it
    // (something draws over it this time), and it was then copied to the window's renderer.
    bool Draw(const DrawList& list, const Color& clear, bool show = false);
    void Present();
    // The window's contents were lost (exposed): the next Draw shows the frame again.
    void MarkExposed() { _exposed = true; }
    // The next Draw composes its frame even if nothing changed.
    void Invalidate() { _haveLast = false; }
    // Frames composed so far (a Draw of an unchanged frame writes no pixel and is not counted),
    // and of them those where only the part that changed was composed again.
    uint64_t ComposedFrames() const { return _frame; }
    uint64_t PartlyComposedFrames() const { return _partlyComposed; }
    // The last drawn frame, read back.
    Bitmap ReadPixels() const;
    bool SaveScreenshot(const std::string& path) const { return ReadPixels().SavePng(path); }

    size_t TextureCount() const { return _textures.size(); }
    // Bytes kept for drawing: the compositor's (pictures, shape coverage, colour tables), SDL's
    // textures, the glyph atlas and the glyphs' coverage.
    size_t CachedBytes() const {
        return _compositor->CachedBytes() + _textureBytes + GlyphAtlasPixels() * 4 +
               _rasterizer.Bytes();
    }
    int ComposeThreads() const { return _compositor->Threads(); }
    // Pixels of the glyph atlas (made for glyphs SDL draws, turned or scaled ones), 0 before any.
    size_t GlyphAtlasPixels() const {
        return _atlas ? static_cast<size_t>(_atlasWidth) * _atlasHeight : 0;
    }

private:
    Renderer();
    void Init(const RendererOptions& options);
    // The frame and the software renderer on it, at the output size.
    void MakeFrame();
    void DestroyTextures();
    // The pictures a list draws, per command and per blit: id and version (0 for none).
    struct PictureVersions {
        std::vector<std::pair<uint64_t, uint64_t>> commands, blits;
        bool operator==(const PictureVersions&) const = default;
    };
    void CollectVersions(const DrawList& list, PictureVersions& out) const;
    // The pixels where `list` (with `_versions`) differs from the last composed frame, grown to
    // hold whole anything SDL draws across its edge; nullopt when the frame is to be composed
    // whole (the commands differ, or most of it changed).
    std::optional<PixelRect> ChangedArea(const DrawList& list);
    // Pixels an item may touch; `sdl` set when SDL may draw it (turned, scaled or mirrored).
    PixelRect BlitBounds(const BlitItem& blit, bool* sdl = nullptr) const;
    PixelRect GlyphBounds(const GlyphItem& glyph, bool* sdl = nullptr);
    // Output pixels per bitmap pixel of an upright glyph rasterized at `px`: 1 where `px` is
    // the glyph's size rounded to a whole pixel, since a copy scaled by a few percent blurs its
    // stems (a thin "l" turns grey, letters look spaced apart).
    float UprightGlyphScale(const GlyphItem& glyph, int px) const;
    PixelRect TriangleBounds(const DrawList& list, const DrawCommand& cmd) const;
    // Composes the frame, or only `area` of it.
    void Compose(const DrawList& list, const Color& clear, const PixelRect* area);
    // Before the compositor touches pixels that SDL may still have queued drawing for.
    void SyncSdl();
    // Copies `area` (none: all) of the frame into a software window's image for Present; false
    // when the image cannot take it as it is (the window's renderer shows the frame then).
    bool ShowDirectly(const std::optional<PixelRect>& area);
    // Before SDL draws: what the compositor has recorded lands first.
    void SdlDraws();
    // False when the compositor cannot copy it 1:1 (scaled this once, flipped): SDL draws it.
    bool PixmanBlit(const BlitItem& blit, const SDL_Rect& dst, const SDL_Color& c, bool add);
    void SdlBlit(const BlitItem& blit, const SDL_Rect& dst, const SDL_Color& c, int blendMode);
    SDL_Texture* TextureFor(const Bitmap& bitmap);
    // The bitmap at exactly this pixel size once it was drawn at it in two frames running
    // (copies at the size are far cheaper than scaling every frame); else nullptr.
    SDL_Texture* ScaledTextureFor(const Bitmap& bitmap, int width, int height);
    void DrawTriangles(const DrawList& list, const DrawCommand& cmd);
    // SDL_RenderGeometry of textured triangles, as SDL draws them: the rectangles it copies by
    // SDL, the triangles by the compositor (SdlQuads.cpp).
    struct LazyTexture {
        Renderer& renderer;
        const Bitmap* bitmap;
        int blendMode;
        SDL_Texture* texture = nullptr;
        SDL_Texture* Get();
    };
    void DrawTexturedTriangles(const Bitmap& bitmap, LazyTexture& texture,
                               const std::vector<SDL_Vertex>& vertices, int blendMode);
    // SDL_RenderGeometry, but no two triangles reach SDL together that it would take for an
    // upright rectangle they are not (a square turned by 45 degrees, say).
    void DrawSdlGeometry(SDL_Texture* picture, const std::vector<SDL_Vertex>& vertices);
    void DrawGlyphs(const DrawList& list, const DrawCommand& cmd);
    // The command's blits from its `from`th on.
    void DrawBlits(const DrawList& list, const DrawCommand& cmd, uint32_t from = 0);
    SDL_Texture* MaskFor(const BlitItem& blit, int width, int height);
    void DrawOpaqueShape(SDL_Texture* mask, const BlitItem& blit, const SDL_Rect& dst,
                         const SDL_Color& c);
    void ApplyClip();
    // Whether the glyph lies wholly outside the clip now applied.
    bool OutsideClip(const GlyphItem& glyph) const;
    struct AtlasEntry {
        int x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
    };
    // The glyph's place in the atlas, which is made on first use and grows taller as it fills
    // (texture coordinates change then); nullptr when it is full.
    const AtlasEntry* GlyphEntry(const Text::FontFace& face, uint32_t glyph, int pixelSize);
    bool GrowAtlas(int height);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _windowRenderer = nullptr;
    SDL_Texture* _windowFrame = nullptr;
    // The frame, and the software renderer that draws on it.
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _pixman = true;
    bool _sdlPending = false;
    std::unique_ptr<Compositor> _compositor;
    // The last composed frame's list, the versions of its pictures and its clear colour.
    DrawList _last;
    PictureVersions _lastVersions, _versions;
    Color _lastClear;
    bool _haveLast = false;
    bool _exposed = false;
    // A software window whose frames go straight into the window's own image, only where they
    // changed; `_shownArea` is the part to show (none: the whole window through its renderer).
    bool _directWindow = false;
    std::optional<PixelRect> _composedArea;
    std::optional<PixelRect> _shownArea;
    // The part being composed, when not the whole frame.
    std::optional<PixelRect> _area;
    // Pixels drawn for one frame only (a picture SDL scaled at a size seen the first time; its
    // resized copy is drawn from the next frame on): composed again in the next frame.
    PixelRect _provisional;
    uint64_t _partlyComposed = 0;
    int _width = 0;
    int _height = 0;
    float _scale = 1;
    Vector2 _design{1080, 1920};
    uint64_t _frame = 0;
    // Draw calls, composed or not (the compositor's clock for dropping what is unused).
    uint64_t _draws = 0;

    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        uint64_t lastUsed = 0; // frame drawn
        size_t bytes = 0;
    };
    // Makes `entry`'s texture from `rgba`, blended, and counts it into the bytes kept (one SDL
    // could not make counts nothing).
    void MakeTexture(TextureEntry& entry, const uint8_t* rgba, int width, int height);
    void Forget(TextureEntry& entry);
    // Per frame drawn: now and then drops textures and the atlas no frame used for a while.
    void SweepTextures();
    // Before a frame is composed: the least recently used textures go while over the budget.
    void TrimTextures();
    size_t _textureBytes = 0;
    uint64_t _lastSweep = 0;
    std::map<uint64_t, TextureEntry> _textures;
    struct ScaledEntry : TextureEntry {
        uint64_t firstSeen = 0; // composed frame
    };
    std::map<std::tuple<uint64_t, int, int>, ScaledEntry> _scaled;
    std::map<std::tuple<int, int, int, int, int, uint32_t>, TextureEntry> _masks;

    SDL_Texture* _atlas = nullptr;
    uint64_t _atlasUsed = 0;
    uint64_t _glyphsUsed = 0; // the last frame drawn that rasterized or looked up a glyph
    int _atlasWidth = 2048;
    int _atlasHeight = 0;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::map<std::tuple<const Text::FontFace*, uint32_t, int>, AtlasEntry> _atlasEntries;
    Text::GlyphRasterizer _rasterizer;

    std::vector<Rect> _clips;
    // The clip now applied, in pixels within the frame (the whole frame when there is none).
    PixelRect _clipPixels;
    // Scratch buffers reused every frame.
    std::vector<char> _vertexScratch;
    std::vector<int> _indexScratch;
};

} // namespace Platform::Render
