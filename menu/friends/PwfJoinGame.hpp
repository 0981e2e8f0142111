/*
 * Declares the join tab in three layers: the invitation rows, the view that holds them beside the
 * code input, and the presenter that works with the game's services and the event socket. A row
 * raises events that carry the row itself, the view raises events that carry strings, and the
 * presenter answers through IPwfJoinGameView without knowing the widgets. The view gets its row
 * factory through its own Init. The presenter is started by Init and closed by Dispose each time
 * the tab is opened and left, so one presenter goes through many such rounds.
 */
#pragma once
// The join tab: the code input (four boxes), the player's pending invitations with their sender,
// player count and a countdown to their expiry, kept current from the event socket's pushes while
// the tab is open; rejecting an invitation; and joining a match by its code, which opens the
// game room as a joiner.

#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/notice/UiNoticeCenter.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/ui/InputField.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "menu/friends/PwfCreateGame.hpp"

namespace Scenes::Pwf {

// Every event passes the row itself, so one handler can serve a whole list and tell the rows apart
// by the pointer or by Id.
class IPwfInvitationRow {
public:
    virtual ~IPwfInvitationRow() = default;
    virtual Platform::Core::Event<IPwfInvitationRow*>& Clicked() = 0;
    virtual Platform::Core::Event<IPwfInvitationRow*>& Reject() = 0;
    virtual Platform::Core::Event<IPwfInvitationRow*>& Expired() = 0;
    virtual const std::string& Id() const = 0;
    virtual void SetSelection(bool selected) = 0;
    virtual Platform::Scene::Node& GetNode() = 0;

    class Factory {
    public:
        virtual ~Factory() = default;
        // The caller gets a plain reference and no ownership: it must not delete the row, nor use
        // it once the row's node is gone.
        virtual IPwfInvitationRow& Create(const InvitationModel& model,
                                          Platform::Scene::Node& parent) = 0;
    };
};

// Plays two parts: a scene component that lives and dies with its node, and the IPwfInvitationRow
// the view sees, which keeps the view independent of the widgets below.
class PwfInvitationRow final : public Platform::Scene::Component,
                               public IPwfInvitationRow,
                               public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _selectButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _rejectButton;
    Platform::Scene::NodeRef _selectedBackground;
    Platform::Scene::ComponentRef<Platform::UI::Text> _userNameText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _descriptionText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _timerText;

    Platform::Core::Event<IPwfInvitationRow*>& Clicked() override { return _clicked; }
    Platform::Core::Event<IPwfInvitationRow*>& Reject() override { return _reject; }
    Platform::Core::Event<IPwfInvitationRow*>& Expired() override { return _expired; }
    const std::string& Id() const override { return _id; }
    void SetId(std::string id) { _id = std::move(id); }
    void SetSelection(bool selected) override;
    // Both bases declare GetNode, and this one override serves both. The call has to be qualified
    // with Component, as an unqualified one would call itself without end.
    Platform::Scene::Node& GetNode() override { return Component::GetNode(); }
    bool IsSelectionShown() const;

    void Inject(Platform::DI::Context& context) override;
    void Awake() override;
    void OnDestroy() override;
    // Counts down once a second on the frame loop until the time is up or the row goes, then
    // calls `onComplete`.
    Platform::Async::Task<void> ShowTimer(Platform::Async::Duration span,
                                          std::function<void()> onComplete);

    class Factory final : public IPwfInvitationRow::Factory {
    public:
        // The container is borrowed, not owned: InstallPwf passes the address of its context,
        // which has to outlive this factory. The template is moved in, so the factory keeps one of
        // its own.
        Factory(Platform::DI::Context* container, Platform::Scene::Template rowTemplate)
            : _container(container), _template(std::move(rowTemplate)) {}
        IPwfInvitationRow& Create(const InvitationModel& model,
                                  Platform::Scene::Node& parent) override;

    private:
        Platform::DI::Context* _container;
        Platform::Scene::Template _template;
    };

