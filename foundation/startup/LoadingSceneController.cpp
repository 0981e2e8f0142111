/*
 * Runs the app's start-up behind the loading screen as one coroutine pass: language and version,
 * region check, login, init data, then event socket, rooms, chat, shop and the question about an
 * unfinished match. Answers flow from the server interface into the shared init data container,
 * and the slider moves on in quarters. BeginPass and EndPass bracket a pass; its cancel source
 * joins the closing of the screen with a stop sent by the server. A failure on an open screen
 * leads to an error dialog whose Retry starts a new pass, while a notice splits the sequence and
 * ContinueFromNotice runs the second half. Inject must run before Start, because the steps work on
 * the services gathered there.
 */
#include "foundation/startup/LoadingSceneController.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <sstream>

#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/multibuild/MultiBuildTypes.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/settings/RecoveryRoomData.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "platform/async/WhenAll.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/net/http/HttpErrors.hpp"
#include "platform/tween/Tweens.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "wire/records/ApiException.hpp"

namespace Foundation::Startup {

using SceneControl::SceneType;
using Settings::ClientOfflineDataContainer;

using namespace NetworkAdapter::Entities;
using namespace Dialogs;
using Platform::Async::Task;
using Tavrosk::MultiBuild::LanguageType;

namespace {

std::string RandomString(int length) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    // sizeof counts the terminating zero of the literal, so the 1 taken off leaves 62, the number
    // of letters and digits. A length of 0 or less gives an empty text.
    for (int i = 0; i < length; ++i)
        text.push_back(kChars[Platform::Async::Random::Global().Range(0, int(sizeof(kChars) - 1))]);
    return text;
}

// typeid on a reference to a polymorphic type names the object's real class, not std::exception;
// the spelling depends on the compiler.
std::string TypeName(const std::exception& e) { return typeid(e).name(); }

// Runs one of the server's start-up steps: an error is logged by its type under `what` and goes
// on to the sequence, which shows it; a cancel goes on unlogged.
template <typename Step> Task<void> LoggingErrors(const char* what, Step step) {
    try {
        // The step is a parameter by value, so it lives in this coroutine's frame. A lambda
        // coroutine reads its captures through the lambda object, which therefore has to outlive
        // this await.
        co_await step();
    } catch (const Platform::Async::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        Platform::Log::Error("{} has an Exception : {}", what, TypeName(e));
        // A bare throw passes on the same exception with its full type, which the type tests
        // behind ShowFailure need.
        throw;
    }
}

// Decides what a notice button does: true goes on with the start-up, false opens the entry's link.
// The link kinds are the listed ones, so a new kind of link has to be added here or it will act as
// a continue button.
bool IsContinueBehaviour(ButtonBehaviour behaviour) {
    switch (behaviour) {
    case ButtonBehaviour::ForceUpdate:
    case ButtonBehaviour::MinorUpdate:
    case ButtonBehaviour::OpenUrl:
        return false;
    default:
        return true; // DoNothing, GoTo*, and kinds this client does not know (ConsumePrize)
    }
}

} // namespace

// Gives the Base64 text of the SHA-256 of the id, so the same device id leads to the same account
// id at each start. Changing the hash or the encoding would make known devices look new to the
// server.
std::string LoadingSceneController::ConstantUniqueIdentifier(const std::string& uniqueId) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    unsigned int size = 0;
    EVP_Digest(uniqueId.data(), uniqueId.size(), digest, &size, EVP_sha256(), nullptr);
    // Base64 writes 4 characters for each started group of 3 bytes: 32 bytes make (32 + 2) / 3 =
    // 11 groups, so 44 characters, and one more place for the zero that EVP_EncodeBlock appends.
    // The returned n is 44, without that zero.
    unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(n));
}

// The text engine lays a dotted number out left to right inside right-to-left text, so the
// parts keep their order (turned round they would read as another version).
std::string LoadingSceneController::VersionForLanguage(const std::string& version, bool persian) {
    return Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(version, persian);
}

// Accepts the scheme https alone; the link buttons of a notice ask this before they open anything.
bool LoadingSceneController::IsSafeServerUrl(const std::string& url) {
    const auto scheme = Platform::Device::UrlOpener::SchemeOf(url);
    return scheme == "https";
}

