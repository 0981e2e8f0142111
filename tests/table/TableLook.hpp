#pragma once
// How the table's texts look to a person, read from the widget tree in draw order: each text
// drawn now with its glyphs' world box, its drawn font size, its direction and what is drawn
// over it. The tests of the table's look ask these questions at the states they reach.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/DrawOrder.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace TableTesting {

// The design's screen height: the phone reads nothing below 2.2 % of it.
constexpr float kScreenHeight = 1920;
constexpr float kSmallestReadableFont = 0.022f * kScreenHeight;

struct SeenText {
    const Platform::UI::Text* text = nullptr;
    std::string path;
    std::string shown;
    Platform::Render::Rect glyphs; // world box of the drawn glyphs
    float fontSize = 0;            // the drawn size, in design units
    bool rightToLeft = false;
    // What is drawn above it and hides part of it ("" when nothing).
    std::string coveredBy;
};

class TableLook {
public:
    // Everything drawn in `scenes` now.
    explicit TableLook(const Platform::Scene::SceneManager& scenes) {
        Walker walker(_drawn);
        walker.Walk(scenes);
        Read();
    }
    // Everything drawn under `node` now (its own subtree only).
    explicit TableLook(Platform::Scene::Node& node) {
        Walker walker(_drawn);
        walker.WalkNode(node);
        Read();
    }

    const std::vector<SeenText>& Texts() const { return _texts; }
    // The texts whose path contains `part`.
    std::vector<SeenText> Under(const std::string& part) const {
        std::vector<SeenText> out;
        for (const auto& t : _texts)
            if (t.path.find(part) != std::string::npos) out.push_back(t);
        return out;
    }

    // One line per text a person cannot read as meant: too small, in Persian left to right or
    // with Latin digits, or hidden under something drawn later.
    std::vector<std::string> Problems(bool persian) const {
        std::vector<std::string> out;
        for (const auto& t : _texts) {
            const std::string where = t.path + " \"" + t.shown + "\"";
            if (t.fontSize + 0.01f < kSmallestReadableFont)
                out.push_back("small (" + std::to_string(static_cast<int>(t.fontSize)) +
                              "): " + where);
            if (persian && HasLatinDigit(t.shown)) out.push_back("Latin digits: " + where);
            // Every text of the table takes the language's direction, names and numbers too.
            if (persian && !t.rightToLeft) out.push_back("left to right: " + where);
            if (!t.coveredBy.empty()) out.push_back("under " + t.coveredBy + ": " + where);
        }
        return out;
    }

