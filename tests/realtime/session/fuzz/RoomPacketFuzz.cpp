// libFuzzer target: room packets and the raw DEFLATE inflater must refuse any input cleanly.
//   build: ninja fuzz_room_packet (only when clang with libFuzzer is present)
//   run:   tests/realtime/session/room_packet_fuzzer -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "realtime/session/NetworkRoomPacket.hpp"
#include "realtime/transport/DeflateCompression.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using NetworkAdapter::Services::NetworkRoomPacket;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        NetworkRoomPacket packet(text);
        (void)packet.Serialize();
        if (packet.type == NetworkRoomPacket::TYPE_ACCEPT) (void)packet.GetDataDictionary();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    NetworkAdapter::Tools::DeflateCompression inflater(1 << 20);
    try {
        (void)inflater.Decompress(std::vector<uint8_t>(data, data + size));
    } catch (const NetworkAdapter::Tools::InvalidDataException&) {
    }
    return 0;
}