std::string LoadingSceneController::Text(const std::string& key,
                                         const std::string& fallback) const {
    return _s.localization ? _s.localization->GetLocalizedText(key, fallback) : fallback;
}

void LoadingSceneController::Inject(Platform::DI::Context& c) {
    auto run = c.Resolve<RunOptions>();
    _s.server = run->options.server;
    _s.initData = c.Resolve<InitData::ClientInitDataContainer>();
    _s.scenes = c.Resolve<SceneControl::ScenesController>();
    // Kept as a plain pointer, so the dialogs controller must be kept alive elsewhere for as long
    // as this screen uses it.
    _s.dialogs = c.Resolve<Dialogs::IDialogsController>().get();
    _s.localization = c.Resolve<Localization::ILocalizationContainer>();
    // Analytics and attribution are optional here, so each use of them checks for null first.
    _s.analytics = c.TryResolve<Analytics::AnalyticsManager>();
    _s.network = c.Resolve<Network::NetworkConfig>();
    if (c.HasBinding<Analytics::AttributionProvider>())
        _s.attribution = c.ResolveFor<Analytics::AttributionProvider, LoadingSceneController>();
    _s.bus = c.Resolve<Platform::DI::SignalBus>();
    _s.urlOpener = run->options.urlOpener;
    _s.appVersion = run->options.appVersion;
    _s.uniqueDeviceIdentifier = run->options.uniqueDeviceIdentifier;
}

void LoadingSceneController::Start() {
    // The token has to be taken before the sequence starts: RunSequence passes it on and BeginPass
    // links the pass to it.
    if (auto* screen = GetNode().GetScene()) _closing = screen->ClosingToken();
    if (_s.server) _stopEvent = _s.server->EventSocketStopped();
    // Listening begins before the first step, so a stop that comes during the very first
    // connection is noticed too.
    if (_stopEvent)
        _stopListener =
            _stopEvent->Add([this](const std::string& reason) { OnEventSocketStopped(reason); });
    Platform::Async::Forget(RunSequence());
}

void LoadingSceneController::OnDestroy() {
    // The listener captures this, so it has to be gone before the controller is. Clearing the
    // pointer afterwards keeps a second call from removing it twice.
    if (_stopEvent) _stopEvent->Remove(_stopListener);
    _stopEvent = nullptr;
}

// Opens a pass with a fresh cancel source, since a cancelled one cannot be used again. The stop
// reason is cleared here and not in EndPass, because ShowFailure and the duplicate check still
// read it after the pass has ended.
void LoadingSceneController::BeginPass() {
    _pass = Platform::Async::CancellationTokenSource::CreateLinkedTokenSource(_closing);
    _stoppedBy.reset();
}

// An empty _pass is the sign that no pass runs; OnEventSocketStopped then shows a dialog itself
// instead of cancelling.
void LoadingSceneController::EndPass() { _pass.reset(); }

void LoadingSceneController::OnEventSocketStopped(const std::string& reason) {
    if (_pass) {
        // The reason is stored before the cancel, because cancelling may resume the waiting step
        // at once and its failure path looks for the reason to show.
        _stoppedBy = reason;
        _pass->Cancel();
        return;
    }
    // Between passes (a notice or the error dialog on the screen) only a duplicate session is
    // news, unless the dialog of the pass that just ended said it already.
    if (reason != "DUPLICATE" || _stoppedBy == reason || !_s.dialogs || !_s.localization) return;
    // Remembered so that a second DUPLICATE does not open a second dialog; the next BeginPass
    // forgets it.
    _stoppedBy = reason;
    Dialogs::ShowMessage(*_s.dialogs, *_s.localization, "Error",
                         StoppedMessage(_s.localization.get(), reason),
                         {Dialogs::OkButton(*_s.localization)}, false);
}

// Turns a close reason into the player's text. A reason without a text of its own, such as
// FORCE-CLOSE, gets the general sentence, and a null localization gives the English fallbacks.
std::string
LoadingSceneController::StoppedMessage(const Localization::ILocalizationContainer* localization,
                                       const std::string& reason) {
    auto text = [&](const std::string& key, const std::string& fallback) {
        return localization ? localization->GetLocalizedText(key, fallback) : fallback;
    };
    if (reason == "DUPLICATE")
        return text("DuplicateSession", "Your account was opened on another device.");
    if (reason == "UNAUTHORIZED") return text("AuthorizationFailed", "Authorization Failed");
    return text("EventSocketStopped", "The server closed the connection.");
}

