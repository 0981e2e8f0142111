/*
 * Creates contexts, makes the objects behind their bindings and tears them down. The templates in
 * the header find a binding and call Produce on the context that owns it, so a maker resolves its
 * own needs from there and not from the child that asked.
 */
#include "platform/di/Context.hpp"

#include <fmt/core.h>

namespace Platform::DI {

Context::Context(Token, std::shared_ptr<Context> parent, std::string name)
    : _parent(std::move(parent)), _name(std::move(name)) {}

Context::~Context() { Dispose(); }

std::shared_ptr<Context> Context::CreateProject(std::string name) {
    return std::make_shared<Context>(Token{}, nullptr, std::move(name));
}

std::shared_ptr<Context> Context::CreateChild(std::string name) {
    // The child owns its parent, so a parent outlives its children; it keeps no list of them.
    return std::make_shared<Context>(Token{}, shared_from_this(), std::move(name));
}

void Context::ResolveEager() {
    auto eager = std::move(_eager);
    _eager.clear();
    for (auto& e : eager)
        e();
}

std::any Context::Produce(Binding& binding, const Key& key) {
    if (binding.single && binding.instance.has_value()) return binding.instance;
    if (binding.resolving)
        throw ResolveError(
            fmt::format("circular binding of {} in context {}", key.type.name(), _name));
    binding.resolving = true;
    std::any made;
    try {
        made = binding.make(*this);
    } catch (...) {
        // Cleared on failure too, or a later attempt would be reported as circular.
        binding.resolving = false;
        throw;
    }
    binding.resolving = false;
    if (binding.single) binding.instance = made;
    return made;
}

void Context::Missing(const char* type, const std::string& id) const {
    throw ResolveError(fmt::format("nothing bound for {}{}{} in context {}", type,
                                   id.empty() ? "" : " id ", id, _name));
}

void Context::Dispose() {
    if (_disposed) return;
    _disposed = true;
    auto disposers = std::move(_disposers);
    _disposers.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
        (*it)();
    // Bindings go last, so disposers can still resolve what they need.
    _bindings.clear();
}

} // namespace Platform::DI
