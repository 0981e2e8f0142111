#pragma once
// The session-recording service: settings (project key and frame rate) held by the service,
// start with options, stop, and custom events with a JSON payload.
//
// DesktopSessionRecorder records nothing of the screen; it keeps the state and logs starts,
// stops and events (never the project key). RecordingSessionRecorder keeps the calls.

#include <optional>
#include <string>
#include <vector>

namespace Platform::Services {

struct SessionRecordingSettings {
    std::string ProjectKey;
    int FrameRate = 1;
};

struct SessionRecordingOptions {
    std::string ProjectKey;
    int FrameRate = 1;
    bool ForceNewSession = false;
    bool ForceNewUser = false;
};

class ISessionRecorder {
public:
    virtual ~ISessionRecorder() = default;
    // None when the service's settings are missing.
    virtual std::optional<SessionRecordingSettings> Settings() const = 0;
    virtual bool IsRecording() const = 0;
    virtual void Start(const SessionRecordingOptions& options) = 0;
    virtual void Stop() = 0;
    virtual void SendCustomEvent(const std::string& name, const std::string& jsonPayload) = 0;
};

class DesktopSessionRecorder final : public ISessionRecorder {
public:
    explicit DesktopSessionRecorder(std::optional<SessionRecordingSettings> settings)
        : _settings(std::move(settings)) {}
    std::optional<SessionRecordingSettings> Settings() const override { return _settings; }
    bool IsRecording() const override { return _recording; }
    void Start(const SessionRecordingOptions& options) override;
    void Stop() override;
    void SendCustomEvent(const std::string& name, const std::string& jsonPayload) override;

private:
    std::optional<SessionRecordingSettings> _settings;
    bool _recording = false;
};

class RecordingSessionRecorder final : public ISessionRecorder {
public:
    std::optional<SessionRecordingSettings> Settings() const override { return Configured; }
    bool IsRecording() const override { return Recording; }
    void Start(const SessionRecordingOptions& options) override;
    void Stop() override;
    void SendCustomEvent(const std::string& name, const std::string& jsonPayload) override;

    std::optional<SessionRecordingSettings> Configured;
    bool Recording = false;
    std::vector<SessionRecordingOptions> Starts;
    std::vector<std::pair<std::string, std::string>> Events;
    int Stops = 0;
};

} // namespace Platform::Services