namespace {

// Whether `test` holds for the failure or for one it wraps (an ApiException's cause).
template <typename Test> bool InChain(const std::exception& failure, const Test& test) {
    // The outer failure is tested first, then its cause, level by level, until one matches or no
    // cause is left.
    if (test(failure)) return true;
    if (auto* api = dynamic_cast<const ::NetworkAdapter::Entities::ApiException*>(&failure);
        api && api->Inner) {
        // Rethrowing is the way to look inside an exception_ptr. A cause that is not a
        // std::exception cannot be tested and counts as no match.
        try {
            std::rethrow_exception(api->Inner);
        } catch (const std::exception& inner) {
            // The address check stops an exception that names itself as its cause from recursing
            // without end.
            return &inner != &failure && InChain(inner, test);
        } catch (...) {
        }
    }
    return false;
}

// The connection never reached the server: refused, unreachable, timed out (an HTTP status is
// an answer, not this).
bool NeverReached(const std::exception& failure) {
    using namespace Platform::Net::Http;
    return InChain(failure, [](const std::exception& e) {
        if (dynamic_cast<const HttpTimeoutException*>(&e)) return true;
        // A negative code stands for a request that got no status. With -1 the failure counts as
        // never reached; with 503 it does not, and AnsweredWithError picks it up.
        if (auto* http = dynamic_cast<const HttpRequestException*>(&e)) return http->Code() < 0;
        auto* socket = dynamic_cast<const Network::EventSocket::EventSocketConnectException*>(&e);
        // A close reason can only come from a server that was reached, so a connect failure that
        // carries one is not counted here.
        return socket && !socket->CloseReason();
    });
}

// The server answered with an error status (a refused session or login, a failed request):
// its status line means nothing to a player.
bool AnsweredWithError(const std::exception& failure) {
    using namespace Platform::Net::Http;
    return InChain(failure, [](const std::exception& e) {
        if (dynamic_cast<const ::NetworkAdapter::Entities::UnauthorizedAccessException*>(&e))
            return true;
        auto* http = dynamic_cast<const HttpRequestException*>(&e);
        return http && http->Code() >= 0;
    });
}

} // namespace

// Picks the player's text by kind of failure. An HTTP 500 gives the ServerRefused text, a timeout
// the ServerUnreachable one, and anything else its own what(), which is how the localized text of
// a StartupStepError gets through.
void LoadingSceneController::ShowFailure(const std::string& step, const std::exception& failure) {
    const std::string message =
        NeverReached(failure)
            ? Text("ServerUnreachable", "The server cannot be reached. Check your connection.")
        : AnsweredWithError(failure)
            ? Text("ServerRefused", "The server could not complete the request. Try again later.")
            : std::string(failure.what());
    // A stop by the server outranks the exception, which is then usually just the cancel that the
    // stop caused and would tell the player nothing.
    if (_stoppedBy) {
        Platform::Log::Error("Start-up step {} ended: the event socket was stopped by the server "
                             "({})",
                             step, *_stoppedBy);
        ShowErrorDialog(StoppedMessage(_s.localization.get(), *_stoppedBy));
        return;
    }
    Platform::Log::Error("Start-up step {} failed: {}", step, failure.what());
    ShowErrorDialog(message);
}

// The token goes in by value, so the coroutine owns a copy and can still ask whether the screen
// closed when this controller may already be gone.
Task<void> LoadingSceneController::RunSequence() { return Sequence(_closing); }

Task<void> LoadingSceneController::LoadMainMenu() {
    co_await _s.scenes->LoadSceneAsync(SceneType::MainMenu);
}

// Moves the slider from where it stands to the amount and completes when the animation does, so
// the next step waits for it. A screen without a slider returns at once.
Task<void> LoadingSceneController::AnimateSliderTo(float amount) {
    auto* slider = _widgets.loadingSlider.Get();
    if (!slider) co_return;
    // The tween's lambdas hold this reference and ask it again on each call, so a slider that goes
    // away during the animation is skipped and not written to.
    Platform::Scene::ComponentRef<Platform::UI::Slider> ref = _widgets.loadingSlider;
    Platform::Tween::TweenerPtr<float> tween;
    try {
        tween = Platform::Tween::Tweens::To<float>(
            [ref] { return ref.Get() ? ref.Get()->Value() : 0.f; },
            [ref](const float& v) {
                if (auto* s = ref.Get()) s->SetValue(v);
            },
            amount, SliderSeconds);
    } catch (const std::logic_error&) {
        slider->SetValue(amount); // no tween manager on this loop
        co_return;
    }
    auto animation = WhileOpen(tween->AwaitCompletion());
    co_await animation;
}

