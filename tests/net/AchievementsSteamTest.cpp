// The achievements object: its two files, the one fetch of the platform's state after log-on,
// and "-a" clearing every achievement when the state arrives.
#include "engine/EngineFakes.h"
#include "online/OnlineFixture.h"

#include "data/Options.h"
#include "data/Records.h"
#include "data/UnlockInfo.h"
#include "net/AchievementsSteam.h"
#include "support/GameSeamFakes.h"

#include <steam/SteamTesting.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using onlinetest::OnlineTest;

// Writes `count` Achiev elements in record order: odd indices achieved, even ones not, and only
// the first gets `firstTime`, the rest an empty time.
std::string StateXml(int count, const char* firstTime)
{
    std::string xml = "<Achievements>";
    for (int i = 0; i < count; ++i)
        xml += std::string("<Achiev IsAchiev=\"") + (i % 2 ? "1" : "0") + "\" time=\"" + (i == 0 ? firstTime : "") +
               "\"/>";
    return xml + "</Achievements>";
}

class AchievementsSteamTest : public OnlineTest {};

TEST_F(AchievementsSteamTest, LoadFilesReadsStatesTextsAndOrder)
{
    // 74 elements set records 0 to 73, of which the 37 odd ones are achieved; record 74, set
    // beforehand and absent from the file, makes 38 unlocked.
    m_work.Write(kAchievementStateFile, StateXml(74, "2010.12.21 09:05:07"));
    // Descriptions go to records by steamid, while an element's position gives its order slot: the
    // first element (steamid 3) takes g_nAchievementOrder[0], the third (steamid 0) slot 2.
    m_work.Write(kAchievementDescFile, "<Achievements>"
                                       "<Achiev steamid=\"3\" desc1=\"Win ten\" desc2=\"in a row\"/>"
                                       "<Achiev steamid=\"99\" desc1=\"out of range\"/>"
                                       "<Achiev steamid=\"0\" desc1=\"First\"/>"
                                       "</Achievements>");
    g_AchievementRecords[74].achieved = true;
    Achievements_Steam achievements;
    EXPECT_EQ(achievements.LoadFiles(), 1);
    // A second call reads nothing and returns 0.
    EXPECT_EQ(achievements.LoadFiles(), 0); // once per run

    EXPECT_FALSE(g_AchievementRecords[0].achieved);
    EXPECT_STREQ(g_AchievementRecords[0].time, "2010.12.21 09:05:07");
    EXPECT_TRUE(g_AchievementRecords[1].achieved);
    EXPECT_EQ(std::string(g_AchievementRecords[1].time).size(), 19u); // empty time: the time of loading
    EXPECT_TRUE(g_AchievementRecords[74].achieved);                   // no element: left as it was
    EXPECT_STREQ(g_AchievementRecords[3].desc1, "Win ten");
    EXPECT_STREQ(g_AchievementRecords[3].desc2, "in a row");
    EXPECT_STREQ(g_AchievementRecords[0].desc2, "");
    EXPECT_EQ(g_nAchievementOrder[0], 3);
    EXPECT_EQ(g_nAchievementOrder[2], 0);
    EXPECT_EQ(achievements.CountUnlocked(), 38);
}

