/*
 * Keeps the notice badges of each UI type in a group with one shared on or off state. A badge
 * registers itself in Awake, takes over the group's state, and leaves in OnDestroy;
 * SetNoticesActive changes a whole group at once.
 */
#include "foundation/notice/UiNoticeCenter.hpp"

#include <algorithm>

namespace Foundation::Notice {

NoticeObjectGroup* UiNoticeCenter::Find(UiObjectType key) {
    for (auto& group : _uiNoticeObjectGroups)
        if (group->Type == key) return group.get();
    return nullptr;
}

const NoticeObjectGroup* UiNoticeCenter::Find(UiObjectType key) const {
    for (const auto& group : _uiNoticeObjectGroups)
        if (group->Type == key) return group.get();
    return nullptr;
}

void UiNoticeCenter::AddNoticeObject(UiObjectType key, UiNoticeObject* noticeObject) {
    auto* group = Find(key);
    if (group) {
        group->NoticeObjects.push_back(noticeObject);
    } else {
        // A new group starts inactive, so its first badge is switched off.
        _uiNoticeObjectGroups.push_back(std::make_unique<NoticeObjectGroup>(
            key, std::vector<UiNoticeObject*>{noticeObject}, false));
        group = _uiNoticeObjectGroups.back().get();
    }
    noticeObject->SetNoticeIconActive(group->IsActive());
}

// An emptied group stays with its state, so a badge added to an active group later shows its icon
// at once.
void UiNoticeCenter::RemoveNoticeObject(UiObjectType key, UiNoticeObject* noticeObject) {
    if (auto* group = Find(key)) {
        auto& list = group->NoticeObjects;
        list.erase(std::remove(list.begin(), list.end(), noticeObject), list.end());
    }
}

bool UiNoticeCenter::IsGroupActive(UiObjectType key) const {
    const auto* group = Find(key);
    return group && group->IsActive();
}

void UiNoticeCenter::SetNoticesActive(UiObjectType key, bool active) {
    auto* group = Find(key);
    if (!group) return;
    // Iterates over a copy, so the loop stays valid if switching an icon adds or removes badges of
    // this group.
    const auto badges = group->NoticeObjects;
    for (auto* badge : badges)
        badge->SetNoticeIconActive(active);
    group->SetActive(active);
}

void UiNoticeObject::SetNoticeIconActive(bool active) {
    if (auto* icon = _icon.Get()) icon->SetActive(active);
}

bool UiNoticeObject::IsIconShown() const {
    auto* icon = _icon.Get();
    return icon && icon->ActiveSelf();
}

void UiNoticeObject::Awake() {
    // The icon is hidden before registering, because AddNoticeObject may switch it on; the reverse
    // order would hide an active notice.
    SetNoticeIconActive(false);
    _uiNoticeGroupsManager->AddNoticeObject(_type, this);
}

// The center holds raw pointers, so a badge must leave before it is gone.
void UiNoticeObject::OnDestroy() { _uiNoticeGroupsManager->RemoveNoticeObject(_type, this); }

void TargetUiNoticeObject::DeactivateRelatedNotices() {
    if (IsRelatedGroupActive()) _uiNoticeManager->SetNoticesActive(_type, false);
}

} // namespace Foundation::Notice