// Applies the stored language, or Persian when none is stored. It must run before the first
// localized text is built, and it sets the name that LoadInitData sends to the server.
void LoadingSceneController::SetLanguage() {
    // A stored name that is no language was already dropped by the settings (read as none).
    const auto stored = ClientOfflineDataContainer::StoredLanguage();
    const auto language = stored.value_or(LanguageType::Fa); // the region never reports "paradise"
    if (_s.localization) _s.localization->ChangeLanguage(language);
    _languageName = language == LanguageType::En ? "English" : "Persian";
}

void LoadingSceneController::ShowVersion() {
    auto* text = _widgets.versionText.Get();
    if (!text) return;
    const bool persian = _s.localization && _s.localization->GetLanguage() == LanguageType::Fa;
    const auto format = Text("Version", "Version {0}");
    std::string shown;
    try {
        shown = Localization::FormatComposite(format, {VersionForLanguage(_s.appVersion, persian)});
    } catch (const std::exception&) {
        // A translated format with broken placeholders must not end the start-up, so the version
        // is shown in plain English instead.
        shown = "Version " + _s.appVersion;
    }
    text->SetNumberText(shown);
}

// One full pass; Retry calls it again from the top. The step variable is set before each stage, so
// the catch can log where the pass ended.
Task<void> LoadingSceneController::Sequence(Platform::Async::CancellationToken closing) {
    ++_passes;
    BeginPass();
    const bool production = _s.network && _s.network->Production();
    std::string step = "start";
    try {
        co_await PrepareScreen();
        if (!_s.network || _s.network->Offline()) {
            co_await OpenMenuOffline();
            co_return;
        }
        // A missing server is reported like a failed step, with the error dialog and its Retry.
        if (!_s.server) throw StartupStepError(SomethingWentWrong());
        // Analytics is on before the first event of the pass (GameInit), not after it.
        if (_s.analytics) _s.analytics->IsActive = production;
        co_await TakeDeviceId();

        step = "region";
        co_await CheckRegion();
        bool forceLogin = false;
#ifndef ZELK_PRODUCTION_BUILD
        // Compiled out of production builds, and elsewhere skipped when the configuration is the
        // production one.
        if (!production) forceLogin = co_await OpenUserCreationDialog();
#endif
        step = "login";
        co_await LogIn(forceLogin);

        step = "init data";
        co_await LoadInitData();
        if (OfferPopupNotice()) {
            EndPass(); // the notice's continue button runs a pass of its own
            Finish(_s);
            co_return;
        }

        step = "rooms and recovery";
        // The menu's load closes this screen; the last step only needs the services.
        const auto services = _s;
        // From here on the screen may close while this waits, so what follows uses only the local
        // services and the token copy until the token says the screen is still open.
        co_await LoadRoomsAndRecover();
        if (!closing.IsCancellationRequested()) EndPass();
        Finish(services);
    } catch (const std::exception& e) {
        // A closed screen ends the sequence where it waited; nothing of it is left to touch.
        if (closing.IsCancellationRequested()) co_return;
        // The pass ends before the dialog appears, so a socket stop that arrives while the dialog
        // is up takes the between-passes branch.
        EndPass();
        ShowFailure(step, e);
    }
}

std::string LoadingSceneController::SomethingWentWrong() const {
    return Text("SomethingWentWrong", "Something went wrong!");
}

Task<void> LoadingSceneController::PrepareScreen() {
    // A repeated pass finds the frames already driven and leaves them alone.
    if (auto* loop = Platform::Async::MainLoop::TryCurrent(); loop && loop->Frames().Driving())
        loop->Frames().StartDriving(FrameRate);
    // Comes before ShowVersion, which asks the localization for its language to choose the digits.
    SetLanguage();
    if (auto* splash = _widgets.splashImage.Get()) splash->Initialize();
    ShowVersion();
    co_await AnimateSliderTo(0.25f);
}