TEST_F(AchievementsSteamTest, IconsLoadWhenFirstAskedForNotWithTheFiles)
{
    enginetest::RecordingRenderBackend renderer;
    // on.png is the only texture that exists, at 64 x 64.
    const int unlocked = renderer.AddTexture("on.png", 64, 64);
    m_work.Write(kAchievementStateFile, StateXml(2, ""));
    m_work.Write(kAchievementDescFile, "<Achievements>"
                                       "<Achiev steamid=\"0\" LockImage=\"off.png\" UnlockImage=\"on.png\"/>"
                                       "<Achiev steamid=\"1\" desc1=\"no pictures\"/>"
                                       "</Achievements>");
    Achievements_Steam achievements;
    ASSERT_EQ(achievements.LoadFiles(), 1);
    EXPECT_TRUE(renderer.textureRequests.empty()) << "the start loads no icon";

    // The first call requests on.png; the repeat returns the same texture without a new request.
    EXPECT_EQ(AchievementIcon(g_AchievementRecords[0], true), unlocked);
    EXPECT_EQ(AchievementIcon(g_AchievementRecords[0], true), unlocked);
    EXPECT_EQ(AchievementIcon(g_AchievementRecords[0], false), -1); // a picture the data folder lacks
    EXPECT_EQ(AchievementIcon(g_AchievementRecords[1], false), -1); // no picture named
    EXPECT_EQ(renderer.textureRequests, (std::vector<std::string>{"on.png", "off.png", ""}))
        << "each icon is asked for once";
}

TEST_F(AchievementsSteamTest, MissingStateFileLeavesTheDescriptionsUnread)
{
    m_work.Write(kAchievementDescFile, "<Achievements><Achiev steamid=\"0\" desc1=\"First\"/></Achievements>");
    Achievements_Steam achievements;
    // Without the state file the description file is not read either, and the call returns 0.
    EXPECT_EQ(achievements.LoadFiles(), 0);
    EXPECT_STREQ(g_AchievementRecords[0].desc1, "");

    // A state file whose root is not Achievements is treated the same way.
    m_work.Write(kAchievementStateFile, "<Other/>");
    EXPECT_EQ(achievements.LoadFiles(), 0);
    EXPECT_STREQ(g_AchievementRecords[0].desc1, "");
}

TEST_F(AchievementsSteamTest, PlatformStateReplacesTheLocalFlagsOnceStatsArrive)
{
    // The platform holds this achievement before the object exists, while record 0 is set only
    // locally.
    SteamUserStats()->SetAchievement("ACH_STAT_EXCUTE_100");
    SteamAPI_RunCallbacks();
    g_AchievementRecords[0].achieved = true; // the local file said so; the platform did not

    Achievements_Steam achievements;
    // Update asks for the statistics; they are received only when callbacks run.
    achievements.Update();
    EXPECT_TRUE(achievements.IsStatsRequested());
    EXPECT_FALSE(achievements.IsStatsReceived());
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(achievements.IsStatsReceived());
    // When the state arrives, each local flag takes the platform's value: record 37, named
    // ACH_STAT_EXCUTE_100, becomes achieved and record 0 is cleared.
    EXPECT_TRUE(g_AchievementRecords[37].achieved);
    EXPECT_FALSE(g_AchievementRecords[0].achieved);
    EXPECT_STREQ(g_AchievementRecords[37].name, "ACH_STAT_EXCUTE_100");
}

TEST_F(AchievementsSteamTest, ClearSwitchClearsEveryAchievementOnThePlatform)
{
    SteamUserStats()->SetAchievement("ACH_STAT_EXCUTE_100");
    SteamAPI_RunCallbacks();
    // The flag is read when the state arrives during the callbacks; the object is destroyed at the
    // block's end, before the flag goes back to 0.
    g_bClearAchievements = 1;
    {
        Achievements_Steam achievements;
        achievements.Update();
        SteamAPI_RunCallbacks();
    }
    g_bClearAchievements = 0;
    EXPECT_FALSE(g_AchievementRecords[37].achieved);
    bool achieved = true;
    EXPECT_TRUE(SteamUserStats()->GetAchievement("ACH_STAT_EXCUTE_100", &achieved));
    EXPECT_FALSE(achieved);
}

TEST_F(AchievementsSteamTest, WithoutThePlatformTheStateIsNeverRequested)
{
    // With the platform shut down, Update still marks the statistics as requested, but they never
    // arrive however often it runs.
    SteamAPI_Shutdown();
    Achievements_Steam achievements;
    achievements.Update();
    achievements.Update();
    EXPECT_TRUE(achievements.IsStatsRequested());
    EXPECT_FALSE(achievements.IsStatsReceived());
}

} // namespace


