/*
 * Gives a screen its root object, sized to the canvas with its lower-left corner at the world
 * origin, and takes the tree down on Unload or destruction.
 */
#include "platform/scene/Screen.hpp"

#include "platform/scene/SceneManager.hpp"

namespace Platform::Scene {

Screen::Screen(SceneManager& manager, int type, std::string name,
               std::shared_ptr<DI::Context> context)
    : _manager(manager), _type(type), _name(std::move(name)), _context(std::move(context)) {
    _root = Node::CreateDetached(_name);
    _root->_sceneRoot = this;
    auto& rect = _root->Transform();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta(manager.CanvasSize());
}

Screen::~Screen() { Unload(); }

void Screen::Unload() {
    // Makes a repeated call harmless: UnloadScene calls Unload, and the destructor then calls it
    // again.
    if (!_root || _root->IsDestroyed()) return;
    _closing.Cancel();
    _root->Destroy();
    _loaded = false;
}

} // namespace Platform::Scene
