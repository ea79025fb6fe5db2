// The online battle with a host and a guest scene wired together in one process: firing and the
// host's numbering of every unit, auto-fire, clashes and tower hits agreed on both machines, the
// end of the match and its precedence, the ready handshake on an injected clock, the frame's
// precedence, items, speed-up, mines, the opponent's bullets, and hostile records refused.
#include "NetBattleKit.h"
#include "engine/LoadingScene.h"

#include "board/GameMessages.h"
#include "engine/InputKeyboard.h"
#include "menus/PopUp.h"
#include "modes/VanteoScene.h"
#include "support/LogCapture.h"

#include <win32/VirtualKeys.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using namespace netbattletest;

// Collects each unit's serial in lane order, so a test can compare a whole lane with one vector
// equality; a different order fails the comparison.
std::vector<int32_t> Serials(const std::vector<AttackLineBlock*>& units)
{
    std::vector<int32_t> serials;
    for (const AttackLineBlock* u : units)
        serials.push_back(u->m_Id.serial);
    return serials;
}

// Collects each unit's power in lane order, to pair with Serials when lanes on the two machines
// are compared.
std::vector<int32_t> Powers(const std::vector<AttackLineBlock*>& units)
{
    std::vector<int32_t> powers;
    for (const AttackLineBlock* u : units)
        powers.push_back(u->m_nPower);
    return powers;
}

TEST_F(SteamVanteoSceneTest, EnteringSetsUpBothRolesWithTheirSerialSpaces)
{
    // Enters both scenes without starting play, so the checks below see the state just after
    // entering.
    EnterBoth();
    // Host and guest must come out of entering with the same board, mirror board, state and stage
    // settings; only their serial counters differ.
    for (TestBattle* s : {&host, &guest}) {
        ASSERT_NE(s->m_pBoard, nullptr);
        ASSERT_NE(s->m_pMirrorBoard, nullptr);
        EXPECT_EQ(s->m_pBoard->pointsCap, 999);
        EXPECT_EQ(s->m_pMirrorBoard->quiet, 1);
        EXPECT_FLOAT_EQ(s->m_pMirrorBoard->scaleX, 0.5f);
        // The mirror board's origin is the absolute position of the enemy puzzle window in the
        // loaded layout, so it moves with the layout rather than with a fixed number.
        const kv::KVPoint at = s->m_pLayout->FindChild(L"Wnd_PuzzleArea_enemy")->GetAbsolutePosition();
        EXPECT_FLOAT_EQ(s->m_pMirrorBoard->originX, at.x);
        EXPECT_EQ(s->m_nState, kGameStateStart);
        EXPECT_FLOAT_EQ(s->m_fItemTimer, 3.0f);
        EXPECT_EQ(g_bAutoAttack, 1);
        EXPECT_FALSE(s->m_pLayout->FindChild(L"Anibtn_bullet_1")->IsEnabled());
        EXPECT_FALSE(s->m_pLayout->FindChild(L"Pic_battle_enemy")->IsVisible());
        EXPECT_STREQ(s->m_wszPlayerName, L"Unknown Player");
        ASSERT_NE(ModeConfig.currentStage, nullptr);
        EXPECT_STREQ(ModeConfig.currentStage->name, "MultiPlay");
        EXPECT_EQ(ModeConfig.currentStage->speedUp, 1);
        // The handshake's ready message went out, without a sender.
        ASSERT_EQ(s->Sent(netmsg::kReady).size(), 1u);
        // The ready message is counted once and checked at 8 bytes; the wait for the answer is
        // tested separately on an injected clock.
        EXPECT_EQ(s->Sent(netmsg::kReady)[0].size(), 8u);
    }
    // The host's counter starts at 0 and the guest's at kGuestFirstSerial, so the two counters
    // begin at different values.
    EXPECT_EQ(host.m_Lane.Context().serials.PeekUnit(), 0);
    EXPECT_EQ(guest.m_Lane.Context().serials.PeekUnit(), SteamVanteoScene::kGuestFirstSerial);
}

