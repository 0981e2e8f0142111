#pragma once
// The image effects as colour and alpha math (no shaders): tint multiplies, grey-out moves the
// colour towards its luminance, transparency and dissolve take alpha away.

#include <memory>

#include "platform/render/Bitmap.hpp"
#include "platform/render/Color.hpp"

namespace Platform::Render {

Color ApplyEffects(Color color, const Color& tint, float grey, float transparency, float dissolve);
float Luminance(const Color& c);
// A grey copy of `bitmap`, made once and kept while the bitmap lives and its version stays the
// same.
const Bitmap* GreyscaleOf(const std::shared_ptr<Bitmap>& bitmap);

} // namespace Platform::Render
