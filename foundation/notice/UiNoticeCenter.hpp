#pragma once
// Badges of new content (news, inbox messages, friendly-match invitations). Badge components
// register with the one notice centre of the run by type; presenters switch a whole type on
// or off; the view showing the content clears its type through its target badge. A type's
// state lives as long as the centre, so badges rebuilt after a screen load show it at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"

namespace Foundation::Notice {

enum class UiObjectType : int32_t { None = 0, PwfInvitation = 1, News = 2, Messages = 3 };

class UiNoticeObject;

class NoticeObjectGroup {
public:
    NoticeObjectGroup(UiObjectType type, std::vector<UiNoticeObject*> objects, bool active)
        : Type(type), NoticeObjects(std::move(objects)), _isActive(active) {}
    const UiObjectType Type;
    std::vector<UiNoticeObject*> NoticeObjects;
    bool IsActive() const { return _isActive; }
    void SetActive(bool active) { _isActive = active; }

private:
    bool _isActive;
};

class IUiNoticeGroupsManager {
public:
    virtual ~IUiNoticeGroupsManager() = default;
    virtual void AddNoticeObject(UiObjectType key, UiNoticeObject* noticeObject) = 0;
    virtual void RemoveNoticeObject(UiObjectType key, UiNoticeObject* noticeObject) = 0;
    virtual bool IsGroupActive(UiObjectType key) const = 0;
};

class IUiNoticeManager {
public:
    virtual ~IUiNoticeManager() = default;
    virtual void SetNoticesActive(UiObjectType key, bool active) = 0;
};

class UiNoticeCenter final : public IUiNoticeGroupsManager, public IUiNoticeManager {
public:
    void AddNoticeObject(UiObjectType key, UiNoticeObject* noticeObject) override;
    void RemoveNoticeObject(UiObjectType key, UiNoticeObject* noticeObject) override;
    bool IsGroupActive(UiObjectType key) const override;
    // Does nothing, and remembers nothing, for a type no badge has registered.
    void SetNoticesActive(UiObjectType key, bool active) override;

private:
    NoticeObjectGroup* Find(UiObjectType key);
    const NoticeObjectGroup* Find(UiObjectType key) const;
    std::vector<std::unique_ptr<NoticeObjectGroup>> _uiNoticeObjectGroups;
};

// A badge: an icon object shown while its type is active.
class UiNoticeObject : public Platform::Scene::Component {
public:
    UiNoticeObject(UiObjectType type, Platform::Scene::NodeRef icon,
                   std::shared_ptr<IUiNoticeGroupsManager> groupsManager)
        : _type(type), _icon(icon), _uiNoticeGroupsManager(std::move(groupsManager)) {}

    UiObjectType Type() const { return _type; }
    void SetNoticeIconActive(bool active);
    bool IsIconShown() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsRelatedGroupActive() const { return _uiNoticeGroupsManager->IsGroupActive(_type); }
    UiObjectType _type;

private:
    Platform::Scene::NodeRef _icon;
    std::shared_ptr<IUiNoticeGroupsManager> _uiNoticeGroupsManager;
};

// The badge on the view that shows its type's content.
class TargetUiNoticeObject final : public UiNoticeObject {
public:
    TargetUiNoticeObject(UiObjectType type, Platform::Scene::NodeRef icon,
                         std::shared_ptr<IUiNoticeGroupsManager> groupsManager,
                         std::shared_ptr<IUiNoticeManager> noticeManager)
        : UiNoticeObject(type, icon, std::move(groupsManager)),
          _uiNoticeManager(std::move(noticeManager)) {}
    // Hides every badge of its type when the type is active.
    void DeactivateRelatedNotices();

private:
    std::shared_ptr<IUiNoticeManager> _uiNoticeManager;
};

} // namespace Foundation::Notice
