/*
 * Both recorders keep an on/off flag, but the desktop one ignores a repeated start or stop while
 * the test one keeps every call.
 */
#include "platform/services/SessionRecording.hpp"

#include "platform/async/Log.hpp"

namespace Platform::Services {

void DesktopSessionRecorder::Start(const SessionRecordingOptions& options) {
    // Options passed while recording are dropped, even a forced new session; stop first for them
    // to count.
    if (_recording) return;
    _recording = true;
    Log::Info("session recording: started at {} frames a second (new session {}, new user {})",
              options.FrameRate, options.ForceNewSession, options.ForceNewUser);
}

void DesktopSessionRecorder::Stop() {
    if (!_recording) return;
    _recording = false;
    Log::Info("session recording: stopped");
}

// Logged whether or not recording is on.
void DesktopSessionRecorder::SendCustomEvent(const std::string& name,
                                             const std::string& jsonPayload) {
    Log::Info("session recording: event {} {}", name, jsonPayload);
}

void RecordingSessionRecorder::Start(const SessionRecordingOptions& options) {
    Starts.push_back(options);
    Recording = true;
}

void RecordingSessionRecorder::Stop() {
    // Counts stops made while nothing was recording as well.
    ++Stops;
    Recording = false;
}

void RecordingSessionRecorder::SendCustomEvent(const std::string& name,
                                               const std::string& jsonPayload) {
    Events.emplace_back(name, jsonPayload);
}

} // namespace Platform::Services