    static Platform::Scene::Template MakeTemplate();

private:
    Platform::Core::Event<IPwfInvitationRow*> _clicked, _reject, _expired;
    std::string _id;
    // Held by a shared pointer, so a task that takes a copy can still look at the source after the
    // row has been destroyed.
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancellationTokenSource;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
};

// The presenter holds the tab through this interface alone. Join, Reject and InvitationAccepted
// pass their string by reference, so a handler that finishes later needs a copy of its own.
class IPwfJoinGameView {
public:
    virtual ~IPwfJoinGameView() = default;
    virtual Platform::Core::Event<const std::string&>& Join() = 0;
    virtual Platform::Core::Event<const std::string&>& Reject() = 0;
    virtual Platform::Core::Event<>& TabLeft() = 0;
    virtual Platform::Core::Event<const std::string&>& InvitationAccepted() = 0;
    virtual void ShowInvitations(const std::vector<InvitationModel>& models) = 0;
    virtual void SetEntryPriceText(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual void RemoveInvitation(const std::string& id) = 0;
    virtual void SetInvitationCode(const std::string& code) = 0;
};

// Keeps the rows, the selection and the listeners, and leaves showing the code to a subclass
// through CopyToCustomInputField and ClearCodeFields.
class BasePwfJoinGameView : public PwfTabView, public IPwfJoinGameView {
public:
    Platform::Scene::ComponentRef<Platform::UI::InputField> _invitationIdInput;
    Platform::Scene::NodeRef _rowsContainer;
    Platform::Scene::ComponentRef<Platform::UI::Button> _joinButton;
    Platform::Scene::ComponentRef<Platform::UI::Text> _entryText;
    // Set as it stands, laid out in the reading direction of the language of the moment.
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _errorText;

    PwfTabType TabType() const override { return PwfTabType::JoinGame; }
    Platform::Core::Event<const std::string&>& Join() override { return _join; }
    Platform::Core::Event<const std::string&>& Reject() override { return _reject; }
    Platform::Core::Event<>& TabLeft() override { return _tabLeft; }
    Platform::Core::Event<const std::string&>& InvitationAccepted() override {
        return _invitationAccepted;
    }
    void ShowInvitations(const std::vector<InvitationModel>& models) override;
    void SetEntryPriceText(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void RemoveInvitation(const std::string& id) override;
    void SetInvitationCode(const std::string& code) override;
    // The factory pointer is null until this is called, so it has to come before the first rows
    // are made.
    void Init(std::shared_ptr<IPwfInvitationRow::Factory> factory) {
        _invitationRowFactory = std::move(factory);
    }
    const std::vector<IPwfInvitationRow*>& Rows() const { return _rows; }
    std::string Code() const;
    bool CanJoin() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    // BuildJoinPanel makes the input field's own text transparent, so what the player types is
    // seen only if the subclass shows it here.
    virtual void CopyToCustomInputField(const std::string& text) = 0;
    virtual void ClearCodeFields() = 0;

private:
    void OnCodeChanged(const std::string& text);
    void RemoveInvitationRow(IPwfInvitationRow* row);
    void SelectRow(IPwfInvitationRow* row);
    void DeselectSelectedRow();

    Platform::Core::Event<const std::string&> _join, _reject, _invitationAccepted;
    Platform::Core::Event<> _tabLeft;
    std::shared_ptr<IPwfInvitationRow::Factory> _invitationRowFactory;
    // One row with the numbers its three events returned on Add. Remove needs those same numbers,
    // so they have to be kept for as long as the view listens to the row.
    struct Listened {
        IPwfInvitationRow* row;
        uint64_t clicked, reject, expired;
    };
    // Plain pointers to rows that belong to their nodes. A row must leave this list and _listened
    // before it is destroyed, or both keep dangling pointers.
    std::vector<IPwfInvitationRow*> _rows;
    std::vector<Listened> _listened;
    // Null while no row is selected. It points at one of the rows, so it has to be cleared when
    // that row is removed.
    IPwfInvitationRow* _selectedRow = nullptr;
    uint64_t _inputListener = 0;
};

class ZelkPwfJoinGameView final : public BasePwfJoinGameView, public Platform::Scene::IInjectable {
public:
    // BuildJoinPanel adds these from left to right, so the index is the box's position: 0 is the
    // leftmost and 3 the rightmost.
    std::vector<Platform::Scene::ComponentRef<Platform::UI::Text>> _codeFields;

