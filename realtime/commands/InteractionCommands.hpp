#pragma once
// Likes between players of a match.

#include <string>
#include <utility>

#include "realtime/commands/Command.hpp"
#include "rules/TemplateName.hpp"

class UserInteractionCommand : public Network::Game::Room::Commands::Command {
public:
    std::string UserId; // the acting user

protected:
    explicit UserInteractionCommand(std::string userId) : UserId(std::move(userId)) {}
};

class LikeCommand : public UserInteractionCommand {
public:
    std::string LikeeUserId; // the liked user

protected:
    LikeCommand(std::string likerUserId, std::string likeeUserId)
        : UserInteractionCommand(std::move(likerUserId)), LikeeUserId(std::move(likeeUserId)) {}
};

// A like under its wire name: the client's, and the server's relay of it.
template <GameLogic::TemplateName TypeNameText> class NamedLikeCommand final : public LikeCommand {
public:
    static constexpr std::string_view Name = TypeNameText.View();
    NamedLikeCommand(std::string likerUserId, std::string likeeUserId)
        : LikeCommand(std::move(likerUserId), std::move(likeeUserId)) {}
    std::string_view TypeName() const override { return Name; }
};

using ClientLikeCommand = NamedLikeCommand<"ClientLikeCommand">;
using ServerLikeCommand = NamedLikeCommand<"ServerLikeCommand">;
