#pragma once
// The longest texts from the server that the app shows and keeps. A real chat and real names stay
// far below them; a hostile server's megabytes are cut where they are read (with
// Platform::Core::CutText: whole clusters, an ellipsis at the end), so that no view lays them out
// every frame and no file the app writes grows past what it reads back.

#include <cstddef>

#include "platform/core/TextCut.hpp"

namespace NetworkAdapter::Entities::TextLimits {

// A player's name, in characters (a name of one's own may have 25).
inline constexpr size_t Name = 32;
// A chat message (the chat's input takes 200).
inline constexpr size_t ChatMessage = 500;
// An e-mail address (the longest a mail system carries).
inline constexpr size_t Email = 254;
// A phone number, with its country code and separators.
inline constexpr size_t Phone = 32;
// The name of a shop item.
inline constexpr size_t ItemName = 64;

} // namespace NetworkAdapter::Entities::TextLimits