// Builds the user from what is held locally, or an empty one, and takes the tutorial step from the
// device settings, 0 when none is stored.
Task<void> LoadingSceneController::OpenMenuOffline() {
    if (_s.initData) {
        auto user = _s.initData->User().value_or(UserDto{});
        user.tutorial_step = ClientOfflineDataContainer::Store().GetInt(
            ClientOfflineDataContainer::Keys::InMenuTutorialStep, 0);
        _s.initData->SetUser(user);
    }
    co_await AnimateSliderTo(1);
    Platform::Async::Forget(LoadMainMenu());
}

Task<void> LoadingSceneController::TakeDeviceId() {
    // Taken when an online start first needs it: hashing starts OpenSSL, which an offline
    // start never uses.
    if (_s.uniqueDeviceIdentifier.empty())
        _s.uniqueDeviceIdentifier = Platform::Device::DeviceInfo::DeviceUniqueIdentifier();
    // Computed anew in each pass, so a random prefix from the user creation dialog lasts only for
    // the pass in which it was chosen.
    _uuid = ConstantUniqueIdentifier(_s.uniqueDeviceIdentifier);
    co_await AnimateSliderTo(0.5f);
}

Task<void> LoadingSceneController::CheckRegion() {
    co_await LoggingErrors("Sarvo", [this]() -> Task<void> {
        auto check = WhileOpen(_s.server->CheckAndSaveRegion());
        if (!co_await check) throw StartupStepError(SomethingWentWrong());
    });
    // Reached only after the region check succeeded, and ahead of the login, the first request
    // that follows.
    _s.server->SetServerAddresses(*_s.network);
}

Task<void> LoadingSceneController::LogIn(bool forceLogin) {
    co_await LoggingErrors("Game Api Init", [this, forceLogin]() -> Task<void> {
        auto login = WhileOpen(_s.server->Login(forceLogin, _uuid));
        if (!co_await login) throw StartupStepError(SomethingWentWrong());
    });
    // Sent after a successful login only; a pass that fails before this point reports no GameInit.
    if (_s.bus)
        Analytics::FireEvent(*_s.bus, std::make_shared<Analytics::AnalyticsBaseEventModel>(
                                          Analytics::AnalyticsEventType::GameInit));
}

Task<void> LoadingSceneController::LoadInitData() {
    co_await LoggingErrors("Get Init Data", [this]() -> Task<void> {
        auto clock = WhileOpen(_s.server->UpdateServerTime());
        co_await clock;
        std::string language = _languageName;
        // The request carries the name in lower case: "Persian" goes out as "persian".
        std::transform(language.begin(), language.end(), language.begin(), ::tolower);
        auto request = WhileOpen(_s.server->GetGameInitData(_uuid, language));
        auto data = co_await request;
        if (!data) throw StartupStepError(SomethingWentWrong());
        // Filled inside the logged step, so a config text that cannot be parsed fails the init
        // data step like a missing answer.
        FillInitData(*data);
    });
    co_await AnimateSliderTo(0.75f);
}

// Shows the first notice of type 0 and leaves later ones of that type unshown. True tells Sequence
// to stop there, and false lets it go on.
bool LoadingSceneController::OfferPopupNotice() {
    if (!_s.initData) return false;
    for (const auto& notice : _s.initData->Notices)
        if (notice.notice_type == 0) return ShowNotice(notice);
    return false;
}

// The second half of the start-up, shared by Sequence and ContinueFromNotice. The socket comes
// first because the requests after it go over the socket API. The slider is full before chat, shop
// and recovery are done, so a full slider does not mean the work is finished.
Task<void> LoadingSceneController::LoadRoomsAndRecover() {
    co_await ConnectEventSocket();
    co_await GetRoomDtos();
    co_await AnimateSliderTo(1);
    auto chat = WhileOpen(_s.server->UpdatePresetChat(SocketTimeoutMs));
    co_await chat;
    co_await GetShopItems();
    co_await HandleRoomRecovery();
}

