#pragma once
// A scene manager of its own; tests build under the root of its persistent screen.

#include <gtest/gtest.h>

#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"

class PersistentRoot : public ::testing::Test {
protected:
    Platform::Scene::SceneManager manager{Platform::DI::Context::CreateProject()};
    Platform::Scene::Node& root() { return manager.Persistent().Root(); }
};
