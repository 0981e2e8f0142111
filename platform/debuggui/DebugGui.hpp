#pragma once
// The developer's immediate-mode GUI (Dear ImGui over SDL2's renderer): areas with an optional
// solid background, vertical groups, boxes with a style, buttons that report a click in the
// pass that draws them, toggles, text areas, text fields and the keys released since the last
// pass. One pass a frame: BeginFrame, the widgets, EndFrame (which draws). The screen host owns
// one for the run (bound in the project context): whoever draws on it listens to OnGui while it
// is active, and the host runs Pass once a frame while anyone listens. Headless tests render
// into a software surface and click widgets by their label. ImGui does no text shaping, so
// this GUI stays in English.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.hpp"

struct ImGuiContext;

namespace Platform::DebugGui {

struct GuiColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0; // pixels, y down from the top-left
};

// A solid single-colour texture (the developer table's turn and target backgrounds).
struct SolidTexture {
    int width = 10;
    int height = 10;
    GuiColor color;
};

struct BoxStyle {
    GuiColor background{0.2f, 0.2f, 0.2f, 0.9f};
    GuiColor text{1, 1, 1, 1};
    float height = 0; // 0: one line
};

class DebugGui {
public:
    // Draws through `renderer`; `window` (optional) gives the screen size and input scale.
    explicit DebugGui(SDL_Renderer* renderer, SDL_Window* window = nullptr);
    ~DebugGui();
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    // Mouse, key and text input from the window's events; true when the GUI used the event (a
    // released key is seen by the screens as well).
    bool ProcessEvent(const SDL_Event& event);

    // Every listener draws its widgets here, once a pass.
    Platform::Core::Event<DebugGui&>& OnGui() { return _onGui; }
    // One pass over the OnGui listeners (none: no pass). `render` draws it through the renderer
    // now (a window's frame); without, it is only laid out, and DrawLastPass draws it into a
    // picture asked for later.
    void Pass(float deltaSeconds, bool render = true);
    // Draws the last pass again; false when there is none to draw.
    bool DrawLastPass();

    void BeginFrame(float deltaSeconds);
    void EndFrame(bool render = true);

    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }

    void BeginArea(const GuiRect& rect, const SolidTexture* background = nullptr);
    void EndArea();
    void BeginVertical();
    void EndVertical();
    void Box(const std::string& text, const BoxStyle& style = {});
    bool Button(const std::string& label, float height = 0);
    bool Toggle(bool value, const std::string& label);
    void TextArea(const std::string& text, const BoxStyle& style = {});
    // An editable text of several lines, `height` pixels high (0: the area's rest); true when it
    // changed in this pass. `label` names it for tests and is not shown.
    bool TextField(const std::string& label, std::string& text, float height = 0);
    // The key (an SDL key code; letters are their lower-case character) was released since the
    // last pass.
    bool KeyReleased(int keycode) const;

    // Tests: presses and releases the widget with this label over the next two passes, so
    // that it reports its click in the second. False when no such widget was drawn last pass.
    bool ClickByLabel(const std::string& label);
    // The labels (and box texts) drawn in the last finished pass, in drawing order.
    std::vector<std::string> Labels() const;
    // Tests and scripts: as if `keycode` was released before the next pass.
    void ReleaseKey(int keycode);
    // Tests: clicks the text field with this label and types `text` where the click put the
    // cursor (the end of a short text), over the next two passes. False when no such field was
    // drawn last pass.
    bool TypeByLabel(const std::string& label, const std::string& text);

private:
    void Remember(const std::string& label);
    void MakeCurrent() const;

    SDL_Renderer* _renderer;
    SDL_Window* _window;
    ImGuiContext* _context = nullptr;
    int _width = 0;
    int _height = 0;
    int _areaCount = 0;
    bool _inArea = false;
    struct Item {
        std::string label;
        float x0, y0, x1, y1;
    };
    std::vector<Item> _drawing;
    std::vector<Item> _lastPass;
    struct PendingClick {
        float x, y;
        int stage = 0; // 0: press next pass, 1: release next pass
    };
    std::vector<PendingClick> _clicks;
    float _mouseX = -1, _mouseY = -1, _wheel = 0;
    bool _mouseDown[3] = {false, false, false};
    bool _pressedThisFrame[3] = {false, false, false};
    std::vector<int> _releasing; // since the last pass
    std::vector<int> _released;  // reported in this pass
    std::string _typing;         // characters for the focused field
    std::string _pendingTyping;  // typed once a field is focused by TypeByLabel
    bool _drawn = false;         // the last pass's draw data is there to draw again
    Platform::Core::Event<DebugGui&> _onGui;
};

} // namespace Platform::DebugGui
