#pragma once
// Log copies of JSON payloads: members that hold credentials or store receipts (tokens,
// signatures, the store's purchase record) are left out, at any depth, whatever their case.

#include <string>
#include <string_view>

namespace Network::EventSocket {

// The compact JSON text without the secret members; a text that is not JSON is not copied.
std::string RedactForLog(std::string_view jsonText);
bool IsSecretKey(std::string_view key);

} // namespace Network::EventSocket
