#pragma once
// Keeping the device's screen on while a match runs: while any lease lives, the window's screen
// saver (and with it the display's sleep) is off; when the last lease goes, it is on again if it
// was before the first. A room holds a lease for its match and drops it when the match is over
// (or when the room's screen goes), so the screen sleeps again in the menu. Without a window
// (headless) only the count changes.

#include <cstdint>

namespace Platform::Device {

class ScreenAwake {
public:
    class Lease {
    public:
        Lease() = default; // holds nothing
        Lease(Lease&& other) noexcept : _held(other._held) { other._held = false; }
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { Release(); }
        // Lets the screen sleep again (when no other lease holds it); a second call does nothing.
        void Release();
        bool IsHeld() const { return _held; }

    private:
        friend class ScreenAwake;
        explicit Lease(bool held) : _held(held) {}
        bool _held = false;
    };

    // The screen never sleeps until the lease is released.
    [[nodiscard]] static Lease KeepAwake();
    static bool IsKeptAwake() { return _leases > 0; }

private:
    static int32_t _leases;
    static bool _saverWasOn;
};

} // namespace Platform::Device