    static bool HasLatinDigit(const std::string& s) {
        return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
private:
    struct Drawn {
        const Platform::UI::Graphic* graphic;
        float alpha;
        bool clipped;
        Platform::Render::Rect clip;
    };
    class Walker final : public Platform::UI::DrawOrderWalker {
    public:
        explicit Walker(std::vector<Drawn>& out) : _out(out) {}

    protected:
        void OnGraphic(const Platform::UI::Graphic& graphic,
                       const Platform::UI::DrawState& state) override {
            _out.push_back({&graphic, state.alpha, state.clipped, state.clip});
        }

    private:
        std::vector<Drawn>& _out;
    };

    static Platform::Render::Rect GlyphBox(const Platform::UI::Text& text) {
        const auto& layout = text.Layout();
        const auto r = text.Transform().LocalRect();
        const auto m = text.Transform().LocalToWorld();
        bool any = false;
        Platform::Render::Vector2 lo{}, hi{};
        for (const auto& g : layout.glyphs) {
            if (g.line < 0 || static_cast<size_t>(g.line) >= layout.lines.size()) continue;
            const auto& line = layout.lines[static_cast<size_t>(g.line)];
            const float top = r.yMax() - line.baseline + line.ascent * 0.8f;
            const float bottom = r.yMax() - line.baseline + line.descent * 0.2f;
            for (auto p : {Platform::Render::Vector2{r.xMin() + g.x, bottom},
                           Platform::Render::Vector2{r.xMin() + g.x + g.advance, top}}) {
                const auto w = m.Apply(p);
                lo = any ? Platform::Render::Vector2{std::min(lo.x, w.x), std::min(lo.y, w.y)} : w;
                hi = any ? Platform::Render::Vector2{std::max(hi.x, w.x), std::max(hi.y, w.y)} : w;
                any = true;
            }
        }
        return any ? Platform::Render::Rect::FromMinMax(lo, hi) : Platform::Render::Rect{};
    }

    static bool IsAbove(const Platform::Scene::Node& node, const Platform::Scene::Node& other) {
        for (auto* n = other.Parent(); n; n = n->Parent())
            if (n == &node) return true;
        return false;
    }

    void Read() {
        for (size_t i = 0; i < _drawn.size(); ++i) {
            const auto* text = dynamic_cast<const Platform::UI::Text*>(_drawn[i].graphic);
            if (!text || _drawn[i].alpha * text->GetColor().a < 0.2f) continue;
            const auto& shown = text->Layout().visibleText;
            if (shown.find_first_not_of(" \t\n") == std::string::npos) continue;
            SeenText seen;
            seen.text = text;
            seen.path = text->GetNode().Path();
            seen.shown = shown;
            seen.glyphs = GlyphBox(*text);
            if (seen.glyphs.width <= 0 || seen.glyphs.height <= 0) continue;
            if (_drawn[i].clipped) {
                const auto inside = seen.glyphs.Intersect(_drawn[i].clip);
                if (inside.width * inside.height < 1) continue; // masked away entirely
            }
            const auto scale = text->Transform().LossyScale();
            seen.fontSize = text->UsedFontSize() * std::abs(scale.y);
            // A text squashed to nothing (a flip, a bubble growing) is not read.
            if (std::abs(scale.x) < 0.6f || std::abs(scale.y) < 0.6f) continue;
            seen.rightToLeft = text->RightToLeft();
            // A text behind a modal backdrop is not there to be read.
            if (BehindModal(i)) continue;
            seen.coveredBy = CoverOf(i, seen.glyphs);
            _texts.push_back(std::move(seen));
        }
    }

    static bool IsBackdrop(const Platform::Render::Rect& rect) {
        return rect.width >= 1000 && rect.height >= kScreenHeight * 0.9f;
    }
    bool BehindModal(size_t index) const {
        for (size_t j = index + 1; j < _drawn.size(); ++j) {
            const auto& d = _drawn[j];
            if (dynamic_cast<const Platform::UI::Image*>(d.graphic) &&
                d.alpha * d.graphic->GetColor().a >= 0.5f &&
                IsBackdrop(d.graphic->GetNode().Transform().WorldRect()))
                return true;
        }
        return false;
    }

    // The first graphic drawn after `index` that hides a good part of `box`.
    std::string CoverOf(size_t index, const Platform::Render::Rect& box) const {
        const auto& node = _drawn[index].graphic->GetNode();
        for (size_t j = index + 1; j < _drawn.size(); ++j) {
            const auto& d = _drawn[j];
            const auto* g = d.graphic;
            if (d.alpha * g->GetColor().a < 0.5f) continue;
            // Sparks and flying coins pass over everything for a moment.
            if (dynamic_cast<const Platform::Particles::ParticleSystem*>(g)) continue;
            const auto& over = g->GetNode();
            if (IsAbove(over, node)) continue;
            auto rect = over.Transform().WorldRect();
            if (const auto* text = dynamic_cast<const Platform::UI::Text*>(g)) {
                if (text->Layout().glyphs.empty()) continue;
                rect = GlyphBox(*text);
            } else if (const auto* image = dynamic_cast<const Platform::UI::Image*>(g)) {
                if (!image->GetSprite() && image->Shape() == Platform::UI::ShapeKind::Ring)
                    continue; // a thin ring hides nothing inside it
            }
            if (d.clipped) rect = rect.Intersect(d.clip);
            const auto overlap = rect.Intersect(box);
            if (overlap.width * overlap.height > 0.2f * box.width * box.height)
                return over.Path();
        }
        return {};
    }

    std::vector<Drawn> _drawn;
    std::vector<SeenText> _texts;
};

} // namespace TableTesting