    void Inject(Platform::DI::Context& context) override;
    void Awake() override;
    std::string ShownCode() const;

    static Platform::Scene::Template MakeTemplate();

protected:
    void TabButtonClicked(bool isOn) override;
    void CopyToCustomInputField(const std::string& text) override;
    void ClearCodeFields() override;

private:
    std::shared_ptr<Foundation::Notice::IUiNoticeManager> _notices;
    // The invitation badge on the tab's toggle: it shows where a new invitation is, and the
    // toggle clears its group.
    Foundation::Notice::TargetUiNoticeObject* _targetNoticeObject = nullptr;
};

// Holds the flow of joining and of the invitations, and leaves the coin check, the texts, the
// marks around a request and the change of scene to a subclass. Those methods are pure virtual, so
// this class's constructor and destructor must not call them.
class PwfJoinGamePresenterBase {
public:
    PwfJoinGamePresenterBase(PwfServices services, PwfMatchServices match,
                             std::shared_ptr<IPwfJoinGameView> joinGameView,
                             std::shared_ptr<Network::EventSocket::EventSocketServices> events);
    virtual ~PwfJoinGamePresenterBase();

    // PwfPresenter starts this without awaiting it, so the task may still be under way when
    // Dispose is called.
    virtual Task<void> Init();
    virtual bool CheckEnoughCoin() const = 0;
    virtual void SetEntryPriceText() = 0;
    virtual void ShowError(bool notEnoughCoinError) = 0;
    virtual void ApiStart() = 0;
    virtual void ApiEnd() = 0;
    virtual void GoToGame(const GameRoom::PwfMatchConfig& config) = 0;
    // While this is the current tab, PwfPresenter calls this before it opens a tab, when the page
    // is disabled and from its own destructor. It can therefore come twice with no Init between
    // and has to bear that.
    virtual void Dispose();

    // PwfPresenter also calls this directly with a stored code, right after starting Init, so it
    // cannot count on Init having finished.
    void OnInvitationAccepted(const std::string& code);
    // The id is taken by value because the view's event hands out only a reference, while the task
    // may go on after the event has returned. Join takes its token by value in the same way.
    Task<void> JoinGameViewOnReject(std::string id);
    void OnTabClosed();
    Task<void> GetInvitations();
    void ShowInvitations(const std::vector<E::FriendlyMatchInvitationVM>& list);
    Task<void> Join(std::string matchToken);

protected:
    PwfServices _s;
    PwfMatchServices _m;
    std::shared_ptr<IPwfJoinGameView> _joinGameView;
    // Null when there is no game API, as MakePwfPage then passes no event socket, so it needs a
    // check before use.
    std::shared_ptr<Network::EventSocket::EventSocketServices> _eventSocketServices;

private:
    RequestMarks Marks();
    void SubscribeListenersToView();
    void StopFollowingPushes();
    std::vector<std::function<void()>> _viewListeners;
    Platform::Core::Subscription _pushListener;
};

// Init and Dispose are overridden here, and in C++ the base versions run only if the overrides
// call them.
class PwfJoinGamePresenter final : public PwfJoinGamePresenterBase {
public:
    using PwfJoinGamePresenterBase::PwfJoinGamePresenterBase;
    Task<void> Init() override;
    void Dispose() override;
    bool CheckEnoughCoin() const override;
    void SetEntryPriceText() override;
    void ShowError(bool notEnoughCoinError) override;
    void ApiStart() override;
    void ApiEnd() override;
    void GoToGame(const GameRoom::PwfMatchConfig& config) override;

private:
    Platform::Core::Subscription _languageListener;
};

} // namespace Scenes::Pwf
