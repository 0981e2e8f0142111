#pragma once
// The rows of the friends page: a friend (avatar, name, trophies, online mark, and in edit mode
// a selection panel with its tick), used by the friends tab and the create tab, and a search
// hit (avatar, name, a plus button or the already-a-friend mark). Each has a factory over its
// template that fills it from a FriendViewModel.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/uikit/UiKit.hpp"
#include "platform/core/Event.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "menu/friends/PwfModels.hpp"

namespace Scenes::Pwf {

class IPwfFriendRow {
public:
    virtual ~IPwfFriendRow() = default;
    virtual Platform::Core::Event<IPwfFriendRow*>& Clicked() = 0;
    virtual const std::string& UserId() const = 0;
    virtual int32_t Trophy() const = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) = 0;
    virtual void SetTrophy(int32_t trophy) = 0;
    virtual void SetEditModeActive(bool active) = 0;
    virtual void SetSelection(bool selected) = 0;
    virtual void SetOnlineStatus(bool isOnline) = 0;
    virtual Platform::Scene::Node& GetTransform() = 0;

    class Factory {
    public:
        virtual ~Factory() = default;
        virtual IPwfFriendRow& Create(const FriendViewModel& model,
                                      Platform::Scene::Node& parent) = 0;
    };
};

// A row of the page made from `rowTemplate` under `parent`, injected from `container` where
// there is one; a template that holds no `Row` is a fault of the build (`fault` says which).
template <class Row>
Row& InstantiateRow(Platform::DI::Context* container, const Platform::Scene::Template& rowTemplate,
                    Platform::Scene::Node& parent, const std::string& name, const char* fault) {
    Platform::Scene::Node& node =
        container ? Platform::Scene::InstantiateInjected(rowTemplate, parent, name, *container)
                  : Platform::Scene::Instantiate(rowTemplate, parent, name);
    auto* row = node.GetComponent<Row>();
    if (!row) throw std::logic_error(fault);
    return *row;
}

// A row's click listeners, by row, as the lists that show rows keep them.
using FriendRowListeners = std::vector<std::pair<IPwfFriendRow*, uint64_t>>;
// Takes `row` out: its click listener and its object. The caller drops it from its own list.
void DestroyFriendRow(IPwfFriendRow* row, FriendRowListeners& listeners);
// Takes out the rows of friends `friends` no longer holds, from `rows` and from `selected`.
void DropUnlistedRows(std::vector<IPwfFriendRow*>& rows, std::vector<IPwfFriendRow*>& selected,
                      FriendRowListeners& listeners, const std::vector<FriendViewModel>& friends);
// Whether `rows` shows the friend `userId`.
bool HasRow(const std::vector<IPwfFriendRow*>& rows, const std::string& userId);
// Adds `row` to `rows` in trophy order, most first, and puts it in that place among its siblings.
void InsertByTrophy(std::vector<IPwfFriendRow*>& rows, IPwfFriendRow& row);
// Ticks `row` where it was not ticked, else unticks it.
void ToggleSelection(std::vector<IPwfFriendRow*>& selected, IPwfFriendRow* row);

class BasePwfFriendRow : public Platform::Scene::Component, public IPwfFriendRow {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    Platform::Scene::ComponentRef<Platform::UI::Text> _nameText;
    Platform::Scene::ComponentRef<Platform::UI::Image> _avatarImage;
    Platform::Scene::ComponentRef<Platform::UI::Text> _trophyText;
    Platform::Scene::ComponentRef<Platform::UI::Image> _online_Status_Image;
    // The mark's look online and offline (a coloured dot).
    Platform::Render::Color _online_Status_Color = Platform::Render::Color::Hex(0x3CCB6B);
    Platform::Render::Color _ofline_Status_Color = Platform::Render::Color::Hex(0x8A8FA3);

