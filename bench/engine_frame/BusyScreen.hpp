/*
 * Builds three stretched children under the screen's root, in this order: a background image, a
 * grid of cells and a column of text lines. The two flags only set the loop counts to zero, so the
 * grid and column nodes exist even when empty and either half can be drawn alone. What a cell or
 * line looks like follows from its index alone, so two builds with the same flags set the same
 * values.
 */
#pragma once
// The busy screen the frame benchmark draws (and the renderer's tests compare): a full-screen
// background, a grid of 300 coins, rounded rectangles and circles in seven colours, and a dozen
// texts in both languages with coloured words.

#include <string>

#include "platform/render/Art.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace BusyScreen {

inline void Build(Platform::Scene::Screen& screen, bool withImages = true, bool withTexts = true) {
    using namespace Platform;
    using Render::Color;
    Scene::Node& root = screen.Root();
    Scene::Node& bg = root.CreateChild("Bg");
    bg.Transform().Stretch();
    bg.AddComponent<UI::Image>().SetColor(Color::Hex(0x1B2631));
    Scene::Node& grid = root.CreateChild("Grid");
    grid.Transform().Stretch();
    auto& layout = grid.AddComponent<UI::GridLayoutGroup>();
    layout.SetCellSize({100, 100});
    layout.SetSpacing({8, 8});
    for (int i = 0; i < (withImages ? 300 : 0); ++i) {
        Scene::Node& cell = grid.CreateChild("Cell");
        auto& img = cell.AddComponent<UI::Image>();
        // The look repeats every three cells and the colour every seven, so a pairing of the two
        // comes back only after 21 cells.
        if (i % 3 == 0)
            img.SetSprite(Render::Art::Coin());
        else if (i % 3 == 1)
            img.SetShape(UI::ShapeKind::RoundedRectangle, 16);
        else
            img.SetShape(UI::ShapeKind::Circle);
        // Red goes from 0.3 to 0.9 in steps of 0.1: cell 9 has 9 % 7 = 2, so 0.5.
        img.SetColor(Color(0.3f + (i % 7) * 0.1f, 0.5f, 0.8f, 1));
        if (i % 10 == 0) cell.AddComponent<UI::Button>();
    }
    Scene::Node& texts = root.CreateChild("Texts");
    texts.Transform().Stretch();
    auto& column = texts.AddComponent<UI::VerticalLayoutGroup>();
    column.SetSpacing(10);
    column.SetChildControl(true, false);
    for (int i = 0; i < (withTexts ? 12 : 0); ++i) {
        Scene::Node& line = texts.CreateChild("Line");
        line.Transform().SetSizeDelta({1000, 80});
        auto& t = line.AddComponent<UI::Text>();
        const bool fa = i % 2 == 0;
        t.SetText(fa ? "بازیکن " + std::to_string(i) +
                           " <color=#F7DC6F>سکه‌ها</color> ۱۲۳"
                     : "Player " + std::to_string(i) + " has <color=#F7DC6F>12 coins</color>");
        t.SetRightToLeft(fa);
        t.SetFontSize(48);
    }
}

} // namespace BusyScreen
