/*
 * Computes image effects on the CPU, either on one colour or by building a grey copy of a whole
 * bitmap. Both paths weigh red, green and blue alike, so greyed colours and greyed pictures agree
 * in brightness. Grey copies sit in a static map shared by all callers, keyed by bitmap id and
 * rebuilt when the version differs.
 */
#include "platform/render/Effects.hpp"

#include <algorithm>
#include <map>
#include <memory>

namespace Platform::Render {

// The weights add up to 1, so a colour that is already grey keeps its value.
float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color ApplyEffects(Color color, const Color& tint, float grey, float transparency, float dissolve) {
    color = color * tint;
    if (grey > 0) {
        const float g = std::clamp(grey, 0.0f, 1.0f);
        // Measured after the tint, so full grey shows the brightness of the tinted colour.
        const float l = Luminance(color);
        color = {color.r + (l - color.r) * g, color.g + (l - color.g) * g,
                 color.b + (l - color.b) * g, color.a};
    }
    // The two fades multiply: 0.5 and 0.5 leave a quarter of the alpha.
    color.a *= 1 - std::clamp(transparency, 0.0f, 1.0f);
    color.a *= 1 - std::clamp(dissolve, 0.0f, 1.0f);
    return color;
}

// The source must not be null. The cache owns the result, so a returned pointer ends when a later
// call rebuilds the copy for a new version or sweeps it out after the source is gone.
const Bitmap* GreyscaleOf(const std::shared_ptr<Bitmap>& source) {
    struct Entry {
        std::weak_ptr<Bitmap> source;
        uint64_t version;
        std::unique_ptr<Bitmap> grey;
    };
    // Main loop only, like the picture caches.
    static std::map<uint64_t, Entry> cache;
    const Bitmap& bitmap = *source;
    auto it = cache.find(bitmap.Id());
    if (it == cache.end()) {
        // Pictures come and go (a match's, a resized copy's): the copies of those gone go too.
        std::erase_if(cache, [](const auto& e) { return e.second.source.expired(); });
        // The null copy makes the test below build it, whatever the version.
        it = cache.emplace(bitmap.Id(), Entry{source, 0, nullptr}).first;
    }
    auto& e = it->second;
    if (!e.grey || e.version != bitmap.Version()) {
        e.grey = std::make_unique<Bitmap>(bitmap.Width(), bitmap.Height());
        const uint8_t* src = bitmap.Data();
        uint8_t* dst = e.grey->Data();
        for (size_t i = 0; i < static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 4; i += 4) {
            const auto l =
                static_cast<uint8_t>(0.299f * src[i] + 0.587f * src[i + 1] + 0.114f * src[i + 2]);
            dst[i] = dst[i + 1] = dst[i + 2] = l;
            dst[i + 3] = src[i + 3];
        }
        e.version = bitmap.Version();
    }
    return e.grey.get();
}

} // namespace Platform::Render