TEST_F(SteamVanteoSceneTest, FireBestTakesTheSmallestPartialStack)
{
    Play();
    // Auto-fire is off so that only the explicit FireBest call below can launch a unit.
    host.SetAutoFire(0);
    struct Case {
        int bullets[3];
        int kind; // -1: nothing fired
        int power;
    };
    // Worked from the cases: 250 of kind 0 fires 50 and leaves 200; 300 fires a full 100; with 0,
    // 40 and 30 the smaller stack of 30 (kind 2) goes; with 200 and 100 both would fire 100 and
    // kind 1, the smaller stack, wins; all zero fires nothing.
    const Case cases[] = {
        {{250, 0, 0}, 0, 50}, {{300, 0, 0}, 0, 100}, {{0, 40, 30}, 2, 30}, {{200, 100, 0}, 1, 100}, {{0, 0, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        // Each case starts from an empty lane, and sent is cleared, so the counts below belong to
        // this case alone.
        host.m_Lane.Reset();
        std::copy(c.bullets, c.bullets + 3, host.m_pBoard->bullets);
        host.sent.clear();
        host.FireBest();
        if (c.kind < 0) {
            EXPECT_TRUE(host.m_Lane.m_PlayerUnits.empty());
            EXPECT_TRUE(host.Sent(netmsg::kAttackCreated).empty());
            continue;
        }
        ASSERT_EQ(host.m_Lane.m_PlayerUnits.size(), 1u);
        EXPECT_EQ(host.m_Lane.m_PlayerUnits[0]->m_nKind, c.kind);
        EXPECT_EQ(host.m_Lane.m_PlayerUnits[0]->m_nPower, c.power);
        // The fired power is taken out of that kind's stack, e.g. 250 minus 50 leaves 200.
        EXPECT_EQ(host.m_pBoard->bullets[c.kind], c.bullets[c.kind] - c.power);
        EXPECT_EQ(host.Sent(netmsg::kAttackCreated).size(), 1u);
    }
}

TEST_F(SteamVanteoSceneTest, AutoFireLaunchesWhatABoardGainedInTheNextPlayingFrame)
{
    Play();
    // Seven bullets of kind 1 appear on the board; the next playing frame's auto-fire spends all
    // seven as one unit.
    host.m_pBoard->bullets[1] = 7;
    Frame();
    ASSERT_EQ(host.m_Lane.m_PlayerUnits.size(), 1u);
    EXPECT_EQ(host.m_Lane.m_PlayerUnits[0]->m_nPower, 7);
    EXPECT_EQ(host.m_Lane.m_PlayerUnits[0]->m_nKind, 1);
    EXPECT_EQ(host.m_pBoard->bullets[1], 0);

    // F8 gives 1, 2 and 3 bullets, which the next frame's auto-fire sends as units.
    input.keys.insert(VK_F8);
    // Only the host runs this frame, so F8 acts on the host's board alone.
    onlinetest::LoopFrame(host, 0.02f);
    // Releasing the key and updating the keyboard keeps the next frame from seeing F8 still held.
    input.keys.clear();
    singleton<CInputKeyboard>::GetSingleton().Update();
    EXPECT_EQ(std::vector<int>(host.m_pBoard->bullets, host.m_pBoard->bullets + 3), (std::vector<int>{1, 2, 3}));
    onlinetest::LoopFrame(host, 0.02f);
    EXPECT_EQ(std::vector<int>(host.m_pBoard->bullets, host.m_pBoard->bullets + 3), (std::vector<int>{0, 0, 0}));
    // Four units: the earlier 7 plus one for each of the three kinds F8 gave.
    EXPECT_EQ(host.m_Lane.m_PlayerUnits.size(), 4u);
}

TEST_F(SteamVanteoSceneTest, TheHostNumbersEveryUnitAndBothLanesHoldTheSame)
{
    Play();
    // The guest fires: its bullets are spent at once, the unit comes with the host's answer.
    guest.m_pBoard->bullets[0] = 12;
    // One frame on both machines: the guest spends its 12 bullets and sends a fire request, but
    // launches no unit of its own.
    Frame();
    EXPECT_EQ(guest.m_pBoard->bullets[0], 0);
    EXPECT_TRUE(guest.m_Lane.m_PlayerUnits.empty());
    ASSERT_EQ(guest.Sent(netmsg::kFireRequest).size(), 1u);
    // The host's own attack and the guest's special attack, in the same frames.
    host.m_pBoard->bullets[2] = 30;
    ASSERT_TRUE(guest.FireBullet(true, 3));
    // Three frames let the guest's requests reach the host and the host's answers come back.
    Frames(3);

    // The guest's special reached the host before the host's own frame fired its stack.
    EXPECT_EQ(Serials(host.m_Lane.m_EnemyUnits), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Powers(host.m_Lane.m_EnemyUnits), (std::vector<int32_t>{12, 100}));
    EXPECT_EQ(Serials(host.m_Lane.m_PlayerUnits), (std::vector<int32_t>{2}));
    // Each lane on the guest mirrors the opposite lane on the host: the same serials in the same
    // order, with the sides swapped.
    EXPECT_EQ(Serials(guest.m_Lane.m_PlayerUnits), Serials(host.m_Lane.m_EnemyUnits));
    EXPECT_EQ(Serials(guest.m_Lane.m_EnemyUnits), Serials(host.m_Lane.m_PlayerUnits));
    EXPECT_EQ(Powers(guest.m_Lane.m_PlayerUnits), Powers(host.m_Lane.m_EnemyUnits));
    EXPECT_EQ(guest.m_Lane.m_PlayerUnits[1]->m_nKind, 3);
    // The answer names the guest as the requester.
    const auto answers = host.Sent(netmsg::kAttackCreated);
    ASSERT_EQ(answers.size(), 3u);
    // The requester's id is split over two 32-bit words, low at offset 20 and high at 24, and is
    // put back together here.
    EXPECT_EQ(WordAt(answers[0].data(), 20) | static_cast<uint64_t>(WordAt(answers[0].data(), 24)) << 32, kGuestId);
    // The word at offset 16 is 1 in both answers for the guest's units and 0 in the answer for the
    // host's own unit.
    EXPECT_EQ(static_cast<int32_t>(WordAt(answers[0].data(), 16)), 1);
    EXPECT_EQ(static_cast<int32_t>(WordAt(answers[1].data(), 16)), 1);
    EXPECT_EQ(static_cast<int32_t>(WordAt(answers[2].data(), 16)), 0);
}

TEST_F(SteamVanteoSceneTest, AMatchPlayedOutAgreesOnBothMachines)
{
    Play();
    // Both sides fire a few times; the units meet, clash, and the rest walk on to the towers.
    const int rounds[][2] = {{40, 25}, {10, 60}, {80, 0}, {0, 90}};
    for (const auto& r : rounds) {
        host.m_pBoard->bullets[0] = r[0];
        guest.m_pBoard->bullets[1] = r[1];
        // Two hundred frames of 0.05 s, ten seconds of play, let each round's units clash or walk
        // on to the towers before the next round.
        Frames(200, 0.05f);
    }
    EXPECT_TRUE(host.m_Lane.m_PlayerUnits.empty() && host.m_Lane.m_EnemyUnits.empty());
    EXPECT_TRUE(guest.m_Lane.m_PlayerUnits.empty() && guest.m_Lane.m_EnemyUnits.empty());
    // The host's values are the truth; the guest took them with the last sync.
    EXPECT_LT(host.m_Player.m_fRealHp, 1000.0f);
    EXPECT_LT(host.m_pOpponent->m_fRealHp, 1000.0f);
    EXPECT_FLOAT_EQ(guest.m_Player.m_fRealHp, host.m_pOpponent->m_fRealHp);
    EXPECT_FLOAT_EQ(guest.m_pOpponent->m_fRealHp, host.m_Player.m_fRealHp);
    // Each told the other of its bullets.
    EXPECT_FALSE(guest.Sent(netmsg::kBulletGain).empty());
}

TEST_F(SteamVanteoSceneTest, BothTowersFallingInOneHostFrameIsTheHostsLoss)
{
    struct Case {
        float hostHp, guestHp;
        bool hostWon;
    };
    // Both towers at or below zero counts as a host loss; the host wins only when the guest alone
    // falls, e.g. 300 against -5.
    for (const Case& c : {Case{0, 0, false}, Case{-20, 300, false}, Case{300, -5, true}}) {
        SCOPED_TRACE(c.hostHp);
        // Each case plays a fresh match, because the scenes are left at the end of the loop.
        Play();
        host.m_Player.m_fRealHp = c.hostHp;
        host.m_pOpponent->m_fRealHp = c.guestHp;
        // Fifteen frames let the host detect the end and the guest receive it.
        Frames(15);
        EXPECT_EQ(host.m_nState, kGameStateFinished);
        EXPECT_EQ(guest.m_nState, kGameStateFinished);
        EXPECT_EQ(host.m_bWon, c.hostWon ? 1 : 0);
        EXPECT_EQ(guest.m_bWon, c.hostWon ? 0 : 1);
        // The host keeps sending and re-posting its end; nothing changes any more.
        const int32_t session = g_nSessionRecord;
        const int cubes = GameConfig.cubes;
        Frames(30);
        EXPECT_EQ(g_nSessionRecord, session);
        EXPECT_EQ(GameConfig.cubes, cubes);
        // Leaving both scenes lets the next case's Play enter again from scratch.
        host.Leave();
        guest.Leave();
    }
    // One win and one loss each, on the same process-wide counters.
    EXPECT_EQ(GameConfig.cubes, 3 * (50 + 5));
}

TEST_F(SteamVanteoSceneTest, TheReadyWaitEndsOnTheAnswerResendsAndGivesUpAfterAMinute)
{
    struct Case {
        uint32_t answerAt; // the other machine's ready message arrives then; 0: never
        bool answered;
        size_t sent;
    };
    // Answers at 1 ms and 2550 ms end the wait after 1 and 3 ready messages; with no answer the
    // wait sends 61 and gives up.
    const Case cases[] = {{1, true, 1}, {2550, true, 3}, {0, false, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answerAt);
        // The clock starts at 5000, not 0, so the scene has to measure the time waited as a
        // difference between ticks.
        uint32_t now = 5000;
        // The injected clock only moves when the scene sleeps, so every wait step advances time by
        // exactly what it asked for.
        guest.m_Ticks = [&] { return now; };
        guest.m_Sleep = [&](uint32_t ms) {
            now += ms;
            // Clearing the ready count stands for the other machine's ready message arriving once
            // the elapsed time reaches answerAt.
            if (c.answerAt && now - 5000 >= c.answerAt)
                g_nNetReadyCount = 0;
        };
        g_nNetReadyCount = 1;
        guest.sent.clear();
        // The disconnect flag and the notice are reset, because the previous case may have left
        // both set.
        guest.m_bDisconnected = 0;
        guest.m_Disconnect.Close();
        EXPECT_EQ(guest.WaitForOpponent(), c.answered);
        EXPECT_EQ(guest.Sent(netmsg::kReady).size(), c.sent);
        EXPECT_EQ(guest.m_bDisconnected, c.answered ? 0 : 1);
        // The disconnect notice is open exactly when the wait gave up.
        EXPECT_EQ(guest.m_Disconnect.IsOpen(), !c.answered);
        if (!c.answered) {
            EXPECT_GT(now - 5000, SteamVanteoScene::kReadyTimeoutMs);
        }
    }
    // The last case leaves the notice open, so it is closed before the fixture ends.
    guest.m_Disconnect.Close();
}

TEST_F(SteamVanteoSceneTest, ClosingTheProgramEndsTheReadyWaitAtOnceWithoutANotice)
{
    uint32_t now = 5000;
    guest.m_Ticks = [&] { return now; };
    // The player closes the window while the other machine has not answered.
    guest.m_Sleep = [&](uint32_t ms) {
        now += ms;
        // Quitting at 300 ms of elapsed time stands for the player closing the window before any
        // answer has come.
        if (now - 5000 == 300)
            manager->Quit();
    };
    g_nNetReadyCount = 1;
    EXPECT_FALSE(guest.WaitForOpponent());
    // The wait must stop within 100 ms of the quit instead of running to the minute's timeout.
    EXPECT_LE(now - 5000, 400u);
    // A quit is not a disconnection: no flag is set and no notice is shown.
    EXPECT_EQ(guest.m_bDisconnected, 0);
    EXPECT_FALSE(guest.m_Disconnect.IsOpen());
}

TEST_F(SteamVanteoSceneTest, TheIntroRunsFirstAndADisconnectionFreezesTheBoardAndLane)
{
    EnterBoth();
    // The disconnection comes in while the intro is still playing.
    guest.OnNetDisconnect(nullptr, 0);
    ASSERT_EQ(guest.m_bDisconnected, 1);
    // The intro still plays to its end under the notice.
    for (int i = 0; i < 50 && guest.m_nState == kGameStateStart; ++i)
        onlinetest::LoopFrame(guest, 0.02f);
    EXPECT_EQ(guest.m_nState, kGameStatePlaying);
    // Then nothing moves: no auto-fire, no lane, no play clock.
    guest.m_pBoard->bullets[0] = 9;
    guest.m_Lane.LaunchEnemy(10, 0, 0);
    const float clock = guest.m_pBoard->playTime;
    onlinetest::LoopFrame(guest, 0.5f);
    EXPECT_EQ(guest.m_pBoard->bullets[0], 9);
    EXPECT_FLOAT_EQ(guest.m_Lane.m_EnemyUnits[0]->m_fPosition, 0.0f);
    EXPECT_FLOAT_EQ(guest.m_pBoard->playTime, clock);
    // Its confirmation goes back to the room.
    guest.OnPopUpOk(nullptr, 0);
    ASSERT_EQ(guest.local.posted.size(), 1u);
    EXPECT_EQ(guest.local.posted[0].id, MSG_CHANGE_SCENE);
    EXPECT_EQ(guest.local.posted[0].Reader().Text(kSceneNameBytes), "QuiblyLobbyScene");
    // The notice is still open after the confirmation, so it is closed here for the fixture.
    guest.m_Disconnect.Close();
}

TEST_F(SteamVanteoSceneTest, ItemsDropBetweenTheFrontsByTheHitPoints)
{
    struct Case {
        float own, opponent;
        float share; // of the gap, from the opponent's front
    };
    // With equal hit points the item drops halfway between the fronts; the player with fewer hit
    // points gets it nearer their side, e.g. own 0 against 1000 puts it at 0.8 of the gap.
    const Case cases[] = {{500, 500, 0.5f}, {0, 1000, 0.8f}, {1000, 0, 0.2f}, {0, 0, 0.5f}};
    EnterBoth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        // Empty lanes leave the fronts at the lane ends, so the gap is the whole lane length.
        host.m_Lane.Reset();
        guest.m_Lane.Reset();
        host.sent.clear();
        host.m_Player.m_fShownHp = c.own;
        host.m_pOpponent->m_fShownHp = c.opponent;
        // A timer of 0.01 s run for 0.02 s crosses zero once, which drops exactly one item.
        host.m_fItemTimer = 0.01f;
        host.UpdateItemTimer(0.02f);
        const LaneGeometry& g = host.m_Lane.Geometry();
        const float expected = static_cast<float>(g.laneLeft) + c.share * static_cast<float>(g.laneLength);
        EXPECT_NEAR(host.m_Lane.m_fItemX, expected, 0.01f);
        // After a drop the timer is reloaded to at least 12 s.
        EXPECT_GE(host.m_fItemTimer, 12.0f);
        const auto drops = host.Sent(netmsg::kItemDrop);
        ASSERT_EQ(drops.size(), 1u);
        guest.Receive(drops[0]);
        // The guest mirrors the position across the lane: were the lane 100 to 900, a host x of
        // 740 would land at 260 on the guest.
        EXPECT_NEAR(guest.m_Lane.m_fItemX, static_cast<float>(g.laneLeft + g.laneRight) - expected, 0.01f);
        EXPECT_EQ(guest.m_Lane.m_nItemKind, host.m_Lane.m_nItemKind);
    }
    // Fronts 256 or less apart: the timer stands still.
    host.m_Lane.Reset();
    // Fronts at 400 and 200 are 200 apart, within the 256 limit, so a full second passes without
    // the timer moving.
    host.m_Lane.LaunchPlayer(10, 0)->m_fPosition = 400.0f;
    host.m_Lane.LaunchEnemy(10, 0, 0)->m_fPosition = 200.0f;
    host.m_fItemTimer = 2.0f;
    host.UpdateItemTimer(1.0f);
    EXPECT_FLOAT_EQ(host.m_fItemTimer, 2.0f);
}

TEST_F(SteamVanteoSceneTest, AnItemPickedUpOnOneMachineActsOnTheSameUnitOnTheOther)
{
    Play();
    host.m_pBoard->bullets[0] = 20;
    // Three frames carry the host's unit of 20 over to the guest's enemy lane.
    Frames(3);
    ASSERT_EQ(guest.m_Lane.m_EnemyUnits.size(), 1u);
    // A doubling item lies just ahead of the host's unit on both lanes.
    const LaneGeometry& g = host.m_Lane.Geometry();
    AttackLineBlock* unit = host.m_Lane.m_PlayerUnits[0];
    // The host measures the item from laneRight and the guest from laneLeft, so the same spot one
    // step ahead of the unit is expressed in each machine's mirrored coordinates.
    host.m_Lane.DropItem(2, static_cast<float>(g.laneRight) - unit->m_fPosition - 1.0f);
    guest.m_Lane.DropItem(2, static_cast<float>(g.laneLeft) + unit->m_fPosition + 1.0f);
    // The item is marked as landed on both lanes, and the host's timer is pushed far out so no new
    // drop arrives during the ten frames.
    host.m_Lane.m_bItemLanded = 1;
    guest.m_Lane.m_bItemLanded = 1;
    host.m_fItemTimer = 100.0f;
    Frames(10);
    // The doubling item turned 20 into 40 on both machines, and both lanes cleared the item.
    EXPECT_EQ(host.m_Lane.m_PlayerUnits[0]->m_nPower, 40);
    EXPECT_EQ(guest.m_Lane.m_EnemyUnits[0]->m_nPower, 40);
    EXPECT_EQ(host.m_Lane.m_bItemLanded, 0);
    EXPECT_EQ(guest.m_Lane.m_bItemLanded, 0);
    // The pickup is announced once.
    EXPECT_EQ(host.Sent(netmsg::kItemGet).size(), 1u);
}

TEST_F(SteamVanteoSceneTest, TowerDamageFollowsTheSpeedLevelWhichStopsAtFive)
{
    Play();
    // Eight steps are sent out, yet the level stops at 5.
    for (int i = 0; i < 8; ++i)
        host.OnPlayTimeStep(nullptr, 4);
    EXPECT_EQ(host.m_Lane.m_nSpeedLevel, 5);
    EXPECT_EQ(host.Sent(netmsg::kSpeedUp).size(), 8u);
    // One frame carries the speed-ups to the guest, which ends at the same level.
    Frame();
    EXPECT_EQ(guest.m_Lane.m_nSpeedLevel, 5);
    // A guest's own time steps only play the effect.
    guest.m_Lane.m_nSpeedLevel = 0;
    guest.OnPlayTimeStep(nullptr, 4);
    EXPECT_EQ(guest.m_Lane.m_nSpeedLevel, 0);

    // At level 5 a unit of power 50 costs 100; two hits cost both.
    const std::vector<uint8_t> hit = PayloadWriter().I32(MSG_PLAYER_TOWER_HIT).I32(0).I32(50).Bytes();
    std::vector<uint8_t> bytes(hit);
    bytes.resize(kSceneMessageDataBytes, 0);
    host.Dispatch(MSG_PLAYER_TOWER_HIT, bytes.data(), 12);
    host.Dispatch(MSG_PLAYER_TOWER_HIT, bytes.data(), 12);
    // Each hit of 50 costs 100 at level 5, so two hits take 1000 down to 800.
    EXPECT_FLOAT_EQ(host.m_Player.m_fRealHp, 800.0f);
}

TEST_F(SteamVanteoSceneTest, MinesCarryTheirSerialToTheOtherLaneAndAreCappedPerFrame)
{
    Play();
    std::vector<uint8_t> stone(kSceneMessageDataBytes, 0);
    // The stone buffer carries only the message id in its first word, with the rest zero.
    std::memcpy(stone.data(), &MSG_BIG_STONE, 4);
    host.Dispatch(MSG_BIG_STONE, stone.data(), 12);
    host.Dispatch(MSG_BIG_STONE, stone.data(), 12);
    ASSERT_EQ(host.m_Lane.m_Mines.size(), 2u);
    // One frame copies both mines to the guest with their serials, on the mirrored side 1.
    Frame();
    ASSERT_EQ(guest.m_Lane.m_Mines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(guest.m_Lane.m_Mines[i]->id, host.m_Lane.m_Mines[i]->id);
        EXPECT_EQ(guest.m_Lane.m_Mines[i]->side, 1);
    }
    // A flood of mines in one frame places only the frame's share.
    onlinetest::LoopFrame(guest, 0.0f);
    for (int i = 0; i < 50; ++i)
        guest.Receive(Record(netmsg::kBigStone, {100 + i}, kHostId));
    EXPECT_EQ(guest.m_Lane.m_Mines.size(), 2u + SteamVanteoScene::kMaxMinesPerFrame);
}

TEST_F(SteamVanteoSceneTest, RecordsFromTheOtherMachineAreCheckedBeforeTheyActOrIndex)
{
    EnterBoth();
    testsupport::LogCapture log;
    // The fall time is saved to prove that no refused item drop changed it.
    const float fallTime = guest.m_Lane.m_fItemFallTime;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto itemDrop = [](int32_t kind, float x) {
        return netmsg::Build(netmsg::kItemDrop, kHostId, PayloadWriter().I32(kind).F32(x));
    };
    // Nothing of these may create a unit, an item or a mine, or touch the bullet counts wrongly.
    const std::vector<std::vector<uint8_t>> toHost = {
        Record(netmsg::kFireRequest, {-1, 7, 10}),
        Record(netmsg::kFireRequest, {-1, -1, 10}),
        Record(netmsg::kFireRequest, {-1, 0, 0}),
        Record(netmsg::kFireRequest, {-1, 1, -40}),
    };
    for (const auto& r : toHost)
        host.Receive(r);
    EXPECT_TRUE(host.m_Lane.m_EnemyUnits.empty());
    // Attack announcements, item drops with a bad kind or a non-finite or off-lane position, and
    // bullet gains of a bad kind must leave the guest untouched.
    const std::vector<std::vector<uint8_t>> toGuest = {
        Record(netmsg::kAttackCreated, {1, 0, 0, 5, 9, 10}, kHostId),
        Record(netmsg::kAttackCreated, {2, 0, 0, 5, 1, 10}, kHostId),
        Record(netmsg::kAttackCreated, {0, 0, 0, 5, 1, 0}, kHostId),
        itemDrop(6, 500.0f),
        itemDrop(-1, 500.0f),
        itemDrop(1, nan),
        itemDrop(1, 5000.0f),
        itemDrop(1, -std::numeric_limits<float>::infinity()),
        Record(netmsg::kBulletGain, {3, 50}, kHostId),
        Record(netmsg::kBulletGain, {-1, 50}, kHostId),
    };
    for (const auto& r : toGuest)
        guest.Receive(r);
    EXPECT_TRUE(guest.m_Lane.m_PlayerUnits.empty() && guest.m_Lane.m_EnemyUnits.empty());
    EXPECT_EQ(guest.m_Lane.m_fItemFallTime, fallTime);
    EXPECT_EQ(std::vector<int>(guest.m_pOpponent->m_nBullets, guest.m_pOpponent->m_nBullets + 3),
              (std::vector<int>{0, 0, 0}));

    // Amounts are bounded: a guest's request by what one clear may bring, bullet counts by the
    // stack, powers by the unit's limit.
    host.Receive(Record(netmsg::kFireRequest, {-1, 2, 100000}));
    ASSERT_EQ(host.m_Lane.m_EnemyUnits.size(), 1u);
    EXPECT_EQ(host.m_Lane.m_EnemyUnits[0]->m_nPower, SteamVanteoScene::kMaxMessagePower);
    // A negative gain leaves the count at 0. Two gains of two billion would overflow an int32
    // together, so the count stops at kMaxBullets instead.
    guest.Receive(Record(netmsg::kBulletGain, {1, -30}, kHostId));
    guest.Receive(Record(netmsg::kBulletGain, {2, 2000000000}, kHostId));
    guest.Receive(Record(netmsg::kBulletGain, {2, 2000000000}, kHostId));
    EXPECT_EQ(guest.m_pOpponent->m_nBullets[1], 0);
    EXPECT_EQ(guest.m_pOpponent->m_nBullets[2], VanteoBlockMap::kMaxBullets);
    AttackLineBlock* unit = guest.m_Lane.LaunchPlayer(30, 0);
    unit->m_Id.serial = 77;
    // Powers of -3 and 5000 are refused outright, so the unit keeps its 30.
    guest.Receive(netmsg::Build(netmsg::kLaneUnitPower, kHostId, PayloadWriter().U64(0).I32(77).I32(-3)));
    guest.Receive(netmsg::Build(netmsg::kLaneUnitPower, kHostId, PayloadWriter().U64(0).I32(77).I32(5000)));
    EXPECT_EQ(unit->m_nPower, 30);
    // Hit points from the host are bounded and end the match only once per frame.
    guest.Receive(Record(netmsg::kHpSync, {2000000000, -2000000000}, kHostId));
    EXPECT_FLOAT_EQ(guest.m_pOpponent->m_fRealHp, 1000.0f);
    EXPECT_TRUE(std::isfinite(guest.m_Player.m_fRealHp));
    // Twenty zero syncs in a row post only one end of the match.
    for (int i = 0; i < 20; ++i)
        guest.Receive(Record(netmsg::kHpSync, {0, 0}, kHostId));
    EXPECT_EQ(guest.local.posted.size(), 1u);
    // The host takes no hit points, attacks or lane results from the guest.
    host.Receive(Record(netmsg::kHpSync, {0, 0}));
    host.Receive(Record(netmsg::kAttackCreated, {1, 0, 0, 5, 1, 10}));
    EXPECT_FLOAT_EQ(host.m_Player.m_fRealHp, 1000.0f);
    EXPECT_EQ(host.m_Lane.m_PlayerUnits.size(), 0u);
    EXPECT_TRUE(log.Contains(L"item drop refused"));
}

} // namespace

