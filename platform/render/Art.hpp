#pragma once
// Generated art: pictures drawn from shapes and text at first use and cached (in memory, and
// between runs in the app's cache file), so that screens have real pictures without picture
// files. Sizes are in pixels of the bitmap.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Painter.hpp"
#include "platform/render/Sprite.hpp"

namespace Platform::Render::Art {

// A `width` x `height` picture that `paint` makes, or the one the process's cache of made things
// (Storage::GeneratedCache::Process) holds under `key` (the same key always paints the same
// picture); one painted is kept there for the next start.
Bitmap Painted(const std::string& key, int width, int height,
               const std::function<void(Painter&)>& paint);

// A character card face (index 0..4, each with its colour and emblem) captioned with `caption`.
std::shared_ptr<Sprite> Card(int index, std::string_view caption);
std::shared_ptr<Sprite> CardBack();
// The card back's drawing on a 256x360 bitmap, or `scale` times that (a card shown larger is
// painted larger, not stretched).
void PaintCardBack(Painter& p, float scale = 1);
// A round avatar, its colours and features chosen from `id`.
std::shared_ptr<Sprite> Avatar(int id);
std::shared_ptr<Sprite> Coin();
// Icons by name: "close", "back", "check", "plus", "settings", "chat", "lock", "star", "trophy",
// "info", "home", "shop", "friends", "gift", "calendar", "clock", "video", "leaderboard"; an unknown
// name gives a question mark.
std::shared_ptr<Sprite> Icon(std::string_view name);
// A rounded panel with a nine-slice border (stretches without blurring its corners).
std::shared_ptr<Sprite> Panel(float radius = 24);

} // namespace Platform::Render::Art
