/*
 * Taps a real button on a headless screen and reads what the shared toast then shows. The fixture
 * creates the toast and the button and joins them through Init; the test sets a message key,
 * optional arguments and a language, taps, and checks text and height. One toast and one button
 * serve the whole test, so each tap replaces the state the previous one left.
 */
#include <gtest/gtest.h>

#include "foundation/uikit/TextToastButton.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::UiKit;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct ToastButton : LocalizedScreen {
    TextToast* toast = nullptr;
    TextToastButton* button = nullptr;
    Node* buttonNode = nullptr;

    void SetUp() override {
        LocalizedScreen::SetUp();
        toast = Platform::Scene::Instantiate(TextToast::MakeTemplate(), Root(), "Toast")
                    .GetComponent<TextToast>();
        buttonNode = &Root().CreateChild("Help");
        // The size and the image give the button an area to hit; without a hit Tap returns false
        // and the test stops.
        buttonNode->Transform().SetSizeDelta({200, 100});
        buttonNode->Transform().SetPosition({300, 400});
        buttonNode->AddComponent<Platform::UI::Image>();
        buttonNode->AddComponent<Platform::UI::Button>();
        button = &buttonNode->AddComponent<TextToastButton>();
        // The cast pointer shares ownership with the component that lives on the toast's node, so
        // no second toast is made.
        button->Init(std::static_pointer_cast<TextToast>(toast->shared_from_this()), localization);
    }
};

TEST_F(ToastButton, ATapShowsTheKeysTextAtTheButton) {
    struct Case {
        const char* key;
        std::optional<std::vector<std::string>> params;
        LanguageType language;
        std::string shown;
    };
    // No arguments and an empty argument list are separate cases, though both show the
    // placeholder. The last entry must stay an English "Coins" case, because the check after the
    // loop builds on it.
    const Case cases[] = {
        {"Guide", std::nullopt, LanguageType::En, "Guide"},
        {"Guide", std::nullopt, LanguageType::Fa, "راهنما"},
        {"Coins", std::vector<std::string>{"25"}, LanguageType::En, "25 coins"},
        {"Coins", std::nullopt, LanguageType::En, "{0} coins"},
        {"NoSuchKey", std::nullopt, LanguageType::En, ""},
        // A term that wants more arguments than it gets is shown as it is.
        {"Coins", std::vector<std::string>{}, LanguageType::En, "{0} coins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Speak(c.language);
        button->SetMessageKeyDynamically(c.key, c.params);
        ASSERT_TRUE(harness->Tap(*buttonNode));
        EXPECT_TRUE(toast->IsVisible());
        EXPECT_EQ(toast->ShownText(), c.shown);
        EXPECT_NEAR(toast->_content->Transform().Position().y, 400 + toast->_yOffset, 5)
            << "at the button, raised as a world point";
    }
    button->_isInOverlayCanvas = true;
    // The key and the language are still those of the last case, so replacing the arguments alone
    // turns "{0} coins" into "7 coins".
    button->SetMessageKeyParams(std::vector<std::string>{"7"});
    ASSERT_TRUE(harness->Tap(*buttonNode));
    EXPECT_EQ(toast->ShownText(), "7 coins") << "only the arguments replaced";
    EXPECT_NEAR(toast->_content->Transform().Position().y, 400, 5) << "overlay: the point itself";
}

} // namespace
