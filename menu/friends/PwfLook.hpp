#pragma once
// The friends page's building blocks, the view kit's, so every tab, row and the search dialog
// look alike.

#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/core/Subscription.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Pwf::Look {

namespace Colors = Foundation::UiKit::Look::Colors;
namespace Sizes = Foundation::UiKit::Look::Sizes;

using Foundation::UiKit::Look::Box;
using Foundation::UiKit::Look::Centred;
using Foundation::UiKit::Look::Disc;
using Foundation::UiKit::Look::IconButton;
using Foundation::UiKit::Look::Input;
using Foundation::UiKit::Look::Inset;
using Foundation::UiKit::Look::Label;
using Foundation::UiKit::Look::Panel;
using Foundation::UiKit::Look::Picture;
using Foundation::UiKit::Look::PlaceBottom;
using Foundation::UiKit::Look::PlaceTop;
using Foundation::UiKit::Look::PlainText;
using Foundation::UiKit::Look::TextButton;

inline const Platform::Render::Color Green = Colors::Green;
inline const Platform::Render::Color Red = Colors::Red;
inline const Platform::Render::Color Blue = Colors::Blue;
inline const Platform::Render::Color Row = Colors::Row;

// A player's name in a row that mirrors with the language, on its text's object: it stands on
// the avatar's side (left in English, right in Persian, again after a switch) and reads in the
// direction of its own script. A trophy count beside its cup keeps to the same side.
class RowName final : public Platform::Scene::Component {
public:
    void Show(const std::string& name);

    void Awake() override;
    void OnDestroy() override;

private:
    void Align();
    Platform::Core::Subscription _languageListener;
};

} // namespace Scenes::Pwf::Look
