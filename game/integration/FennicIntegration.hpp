// The publisher integration: keeps a generated user id and records the game's two level events,
// as rows of the local analytics table and as trace lines. Nothing leaves the machine.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace engine {
class AnalyticsStore;
}

namespace Quorvik {

enum class LevelFinishedResult : std::int32_t { win = 0, lose = 1, manual_restart = 2 };

class FennicIntegration : public engine::Component {
public:
    // The single instance; empty until one is created, and again once it is destroyed.
    static engine::Ref<FennicIntegration> instance;

    void awake() override;

    void RaiseLevelStartEvent(const std::string& level_id);
    void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result, std::int32_t playTime);

    const std::string& userId() const { return _userId; }

    // Where events are recorded (the app opens it in the data directory); none records trace lines only.
    static void setStore(engine::AnalyticsStore* store);
    // Makes the instance on an object kept across scene loads, unless one exists.
    static FennicIntegration& ensureInstance();

private:
    void record(const std::string& event, const std::string& level, const std::string& result, int playTime);
    std::string _userId;
};

const char* toString(LevelFinishedResult result);

}  // namespace Quorvik
