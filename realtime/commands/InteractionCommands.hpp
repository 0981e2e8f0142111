#pragma once
// Likes between players of a match.

#include <string>
#include <utility>

#include "realtime/commands/Command.hpp"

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

class ClientLikeCommand final : public LikeCommand {
public:
    static constexpr std::string_view Name = "ClientLikeCommand";
    ClientLikeCommand(std::string likerUserId, std::string likeeUserId)
        : LikeCommand(std::move(likerUserId), std::move(likeeUserId)) {}
    std::string_view TypeName() const override { return Name; }
};

class ServerLikeCommand final : public LikeCommand {
public:
    static constexpr std::string_view Name = "ServerLikeCommand";
    ServerLikeCommand(std::string likerUserId, std::string likeeUserId)
        : LikeCommand(std::move(likerUserId), std::move(likeeUserId)) {}
    std::string_view TypeName() const override { return Name; }
};