// Earning achievements: the one-at-a-time queue to the platform, the bonus for each confirmed
// achievement, refusals, the rule checks and play without the platform.
namespace {

// The platform's statistics with refusals chosen by the test; what it accepts goes to the real
// platform client, which queues the confirmations.
class RefusingStats : public ISteamUserStats {
public:
    // Forwards to the real client and does not own it.
    explicit RefusingStats(ISteamUserStats* real) : m_real(real) {}
    // Names whose SetAchievement fails here without reaching the real client.
    std::set<std::string> refuse;
    // StoreStats calls still to refuse; `stores` counts every call, refused or not.
    int storeRefusals = 0;
    int stores = 0;

    bool RequestCurrentStats() override { return m_real->RequestCurrentStats(); }
    bool GetAchievement(const char* name, bool* achieved) override { return m_real->GetAchievement(name, achieved); }
    bool SetAchievement(const char* name) override { return !refuse.count(name) && m_real->SetAchievement(name); }
    bool ClearAchievement(const char* name) override { return m_real->ClearAchievement(name); }
    const char* GetAchievementDisplayAttribute(const char* name, const char* key) override
    {
        return m_real->GetAchievementDisplayAttribute(name, key);
    }
    bool StoreStats() override
    {
        ++stores;
        if (storeRefusals > 0) {
            --storeRefusals;
            return false;
        }
        return m_real->StoreStats();
    }
    // Leaderboards are not used by these tests: invalid handles and empty results.
    SteamAPICall_t FindOrCreateLeaderboard(const char*, ELeaderboardSortMethod, ELeaderboardDisplayType) override
    {
        return k_uAPICallInvalid;
    }
    const char* GetLeaderboardName(SteamLeaderboard_t) override { return ""; }
    int GetLeaderboardEntryCount(SteamLeaderboard_t) override { return 0; }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t, ELeaderboardDataRequest, int, int) override
    {
        return k_uAPICallInvalid;
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t, int, LeaderboardEntry_t*, int32_t*, int) override
    {
        return false;
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t, ELeaderboardUploadScoreMethod, int32_t, const int32_t*,
                                          int) override
    {
        return k_uAPICallInvalid;
    }

private:
    ISteamUserStats* m_real;
};

class TestAchievements : public Achievements_Steam {
public:
    // Replaces the statistics interface the object uses, so RefusingStats can stand between it and
    // the platform.
    void UseStats(ISteamUserStats* stats) { m_pSteamUserStats = stats; }
    bool StoreNeeded() const { return m_bStoreNeeded; }
};

class AchievementQueue : public onlinetest::OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // The global configuration is saved and zeroed, so cubes start at 0, and TearDown puts it
        // back.
        m_savedConfig = GameConfig;
        GameConfig = GameConfigRecord{};
        m_achievements = std::make_unique<TestAchievements>();
        m_achievements->SetSinks(&m_sounds, &m_messages);
    }
    void TearDown() override
    {
        // The object is destroyed before the configuration is restored and the unlock lists
        // cleared.
        m_achievements.reset();
        GameConfig = m_savedConfig;
        ClearUnlockMenu();
        OnlineTest::TearDown();
    }
    AchievementRecord* Record(int id) { return &g_AchievementRecords[id]; }
    // Ids of achieved records in table order, compared with sorted lists.
    std::vector<int> Achieved() const
    {
        std::vector<int> ids;
        for (const AchievementRecord& r : g_AchievementRecords)
            if (r.achieved)
                ids.push_back(r.id);
        return ids;
    }

    GameConfigRecord m_savedConfig;
    RecordingSounds m_sounds;
    RecordingMessages m_messages;
    std::unique_ptr<TestAchievements> m_achievements;
};

