// Each check of the tour fires on a tiny screen that has just its fault, and none fires on the
// same screen made right.
#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Text.hpp"
#include "tests/tour/checks/ScreenChecks.hpp"

namespace {

using namespace Platform;
using namespace Render;
using Scene::Node;

// Lower-left corner and size, from the parent's lower-left corner.
Node& Place(Node& parent, const std::string& name, Rect r) {
    Node& node = parent.CreateChild(name);
    auto& t = node.Transform();
    // With both anchors in one corner the size delta is the whole size, and the zero pivot makes
    // the position that of the lower-left corner, so the four numbers of r can be used as they
    // are.
    t.SetAnchors({0, 0}, {0, 0});
    t.SetPivot({0, 0});
    t.SetAnchoredPosition({r.x, r.y});
    t.SetSizeDelta({r.width, r.height});
    return node;
}

// At the default size of 48 a text is large enough to raise no finding; the cases about small
// texts pass 20 or 24. The alignment follows the direction, so a right-to-left line starts at the
// right edge of its box.
UI::Text& Label(Node& parent, const std::string& name, Rect r, const std::string& text,
                bool rtl = false, float size = 48) {
    auto& t = Place(parent, name, r).AddComponent<UI::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetRightToLeft(rtl);
    t.SetAlignment(rtl ? UI::HorizontalAlignment::Right : UI::HorizontalAlignment::Left);
    return t;
}

// Siblings are drawn in the order they are made, so a picture made after a text lies on top of it
// and one made before lies under it. Several cases turn on that order alone.
UI::Image& Picture(Node& parent, const std::string& name, Rect r, Color color) {
    auto& image = Place(parent, name, r).AddComponent<UI::Image>();
    image.SetColor(color);
    return image;
}

// The picture and the button share one node, so r is both what is seen and the size of the
// control.
Node& TapTarget(Node& parent, const std::string& name, Rect r) {
    auto& image = Picture(parent, name, r, Color::Hex(0x2A3150));
    Node& node = image.GetNode();
    node.AddComponent<UI::Button>().SetTargetGraphic(&image);
    return node;
}

// A dialog on a dimmed backdrop over a page: its card, title and whatever the case puts on it.
struct Screen {
    // Both nodes belong to the scene; the pointers are null until its build has run and are good
    // only while it is loaded.
    Node* dialog = nullptr;
    Node* card = nullptr;
};

// Lays the page out from back to front. The text behind the backdrop has size 20, smaller than the
// 24 that one case expects to be reported, but it lies outside the dialog, the one panel the test
// hands over, so no case may report it.
Screen Dialog(Node& root) {
    Picture(root, "Background", {0, 0, 1080, 1920}, Color::Hex(0x101420));
    Label(root, "Behind", {100, 1700, 400, 80}, "Fine print 5", false, 20);
    Picture(root, "Backdrop", {0, 0, 1080, 1920}, Color(0, 0, 0, 0.66f));
    Screen s;
    // Centred across the page, as (1080 - 900) / 2 = 90. The card fills the dialog, so a place on
    // the card is the same place in the dialog.
    s.dialog = &Place(root, "Dialog", {90, 500, 900, 900});
    s.card = &Picture(*s.dialog, "Card", {0, 0, 900, 900}, Color::Hex(0x1E2336)).GetNode();
    Label(*s.card, "Title", {50, 760, 800, 100}, "Settings");
    return s;
}

using Build = std::function<void(Screen&, Tour::CheckSettings&)>;

struct Case {
    // Also becomes the test's name, so it must stay unique and hold just letters, digits, spaces
    // and apostrophes.
    const char* name;
    // Gets the finished dialog to add to or change, and the settings, whose panels are filled in
    // only after it has run.
    Build build;
    const char* check;      // expected, or nullptr for none
    const char* pathEnding; // the finding's path ends so
};

const Case kCases[] = {
    {"a right screen", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 300}, "Sound and music");
         TapTarget(*s.card, "Ok", {300, 60, 300, 120});
     },
     nullptr, ""},
    {"a right Persian screen", [](Screen& s, Tour::CheckSettings& settings) {
         settings.persian = true;
         // The title has to turn Persian too, as a right Persian screen has no English left on it.
         s.card->Find("Title")->GetComponent<UI::Text>()->SetText("تنظیمات");
         s.card->Find("Title")->GetComponent<UI::Text>()->SetRightToLeft(true);
         // A question mark inside, Persian digits and a full stop typed at the end are all right
         // in a right-to-left text, so neither the digit nor the punctuation check may fire.
         Label(*s.card, "Body", {50, 400, 800, 300}, "قوانین زلک را می‌دانید؟ ۲۵ سکه.", true);
         TapTarget(*s.card, "Ok", {300, 60, 300, 120});
     },
     nullptr, ""},
    {"a text hidden whole under a panel drawn after it", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 300}, "Sound and music");
         // The text spans 50 to 350 across and 100 to 160 up, all within the panel's 900 by 250.
         // Nobody sees it, so neither its small size nor the panel over it may be reported.
         Label(*s.card, "Tucked", {50, 100, 300, 60}, "Menu 5", false, 20);
         Picture(*s.card, "Panel", {0, 0, 900, 250}, Color::Hex(0x1E2336));
     },
     nullptr, ""},
    {"a message under a blank title", [](Screen& s, Tour::CheckSettings&) {
         // A text component with nothing to show is no finding, and the message alone keeps the
         // dialog from counting as empty.
         s.card->Find("Title")->GetComponent<UI::Text>()->SetText("");
         Label(*s.card, "Message", {50, 400, 800, 300}, "Press Income.");
     },
     nullptr, ""},
    {"a text out of its box", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 300, 80}, "A line much longer than its box")
             .SetWordWrap(false);
     },
     Tour::Check::Clipped, "Card/Body"},
    {"a text cut by a parent's mask", [](Screen& s, Tour::CheckSettings&) {
         // The window shows only its own 20 units of height, while the label's box runs from -20
         // to 60 inside it: 20 of its 80 units are left.
         Node& window = Place(*s.card, "Window", {50, 400, 800, 20});
         window.AddComponent<UI::Mask>();
         Label(window, "Body", {0, -20, 800, 80}, "Half of me is hidden");
     },
     Tour::Check::Clipped, "Window/Body"},
    {"a scrolled text cut by its viewport beside a picture", [](Screen& s,
                                                                Tour::CheckSettings&) {
         // Only the part inside the viewport is drawn, and that part lies on the card alone.
         Picture(*s.card, "Seat", {0, 300, 300, 300}, Color::Hex(0x2A3150));
         Node& chain = Place(*s.card, "Chain", {320, 300, 500, 300});
         chain.AddComponent<UI::Image>();
         // The mask cuts by the image's shape without drawing it, so the card stays the ground
         // behind the text.
         chain.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
         auto& scroll = chain.AddComponent<UI::ScrollRect>();
         // The content starts at 320 - 300 = 20 on the card, so the claim's box runs from 120 to
         // 620. Uncut it would cross the seat, which ends at 300; the viewport starts at 320, so
         // what is left touches nothing. Being cut by a viewport it scrolls in is no fault either.
         Node& content = Place(chain, "Content", {-300, 0, 800, 300});
         scroll.SetContent(&content);
         scroll.SetViewport(&chain);
         Label(content, "Claim", {100, 100, 500, 80}, "The claim card");
     },
     nullptr, ""},
    {"two texts over each other", [](Screen& s, Tour::CheckSettings&) {
         // The boxes share the heights 420 to 500, and both lines start near the left edge. The
         // expected ending names both widgets, the second by its whole path.
         Label(*s.card, "Heading", {50, 400, 800, 100}, "Free coins");
         Label(*s.card, "Cards", {80, 420, 700, 100}, "Daily reward");
     },
     Tour::Check::Overlap, "Card/Heading & MainMenu/Dialog/Card/Cards"},
    {"a heading across the top of the cards under it", [](Screen& s, Tour::CheckSettings&) {
         // The picture ends at 460, halfway up the heading's box of 420 to 500. The heading is
         // drawn after it, so nothing hides the text and the finding is an overlap, not a cover.
         Picture(*s.card, "Cards", {50, 200, 800, 260}, Color::Hex(0x2A3150));
         Label(*s.card, "Heading", {50, 420, 800, 80}, "Coin packs");
     },
     Tour::Check::Overlap, "Card/Heading across MainMenu/Dialog/Card/Cards"},
    {"a text under a picture drawn after it", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 100}, "Pick a card");
         // Spans 40 to 160 across, and so lies over the first 110 units of a left-aligned text
         // that starts at 50.
         Picture(*s.card, "Chain", {40, 380, 120, 140}, Color::Hex(0x886644));
     },
     Tour::Check::Covered, "Card/Body under MainMenu/Dialog/Card/Chain"},
    {"an empty dialog", [](Screen&, Tour::CheckSettings&) {}, Tour::Check::Empty,
     "MainMenu/Dialog"},
    {"a raw key", [](Screen& s, Tour::CheckSettings&) {
         // No key is put in the settings here, unlike in the next case: the text has to be caught
         // by its own look.
         Label(*s.card, "Body", {50, 400, 800, 100}, "NoUserFound");
     },
     Tour::Check::Term, "Card/Body"},
    {"a key with a text of its own shown as the key", [](Screen& s,
                                                        Tour::CheckSettings& settings) {
         // This one reads like an ordinary word, so the check has to be told that it is a key.
         settings.rawKeys.insert("Kicked");
         Label(*s.card, "Body", {50, 400, 800, 100}, "Kicked");
     },
     Tour::Check::Term, "Card/Body"},
    {"a default shown for a term without a text", [](Screen& s, Tour::CheckSettings& settings) {
         // The map leads from the default text, as it is shown, to the term it stands in for.
         settings.fallbacks["Timed Out Message"] = "TimedOutMessage";
         Label(*s.card, "Body", {50, 400, 800, 100}, "Timed Out Message");
     },
     Tour::Check::Term, "Card/Body"},
    {"the Undefined fallback", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 100}, "Undefined");
     },
     Tour::Check::Term, "Card/Body"},
    {"a Latin digit in Persian", [](Screen& s, Tour::CheckSettings& settings) {
         settings.persian = true;
         // The title keeps its English word here; a lone word must not be reported as a sentence.
         s.card->Find("Title")->GetComponent<UI::Text>()->SetRightToLeft(true);
         // Persian and Latin digits are mixed in one line: the right ones must not excuse the
         // wrong ones.
         Label(*s.card, "Body", {50, 400, 800, 100}, "۲ روز و 28 ساعت", true);
     },
     Tour::Check::LatinDigit, "Card/Body"},
    {"an English sentence in Persian", [](Screen& s, Tour::CheckSettings& settings) {
         settings.persian = true;
         s.card->Find("Title")->GetComponent<UI::Text>()->SetRightToLeft(true);
         Label(*s.card, "Body", {50, 400, 800, 100}, "There is an error.", true);
     },
     Tour::Check::EnglishSentence, "Card/Body"},
    {"a name a code and an address in Persian are no sentence", [](Screen& s,
                                                                    Tour::CheckSettings& settings) {
         settings.persian = true;
         s.card->Find("Title")->GetComponent<UI::Text>()->SetRightToLeft(true);
         Label(*s.card, "Body", {50, 300, 800, 100}, "Mina", true);
         Label(*s.card, "Code", {50, 500, 800, 100}, "ABC DEF", true);
         // Its box runs from 700 to 800 and shares 40 units with the title's, which starts at 760;
         // still no overlap is expected.
         Label(*s.card, "Mail", {50, 700, 800, 100}, "sara.rad@mail.ir", true);
     },
     nullptr, ""},
    {"a plural after the number one in English", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 100}, "Choose 1 cards to keep");
     },
     Tour::Check::OneWithPlural, "Card/Body"},
    {"one of a larger number and one card or class are right", [](Screen& s,
                                                                    Tour::CheckSettings&) {
         // 21 ends in a one without being one, and "class" ends in an s without being a plural; a
         // check that looked only at the nearest digit or the last letter would fire on these.
         Label(*s.card, "Body", {50, 300, 800, 100}, "Keep 21 cards");
         Label(*s.card, "Code", {50, 500, 800, 100}, "Keep 1 card, 1 class");
     },
     nullptr, ""},
    {"a Persian digit in English", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 100}, "Time: ۶۰");
     },
     Tour::Check::PersianDigit, "Card/Body"},
    {"a Persian paragraph laid out left to right", [](Screen& s,
                                                     Tour::CheckSettings& settings) {
         // The title stays an English word laid out left to right. Only the body may be reported,
         // so the check must leave such a title alone.
         settings.persian = true;
         Label(*s.card, "Body", {50, 400, 800, 100}, "یک سکه برمی‌دارم", false);
     },
     Tour::Check::LtrParagraph, "Card/Body"},
    {"a Persian sentence whose full stop lands at its start", [](Screen& s,
                                                                Tour::CheckSettings& settings) {
         settings.persian = true;
         // Typed in front so that a left-to-right line would show it at the end.
         Label(*s.card, "Body", {50, 400, 800, 100}, ".یک سکه برمی‌دارم", true);
     },
     Tour::Check::Punctuation, "Card/Body"},
    {"a word broken inside", [](Screen& s, Tour::CheckSettings&) {
         // Too wide for its line even at half its size, the smallest a text shrinks to.
         Label(*s.card, "Body", {50, 300, 200, 300}, "Assassinate", false, 96);
     },
     Tour::Check::BrokenWord, "Card/Body"},
    {"a text too small to read", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 100}, "winner", false, 24);
     },
     Tour::Check::SmallText, "Card/Body"},
    {"a text made small by its parent's scale", [](Screen& s, Tour::CheckSettings&) {
         Node& badge = Place(*s.card, "Badge", {50, 400, 800, 100});
         // The text keeps its font size of 48 but is shown at 48 * 0.4 = 19.2, so the check has to
         // count the scale of the parents.
         badge.Transform().SetLocalScale(0.4f);
         Label(badge, "Body", {0, 0, 800, 100}, "Challenge");
     },
     Tour::Check::SmallText, "Badge/Body"},
    {"a button too small to tap", [](Screen& s, Tour::CheckSettings&) {
         Label(*s.card, "Body", {50, 400, 800, 100}, "Sound");
         // As wide as the button of the right screen but half as high, 60 against 120, so the
         // height alone is at fault.
         TapTarget(*s.card, "Toggle", {300, 60, 300, 60});
     },
     Tour::Check::SmallControl, "Card/Toggle"},
};

