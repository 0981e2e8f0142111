#pragma once
// A name given as a template argument: a type that differs from its like only by a name
// (a command's wire name, an operation's) is one template.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace GameLogic {

template <size_t N> struct TemplateName {
    char text[N];
    constexpr TemplateName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view View() const { return {text, N - 1}; }
};

} // namespace GameLogic