TEST_F(AchievementQueue, UnlocksGoOneAtATimeAndEachConfirmationPaysTheBonus)
{
    GameConfig.cubes = 9750;
    // Each unlock sets its local flag at once, but only record 37 is sent; the other two wait in
    // the queue.
    m_achievements->Unlock(Record(37));
    m_achievements->Unlock(Record(41));
    m_achievements->Unlock(Record(43));
    EXPECT_EQ(Achieved(), (std::vector<int>{37, 41, 43}));
    EXPECT_EQ(m_achievements->PendingCount(), 3u);
    EXPECT_EQ(std::strlen(Record(37)->time), 19u); // sent now
    EXPECT_STREQ(Record(41)->time, "");            // waiting its turn
    bool onPlatform = true;
    SteamUserStats()->GetAchievement("ACH_STAT_CLICK_10K", &onPlatform);
    EXPECT_FALSE(onPlatform);

    // Each callback run delivers one confirmation, which pays the bonus, plays a sound, posts
    // MSG_ACHIEVEMENT_STORED and sends the next.
    for (int confirmations = 1; confirmations <= 3; ++confirmations)
        SteamAPI_RunCallbacks(); // each confirmation sends the next
    EXPECT_EQ(m_achievements->PendingCount(), 0u);
    EXPECT_EQ(GameConfig.cubes, kMaxCubes);                                            // 9750 + 3 x 100, capped
    EXPECT_NE(m_work.Read(kGameConfigFile).find("Count=\"9999\""), std::string::npos); // kept at once
    EXPECT_EQ(m_sounds.played, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(m_messages.WithId(MSG_ACHIEVEMENT_STORED).size(), 3u);
    SteamUserStats()->GetAchievement("ACH_STAT_ROTATE_2K", &onPlatform);
    EXPECT_TRUE(onPlatform);
    // Record 43, the last sent, got its time when its turn came.
    EXPECT_EQ(std::strlen(Record(43)->time), 19u);
    EXPECT_NE(m_work.Read(kAchievementStateFile).find("IsAchiev=\"1\""), std::string::npos);

    // An achievement already earned costs nothing: no send, no store.
    m_messages.Clear();
    m_achievements->Unlock(Record(37));
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(m_messages.posted.empty());
}

TEST_F(AchievementQueue, ARefusedSendNeverHoldsUpTheQueue)
{
    // Stands between the object and the platform and refuses the name of record 41.
    RefusingStats stats(SteamUserStats());
    stats.refuse.insert("ACH_STAT_CLICK_10K");
    m_achievements->UseStats(&stats);
    m_achievements->Unlock(Record(37));
    m_achievements->Unlock(Record(41)); // refused when its turn comes
    m_achievements->Unlock(Record(43));
    // The first run confirms 37; 41 is refused and skipped, so 43 goes out and is confirmed on the
    // second run, giving two stored messages.
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(m_achievements->PendingCount(), 0u);
    EXPECT_TRUE(Record(41)->achieved); // kept here
    EXPECT_EQ(m_messages.WithId(MSG_ACHIEVEMENT_STORED).size(), 2u);

    // Refused as the first of its queue: nothing changes, so a later check may try again.
    stats.refuse.insert("ACH_STAT_CLEAR_5K");
    // Record 45 is refused with the queue empty, so its flag stays off and nothing is queued.
    m_achievements->Unlock(Record(45));
    EXPECT_FALSE(Record(45)->achieved);
    EXPECT_EQ(m_achievements->PendingCount(), 0u);
}

TEST_F(AchievementQueue, AConfirmationOfAnotherAchievementPaysNothing)
{
    m_achievements->Unlock(Record(37));
    UserAchievementStored_t foreign{};
    // strncpy with size - 1 leaves the zeroed last byte as the terminator.
    std::strncpy(foreign.m_rgchAchievementName, "ACH_STAT_STAR_500", sizeof foreign.m_rgchAchievementName - 1);
    // The head of the queue is 37, so a confirmation for another name is ignored.
    m_achievements->OnAchievementStored(&foreign);
    EXPECT_EQ(m_achievements->PendingCount(), 1u);
    EXPECT_TRUE(m_messages.posted.empty());
    SteamAPI_RunCallbacks(); // the real confirmation
    EXPECT_EQ(m_achievements->PendingCount(), 0u);
    // Only the real confirmation pays: 100 cubes from the zeroed configuration.
    EXPECT_EQ(GameConfig.cubes, 100);
}

TEST_F(AchievementQueue, ARefusedStoreIsTriedAgainOnTheNextPass)
{
    RefusingStats stats(SteamUserStats());
    stats.storeRefusals = 1;
    m_achievements->UseStats(&stats);
    m_achievements->Update(); // asks for the statistics
    SteamAPI_RunCallbacks();  // they arrive
    ASSERT_TRUE(m_achievements->IsStatsReceived());
    // With the statistics received, the unlock asks for one store, which is refused and leaves the
    // store flag set.
    m_achievements->Unlock(Record(37)); // its store is refused
    EXPECT_EQ(stats.stores, 1);
    EXPECT_TRUE(m_achievements->StoreNeeded());
    // The next Update stores again, succeeds and clears the flag, so the Update after it does not
    // call StoreStats.
    m_achievements->Update();
    EXPECT_EQ(stats.stores, 2);
    EXPECT_FALSE(m_achievements->StoreNeeded());
    m_achievements->Update();
    EXPECT_EQ(stats.stores, 2); // nothing more wanted
}

TEST_F(AchievementQueue, WithoutThePlatformAchievementsAreKeptHereWithoutBonus)
{
    SteamAPI_Shutdown();
    TestAchievements offline;
    offline.SetSinks(&m_sounds, &m_messages);
    // Offline, the record is set, timed and written to the state file, with no bonus and no
    // message.
    offline.Unlock(Record(55));
    EXPECT_TRUE(Record(55)->achieved);
    EXPECT_EQ(std::strlen(Record(55)->time), 19u);
    EXPECT_EQ(GameConfig.cubes, 0);
    EXPECT_TRUE(m_messages.posted.empty());
    EXPECT_NE(m_work.Read(kAchievementStateFile).find("IsAchiev=\"1\""), std::string::npos);
}

// The play-record counters, cubes and options against their thresholds.
TEST_F(AchievementQueue, TheRuleChecksEarnTheRecordsTheirThresholdsName)
{
    // Offline unlocks take effect on the spot, so Achieved shows the checks' results without
    // callbacks.
    SteamAPI_Shutdown(); // kept locally: the check results show at once
    struct Case {
        const char* what;
        const char* counter;
        int value;
        int cubes;
        int battleWins, battleStack;
        std::vector<int> expect;
    };
    // PlayTime 35999 earns no 39 but 36000 does; battle self-wins add both fields, so 90 + 9 = 99
    // earns 2, 60 + 40 = 100 also earns 3, and 4 + 5 = 9 earns neither.
    const Case cases[] = {
        {"play time short of ten hours", "PlayTime", 35999, 0, 0, 0, {70}},
        {"ten hours", "PlayTime", 36000, 0, 0, 0, {39, 70}},
        {"both stages of a counter", "Chain", 50000, 0, 0, 0, {51, 52, 70}},
        {"cubes", "Excute", 0, 9000, 0, 0, {55, 56, 70}},
        {"99 battle self-wins", "Excute", 0, 0, 90, 9, {2, 70}},
        {"100 battle self-wins", "Excute", 0, 0, 60, 40, {2, 3, 70}},
        {"9 battle self-wins", "Excute", 0, 0, 4, 5, {70}},
    };
    // The counters are read from PlayRecord.player, pointed here at a local element and restored
    // after the loop.
    TiXmlElement player("Player");
    TiXmlElement* savedPlayer = PlayRecord.player;
    PlayRecord.player = &player;
    ClearUnlockMenu(); // no unlock lists at all counts as everything unlocked
    for (const Case& c : cases) {
        // Each case starts with no achievements, a fresh object and a zeroed configuration.
        for (AchievementRecord& r : g_AchievementRecords)
            r.achieved = false;
        TestAchievements checks;
        GameConfig = GameConfigRecord{};
        GameConfig.cubes = c.cubes;
        GameConfig.selfWinBattle = c.battleWins;
        GameConfig.selfWinStackBattle = c.battleStack;
        GameConfig.showBattleTutorial = 1; // keeps the tutorial record out of the way...
        // The counter is removed after the case, so the next case starts without it.
        player.SetAttribute(c.counter, c.value);
        checks.CheckStatAchievements();
        GameConfig.showBattleTutorial = 0; // ...until the unlock checks, which earn it
        checks.CheckUnlockAchievements();
        std::vector<int> expect = c.expect;
        // Ids 65 to 68 come from the unlock checks in every case, and 70 is in every expected list
        // too.
        expect.insert(expect.begin(), {65, 66, 67, 68});
        std::sort(expect.begin(), expect.end());
        EXPECT_EQ(Achieved(), expect) << c.what;
        player.RemoveAttribute(c.counter);
    }
    PlayRecord.player = savedPlayer;
}

TEST_F(AchievementQueue, UnlockListsCountOnlyWhenEveryEntryIsUnlocked)
{
    SteamAPI_Shutdown();
    // Puzzle and PushGeek each hold one locked entry; Battle, BattleGeek and Push are fully
    // unlocked.
    m_work.Write(kUnlockMenuFile,
                 "<UnlockMenu>"
                 "<Puzzle><UnlockInfo BtnName=\"a\" UnlockPic=\"p\" CubePic=\"c\" IsUnlock=\"1\"/><UnlockInfo "
                 "BtnName=\"b\" UnlockPic=\"p\" CubePic=\"c\" IsUnlock=\"0\"/></Puzzle>"
                 "<Battle><UnlockInfo BtnName=\"c\" UnlockPic=\"p\" CubePic=\"c\" IsUnlock=\"1\"/></Battle>"
                 "<BattleGeek><UnlockInfo BtnName=\"d\" UnlockPic=\"p\" CubePic=\"c\" IsUnlock=\"1\"/></BattleGeek>"
                 "<Push><UnlockInfo BtnName=\"e\" UnlockPic=\"p\" CubePic=\"c\" IsUnlock=\"1\"/></Push>"
                 "<PushGeek><UnlockInfo BtnName=\"f\" UnlockPic=\"p\" CubePic=\"c\" IsUnlock=\"0\"/></PushGeek>"
                 "</UnlockMenu>");
    ClearUnlockMenu();
    ASSERT_EQ(LoadUnlockMenu(), 1);
    GameConfig.showBattleTutorial = GameConfig.showIQTutorial = 1;
    GameConfig.skin2Unlocked = GameConfig.skin3Unlocked = 1;
    TestAchievements checks;
    checks.CheckUnlockAchievements();
    // With these lists and the tutorial and skin flags set, the checks earn exactly 66, 68 and 69.
    EXPECT_EQ(Achieved(), (std::vector<int>{66, 68, 69}));

    g_nStageChallengeCleared = 9;
    // Record 62 needs 10 stage-challenge stages cleared: 9 is not enough, 10 is.
    checks.CheckPushUnlock();
    EXPECT_FALSE(Record(62)->achieved);
    g_nStageChallengeCleared = 10;
    checks.CheckPushUnlock();
    EXPECT_TRUE(Record(62)->achieved);
    // Reset so the global does not carry into other tests.
    g_nStageChallengeCleared = 0;
}

} // namespace
