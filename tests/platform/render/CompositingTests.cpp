// Frames composited through pixman against frames drawn wholly by SDL's software blitters (as
// before pixman): the busy screen of the frame benchmark and a table of image kinds must agree
// within one level a channel, in their first frame (sizes seen once are scaled on the way) and
// their second (resized copies). Also: an unchanged frame is not composed again, one where a part
// changed only in that part (to the same pixels), the glyph atlas is made only when SDL draws
// glyphs, bands composed on several threads give the pixels of one thread, and what the compositor
// keeps stays under its budget and goes when no frame uses it.
#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <functional>

#include "bench/engine_frame/BusyScreen.hpp"
#include "platform/render/Art.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRuntime.hpp"
#include "tests/platform/render/RenderRig.hpp"

namespace {

using namespace Platform;

// Bytes the process's heap holds now (0 where the C library cannot tell).
size_t HeapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}
using namespace Render;
using Scene::Node;

struct Kind {
    const char* name;
    std::function<void(Node&)> make; // fills a 180x180 cell
};

UI::Image& ImageIn(Node& n) { return n.AddComponent<UI::Image>(); }
UI::Text& TextIn(Node& n, const char* text, float size, Color c) {
    auto& t = n.AddComponent<UI::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(c);
    return t;
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"opaque rectangle", [](Node& n) { ImageIn(n).SetColor(Color(0.9f, 0.2f, 0.1f)); }},
        {"translucent rectangle",
         [](Node& n) { ImageIn(n).SetColor(Color(0.1f, 0.8f, 0.3f, 0.4f)); }},
        {"rounded",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::RoundedRectangle, 30);
             i.SetColor(Color(0.2f, 0.4f, 0.9f));
         }},
        {"translucent rounded",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::RoundedRectangle, 50);
             i.SetColor(Color(1, 1, 1, 0.6f));
         }},
        {"circle",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::Circle);
             i.SetColor(Color::Hex(0x58D68D));
         }},
        {"ellipse",
         [](Node& n) {
             n.Transform().SetSizeDelta({170, 90});
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::Circle);
             i.SetColor(Color(0.02f, 0.01f, 0.0f));
         }},
        {"ring",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::Ring);
             i.SetRingThickness(0.25f);
             i.SetColor(Color(1, 0.8f, 0.2f, 0.8f));
         }},
        {"sprite at its size",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Card(1, "Captain"));
             i.SetNativeSize();
         }},
        {"scaled sprite", [](Node& n) { ImageIn(n).SetSprite(Render::Art::Coin()); }},
        {"tinted sprite",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Coin());
             i.SetColor(Color(1, 0.5f, 0.2f));
         }},
        {"faded tinted sprite",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Avatar(3));
             i.SetColor(Color(0.6f, 0.9f, 1, 0.5f));
         }},
        {"greyed sprite",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Card(2, "Duke"));
             i.Effects().grey = 0.7f;
         }},
        {"glowing sprite",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Coin());
             i.Effects().glow = 0.8f;
         }},
        {"glowing shape",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::Circle);
             i.SetColor(Color(0.3f, 0.3f, 0.9f));
             i.Effects().glow = 0.6f;
         }},
        {"filled sprite",
         [](Node& n) {
             n.Transform().SetSizeDelta({167, 173}); // scaled by an odd ratio
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Icon("coin"));
             i.SetType(UI::ImageType::Filled);
             i.SetFillAmount(0.6f);
         }},
        {"filled shape",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetType(UI::ImageType::Filled);
             i.SetFillMethod(UI::FillMethod::Vertical);
             i.SetFillAmount(0.3f);
         }},
        {"radial fill",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::Circle);
             i.SetType(UI::ImageType::Filled);
             i.SetFillMethod(UI::FillMethod::Radial360);
             i.SetFillAmount(0.7f);
         }},
        {"sliced panel",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Panel(24));
             i.SetType(UI::ImageType::Sliced);
         }},
        {"mirrored sprite",
         [](Node& n) {
             n.Transform().SetLocalScale({-1, 1});
             ImageIn(n).SetSprite(Render::Art::Card(3, "Spy"));
         }},
        {"turned sprite",
         [](Node& n) {
             n.Transform().SetLocalRotationZ(12);
             ImageIn(n).SetSprite(Render::Art::Coin());
         }},
        {"dissolving",
         [](Node& n) {
             auto& i = ImageIn(n);
             i.SetShape(UI::ShapeKind::RoundedRectangle, 20);
             i.Effects().dissolve = 0.4f;
         }},
        {"faded group",
         [](Node& n) {
             n.AddComponent<UI::CanvasGroup>().SetAlpha(0.5f);
             Node& coin = n.CreateChild("Coin");
             coin.Transform().Stretch();
             ImageIn(coin).SetSprite(Render::Art::Coin());
             Node& label = n.CreateChild("Label");
             label.Transform().Stretch();
             TextIn(label, "12", 60, Color::White());
         }},
        {"white text", [](Node& n) { TextIn(n, "Hello", 50, Color::White()); }},
        {"coloured text",
         [](Node& n) {
             TextIn(n, "<color=#F7DC6F>سکه</color> ۱۲", 44, Color(0.5f, 0.8f, 1, 0.7f));
         }},
        {"odd text size", [](Node& n) { TextIn(n, "Odd 37", 37, Color(1, 0.4f, 0.4f)); }},
        {"turned text",
         [](Node& n) {
             n.Transform().SetLocalRotationZ(-20);
             TextIn(n, "Turned", 40, Color::White());
         }},
        {"masked",
         [](Node& n) {
             n.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
             ImageIn(n);
             Node& wide = n.CreateChild("Wide");
             wide.Transform().SetSizeDelta({400, 60});
             auto& i = ImageIn(wide);
             i.SetShape(UI::ShapeKind::RoundedRectangle, 20);
             i.SetColor(Color(0.9f, 0.5f, 0.9f));
         }},
        {"aspect kept",
         [](Node& n) {
             n.Transform().SetSizeDelta({180, 80});
             auto& i = ImageIn(n);
             i.SetSprite(Render::Art::Card(0, "Duke"));
             i.SetPreserveAspect(true);
         }},
    };
    return kinds;
}