Task<void> LoadingSceneController::ConnectEventSocket() {
    // A repeated pass finds the socket already up: the connection event will not come again.
    if (_s.server->IsEventSocketConnected()) co_return;
    auto limit = std::make_shared<Platform::Async::CancellationTokenSource>();
    // The order in this list matters: index 0 is the connection and index 1 the time limit, and
    // the code below tells them apart by these numbers.
    std::vector<Task<void>> race;
    race.push_back(_s.server->ConnectEventSocket(limit->Token()));
    race.push_back(Platform::Async::Delay(EventSocketConnectLimit, limit->Token()));
    size_t first = 0;
    try {
        auto any = WhileOpen(Platform::Async::WhenAny(race));
        first = co_await any;
    } catch (...) {
        // When the wait itself is broken off, both racers are told to stop, so neither runs on
        // without an owner.
        limit->Cancel();
        throw;
    }
    // Stops the loser: the timer if the connection finished first, the connection attempt if the
    // time ran out.
    limit->Cancel();
    if (first == 1)
        throw StartupStepError(Text("ConnectionTimedOut", "The server did not answer in time."));
    try {
        co_await race[0]; // rethrows a failed connection
    } catch (const Network::EventSocket::EventSocketConnectException& e) {
        // The server stopped the socket before it ever opened: the same dialog as later on.
        if (e.CloseReason()) _stoppedBy = *e.CloseReason();
        throw;
    }
}

Task<void> LoadingSceneController::GetRoomDtos() {
    auto request = WhileOpen(_s.server->GetMatches(SocketTimeoutMs));
    auto rooms = co_await request;
    if (!rooms || !_s.initData) co_return; // an error answer keeps the previous list
    for (auto& room : *rooms) {
        const auto text = room.other_settings.value_or("");
        const bool blank = std::all_of(text.begin(), text.end(), ::isspace);
        // Missing, empty and all-space settings are treated alike and get a trophy weight of 1.
        // Other text is parsed as JSON, and a parse error is not caught here: it ends the pass
        // before SetRooms, so the previous list stays.
        if (blank) {
            RoomOtherSettings settings;
            settings.TrophyWeight = 1;
            room.casted_settings = settings;
        } else {
            room.casted_settings = NetworkAdapter::Json::Deserialize<RoomOtherSettings>(text);
        }
    }
    _s.initData->SetRooms(*rooms);
}

Task<void> LoadingSceneController::GetShopItems() {
    auto request = WhileOpen(_s.server->GetShopItems(SocketTimeoutMs));
    auto items = co_await request;
    // Unlike the room list, the shop list is replaced even after an error answer, then by an empty
    // one.
    if (_s.initData)
        _s.initData->StoreItemData =
            items.value_or(std::vector<NetworkAdapter::Entities::StoreItemDto>{});
}

// Decides where the start-up ends. The menu opens unless the server says the match still runs and
// a fresh record of an online match exists; then the player is asked.
Task<void> LoadingSceneController::HandleRoomRecovery() {
    auto record = _s.server->ReadRecoveryRecord();
    // The age limit lives in the init data, so without that container the record is not checked
    // for age.
    if (record && _s.initData) {
        const auto now = Platform::Async::MainLoop::Current().Clock().UtcNow();
        if (Settings::RecoveryRoomData::IsExpired(record->startGameTime, now,
                                                  _s.initData->RoomRecoveryExpiryTimeInMinutes)) {
            _s.server->DeleteRecoveryRecord(true);
            record.reset();
        }
    }
    // Asked even when there is no usable record; a false answer also clears whatever is still
    // stored.
    auto check = WhileOpen(_s.server->CheckRoomRecovery(SocketTimeoutMs));
    const bool running = co_await check;
    if (!running) {
        _s.server->DeleteRecoveryRecord(true);
        co_await LoadMainMenu();
        co_return;
    }
    // The match runs, but its record is missing or was just dropped as too old, so there is
    // nothing to resume from.
    if (!record) {
        co_await LoadMainMenu();
        co_return;
    }
    if (record->roomType == RecoveryRecord::Kind::Online) {
        ShowRoomRecoveryDialog(*record);
        co_return;
    }
    // A record of another room type is not offered for resuming, even though the server reports a
    // running match.
    _s.server->DeleteRecoveryRecord(true);
    co_await LoadMainMenu();
}

