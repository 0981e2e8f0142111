#include "platform/debuggui/DebugGui.hpp"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>

namespace Platform::DebugGui {

namespace {
ImVec4 ToImGui(const GuiColor& c) { return {c.r, c.g, c.b, c.a}; }
} // namespace

DebugGui::DebugGui(SDL_Renderer* renderer, SDL_Window* window)
    : _renderer(renderer), _window(window) {
    auto* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written next to the app
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDLRenderer_Init(_renderer);
    if (previous) ImGui::SetCurrentContext(previous);
}

DebugGui::~DebugGui() {
    MakeCurrent();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext(_context);
}

void DebugGui::MakeCurrent() const { ImGui::SetCurrentContext(_context); }

bool DebugGui::ProcessEvent(const SDL_Event& event) {
    MakeCurrent();
    bool wanted = ImGui::GetIO().WantCaptureMouse;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        _mouseX = static_cast<float>(event.motion.x);
        _mouseY = static_cast<float>(event.motion.y);
        return wanted;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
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
        _wheel += static_cast<float>(event.wheel.y);
        return wanted;
    default:
        return false;
    }
}

void DebugGui::BeginFrame(float deltaSeconds) {
    MakeCurrent();
    if (_window)
        SDL_GetWindowSize(_window, &_width, &_height);
    else
        SDL_GetRendererOutputSize(_renderer, &_width, &_height);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(_width), static_cast<float>(_height));
    io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60;
    io.MousePos = ImVec2(_mouseX, _mouseY);
    for (int i = 0; i < 3; ++i) {
        io.MouseDown[i] = _mouseDown[i] || _pressedThisFrame[i];
        _pressedThisFrame[i] = false;
    }
    io.MouseWheel = _wheel;
    _wheel = 0;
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

void DebugGui::EndFrame() {
    MakeCurrent();
    if (_inArea) EndArea();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    _lastPass = std::move(_drawing);
    _drawing.clear();
}

void DebugGui::BeginArea(const GuiRect& rect, const SolidTexture* background) {
    MakeCurrent();
    if (_inArea) EndArea();
    _inArea = true;
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground;
    std::string id = "##area" + std::to_string(_areaCount++);
    ImGui::Begin(id.c_str(), nullptr, flags);
    if (background) {
        // A stretched solid texture is its colour over the whole area.
        ImGui::GetWindowDrawList()->AddRectFilled(
            ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
            ImGui::ColorConvertFloat4ToU32(ToImGui(background->color)));
    }
}

void DebugGui::EndArea() {
    MakeCurrent();
    if (!_inArea) return;
    ImGui::End();
    _inArea = false;
}

void DebugGui::BeginVertical() {
    MakeCurrent();
    ImGui::BeginGroup();
}

void DebugGui::EndVertical() {
    MakeCurrent();
    ImGui::EndGroup();
}

void DebugGui::Remember(const std::string& label) {
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    _drawing.push_back({label, min.x, min.y, max.x, max.y});
}

void DebugGui::Box(const std::string& text, const BoxStyle& style) {
    MakeCurrent();
    float width = ImGui::GetContentRegionAvail().x;
    float height = style.height > 0 ? style.height : ImGui::GetFrameHeight();
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, height));
    auto* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height),
                        ImGui::ColorConvertFloat4ToU32(ToImGui(style.background)));
    ImVec2 size = ImGui::CalcTextSize(text.c_str());
    draw->AddText(ImVec2(at.x + (width - size.x) / 2, at.y + (height - size.y) / 2),
                  ImGui::ColorConvertFloat4ToU32(ToImGui(style.text)), text.c_str());
    Remember(text);
}

bool DebugGui::Button(const std::string& label, float height) {
    MakeCurrent();
    bool clicked = ImGui::Button(label.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, height));
    Remember(label);
    return clicked;
}

bool DebugGui::Toggle(bool value, const std::string& label) {
    MakeCurrent();
    ImGui::Checkbox(label.c_str(), &value);
    Remember(label);
    return value;
}

void DebugGui::TextArea(const std::string& text, const BoxStyle& style) {
    MakeCurrent();
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(style.text));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
    Remember(text);
}

bool DebugGui::ClickByLabel(const std::string& label) {
    for (auto& item : _lastPass) {
        if (item.label != label) continue;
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
