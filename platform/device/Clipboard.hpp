#pragma once
// The system clipboard through SDL2 when its video part runs; otherwise (headless runs,
// tests) a clipboard that lives in this object.

#include <string>

namespace Platform::Device {

class Clipboard {
public:
    void SetText(const std::string& text);
    std::string GetText() const;

private:
    std::string _local;
};

} // namespace Platform::Device
