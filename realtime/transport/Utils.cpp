/*
 * Supplies a polled wait with a deadline, UTF-8 repair for text entering or leaving the
 * connection, and the logging of failed tasks. Both conversions funnel into one local scanner,
 * which returns a copy of its input with the broken sequences replaced. The bounded wait joins a
 * cancellable poll to WithTimeout, which by itself abandons a task without stopping it. No state
 * is kept between calls.
 */
#include "realtime/transport/Utils.hpp"

#include <cstdint>
#include <cstring>

namespace NetworkAdapter::Tools {

using namespace Platform::Async;

Task<void> Utils::WaitUntil(std::function<bool()> condition, int frequency, int timeout) {
    auto poll = std::make_shared<CancellationTokenSource>();
    auto polling = Platform::Async::WaitUntil(std::move(condition),
                                              std::chrono::milliseconds(frequency), poll->Token());
    try {
        co_await WithTimeout(polling, std::chrono::milliseconds(timeout));
    } catch (...) {
        // The polling would otherwise go on for ever.
        poll->Cancel();
        throw;
    }
}

namespace {
void AppendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

// Valid stretches are copied whole, ASCII is skipped eight bytes at a time: a message is
// nearly always valid, and then this is one copy.
std::string Sanitize(const unsigned char* data, size_t size) {
    std::string out;
    bool replaced = false;
    size_t i = 0;
    size_t run = 0; // [run, i) is valid and not yet copied
    while (i < size) {
        // Eight bytes without a top bit among them are plain ASCII. memcpy makes the load legal at
        // any alignment; a tail shorter than eight bytes takes the single-byte path below.
        if (i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t minimum = 0;
        uint32_t code = 0;
        size_t taken = 1;
        bool valid = true;
        // The lead byte gives the length and the smallest code point that needs it. C0 80 decodes
        // to 0, below 0x80, so this overlong form is refused; a stray 0x80 matches no case.
        if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = c & 0x07;
        } else {
            valid = false;
        }
        if (valid) {
            // Stops before the first byte that is not a continuation, so that byte is examined
            // afresh: E2 82 41 gives one replacement for two bytes, then keeps the 'A'.
            while (taken < length && i + taken < size && (data[i + taken] & 0xC0) == 0x80) {
                code = (code << 6) | (data[i + taken] & 0x3F);
                ++taken;
            }
            valid = taken == length && code >= minimum && code <= 0x10FFFF &&
                    !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (valid) {
            i += length;
            continue;
        }
        if (!replaced) out.reserve(size + 16);
        replaced = true;
        out.append(reinterpret_cast<const char*>(data + run), i - run);
        AppendReplacement(out);
        i += taken;
        run = i;
    }
    if (!replaced) return std::string(reinterpret_cast<const char*>(data), size);
    out.append(reinterpret_cast<const char*>(data + run), size - run);
    return out;
}
} // namespace

std::string Utils::GetUTF8Bytes(std::string_view text) {
    return Sanitize(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string Utils::GetUTF8String(const std::vector<uint8_t>& data) {
    return Sanitize(data.data(), data.size());
}

void Utils::LogFailure(const std::exception_ptr& error) {
    std::vector<std::string> messages;
    try {
        // Rethrowing is how the stored exception's type is found, so the pointer must not be null.
        // An error that carries a nested one gives two messages, outer first; deeper levels are
        // not unwound.
        std::rethrow_exception(error);
    } catch (const std::nested_exception& nested) {
        messages.push_back(DescribeException(error));
        try {
            nested.rethrow_nested();
        } catch (...) {
            messages.push_back(DescribeException(std::current_exception()));
        }
    } catch (...) {
        messages.push_back(DescribeException(error));
    }
    for (const auto& message : messages)
        Platform::Log::Info("Exception in Task \n{}\n", message);
}

} // namespace NetworkAdapter::Tools