namespace {

using namespace netbattletest;

// A local message with int32 fields, as the board or lane posts it.
int Post(TestBattle& scene, int32_t id, std::initializer_list<int32_t> fields)
{
    PayloadWriter w;
    w.I32(id);
    for (int32_t f : fields)
        w.I32(f);
    // The length is the real payload size, taken before padding; the buffer is then padded to the
    // scene's fixed message size.
    const int length = static_cast<int>(w.Bytes().size());
    std::vector<uint8_t> bytes = w.Bytes();
    bytes.resize(kSceneMessageDataBytes, 0);
    return scene.Dispatch(id, bytes.data(), length);
}

TEST_F(SteamVanteoSceneTest, TheBigStarAndOverflowsBecomeAttacksOfTheirRole)
{
    Play();
    struct Case {
        int32_t id;
        std::initializer_list<int32_t> fields;
        int type, count; // of the request or announcement; type -1: none
        bool hostLaunches;
    };
    // A big star of type 3 and an overflow of kind 1 both become attacks; an overflow of kind 3 is
    // requested but not launched by the host, and kind 5 produces nothing.
    const Case cases[] = {
        {MSG_BIG_STAR, {3, 4}, 3, 100, true},
        {MSG_BULLET_OVERFLOW, {1, 35}, 1, 35, true},
        {MSG_BULLET_OVERFLOW, {3, 7}, 3, 100, false}, // the board never reports it; the host launches nothing
        {MSG_BULLET_OVERFLOW, {5, 7}, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both scenes receive the same local post; the guest asks the host for the attack, and the
        // host launches and announces it.
        for (TestBattle* s : {&host, &guest}) {
            s->m_Lane.Reset();
            s->sent.clear();
            Post(*s, c.id, c.fields);
        }
        const auto requests = guest.Sent(netmsg::kFireRequest);
        const auto announced = host.Sent(netmsg::kAttackCreated);
        if (c.type < 0) {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(announced.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        // In the guest's request the type sits at offset 20 and the count at 24.
        EXPECT_EQ(static_cast<int32_t>(WordAt(requests[0].data(), 20)), c.type);
        EXPECT_EQ(static_cast<int32_t>(WordAt(requests[0].data(), 24)), c.count);
        // The guest never launches its own unit; it waits for the host's announcement.
        EXPECT_TRUE(guest.m_Lane.m_PlayerUnits.empty());
        ASSERT_EQ(announced.size(), c.hostLaunches ? 1u : 0u);
        ASSERT_EQ(host.m_Lane.m_PlayerUnits.size(), c.hostLaunches ? 1u : 0u);
        if (c.hostLaunches) {
            EXPECT_EQ(host.m_Lane.m_PlayerUnits[0]->m_nPower, c.count);
            // The announcement carries the type at offset 32.
            EXPECT_EQ(static_cast<int32_t>(WordAt(announced[0].data(), 32)), c.type);
        }
    }
}

TEST_F(SteamVanteoSceneTest, ComboHighlightsAtMultiplesOfTenAndOfAHundred)
{
    EnterBoth();
    kv::KVWnd* large = host.m_pLayout->FindChild(L"Pic_effect_highlight_Large");
    kv::KVWnd* small = host.m_pLayout->FindChild(L"Pic_effect_highlight_small");
    ASSERT_TRUE(large && small);
    struct Case {
        int combo;
        bool large, small;
    };
    // 20, a multiple of ten, shows the small highlight; 200, a multiple of a hundred, shows only
    // the large one; 7 and 0 show neither.
    for (const Case& c :
         {Case{7, false, false}, Case{20, false, true}, Case{200, true, false}, Case{0, false, false}}) {
        // Both highlights are hidden before each post, so only that post's effect is seen.
        large->SetVisible(false);
        small->SetVisible(false);
        Post(host, MSG_COMBO, {c.combo});
        EXPECT_EQ(large->IsVisible(), c.large) << c.combo;
        EXPECT_EQ(small->IsVisible(), c.small) << c.combo;
    }
}

TEST_F(SteamVanteoSceneTest, EveryNameTheSceneLooksUpIsInTheShippedLayout)
{
    EnterBoth();
    // Each name must resolve in the loaded layout; a failure prints the narrowed name.
    for (const wchar_t* name : {L"Pic_battle_enemy",
                                L"Pic_enemy_gray",
                                L"Wnd_multi_boss",
                                L"Pic_battle_enemy_vs",
                                L"Wnd_PuzzleArea_enemy",
                                L"Anibtn_attack_on",
                                L"Anibtn_attack_off",
                                L"Anibtn_bullet_1",
                                L"Anibtn_bullet_2",
                                L"Anibtn_bullet_3",
                                L"Anibtn_rotate_L",
                                L"Anibtn_rotate_R",
                                L"Anibtn_menu",
                                L"Pic_num_gaugecount_enemy",
                                L"Wnd_PuzzleArea",
                                L"Wnd_ComboArea",
                                L"Pic_background_2",
                                L"Pic_warning",
                                L"Pic_message_1",
                                L"Pic_message_2",
                                L"Pic_message_3",
                                L"Pic_effect_highlight_Large",
                                L"Pic_effect_highlight_small",
                                L"Label_name_enemy",
                                L"Label_name_user",
                                L"bullet_crazy_back_1",
                                L"bullet_crazy_back_2",
                                L"bullet_crazy_back_3",
                                L"Pic_chattackline"})
        EXPECT_NE(host.m_pLayout->FindChild(name), nullptr) << platform::Narrow(name);
}

TEST_F(SteamVanteoSceneTest, LeavingIsSafeNeverEnteredOrTwiceAndTheRestartGoesBackToTheRoom)
{
    {
        // A scene that never entered must still be left without error.
        TestBattle never(false);
        never.Leave();
    }
    EnterBoth();
    // The ready-go still plays: no restart.
    EXPECT_EQ(host.Restart(0, 0), 0);
    EXPECT_EQ(host.m_nState, kGameStateStart);
    // A second Leave must be harmless; the board, mirror board and layout are all cleared.
    host.Leave();
    host.Leave();
    EXPECT_EQ(host.m_pBoard, nullptr);
    EXPECT_EQ(host.m_pMirrorBoard, nullptr);
    EXPECT_EQ(host.m_pLayout, nullptr);
}

} // namespace

namespace {

using namespace netbattletest;

TEST_F(SteamVanteoSceneTest, LocalEventsAreForwardedAndTheHostOnlyOnesOnlyByTheHost)
{
    EnterBoth();
    // Units on both lanes for the lane events to name.
    for (TestBattle* s : {&host, &guest}) {
        // Own unit serial 5 with power 40 and enemy serial 6 with power 30 exist on both machines,
        // so the lane events below name real units.
        AttackLineBlock* own = s->m_Lane.LaunchPlayer(40, 0);
        own->m_Id.serial = 5;
        AttackLineBlock* enemy = s->m_Lane.LaunchEnemy(30, 0, 0);
        enemy->m_Id.serial = 6;
    }
    struct Case {
        int32_t local;
        std::vector<int32_t> fields;
        int32_t sent; // the game message, 0: none
        bool hostOnly;
    };
    // The first three events are forwarded by both roles; speed-ups and lane results are sent only
    // by the host.
    const Case cases[] = {
        {MSG_BULLET_GAIN, {1, 12}, netmsg::kBulletGain, false},
        {MSG_ITEM_GET, {5}, netmsg::kItemGet, false},
        {MSG_BIG_STONE, {2, 3}, netmsg::kBigStone, false},
        {MSG_PLAY_TIME_STEP, {}, netmsg::kSpeedUp, true},
        {MSG_LANE_UNITS_MET, {0, 0, 6, 30, 0, 0, 5, 40}, netmsg::kLaneUnitsMet, true},
        {MSG_LANE_UNIT_POWER, {0, 0, 5, 25}, netmsg::kLaneUnitPower, true},
        {MSG_LANE_UNIT_HIT_MINE, {0, 0, 5, 0, 0, 99}, netmsg::kLaneUnitHitMine, true},
    };
    std::vector<std::vector<uint8_t>> met;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        for (TestBattle* s : {&host, &guest}) {
            s->sent.clear();
            PayloadWriter w;
            w.I32(c.local);
            for (int32_t f : c.fields)
                w.I32(f);
            std::vector<uint8_t> bytes = w.Bytes();
            const int length = static_cast<int>(bytes.size());
            bytes.resize(kSceneMessageDataBytes, 0);
            s->Dispatch(c.local, bytes.data(), length);
            // The guest must not send the events marked hostOnly.
            const bool expected = s->host || !c.hostOnly;
            EXPECT_EQ(s->Sent(c.sent).size(), expected ? 1u : 0u) << (s->host ? "host" : "guest");
        }
        // The host's met record is kept to check the order of the two units it names.
        if (c.local == MSG_LANE_UNITS_MET)
            met = host.Sent(netmsg::kLaneUnitsMet);
    }
    // The host resolved the meeting (40 against 30 of the same kind) and sent the powers; the
    // guest's lane is as it was until the host's messages arrive.
    EXPECT_EQ(Powers(guest.m_Lane.m_PlayerUnits), (std::vector<int32_t>{40}));
    ASSERT_EQ(met.size(), 1u);
    // The local message named serial 6 first, but the host's record puts its own unit, serial 5,
    // before the enemy's, serial 6.
    EXPECT_EQ(static_cast<int32_t>(WordAt(met[0].data(), 4 + 20)), 5); // the host's own unit first
    EXPECT_EQ(static_cast<int32_t>(WordAt(met[0].data(), 4 + 36)), 6);
}

} // namespace