    Platform::Core::Event<IPwfFriendRow*>& Clicked() override { return _clicked; }
    const std::string& UserId() const override { return _userId; }
    int32_t Trophy() const override { return _trophy; }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    void SetName(const std::string& name) override;
    void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) override;
    void SetTrophy(int32_t trophy) override;
    void SetOnlineStatus(bool isOnline) override;
    Platform::Scene::Node& GetTransform() override { return GetNode(); }
    // Whether the last poll said online; none before the first.
    std::optional<bool> OnlineStatus() const { return _online; }

    void Awake() override;

    class Factory final : public IPwfFriendRow::Factory {
    public:
        Factory(Platform::DI::Context* container, Platform::Scene::Template rowTemplate,
                std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> avatars)
            : _container(container), _template(std::move(rowTemplate)),
              _avatars(std::move(avatars)) {}
        IPwfFriendRow& Create(const FriendViewModel& model, Platform::Scene::Node& parent) override;

    private:
        Platform::DI::Context* _container;
        Platform::Scene::Template _template;
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _avatars;
    };

private:
    Platform::Core::Event<IPwfFriendRow*> _clicked;
    std::string _userId;
    int32_t _trophy = 0;
    std::optional<bool> _online;
};

class ZelkPwfFriendRow final : public BasePwfFriendRow {
public:
    Platform::Scene::NodeRef _selectionPanel;
    Platform::Scene::NodeRef _selectionStatus;

    void SetEditModeActive(bool active) override;
    void SetSelection(bool selected) override;
    bool IsSelectionShown() const;

    // A wide row: avatar, name, trophies, the online dot, the selection box at the end.
    static Platform::Scene::Template MakeTemplate();
};

class IPwfSearchedFriendRow {
public:
    virtual ~IPwfSearchedFriendRow() = default;
    virtual Platform::Core::Event<IPwfSearchedFriendRow*>& PlusClicked() = 0;
    virtual const std::string& UserId() const = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) = 0;
    virtual void SetAlreadyFriendStatus(bool alreadyFriend) = 0;
    virtual void SetPotentialFriend() = 0;

    class Factory {
    public:
        virtual ~Factory() = default;
        virtual IPwfSearchedFriendRow& Create(const FriendViewModel& model,
                                              Platform::Scene::Node& parent) = 0;
    };
};

class BasePwfSearchedFriendRow : public Platform::Scene::Component, public IPwfSearchedFriendRow {
public:
    Platform::Scene::ComponentRef<Platform::UI::Text> _nameText;
    Platform::Scene::ComponentRef<Platform::UI::Image> _avatarImage;

    Platform::Core::Event<IPwfSearchedFriendRow*>& PlusClicked() override { return _plusClicked; }
    const std::string& UserId() const override { return _userId; }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    void SetName(const std::string& name) override;
    void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) override;
    void CallClicked() { _plusClicked.Raise(this); }

    class Factory final : public IPwfSearchedFriendRow::Factory {
    public:
        Factory(Platform::DI::Context* container, Platform::Scene::Template rowTemplate,
                std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> avatars)
            : _container(container), _template(std::move(rowTemplate)),
              _avatars(std::move(avatars)) {}
        IPwfSearchedFriendRow& Create(const FriendViewModel& model,
                                      Platform::Scene::Node& parent) override;

    private:
        Platform::DI::Context* _container;
        Platform::Scene::Template _template;
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _avatars;
    };

private:
    Platform::Core::Event<IPwfSearchedFriendRow*> _plusClicked;
    std::string _userId;
};

class ZelkPwfSearchedFriendRow final : public BasePwfSearchedFriendRow {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _plusButton;
    Platform::Scene::NodeRef _tickMark;
    Platform::Scene::NodeRef _alreadyFriendStatus;

    void SetAlreadyFriendStatus(bool alreadyFriend) override;
    void SetPotentialFriend() override;
    void Awake() override;

    static Platform::Scene::Template MakeTemplate();
};

} // namespace Scenes::Pwf
