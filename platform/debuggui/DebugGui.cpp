/*
 * Collects SDL input between passes and hands it to an ImGui context of its own when a pass
 * begins. ProcessEvent queues mouse, wheel, text and key releases; BeginFrame moves them into
 * ImGui's IO, the OnGui listeners draw, and EndFrame closes the pass. Each drawn widget leaves its
 * label and rectangle in _drawing, which becomes _lastPass when the pass ends. ClickByLabel looks
 * a widget up there and queues a click that the next two BeginFrames play. ImGui works on one
 * global current context, so the public methods that call it make this one current first.
 */
#include "platform/debuggui/DebugGui.hpp"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <utility>

#include "platform/async/Log.hpp"

namespace Platform::DebugGui {

namespace {
ImVec4 ToImGui(const GuiColor& c) { return {c.r, c.g, c.b, c.a}; }

// A text field edits a std::string in place: ImGui asks for room as the text grows.
int ResizeText(ImGuiInputTextCallbackData* data) {
    // UserData is the string TextField passed in. Resizing may move its characters, so Buf must
    // point at the new place before ImGui goes on writing.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// ImGui's editing keys by their SDL scan codes (the index into its key state).
void MapKeys(ImGuiIO& io) {
    // KeyMap holds indexes into KeysDown, which ProcessEvent fills by scan code; key codes here
    // would never match. The letters serve the editing shortcuts, such as Ctrl+C.
    const std::pair<int, SDL_Scancode> keys[] = {{ImGuiKey_Tab, SDL_SCANCODE_TAB},
                                                 {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                                                 {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
                                                 {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                                                 {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
                                                 {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
                                                 {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
                                                 {ImGuiKey_Home, SDL_SCANCODE_HOME},
                                                 {ImGuiKey_End, SDL_SCANCODE_END},
                                                 {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
                                                 {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
                                                 {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                                                 {ImGuiKey_Space, SDL_SCANCODE_SPACE},
                                                 {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                                                 {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
                                                 {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
                                                 {ImGuiKey_A, SDL_SCANCODE_A},
                                                 {ImGuiKey_C, SDL_SCANCODE_C},
                                                 {ImGuiKey_V, SDL_SCANCODE_V},
                                                 {ImGuiKey_X, SDL_SCANCODE_X},
                                                 {ImGuiKey_Y, SDL_SCANCODE_Y},
                                                 {ImGuiKey_Z, SDL_SCANCODE_Z}};
    for (const auto& [key, code] : keys)
        io.KeyMap[key] = code;
}
} // namespace

DebugGui::DebugGui(SDL_Renderer* renderer, SDL_Window* window)
    : _renderer(renderer), _window(window) {
    // CreateContext makes the new context current only when there was none, so it is set by hand
    // for the setup below, and an earlier context is put back at the end.
    auto* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written next to the app
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    MapKeys(io);
    // The backend attaches itself to the current context, so this comes after SetCurrentContext
    // and before the earlier one returns.
    ImGui_ImplSDLRenderer_Init(_renderer);
    if (previous) ImGui::SetCurrentContext(previous);
}

DebugGui::~DebugGui() {
    // The backend shuts down on the current context, and must do so while that context still
    // exists.
    MakeCurrent();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext(_context);
}

void DebugGui::MakeCurrent() const { ImGui::SetCurrentContext(_context); }

bool DebugGui::ProcessEvent(const SDL_Event& event) {
    MakeCurrent();
    // ImGui works this out when a pass begins, so the answer rests on the layout and mouse
    // position of the last pass.
    bool wanted = ImGui::GetIO().WantCaptureMouse;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        _mouseX = static_cast<float>(event.motion.x);
        _mouseY = static_cast<float>(event.motion.y);
        return wanted;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // ImGui counts left 0, right 1, middle 2, while SDL has the middle before the right. Any
        // further button counts as the middle one.
        int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                     : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                               : 2;
        _mouseX = static_cast<float>(event.button.x);
        _mouseY = static_cast<float>(event.button.y);
        _mouseDown[button] = event.type == SDL_MOUSEBUTTONDOWN;
        // A press and release within one frame still counts as a click.
        if (_mouseDown[button]) _pressedThisFrame[button] = true;
        return wanted;
    }
    case SDL_MOUSEWHEEL:
        // Notches add up until BeginFrame takes them: two upward events between passes scroll by
        // 2.
        _wheel += static_cast<float>(event.wheel.y);
        return wanted;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const int code = event.key.keysym.scancode;
        ImGuiIO& io = ImGui::GetIO();
        // A scan code beyond ImGui's key array is ignored rather than written past its end.
        if (code >= 0 && code < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
            io.KeysDown[code] = down;
        const auto mods = event.key.keysym.mod;
        io.KeyCtrl = (mods & KMOD_CTRL) != 0;
        io.KeyShift = (mods & KMOD_SHIFT) != 0;
        io.KeyAlt = (mods & KMOD_ALT) != 0;
        if (!down) {
            // Queued by key code, not scan code, because KeyReleased is asked by key code.
            _releasing.push_back(static_cast<int>(event.key.keysym.sym));
            return false; // the screens hear a release too
        }
        // A key press is kept from the screens only while a text field has the focus.
        return io.WantTextInput;
    }
    case SDL_TEXTINPUT:
        _typing += event.text.text;
        return ImGui::GetIO().WantTextInput;
    default:
        return false;
    }
}

void DebugGui::Pass(float deltaSeconds, bool render) {
    if (!_onGui.HasListeners()) {
        // Without listeners nothing is on screen, so DrawLastPass must not bring back panels from
        // an earlier pass.
        _drawn = false;
        return;
    }
    BeginFrame(deltaSeconds);
    try {
        _onGui.Raise(*this);
    } catch (const std::exception& e) {
        // The pass still ends, so the next one can begin.
        Platform::Log::Error("debug GUI: a panel failed: {}", e.what());
    }
    EndFrame(render);
}

bool DebugGui::DrawLastPass() {
    // ImGui keeps its draw data from Render until the next NewFrame, so this belongs between
    // passes, not inside a listener.
    if (!_drawn) return false;
    MakeCurrent();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // A picture is read from the pixels right after: nothing may stay queued.
    SDL_RenderFlush(_renderer);
    return true;
}

bool DebugGui::KeyReleased(int keycode) const {
    // BeginFrame fills _released once, so every panel asking during a pass gets the same answer.
    return std::find(_released.begin(), _released.end(), keycode) != _released.end();
}

void DebugGui::ReleaseKey(int keycode) { _releasing.push_back(keycode); }

bool DebugGui::TypeByLabel(const std::string& label, const std::string& text) {
    if (!ClickByLabel(label)) return false;
    // Kept apart from _typing because the field has no focus yet: the click is pressed in the next
    // pass, and BeginFrame releases the text in the one after.
    _pendingTyping += text;
    return true;
}

void DebugGui::BeginFrame(float deltaSeconds) {
    // Everything up to NewFrame fills the IO that NewFrame reads; input set after it would miss
    // this pass.
    MakeCurrent();
    if (_window)
        SDL_GetWindowSize(_window, &_width, &_height);
    else
        SDL_GetRendererOutputSize(_renderer, &_width, &_height);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(_width), static_cast<float>(_height));
    // ImGui needs a time step above zero, so a zero or negative one becomes a sixtieth of a
    // second.
    io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60;
    io.MousePos = ImVec2(_mouseX, _mouseY);
    for (int i = 0; i < 3; ++i) {
        // If a button went down and up since the last pass, _mouseDown is false but
        // _pressedThisFrame is true: ImGui sees it down now and up in the next pass, which makes a
        // click.
        io.MouseDown[i] = _mouseDown[i] || _pressedThisFrame[i];
        _pressedThisFrame[i] = false;
    }
    io.MouseWheel = _wheel;
    _wheel = 0;
    // Replacing the whole list makes a release last exactly one pass. The moved-from vector is
    // cleared so that it is surely empty for new releases.
    _released = std::move(_releasing);
    _releasing.clear();
    // Typed by a test once its click has focused the field (the press is this pass).
    if (!_pendingTyping.empty() && !_clicks.empty() && _clicks.front().stage == 1) {
        _typing += _pendingTyping;
        _pendingTyping.clear();
    }
    if (!_typing.empty()) io.AddInputCharactersUTF8(_typing.c_str());
    _typing.clear();
    // A queued click overrides the real mouse. At stage 0 the button is down and the stage becomes
    // 1; in the next pass it is up, the stage becomes 2 and the click is erased. Buttons report on
    // release, hence in that second pass.
    for (auto& click : _clicks) {
        io.MousePos = ImVec2(click.x, click.y);
        io.MouseDown[0] = click.stage == 0;
        ++click.stage;
    }
    _clicks.erase(std::remove_if(_clicks.begin(), _clicks.end(),
                                 [](const PendingClick& c) { return c.stage > 1; }),
                  _clicks.end());
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    _areaCount = 0;
    _drawing.clear();
}

void DebugGui::EndFrame(bool render) {
    MakeCurrent();
    // A listener that threw or forgot EndArea leaves a window open, and ImGui needs each Begin
    // closed before Render.
    if (_inArea) EndArea();
    ImGui::Render();
    // Render above has already built the draw data, so a pass that is only laid out can still be
    // drawn by DrawLastPass.
    if (render) ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    _drawn = true;
    // Replaced only when the pass is over: until then Labels and ClickByLabel answer from the pass
    // before.
    _lastPass = std::move(_drawing);
    _drawing.clear();
}

void DebugGui::BeginArea(const GuiRect& rect, const SolidTexture* background) {
    MakeCurrent();
    // Areas do not nest: opening one closes the one before.
    if (_inArea) EndArea();
    _inArea = true;
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground;
    // The id comes from the drawing order, restarting each pass, so the second area is "##area1"
    // every time and keeps its scroll position and focus. An extra area drawn earlier shifts the
    // ids of those after it.
    std::string id = "##area" + std::to_string(_areaCount++);
    ImGui::Begin(id.c_str(), nullptr, flags);
    // Drawn before any widget of the area, so it lies beneath them. Only the texture's colour
    // counts, not its size.
    if (background) {
        // A stretched solid texture is its colour over the whole area.
        ImGui::GetWindowDrawList()->AddRectFilled(
            ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
            ImGui::ColorConvertFloat4ToU32(ToImGui(background->color)));
    }
}

void DebugGui::EndArea() {
    MakeCurrent();
    // A spare call does nothing, since ImGui does not accept an End without its Begin.
    if (!_inArea) return;
    ImGui::End();
    _inArea = false;
}

void DebugGui::BeginVertical() {
    MakeCurrent();
    // Each group needs its EndVertical within the same area; unlike an open area, it is not closed
    // by EndFrame.
    ImGui::BeginGroup();
}

void DebugGui::EndVertical() {
    MakeCurrent();
    ImGui::EndGroup();
}

void DebugGui::Remember(const std::string& label) {
    // ImGui reports the rectangle of the last item, so this must directly follow the widget's own
    // call.
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    _drawing.push_back({label, min.x, min.y, max.x, max.y});
}

void DebugGui::Box(const std::string& text, const BoxStyle& style) {
    MakeCurrent();
    float width = ImGui::GetContentRegionAvail().x;
    float height = style.height > 0 ? style.height : ImGui::GetFrameHeight();
    // Read before Dummy, which reserves the space and moves the cursor past it. The draw calls
    // below add no item, so Remember still gets Dummy's rectangle.
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, height));
    auto* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height),
                        ImGui::ColorConvertFloat4ToU32(ToImGui(style.background)));
    ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // Centred both ways: in a box 200 wide, a text 80 wide starts 60 from the left. A wider text
    // gives a negative offset and spills evenly over both sides.
    draw->AddText(ImVec2(at.x + (width - size.x) / 2, at.y + (height - size.y) / 2),
                  ImGui::ColorConvertFloat4ToU32(ToImGui(style.text)), text.c_str());
    Remember(text);
}

bool DebugGui::Button(const std::string& label, float height) {
    MakeCurrent();
    // The label is also ImGui's id, so two buttons in one area need different labels. A height of
    // 0 gives ImGui's usual one.
    bool clicked = ImGui::Button(label.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, height));
    Remember(label);
    return clicked;
}

bool DebugGui::Toggle(bool value, const std::string& label) {
    MakeCurrent();
    // Flips the local copy, so the caller must store the returned value or the toggle springs
    // back.
    ImGui::Checkbox(label.c_str(), &value);
    Remember(label);
    return value;
}

void DebugGui::TextArea(const std::string& text, const BoxStyle& style) {
    MakeCurrent();
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(style.text));
    // Passed through "%s" so that percent signs in the text are not read as formats.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
    Remember(text);
}

bool DebugGui::TextField(const std::string& label, std::string& text, float height) {
    MakeCurrent();
    // ImGui hides what follows "##" but still uses it as the id; Remember gets the plain label,
    // which tests look for.
    const std::string id = "##" + label;
    const ImVec2 size(ImGui::GetContentRegionAvail().x,
                      height > 0 ? height : ImGui::GetContentRegionAvail().y);
    // The room offered is the string's capacity plus its terminator, for example 16 bytes for a
    // capacity of 15. ResizeText keeps the string's size in step with the edit and finds more room
    // when it grows.
    const bool changed =
        ImGui::InputTextMultiline(id.c_str(), text.data(), text.capacity() + 1, size,
                                  ImGuiInputTextFlags_CallbackResize, ResizeText, &text);
    Remember(label);
    return changed;
}

bool DebugGui::ClickByLabel(const std::string& label) {
    for (auto& item : _lastPass) {
        if (item.label != label) continue;
        // The click goes to a position, the widget's middle (x from 10 to 110 gives 60), so the
        // widget must still be there in the next two passes. Of equal labels, the first drawn is
        // taken.
        _clicks.push_back({(item.x0 + item.x1) / 2, (item.y0 + item.y1) / 2, 0});
        return true;
    }
    return false;
}

std::vector<std::string> DebugGui::Labels() const {
    std::vector<std::string> labels;
    for (auto& item : _lastPass)
        labels.push_back(item.label);
    return labels;
}

} // namespace Platform::DebugGui