void LoadingSceneController::ShowRoomRecoveryDialog(const RecoveryRecord& record) {
    auto server = _s.server;
    auto scenes = _s.scenes;
    // Captures copies and not this, because loading the game room closes the screen. The record
    // has to be copied as well: the parameter refers to a local of HandleRoomRecovery, which
    // returns while the dialog is still open.
    auto yes = std::make_shared<NeutralButtonSet>(
        Text("Yes", "Yes"), true, false, false, [server, scenes, record] {
            scenes->LoadScene(SceneType::GameRoom, server->ResumeBindings(record));
        });
    // The dialog's buttons live on this screen: a press means the screen is still open.
    auto no =
        std::make_shared<NeutralButtonSet>(Text("No", "No"), true, false, false, [this, server] {
            server->DeleteRecoveryRecord(true);
            Platform::Async::Forget(LoadMainMenu());
        });
    _s.dialogs->ShowDialog(
        std::make_shared<MessageDialogModel>(
            Text("Guide", "Guide"),
            Text("RoomRecoveryAskPopupDesc",
                 "Your last match is still running. Do you want to go back to it?"),
            std::vector<ButtonSetPtr>{yes, no}, DialogSetting{}),
        false);
}

bool LoadingSceneController::ShowNotice(const NoticeDto& notice) {
    std::vector<ButtonSetPtr> buttons;
    // Binding the temporary to a const reference keeps it alive to the end of the function, so the
    // loop may walk it.
    const auto& entries = notice.buttonsCasted.value_or(std::vector<NoticeButton>{});
    for (const auto& entry : entries) {
        const auto title = entry.title.value_or("");
        if (IsContinueBehaviour(entry.behaviour)) {
            buttons.push_back(std::make_shared<NeutralButtonSet>(title, true, false, false, [this] {
                Platform::Async::Forget(ContinueFromNotice(_closing));
            }));
        } else {
            const auto url = entry.data.value_or("");
            auto opener = _s.urlOpener;
            buttons.push_back(
                std::make_shared<PositiveButtonSet>(title, false, false, false, [url, opener] {
                    // Checked at the press, on the text the server sent; a refused link leaves
                    // only a warning in the log.
                    if (!IsSafeServerUrl(url)) {
                        Platform::Log::Warning("Notice link refused: only https links are opened");
                        return;
                    }
                    if (opener) opener->OpenURL(url);
                }));
        }
    }
    _s.dialogs->ShowDialog(std::make_shared<MessageDialogModel>(notice.title_persian.value_or(""),
                                                                notice.message_persian.value_or(""),
                                                                buttons, DialogSetting{}),
                           false);
    return true;
}

// Resumes after the notice without repeating region, login and init data. Finish is not called,
// since Sequence did that when it showed the notice. If this half fails, Retry runs the whole
// sequence again.
Task<void> LoadingSceneController::ContinueFromNotice(Platform::Async::CancellationToken closing) {
    BeginPass();
    try {
        co_await LoadRoomsAndRecover();
        if (!closing.IsCancellationRequested()) EndPass();
    } catch (const std::exception& e) {
        if (closing.IsCancellationRequested()) co_return;
        EndPass();
        ShowFailure("after the notice", e);
    }
}

// Copies the answer into the shared container. Catalog, config and user keep their old values when
// the answer lacks them, while notices and inbox messages become empty lists.
void LoadingSceneController::FillInitData(GameInitDataVM& data) {
    if (!_s.initData) return;
    auto& c = *_s.initData;
    const bool production = _s.network && _s.network->Production();
    if (data.Catalog) c.Catalog = *data.Catalog;
    if (data.Config) {
        c.Config = *data.Config;
        const auto text = data.Config->data.value_or("");
        // An empty config text gives the default settings and is not handed to the parser.
        c.AppConfigDtoData = text.empty()
                                 ? AppConfigDtoData{}
                                 : NetworkAdapter::Json::Deserialize<AppConfigDtoData>(text);
    }
    c.Notices = data.Notices.value_or(std::vector<NoticeDto>{});
    for (auto& notice : c.Notices)
        if (!notice.buttonsCasted && notice.buttons) {
            try {
                notice.buttonsCasted =
                    NetworkAdapter::Json::Deserialize<std::vector<NoticeButton>>(*notice.buttons);
            } catch (const std::exception& e) {
                Platform::Log::Warning("notice {} has unreadable buttons: {}", notice.id, e.what());
                // One unreadable notice costs only its own buttons, not the whole step; the empty
                // list also marks it as handled.
                notice.buttonsCasted = std::vector<NoticeButton>{};
            }
        }
    c.InboxMessages = data.UserInboxs.value_or(std::vector<UsersInboxDto>{});
    if (data.User) c.SetUser(*data.User);
    c.FreeCoins = data.FreeCoins;
    c.SetBuyableItems(data.BuyableItems);
    c.UpdateLevelsData(data.Levels);
    if (data.AOrBData && data.AOrBData->Value.is_number_integer())
        c.TutorialAOrBType = data.AOrBData->Value.get<int32_t>();
    else {
        // Taken when the value is missing and also when it is not an integer: a JSON 2 is kept as
        // 2, but the text "2" ends up as 1.
        c.TutorialAOrBType = 1;
        Platform::Log::Info("AB Data is null");
    }
    // Comes from the build's production flag, not from the answer; HandleRoomRecovery measures the
    // record's age against it.
    c.RoomRecoveryExpiryTimeInMinutes = Settings::RecoveryRoomData::ExpiryMinutes(production);
    c.DailyReward = data.DailyReward;
}

