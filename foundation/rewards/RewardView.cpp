/*
 * Builds the reward labels, an icon beside an amount in the current language's digits, and binds
 * what is needed to create them. MakeRewardViewTemplates pairs each reward type with a function
 * that builds its nodes, InstallRewards puts such a list and a factory over it in the context, and
 * Create runs the matching template and fills in the amount. The factory asks of a template only
 * that it leaves a RewardView on the root node, so another list can be installed without changing
 * it.
 */
#include "foundation/rewards/RewardView.hpp"

#include <stdexcept>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/render/Art.hpp"

namespace Foundation::Rewards {

using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Render::Color;
using Platform::Scene::Node;

namespace {
// Used for node names and error texts. A value outside the enum gives "unknown", so Create can
// still word its exception.
const char* TypeName(RewardType type) {
    switch (type) {
    case RewardType::Coin:
        return "Coin";
    case RewardType::Xp:
        return "Xp";
    case RewardType::Trophy:
        return "Trophy";
    }
    return "unknown";
}
} // namespace

void RewardView::SetAmount(const std::string& amount) {
    if (auto* text = AmountText())
        text->SetText(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(amount));
}

// Works on the text as shown, since the original amount isn't stored, so the conversion must
// accept digits it has already converted.
void RewardView::ModifyRewardTextByLanguage() {
    if (auto* text = AmountText())
        text->SetText(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text->GetText()));
}

RewardView& RewardView::Factory::Create(RewardType rewardType, const std::string& amount,
                                        Node& parent) const {
    // The first match in list order wins; a second entry of the same type is never reached.
    for (const auto& entry : _rewardViews) {
        if (entry.type != rewardType) continue;
        Node& made = Platform::Scene::Instantiate(entry.build, parent,
                                                  std::string("Reward") + TypeName(rewardType));
        auto* view = made.GetComponent<RewardView>();
        if (!view) {
            // The node already hangs under the parent, so it is destroyed before throwing to leave
            // no half-built label behind.
            made.Destroy();
            throw std::logic_error(std::string("The reward template of type ") +
                                   TypeName(rewardType) + " has no reward view");
        }
        view->SetAmount(amount);
        return *view;
    }
    // Reached for an empty list as well.
    throw std::logic_error(std::string("Sequence contains no reward view of type ") +
                           TypeName(rewardType));
}

std::vector<RewardViewTemplate> MakeRewardViewTemplates() {
    auto label = [](RewardType type, std::shared_ptr<Platform::Render::Sprite> icon, Color tint) {
        // Captures by value, because the function runs long after label's arguments are gone.
        return RewardViewTemplate{type, [type, icon, tint](Node& root) {
                                      root.Transform().SetSizeDelta({200, 64});
                                      Node& iconNode = root.CreateChild("Icon");
                                      iconNode.Transform().SetAnchorMin({0, 0.5f});
                                      iconNode.Transform().SetAnchorMax({0, 0.5f});
                                      iconNode.Transform().SetPivot({0, 0.5f});
                                      iconNode.Transform().SetSizeDelta({56, 56});
                                      auto& image = iconNode.AddComponent<Platform::UI::Image>();
                                      image.SetSprite(icon);
                                      image.SetPreserveAspect(true);
                                      image.SetColor(tint);
                                      Node& amount = root.CreateChild("Amount");
                                      amount.Transform().Stretch();
                                      // The icon takes the left 56 units and the amount starts at
                                      // 64, which leaves a gap of 8.
                                      amount.Transform().SetOffsetMin({64, 0});
                                      auto& text = amount.AddComponent<Platform::UI::Text>();
                                      text.SetFontSize(40);
                                      text.SetStyle(Platform::UI::FontStyle::Bold);
                                      auto& view = root.AddComponent<RewardView>();
                                      // Create doesn't set the type on the view, so the template
                                      // has to store the same one it is listed under.
                                      view._rewardType = type;
                                      view._rewardIconImage = Platform::Scene::ComponentRef(image);
                                      view._rewardAmountText = Platform::Scene::ComponentRef(text);
                                  }};
    };
    return {label(RewardType::Coin, Platform::Render::Art::Coin(), Color::White()),
            label(RewardType::Xp, Platform::Render::Art::Icon("star"), Color::Hex(0x5DADE2)),
            label(RewardType::Trophy, Platform::Render::Art::Icon("trophy"), Color::Hex(0xF4C653))};
}

void InstallRewards(Platform::DI::Context& context, std::vector<RewardViewTemplate> templates) {
    auto shared = std::make_shared<std::vector<RewardViewTemplate>>(std::move(templates));
    context.BindInstance(shared);
    context.BindSingle<RewardView::Factory>([](Platform::DI::Context& c) {
        // The factory keeps its own copy of the list; changing the bound list after the factory is
        // built has no effect on it.
        return std::make_shared<RewardView::Factory>(*c.Resolve<std::vector<RewardViewTemplate>>());
    });
}

} // namespace Foundation::Rewards
