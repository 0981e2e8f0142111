#pragma once
// Pixels in memory: RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows top down.
// Generated art is painted into bitmaps; the renderer uploads each one once (again when its
// version changes).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Color.hpp"

namespace Platform::Render {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = Color::Clear());
    // Over `pixels` (RGBA rows, exactly width x height x 4 bytes; std::invalid_argument if not).
    Bitmap(int width, int height, std::vector<uint8_t> pixels);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    uint8_t* Data() { return _pixels.data(); }
    const uint8_t* Data() const { return _pixels.data(); }
    int Pitch() const { return _width * 4; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Blends `c` over the pixel with coverage `coverage` (0..1).
    void BlendPixel(int x, int y, Color c, float coverage = 1);

    // A number that changes with every edit through MarkChanged (texture caches compare it).
    uint64_t Id() const { return _id; }
    uint64_t Version() const { return _version; }
    void MarkChanged() { ++_version; }

    // A copy at another size (area average down, bilinear up; alpha-weighted so edges keep
    // their colour).
    Bitmap Resized(int width, int height) const;

    // PNG file; false on failure.
    bool SavePng(const std::string& path) const;
    static Bitmap LoadPng(const std::string& path);

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _id = NextId();
    uint64_t _version = 1;
    static uint64_t NextId();
};

} // namespace Platform::Render