void BuildKinds(Scene::Screen& screen) {
    Node& bg = screen.Root().CreateChild("Bg");
    bg.Transform().Stretch();
    bg.AddComponent<UI::Image>().SetColor(Color::Hex(0x203040));
    const auto& kinds = Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        Node& cell = screen.Root().CreateChild(kinds[i].name);
        cell.Transform().SetAnchoredPosition(
            {-400.0f + static_cast<float>(i % 5) * 200, 800.0f - static_cast<float>(i / 5) * 220});
        cell.Transform().SetSizeDelta({180, 180});
        kinds[i].make(cell);
    }
}

using RenderTesting::Rig;

// The largest difference of a colour channel, and where the worst was.
struct Difference {
    int most = 0;
    int x = 0, y = 0;
    size_t pixelsOverOne = 0;
};
Difference Compare(const Bitmap& a, const Bitmap& b) {
    Difference d;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const uint8_t* p = a.Data() + (static_cast<size_t>(y) * a.Width() + x) * 4;
            const uint8_t* q = b.Data() + (static_cast<size_t>(y) * b.Width() + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
            if (worst > 1) ++d.pixelsOverOne;
            if (worst > d.most) d = {worst, x, y, d.pixelsOverOne};
        }
    return d;
}

void ExpectSameFrames(int width, int height, const std::function<void(Scene::Screen&)>& build) {
    Rig pixman(Render::Compositing::Pixman, width, height, build);
    Rig sdl(Render::Compositing::Sdl, width, height, build);
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Bitmap a = pixman.Frame(), b = sdl.Frame();
        ASSERT_EQ(a.Width(), b.Width());
        const Difference d = Compare(a, b);
        // SDL truncates where pixman rounds: each layer lands within one level; where
        // translucent edges of three lie over each other (glyphs over a rim) two can show.
        EXPECT_LE(d.most, 2) << "at " << d.x << "," << d.y;
        EXPECT_LE(d.pixelsOverOne, static_cast<size_t>(a.Width()) * a.Height() / 50000)
            << "pixels more than one level apart, the first worst at " << d.x << "," << d.y;
    }
}

