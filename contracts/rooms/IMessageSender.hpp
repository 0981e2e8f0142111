#pragma once
// The room's message sender as the table and the chat know it: the one door of client/.

#include "client/IMessageSender.hpp"

namespace Scenes::GameRoom {

using SendMessage = ClientGame::SendMessage;
using IMessageSender = ClientGame::IMessageSender;

} // namespace Scenes::GameRoom
