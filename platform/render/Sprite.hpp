/*
 * Pairs a name and border widths with a bitmap and offers no setters for them; the bitmap itself
 * is held by shared pointer, so several sprites can use one.
 */
#pragma once
// A picture for images: a bitmap (or part of one), with optional nine-slice borders in pixels.

#include <memory>
#include <string>

#include "platform/render/Bitmap.hpp"
#include "platform/render/Geometry.hpp"

namespace Platform::Render {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<Bitmap> bitmap, SpriteBorder border = {});
    // Moves the bitmap into a new shared one; use the constructor instead to share a bitmap that
    // already exists.
    static std::shared_ptr<Sprite> Create(std::string name, Bitmap bitmap,
                                          SpriteBorder border = {}) {
        return std::make_shared<Sprite>(std::move(name),
                                        std::make_shared<Bitmap>(std::move(bitmap)), border);
    }

    const std::string& Name() const { return _name; }
    const std::shared_ptr<Bitmap>& GetBitmap() const { return _bitmap; }
    // Needs a non-null bitmap, since the size is read from it on each call.
    Vector2 Size() const {
        return {static_cast<float>(_bitmap->Width()), static_cast<float>(_bitmap->Height())};
    }
    const SpriteBorder& Border() const { return _border; }

private:
    std::string _name;
    std::shared_ptr<Bitmap> _bitmap;
    SpriteBorder _border;
};

} // namespace Platform::Render
