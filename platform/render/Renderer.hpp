#pragma once
// Draws a frame's list through SDL2's renderer: into a window, or into an offscreen surface with
// the software renderer (tests, screenshots, no display). Design units map to pixels by one
// uniform scale (the 1080x1920 design fits the output; the canvas grows in the other axis).

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Bitmap.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/text/GlyphRasterizer.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;

namespace Platform::Render {

struct RendererOptions {
    int width = 540;
    int height = 960;
    Vector2 designSize{1080, 1920};
    std::string title = "Zelk";
    // Windows use the software renderer too when set, so that their pixels equal offscreen ones.
    bool software = true;
    bool vsync = false;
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
    // For drawing that is not ours on top of a frame (the developer's debug widgets).
    SDL_Renderer* SdlRenderer() const { return _renderer; }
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

    void Draw(const DrawList& list, const Color& clear);
    void Present();
    // The last drawn frame, read back.
    Bitmap ReadPixels() const;
    bool SaveScreenshot(const std::string& path) const { return ReadPixels().SavePng(path); }

    size_t TextureCount() const { return _textures.size(); }

private:
    Renderer() = default;
    void Init(const RendererOptions& options);
    SDL_Texture* TextureFor(const Bitmap& bitmap);
    // The bitmap at exactly this pixel size once it was drawn at it in two frames running
    // (copies at the size are far cheaper than scaling every frame); else nullptr.
    SDL_Texture* ScaledTextureFor(const Bitmap& bitmap, int width, int height);
    void DrawTriangles(const DrawList& list, const DrawCommand& cmd);
    void DrawGlyphs(const DrawList& list, const DrawCommand& cmd);
    void DrawBlits(const DrawList& list, const DrawCommand& cmd);
    SDL_Texture* MaskFor(const BlitItem& blit, int width, int height);
    void DrawOpaqueShape(SDL_Texture* mask, const BlitItem& blit, const SDL_Rect& dst,
                         const SDL_Color& c);
    void ApplyClip();
    struct AtlasEntry {
        int x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
    };
    const AtlasEntry* GlyphEntry(const Text::FontFace& face, uint32_t glyph, int pixelSize);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    int _width = 0;
    int _height = 0;
    float _scale = 1;
    Vector2 _design{1080, 1920};
    uint64_t _frame = 0;

    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    std::map<uint64_t, TextureEntry> _textures;
    struct ScaledEntry : TextureEntry {
        uint64_t firstSeen = 0;
    };
    std::map<std::tuple<uint64_t, int, int>, ScaledEntry> _scaled;
    std::map<std::tuple<int, int, int, int, int, uint32_t>, TextureEntry> _masks;

    SDL_Texture* _atlas = nullptr;
    int _atlasSize = 2048;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::map<std::tuple<const Text::FontFace*, uint32_t, int>, AtlasEntry> _atlasEntries;
    Text::GlyphRasterizer _rasterizer;

    std::vector<Rect> _clips;
    // Scratch buffers reused every frame.
    std::vector<char> _vertexScratch;
    std::vector<int> _indexScratch;
};

} // namespace Platform::Render