TEST(Compositing, BusyScreenMatchesSdlBlitting) {
    ExpectSameFrames(1080, 1920, [](Scene::Screen& s) { BusyScreen::Build(s); });
}

TEST(Compositing, ImageKindsMatchSdlBlitting) {
    // Half size (odd pixel sizes, glyphs scaled on the way) and full size.
    ExpectSameFrames(540, 960, BuildKinds);
    ExpectSameFrames(1080, 1920, BuildKinds);
}

TEST(Compositing, AnUnchangedFrameIsNotComposedAgain) {
    Rig rig(Render::Compositing::Pixman, 540, 960, [](Scene::Screen& s) { BusyScreen::Build(s); });
    auto& renderer = *rig.renderer;
    rig.Frame();
    // The coins were scaled on the way in the first frame; the second draws their resized copy.
    const Bitmap second = rig.Frame();
    EXPECT_EQ(renderer.ComposedFrames(), 2u);
    EXPECT_EQ(Compare(rig.Frame(), second).most, 0);
    EXPECT_EQ(renderer.ComposedFrames(), 2u);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    Node& cell = *rig.scenes.Find("Grid/Cell");
    auto& coin = *cell.GetComponent<UI::Image>();
    const Change changes[] = {
        {"a colour", [&] { coin.SetColor(Color(1, 0, 0)); }},
        {"a picture's pixels", [&] { coin.GetSprite()->GetBitmap()->MarkChanged(); }},
        {"the clear colour", [&] { rig.ui.SetClearColor(Color::Black()); }},
        {"nothing, but asked to", [&] { renderer.Invalidate(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const uint64_t before = renderer.ComposedFrames();
        change.apply();
        rig.Frame();
        EXPECT_GT(renderer.ComposedFrames(), before);
        rig.Frame(); // a changed picture is scaled on the way once, then its resized copy drawn
        const uint64_t settled = renderer.ComposedFrames();
        rig.Frame();
        EXPECT_EQ(renderer.ComposedFrames(), settled);
    }
}

TEST(Compositing, OnlyWhatChangedIsComposedAgainAndMatchesAWholeFrame) {
    struct Change {
        const char* what;
        std::function<void(Scene::SceneManager&)> apply;
    };
    auto image = [](Scene::SceneManager& s, const char* path) -> UI::Image& {
        return *s.Find(path)->GetComponent<UI::Image>();
    };
    const Change changes[] = {
        {"a text's words",
         [](Scene::SceneManager& s) {
             s.Find("white text")->GetComponent<UI::Text>()->SetText("Hello again");
         }},
        {"a colour",
         [&](Scene::SceneManager& s) { image(s, "tinted sprite").SetColor(Color(0.2f, 1, 0.4f)); }},
        {"a place, beside what SDL turns",
         [](Scene::SceneManager& s) {
             s.Find("turned sprite")->Transform().SetAnchoredPosition({-20, 380});
         }},
        {"a shape under mirrored and scaled text",
         [&](Scene::SceneManager& s) {
             Node& n = *s.Find("opaque rectangle");
             n.Transform().SetSizeDelta({700, 30});
             n.Transform().SetAnchoredPosition({-100, 150});
         }},
        {"a bar across a part-filled picture and odd-sized text",
         [&](Scene::SceneManager& s) {
             Node& n = *s.Find("opaque rectangle");
             n.Transform().SetSizeDelta({12, 600});
             n.Transform().SetAnchoredPosition({395, 140});
         }},
        {"something gone", [](Scene::SceneManager& s) { s.Find("ring")->SetActive(false); }},
    };
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        Rig rig(Render::Compositing::Pixman, width, height, BuildKinds);
        rig.Frame();
        rig.Frame();
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.what) + " at " + std::to_string(width));
            const uint64_t partly = rig.renderer->PartlyComposedFrames();
            change.apply(rig.scenes);
            rig.Frame();
            const Bitmap part = rig.Frame(); // sizes seen the first time settle in a frame
            EXPECT_GT(rig.renderer->PartlyComposedFrames(), partly);
            rig.renderer->Invalidate();
            const Difference d = Compare(part, rig.Frame());
            EXPECT_EQ(d.most, 0) << "at " << d.x << "," << d.y;
        }
    }
}

