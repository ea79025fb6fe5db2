// A fresh platform profile and a fresh current directory for the online objects, the achievement
// table put back to its built-in state afterwards, and frames of a scene run as the game's frame
// loop runs them.
#pragma once

#include "engine/SceneManager.h"
#include "net/Achievements.h"
#include "net/NetGlobals.h"
#include "support/TempDir.h"

#include <steam/SteamApi.h>
#include <steam/SteamTesting.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace onlinetest {

// The program's network pump, installed for the holder's life as start-up installs it for the
// game's.
class InstalledPump {
public:
    InstalledPump() { SetNetworkPump(&PumpNetwork); }
    ~InstalledPump() { SetNetworkPump(nullptr); }
    InstalledPump(const InstalledPump&) = delete;
    InstalledPump& operator=(const InstalledPump&) = delete;
};

// One frame of a scene as the frame loop runs it: the installed network pump (the host's game
// server, then the client), then the scene's update.
inline int LoopFrame(CScene& scene, float seconds)
{
    return RunSceneFrame(scene, seconds);
}

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved.assign(std::begin(g_AchievementRecords), std::end(g_AchievementRecords));
        m_cwd = std::make_unique<testsupport::ScopedCurrentDir>(m_work.Path());
        SteamAPI_Shutdown();
        setenv("QUIBLY_PROFILE_DIR", m_profile.Str().c_str(), 1);
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        SteamAPI_RunCallbacks();
        SteamAPI_Shutdown();
        platform::steam::SetInitResult(true);
        unsetenv("QUIBLY_PROFILE_DIR");
        std::copy(m_saved.begin(), m_saved.end(), g_AchievementRecords);
        for (int i = 0; i < kAchievementCount; ++i)
            g_nAchievementOrder[i] = i;
        m_cwd.reset();
    }

    testsupport::TempDir m_work;
    testsupport::TempDir m_profile;
    std::unique_ptr<testsupport::ScopedCurrentDir> m_cwd;
    std::vector<AchievementRecord> m_saved;
    InstalledPump m_pump;
};

} // namespace onlinetest
