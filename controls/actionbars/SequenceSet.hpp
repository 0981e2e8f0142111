#pragma once
// The sequences one owner started, killed together when it flushes or goes.

#include <vector>

#include "platform/tween/Sequence.hpp"

namespace Scenes::Environment::LocalPlayer {

class SequenceSet {
public:
    Platform::Tween::SequencePtr New() {
        auto sequence = Platform::Tween::Sequence::Create();
        _sequences.push_back(sequence);
        return sequence;
    }
    void KillAll() {
        for (auto& sequence : _sequences)
            sequence->Kill();
        _sequences.clear();
    }

private:
    std::vector<Platform::Tween::SequencePtr> _sequences;
};

} // namespace Scenes::Environment::LocalPlayer