// Returns whether to force the login: true after New or Old, false after Previous or when no
// dialog could be shown. New also puts 6 random characters before the 44 of the hashed id, so the
// server sees an unknown device of 50 characters.
Task<bool> LoadingSceneController::OpenUserCreationDialog() {
    // Shared pointers, because the button callbacks may outlive this coroutine if the screen
    // closes while it waits.
    auto chosen = std::make_shared<bool>(false);
    auto deviceId = std::make_shared<std::string>(_uuid);
    Platform::Async::TaskCompletionSource<bool> done;
    auto newUser =
        std::make_shared<NeutralButtonSet>("New", true, false, false, [chosen, deviceId] {
            *deviceId = RandomString(6) + *deviceId;
            *chosen = true;
            // A new user must not inherit the previous one's stored data.
            ClientOfflineDataContainer::DeleteAll();
        });
    auto oldUser =
        std::make_shared<NeutralButtonSet>("Old", true, false, false, [chosen] { *chosen = true; });
    auto previous = std::make_shared<NeutralButtonSet>("Previous", true, false, false, [] {});
    // The testers' own dialog, never localized; its body says what each choice does.
    auto* content = _s.dialogs->ShowDialog(
        std::make_shared<MessageDialogModel>("User Creation", UserCreationDescription,
                                             std::vector<ButtonSetPtr>{newUser, oldUser, previous},
                                             DialogSetting{}),
        false);
    if (!content) co_return false;
    // The answer is read when the dialog closes, so a button has to set its values before that.
    // TrySetResult lets a repeated close pass without an error.
    content->Closed().Add([done, chosen]() mutable { done.TrySetResult(*chosen); });
    auto answer = WhileOpen(done.GetTask());
    const bool result = co_await answer;
    // Written only once the dialog is answered; the login and the init data request that follow
    // use this id.
    _uuid = *deviceId;
    co_return result;
}

void LoadingSceneController::ShowErrorDialog(const std::string& message) {
    if (!_s.dialogs) return;
    auto retry =
        std::make_shared<NeutralButtonSet>(Text("Retry", "Retry"), true, false, false,
                                           [this] { Platform::Async::Forget(RunSequence()); });
    _s.dialogs->ShowDialog(std::make_shared<MessageDialogModel>(Text("Error", "Error"), message,
                                                                retry, DialogSetting{}),
                           false);
}

// Works on the services handed in and not on the screen's own, because Sequence may call it after
// the menu has replaced this screen.
void LoadingSceneController::Finish(const LoadingServices& s) {
    if (s.analytics) s.analytics->IsActive = s.network && s.network->Production();
    SetCampaignStatus(s);
}

void LoadingSceneController::SetCampaignStatus(const LoadingServices& s) {
    // Reports the attribution until the server has accepted it once; the stored flag then ends it
    // for later starts.
    if (ClientOfflineDataContainer::CampaignStatusSent() || !s.attribution || !s.server) return;
    auto server = s.server;
    // The callback may come long after the screen is gone, so it captures the server and not this.
    s.attribution->SetCampaignStatus([server](const Analytics::TrackerData& data) {
        Platform::Async::ForgetAndCallBack<bool>(
            server->SetCampaignStatus(data),
            [](const bool& accepted) {
                // A refusal leaves the flag unset just as an error does, so the report is
                // repeated.
                if (accepted) ClientOfflineDataContainer::SetCampaignStatusSent(true);
            },
            [](std::exception_ptr) {}); // tried again at the next start
    });
}

} // namespace Foundation::Startup