// GoogleTest finds this by the namespace of Case and prints the name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ScreenChecks : public ::testing::TestWithParam<Case> {};

// Builds the case's screen in a scene of its own, steps a frame, then runs the checks. A faulty
// case passes only if there is a finding and each one has the expected check and path, so a second
// fault on its screen fails it too.
TEST_P(ScreenChecks, FireOnTheirFaultOnly) {
    const Case& c = GetParam();
    Testing::ScreenHarness h;
    Tour::CheckSettings settings;
    Screen screen;
    h.Scenes().Register(1, Scene::ScreenDefinition{"MainMenu", {}, [&](Scene::Screen& s) {
                                                       screen = Dialog(s.Root());
                                                       c.build(screen, settings);
                                                   }});
    h.Load(1);
    h.StepFrames(1);
    // Set only now, since the dialog's pointer is null until the scene has been built.
    settings.panels = {screen.dialog};
    const auto findings = Tour::CheckScreen(h.Scenes(), settings);
    std::string all;
    for (const auto& f : findings)
        all += f.check + " | " + f.path + " | " + f.text + " | " + f.detail + "\n";
    if (!c.check) {
        EXPECT_TRUE(findings.empty()) << all;
        return;
    }
    ASSERT_FALSE(findings.empty()) << "nothing found";
    bool found = false;
    for (const auto& f : findings) {
        const std::string ending = c.pathEnding;
        // The length is compared first: for a path shorter than the ending the subtraction would
        // wrap round and compare would throw. For "MainMenu/Dialog/Card/Body", 25 characters, and
        // "Card/Body", 9, the comparison starts at 16.
        const bool ends = f.path.size() >= ending.size() &&
                          f.path.compare(f.path.size() - ending.size(), ending.size(), ending) == 0;
        if (f.check == c.check && ends) found = true;
        EXPECT_TRUE(f.check == c.check && ends) << all;
    }
    EXPECT_TRUE(found) << all;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenChecks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // A test's name may hold no spaces or apostrophes, so each is dropped
                             // and the next letter raised: "a text cut by a parent's mask" becomes
                             // "ATextCutByAParentSMask".
                             std::string name;
                             bool upper = true;
                             for (const char* p = info.param.name; *p; ++p) {
                                 if (*p == ' ' || *p == '\'') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(*p)) : *p;
                                 upper = false;
                             }
                             return name;
                         });

// The first of several siblings goes without a number and the second gets "#2", the same form that
// TourRun::Find reads back.
TEST(ScreenChecksPaths, NameSiblingsOfTheSameNameByTheirPlace) {
    Testing::ScreenHarness h;
    h.Scenes().Register(1, Scene::ScreenDefinition{"MainMenu", {}, [](Scene::Screen& s) {
                                                       Node& list = s.Root().CreateChild("List");
                                                       list.CreateChild("Row");
                                                       list.CreateChild("Row").CreateChild("Name");
                                                   }});
    h.Load(1);
    // Going up to the list and down by index reaches the second row whichever of the two the
    // lookup returned.
    EXPECT_EQ(Tour::PathOf(h.Get("List/Row").Parent()->Child(1).Child(0)),
              "MainMenu/List/Row#2/Name");
    EXPECT_EQ(Tour::PathOf(h.Get("List").Child(0)), "MainMenu/List/Row");
}

} // namespace