TEST(Compositing, GlyphAtlasIsMadeOnlyForGlyphsSdlDraws) {
    Rig rig(Render::Compositing::Pixman, 1080, 1920,
            [](Scene::Screen& s) { BusyScreen::Build(s); });
    rig.Frame();
    EXPECT_EQ(rig.renderer->GlyphAtlasPixels(), 0u) << "upright glyphs are copied by pixman";
    Node& line = *rig.scenes.Find("Texts/Line");
    line.Transform().SetLocalRotationZ(30);
    rig.Frame();
    const size_t small = rig.renderer->GlyphAtlasPixels();
    EXPECT_GT(small, 0u);
    EXPECT_LE(small, 2048u * 256u);
    // Many large glyphs turned: the atlas grows while the frame is drawn, and the glyphs batched
    // before it grew land where they do once it is grown.
    rig.scenes.Find("Texts")->Transform().SetLocalRotationZ(5);
    for (auto* text : rig.scenes.Find("Texts")->GetComponentsInChildren<UI::Text>())
        text->SetFontSize(300);
    const Bitmap grown = rig.Frame();
    EXPECT_GT(rig.renderer->GlyphAtlasPixels(), small);
    rig.renderer->Invalidate();
    EXPECT_EQ(Compare(rig.Frame(), grown).most, 0);
}

TEST(Compositing, BandsOnSeveralThreadsGiveThePixelsOfOne) {
    using Build = std::function<void(Scene::Screen&)>;
    for (const Build& build :
         {Build([](Scene::Screen& s) { BusyScreen::Build(s); }), Build(BuildKinds)}) {
        Rig one(Render::Compositing::Pixman, 1080, 1920, build, 1);
        Rig four(Render::Compositing::Pixman, 1080, 1920, build, 4);
        ASSERT_EQ(four.renderer->ComposeThreads(), 4);
        for (int frame = 1; frame <= 2; ++frame) {
            const Difference d = Compare(one.Frame(), four.Frame());
            EXPECT_EQ(d.most, 0) << "frame " << frame << " at " << d.x << "," << d.y;
        }
    }
}

TEST(Compositing, GlyphsOfATextThatGrowsStayUnderABudgetAndGoWhenNoFrameDrawsThem) {
    UI::Text* text = nullptr;
    Rig rig(Render::Compositing::Pixman, 1080, 1920, [&](Scene::Screen& s) {
        Node& n = s.Root().CreateChild("Text");
        n.Transform().SetSizeDelta({1000, 1800});
        text = &TextIn(n, "The quick brown fox jumps over the lazy dog 0123456789", 20,
                       Color::White());
    });
    size_t most = 0;
    // Each size is new: every glyph is rasterized again at it.
    for (int frame = 0; frame < 120; ++frame) {
        text->SetFontSize(20.0f + static_cast<float>(frame));
        rig.Frame();
        most = std::max(most, rig.renderer->CachedBytes());
    }
    EXPECT_GT(most, size_t{1} << 20);
    EXPECT_LE(most, size_t{3} << 20);
    text->GetNode().SetActive(false);
    for (uint64_t frame = 0; frame <= Render::Compositor::kIdleFrames + 60; ++frame)
        rig.Frame();
    EXPECT_EQ(rig.renderer->CachedBytes(), 0u);
}

