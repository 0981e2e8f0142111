#pragma once
// The image effects as colour and alpha math (no shaders): tint multiplies, grey-out moves the
// colour towards its luminance, transparency and dissolve take alpha away.

#include "platform/render/Bitmap.hpp"
#include "platform/render/Color.hpp"

namespace Platform::Render {

Color ApplyEffects(Color color, const Color& tint, float grey, float transparency, float dissolve);
float Luminance(const Color& c);
// A grey copy of `bitmap`, made once and kept while the bitmap's version stays the same.
const Bitmap* GreyscaleOf(const Bitmap& bitmap);

} // namespace Platform::Render
