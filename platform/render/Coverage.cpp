#include "platform/render/Coverage.hpp"

#include <algorithm>

namespace Platform::Render {

namespace {
// A stretch of 255s this long or longer is a run of its own (filled without looking levels up).
constexpr int kFullRun = 8;
} // namespace

ShapeCoverage::ShapeCoverage(const ShapeKey& key)
    : _width(std::max(0, key.width)), _height(std::max(0, key.height)),
      _rowOf(static_cast<size_t>(_height)) {
    _runsOf.push_back(0);
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const Vector2 center{w / 2, h / 2};
    const Rect box{0, 0, w, h};
    const bool rectangle =
        key.shape == MaskShape::Rectangle || key.shape == MaskShape::RoundedRectangle;
    const float radius =
        key.shape == MaskShape::RoundedRectangle
            ? std::min({static_cast<float>(key.radius), box.width / 2, box.height / 2})
            : std::min({0.0f, box.width / 2, box.height / 2});
    // The painter visits a ring's bounds and a pixel around them; what lies outside stays empty.
    int x0 = 0, x1 = _width, y0 = 0, y1 = _height;
    float ringRadius = 0, ringWidth = 0;
    if (key.shape == MaskShape::Ring) {
        const float r = std::min(w, h) / 2;
        const float t = r * key.ring;
        ringRadius = r - t / 2;
        ringWidth = t;
        const float outer = ringRadius + ringWidth / 2;
        const Rect b{center.x - outer, center.y - outer, outer * 2, outer * 2};
        x0 = std::max(0, static_cast<int>(std::floor(b.x)) - 1);
        y0 = std::max(0, static_cast<int>(std::floor(b.y)) - 1);
        x1 = std::min(_width, static_cast<int>(std::ceil(b.xMax())) + 1);
        y1 = std::min(_height, static_cast<int>(std::ceil(b.yMax())) + 1);
    }
    auto level = [&](int x, float py) -> uint8_t {
        if (x < x0 || x >= x1) return 0;
        const Vector2 p{static_cast<float>(x) + 0.5f, py};
        switch (key.shape) {
        case MaskShape::Rectangle:
        case MaskShape::RoundedRectangle:
            return CoverageAt::Level(CoverageAt::RoundedRect(p, box, radius));
        case MaskShape::Ellipse:
            return CoverageAt::Level(CoverageAt::Ellipse(p, center, center));
        case MaskShape::Ring:
            return CoverageAt::Level(CoverageAt::Ring(p, center, ringRadius, ringWidth));
        }
        return 0;
    };
    std::vector<uint8_t> row(static_cast<size_t>(_width));
    int middle = -1;
    for (int y = 0; y < _height; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const bool inside = y >= y0 && y < y1;
        // Rows whose offset from the straight middle is -0.5 or less come out alike: each pixel
        // there is either a function of x alone or fully covered.
        if (rectangle && CoverageAt::RoundedRectRowOffset(py, box, radius) <= -0.5f) {
            if (middle >= 0) {
                _rowOf[static_cast<size_t>(y)] = _rowOf[static_cast<size_t>(middle)];
                continue;
            }
            middle = y;
        }
        // Row y mirrors row h-1-y: their offsets from the centre differ only in sign.
        const int mirror = _height - 1 - y;
        if (mirror < y && inside == (mirror >= y0 && mirror < y1)) {
            _rowOf[static_cast<size_t>(y)] = _rowOf[static_cast<size_t>(mirror)];
            continue;
        }
        for (int x = 0; x < _width; ++x)
            row[static_cast<size_t>(x)] = inside ? level(x, py) : 0;
        _rowOf[static_cast<size_t>(y)] = static_cast<uint32_t>(_runsOf.size() - 1);
        AddRow(row.data());
    }
}

void ShapeCoverage::AddRow(const uint8_t* levels) {
    _levels.insert(_levels.end(), levels, levels + _width);
    int x = 0;
    while (x < _width) {
        if (levels[x] == 0) {
            ++x;
            continue;
        }
        // A covered stretch: full runs of 255s, partial ones between them.
        int start = x;
        while (x < _width && levels[x] != 0) {
            if (levels[x] == 255) {
                int end = x;
                while (end < _width && levels[end] == 255)
                    ++end;
                if (end - x >= kFullRun) {
                    if (x > start) _runs.push_back({start, x, false});
                    _runs.push_back({x, end, true});
                    start = end;
                }
                x = end;
            } else {
                ++x;
            }
        }
        if (x > start) _runs.push_back({start, x, false});
    }
    _runsOf.push_back(static_cast<uint32_t>(_runs.size()));
}

size_t ShapeCoverage::Bytes() const {
    return sizeof(*this) + _rowOf.capacity() * sizeof(uint32_t) + _levels.capacity() +
           _runs.capacity() * sizeof(Run) + _runsOf.capacity() * sizeof(uint32_t);
}

} // namespace Platform::Render
