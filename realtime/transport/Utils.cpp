#include "realtime/transport/Utils.hpp"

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

std::string Sanitize(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t minimum = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = c & 0x07;
        } else {
            AppendReplacement(out);
            ++i;
            continue;
        }
        size_t taken = 1;
        while (taken < length && i + taken < size && (data[i + taken] & 0xC0) == 0x80) {
            code = (code << 6) | (data[i + taken] & 0x3F);
            ++taken;
        }
        if (taken < length || code < minimum || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            AppendReplacement(out);
            i += taken;
            continue;
        }
        out.append(reinterpret_cast<const char*>(data + i), length);
        i += length;
    }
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