TEST(Compositing, WhatIsKeptStaysUnderTheBudgetAndGoesWhenNoFrameUsesIt) {
    // A panel that grows every frame over a picture that changes every other frame: each size
    // and each picture is new.
    std::vector<std::shared_ptr<Render::Sprite>> pictures;
    for (int i = 0; i < 24; ++i)
        pictures.push_back(Render::Sprite::Create(
            "p" + std::to_string(i), Bitmap(1000, 600, Color(0.1f * (i % 10), 0.5f, 0.2f, 1))));
    UI::Image* picture = nullptr;
    Node* panel = nullptr;
    Rig rig(Render::Compositing::Pixman, 1080, 1920, [&](Scene::Screen& s) {
        Node& p = s.Root().CreateChild("Picture");
        p.Transform().SetSizeDelta({1000, 600});
        picture = &p.AddComponent<UI::Image>();
        panel = &s.Root().CreateChild("Panel");
        auto& shape = panel->AddComponent<UI::Image>();
        shape.SetShape(UI::ShapeKind::RoundedRectangle, 40);
        shape.SetColor(Color(0.9f, 0.8f, 0.2f));
    });
    auto& renderer = *rig.renderer;
    rig.Frame();
    const size_t heapBefore = HeapInUse();
    size_t most = 0, mostHeld = 0;
    for (int frame = 0; frame < 48; ++frame) {
        picture->SetSprite(pictures[static_cast<size_t>(frame / 2)]);
        panel->Transform().SetSizeDelta({300.0f + frame * 10, 200.0f + frame * 10});
        rig.Frame();
        most = std::max(most, renderer.CachedBytes());
        mostHeld = std::max(mostHeld, HeapInUse() - std::min(heapBefore, HeapInUse()));
    }
    // 24 pictures of 2.4 MB each, and 48 sizes of the panel, went by.
    EXPECT_GT(most, Render::Compositor::kCacheBudget / 3 * 2);
    EXPECT_LE(most, Render::Compositor::kCacheBudget + (size_t{3} << 20));
    // What is dropped is freed, not only no longer counted.
    if (HeapInUse() > 0) {
        EXPECT_LE(mostHeld, Render::Compositor::kCacheBudget + (size_t{6} << 20));
    }
    // The panel stays: its size is kept from its second frame on, in far less than a copy of
    // its pixels.
    picture->GetNode().SetActive(false);
    rig.Frame();
    rig.Frame();
    // Nothing drawn for a while: everything goes, whether frames are composed or not.
    panel->SetActive(false);
    for (uint64_t frame = 0; frame <= Render::Compositor::kIdleFrames + 60; ++frame)
        rig.Frame();
    EXPECT_EQ(renderer.CachedBytes(), 0u);
}

TEST(Compositing, GlyphsOutsideTheClipAreNeitherRasterizedNorDrawn) {
    // A long turned text (glyphs SDL draws from the atlas) in a masked panel: where the text
    // lies beyond the mask, no glyph of it reaches the atlas, and the frame is the panel alone.
    std::string words;
    for (int i = 0; i < 400; ++i)
        words += "salam donya " + std::to_string(i) + " ";
    auto build = [&](bool withText) {
        return [words, withText](Scene::Screen& screen) {
            Node& panel = screen.Root().CreateChild("Panel");
            panel.Transform().SetSizeDelta({600, 300});
            panel.AddComponent<UI::Image>().SetColor(Color::Hex(0x203040));
            panel.AddComponent<UI::Mask>();
            if (!withText) return;
            Node& line = panel.CreateChild("Words");
            line.Transform().SetSizeDelta({900, 2000});
            line.Transform().SetAnchoredPosition({0, -1400});
            line.Transform().SetLocalRotationZ(10);
            TextIn(line, words.c_str(), 40, Color::White()).SetWordWrap(true);
        };
    };
    Rig rig(Render::Compositing::Pixman, 1080, 1920, build(true));
    Rig panelAlone(Render::Compositing::Pixman, 1080, 1920, build(false));
    const Bitmap frame = rig.Frame();
    EXPECT_EQ(rig.renderer->GlyphAtlasPixels(), 0u);
    EXPECT_EQ(Compare(frame, panelAlone.Frame()).most, 0);
    // Moved into the mask, the glyphs inside it are drawn.
    rig.scenes.Find("Panel/Words")->Transform().SetAnchoredPosition({0, 0});
    const Bitmap shown = rig.Frame();
    EXPECT_GT(rig.renderer->GlyphAtlasPixels(), 0u);
    EXPECT_GT(Compare(shown, panelAlone.Frame()).pixelsOverOne, 1000u);
}

} // namespace
