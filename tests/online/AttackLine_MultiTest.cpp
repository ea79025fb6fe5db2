/*
 * Tests the networked attack lane: unit-to-unit clashes, mines, power changes, removal and
 * arrivals at the opponent's tower, checking unit powers, sounds and the messages posted. Each
 * test builds one or two MultiLane objects, each standing for one machine's lane with recording
 * fakes for messages and sounds. Units are launched through the lane and then given a NetBlockId
 * of owner and serial, so host and guest lanes can name the same unit alike. Clashes and mine hits
 * are resolved by calling the static handlers directly with those ids, while meetings, mine
 * crossings and tower arrivals are detected through Update.
 */
#include "online/AttackLine_Multi.h"

#include "board/GameMessages.h"
#include "lane/LaneAssets.h"
#include "engine/PlayerSettings.h"
#include "support/GameSeamFakes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// In ClashTest both roles pass kHostId as self, so the clash message's owner field is the own
// unit's owner on either machine.
constexpr uint64_t kHostId = 0x0110000100000007ull;
constexpr uint64_t kGuestId = 0x0110000100000009ull;

// One machine's lane: the own units launched by `self`, the opponent's by `peer`.
class MultiLane {
public:
    // Units from Own are stamped with self as owner, units from Enemy with peer; the host flag
    // decides which messages this lane posts.
    MultiLane(bool host, uint64_t self, uint64_t peer) : self(self), peer(peer) { lane.SetHost(host); }

    // Launches a player unit, then overwrites its id and position so a test can name it by (self,
    // serial) on either machine.
    AttackLineBlock* Own(int serial, int power, int kind, float position = 0.0f)
    {
        AttackLineBlock* unit = lane.LaunchPlayer(power, kind);
        unit->m_Id = {self, serial};
        unit->m_fPosition = position;
        return unit;
    }
    // Same as Own for an opponent unit; the invincible flag is passed through to LaunchEnemy.
    AttackLineBlock* Enemy(int serial, int power, int kind, float position = 0.0f, int invincible = 0)
    {
        AttackLineBlock* unit = lane.LaunchEnemy(power, kind, invincible);
        unit->m_Id = {peer, serial};
        unit->m_fPosition = position;
        return unit;
    }

    uint64_t self;
    uint64_t peer;
    RecordingMessages messages;
    RecordingSounds sounds;
    FixedAnimationLengths lengths{1.0f};
    // Declared after messages, sounds and lengths because members are built in declaration order
    // and the context refers to those three.
    AttackLine_Multi lane{LaneContext(messages, sounds, lengths)};
};

class AttackLine_MultiTest : public ::testing::Test {
protected:
    // Installs player settings whose first member maps an index to a skin file name, e.g. 2 gives
    // "skin2.xml"; the destructor attaches empty settings so none carry into the next test.
    AttackLine_MultiTest()
    {
        AttachPlayerSettings({[](int index) { return "skin" + std::to_string(index) + ".xml"; }, {}});
    }
    ~AttackLine_MultiTest() override { AttachPlayerSettings({}); }
    testsupport::LogCapture log;
};

// One clash: both units' powers and kinds, which side is made invincible first, and the powers and
// clash value expected afterwards.
struct ClashCase {
    const char* name;
    int ownPower, ownKind;
    int enemyPower, enemyKind;
    bool ownSafe, enemySafe;
    int expectOwn, expectEnemy;
    int expectClashValue; // 0: no MSG_LANE_CLASH
};

class ClashTest : public AttackLine_MultiTest, public ::testing::WithParamInterface<ClashCase> {};

// Invincibility is a state added to the unit, not a field, so it is checked the same way the lane
// checks its other states.
void MakeInvincible(AttackLineBlock* unit)
{
    unit->AddState(new BlockState_Invincible(unit));
}

TEST_P(ClashTest, OutcomeMessagesAndHostPowers)
{
    const ClashCase& c = GetParam();
    // Each case runs once as host and once as guest; powers, sound and clash message must match,
    // only the power messages differ.
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "guest");
        MultiLane m(host, kHostId, kGuestId);
        AttackLineBlock* own = m.Own(3, c.ownPower, c.ownKind, 400.0f);
        AttackLineBlock* enemy = m.Enemy(65539, c.enemyPower, c.enemyKind, 390.0f);
        if (c.ownSafe)
            MakeInvincible(own);
        if (c.enemySafe)
            MakeInvincible(enemy);
        // Cleared so that only the collision's own sound is checked: exactly one kVanteo, even
        // when both units are invincible.
        m.sounds.played.clear();

        AttackLine_Multi::OnCollisionBlockToBlock(m.lane, own->m_Id, enemy->m_Id);

        EXPECT_EQ(own->m_nPower, c.expectOwn);
        EXPECT_EQ(enemy->m_nPower, c.expectEnemy);
        EXPECT_EQ(m.sounds.played, std::vector<int>{LaneSound::kVanteo});
        auto clashes = m.messages.WithId(MSG_LANE_CLASH);
        if (c.expectClashValue > 0) {
            ASSERT_EQ(clashes.size(), 1u);
            PayloadReader r = clashes[0].Reader();
            EXPECT_EQ(r.U64(), kHostId);
            EXPECT_EQ(r.I32(), c.expectClashValue);
        } else {
            EXPECT_TRUE(clashes.empty());
        }
        auto powers = m.messages.WithId(MSG_LANE_UNIT_POWER);
        // The guest posts no power messages, so the ordering checks below apply to the host alone.
        if (!host) {
            EXPECT_TRUE(powers.empty());
            continue;
        }
        // The opponent's power first, then the own unit's.
        ASSERT_EQ(powers.size(), 2u);
        PayloadReader first = powers[0].Reader();
        EXPECT_EQ(NetBlockId::Read(first), enemy->m_Id);
        EXPECT_EQ(first.I32(), c.expectEnemy);
        PayloadReader second = powers[1].Reader();
        EXPECT_EQ(NetBlockId::Read(second), own->m_Id);
        EXPECT_EQ(second.I32(), c.expectOwn);
    }
}

// Without invincibility the clash value equals the power the opponent lost: EqualKinds 60 against
// 50 leaves 10 and 0 and reports 50, OpponentStronger 40 against 100 leaves 0 and 60 and reports
// 40. With invincibility the table expects both cleared with 30 when both are safe, the own 30
// kept with 80 reported, and no clash when only the opponent is safe.
INSTANTIATE_TEST_SUITE_P(Outcomes, ClashTest,
                         ::testing::Values(
                             // Kind 1 has the upper hand over kind 0: 100 - 100 x 0.8333333 leaves 16.
                             ClashCase{"WeakerKindStillWins", 100, 0, 100, 1, false, false, 16, 0, 100},
                             ClashCase{"EqualKinds", 60, 0, 50, 0, false, false, 10, 0, 50},
                             ClashCase{"OpponentStronger", 40, 2, 100, 2, false, false, 0, 60, 40},
                             ClashCase{"EqualEffectivePowers", 50, 1, 50, 1, false, false, 0, 0, 50},
                             ClashCase{"SpecialKindsClashEvenly", 70, 3, 30, 0, false, false, 40, 0, 30},
                             ClashCase{"BothInvincible", 30, 0, 80, 0, true, true, 0, 0, 30},
                             ClashCase{"OwnInvincible", 30, 0, 80, 0, true, false, 30, 0, 80},
                             ClashCase{"OpponentInvincible", 80, 0, 30, 0, false, true, 0, 30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host resolves with its own unit first, the guest with the guest's unit first; both reach
// the same powers for the same pair of units.
TEST_F(AttackLine_MultiTest, BothMachinesReachTheSameOutcomeWithTheRolesSwapped)
{
    // Each pair is launched on both machines with ownership mirrored: the host's serial 1 is the
    // guest's enemy, the guest's serial 65537 the host's enemy.
    struct Pair {
        int hostPower, hostKind, guestPower, guestKind;
    };
    for (Pair p : {Pair{100, 0, 100, 1}, Pair{100, 1, 100, 0}, Pair{90, 2, 75, 0}, Pair{60, 0, 72, 1},
                   Pair{120, 1, 100, 2}, Pair{55, 3, 40, 1}}) {
        SCOPED_TRACE(testing::Message() << p.hostPower << "/" << p.hostKind << " vs " << p.guestPower << "/"
                                        << p.guestKind);
        MultiLane host(true, kHostId, kGuestId);
        MultiLane guest(false, kGuestId, kHostId);
        AttackLineBlock* hostOwn = host.Own(1, p.hostPower, p.hostKind, 400.0f);
        AttackLineBlock* hostEnemy = host.Enemy(65537, p.guestPower, p.guestKind, 390.0f);
        AttackLineBlock* guestOwn = guest.Own(65537, p.guestPower, p.guestKind, 390.0f);
        AttackLineBlock* guestEnemy = guest.Enemy(1, p.hostPower, p.hostKind, 400.0f);

        AttackLine_Multi::OnCollisionBlockToBlock(host.lane, hostOwn->m_Id, hostEnemy->m_Id);
        AttackLine_Multi::OnCollisionBlockToBlock(guest.lane, guestOwn->m_Id, guestEnemy->m_Id);

        // Cross-check: the host's own unit must end with the power the guest computed for its
        // enemy, and the reverse.
        EXPECT_EQ(hostOwn->m_nPower, guestEnemy->m_nPower);
        EXPECT_EQ(hostEnemy->m_nPower, guestOwn->m_nPower);
    }
}

// A guest lane whose partner ids were never launched: the unit that does exist is set to power -1
// and nothing is posted.
TEST_F(AttackLine_MultiTest, AMeetingWithAPartnerAlreadyGoneKillsTheOneLeft)
{
    MultiLane m(false, kGuestId, kHostId);
    AttackLineBlock* own = m.Own(65540, 50, 0);
    AttackLine_Multi::OnCollisionBlockToBlock(m.lane, own->m_Id, {kHostId, 12});
    EXPECT_EQ(own->m_nPower, -1);

    AttackLineBlock* enemy = m.Enemy(12, 50, 0);
    AttackLine_Multi::OnCollisionBlockToBlock(m.lane, {kGuestId, 99}, enemy->m_Id);
    EXPECT_EQ(enemy->m_nPower, -1);
    EXPECT_TRUE(m.messages.posted.empty());
    // Both log lines quote the serial of the unit that remained, not the missing one.
    EXPECT_TRUE(log.Contains(L"No ID OnCollisionBlockToBarr Block Right ID = 65540"));
    EXPECT_TRUE(log.Contains(L"No ID OnCollisionBlockToBarr Block Left ID = 12"));
}

// Meetings are detected in Update, and only the host posts them.
TEST_F(AttackLine_MultiTest, OnlyTheHostReportsOverlappingFrontUnits)
{
    for (bool host : {true, false}) {
        MultiLane m(host, kHostId, kGuestId);
        const LaneGeometry& g = m.lane.Geometry();
        // Fronts exactly touching count as met; the second units behind them are not reported.
        const float own = 400.0f;
        // Placing the enemy at the lane width minus the own position makes the two fronts touch
        // exactly, e.g. a width of 1000 puts it at 600.
        const float enemy = static_cast<float>(g.laneRight - g.laneLeft) - own;
        m.Own(5, 70, 1, own);
        m.Own(6, 20, 1, 10.0f);
        m.Enemy(70000, 40, 2, enemy);
        m.lane.Update(0.0f);
        auto met = m.messages.WithId(MSG_LANE_UNITS_MET);
        if (!host) {
            EXPECT_TRUE(met.empty());
            continue;
        }
        ASSERT_EQ(met.size(), 1u);
        // 32 bytes are two records of a 12-byte id plus a 4-byte power, opponent first; the same
        // id size gives 24 bytes for the mine hit below.
        ASSERT_EQ(met[0].payload.size(), 32u);
        PayloadReader r = met[0].Reader();
        EXPECT_EQ(NetBlockId::Read(r), (NetBlockId{kGuestId, 70000}));
        EXPECT_EQ(r.I32(), 40);
        EXPECT_EQ(NetBlockId::Read(r), (NetBlockId{kHostId, 5}));
        EXPECT_EQ(r.I32(), 70);
        // Nothing is resolved by the detection itself.
        EXPECT_EQ(m.lane.m_PlayerUnits.size(), 2u);
        EXPECT_EQ(m.lane.m_EnemyUnits.size(), 1u);
    }
}

// With zero speed the unit stays one unit past the mine, so each of two updates posts a hit, on
// host and guest alike.
TEST_F(AttackLine_MultiTest, AFrontUnitPastAMineIsReportedEveryFrameOnBothMachines)
{
    for (bool host : {true, false}) {
        MultiLane m(host, kHostId, kGuestId);
        AttackLineMine* mine = m.lane.PlaceEnemyMine(0, 4, 0x11, 0x22);
        ASSERT_NE(mine, nullptr);
        AttackLineBlock* unit = m.Own(8, 30, 0, mine->position + 1.0f);
        unit->m_fSpeed = 0.0f;
        m.lane.Update(0.0f);
        m.lane.Update(0.0f);
        auto hits = m.messages.WithId(MSG_LANE_UNIT_HIT_MINE);
        ASSERT_EQ(hits.size(), 2u);
        ASSERT_EQ(hits[0].payload.size(), 24u);
        PayloadReader r = hits[0].Reader();
        EXPECT_EQ(NetBlockId::Read(r), unit->m_Id);
        EXPECT_EQ(r.I32(), 0x11);
        EXPECT_EQ(r.I32(), 0x22);
        EXPECT_EQ(r.I32(), 4);
        // Reporting a crossing neither removes the mine nor changes the unit's power; resolution
        // comes from OnCollisionBlockToBarr.
        EXPECT_EQ(m.lane.m_Mines.size(), 1u);
        EXPECT_EQ(unit->m_nPower, 30);
    }
}

// One mine hit: whose unit trips, its kind and invincibility, and the clash value, sound and trap
// state expected.
struct MineCase {
    const char* name;
    bool enemyUnit;
    int kind;
    bool invincible;
    int expectClashValue; // 0: none
    int expectSound;      // -1: none
    bool trapped;
};

class MineTest : public AttackLine_MultiTest, public ::testing::WithParamInterface<MineCase> {};

TEST_P(MineTest, ResolvesTheUnitAndAlwaysRemovesTheMine)
{
    const MineCase& c = GetParam();
    MultiLane m(true, kHostId, kGuestId);
    // An own mine lies in the opponent units' path, the opponent's in the own units' path.
    AttackLineMine* mine = c.enemyUnit ? m.lane.PlaceMine(2, 7, 0) : m.lane.PlaceEnemyMine(0, 2, 9, 0);
    ASSERT_NE(mine, nullptr);
    const NetBlockId mineId = mine->id;
    AttackLineBlock* unit = c.enemyUnit ? m.Enemy(40, 55, c.kind) : m.Own(40, 55, c.kind);
    if (c.invincible)
        MakeInvincible(unit);
    m.sounds.played.clear();

    // Unlike OnCollisionBlockToBlock, this handler takes the unit id, the mine id and the lane, in
    // that order.
    AttackLine_Multi::OnCollisionBlockToBarr(unit->m_Id, mineId, m.lane);

    EXPECT_TRUE(m.lane.m_Mines.empty());
    auto clashes = m.messages.WithId(MSG_LANE_CLASH);
    if (c.expectClashValue) {
        ASSERT_EQ(clashes.size(), 1u);
        PayloadReader r = clashes[0].Reader();
        // The special unit's own owner, or the mine's owner when an own unit trips.
        EXPECT_EQ(r.U64(), c.enemyUnit ? unit->m_Id.owner : mineId.owner);
        EXPECT_EQ(r.I32(), c.expectClashValue);
    } else {
        EXPECT_TRUE(clashes.empty());
    }
    if (c.expectSound >= 0)
        EXPECT_EQ(m.sounds.played, std::vector<int>{c.expectSound});
    else
        EXPECT_TRUE(m.sounds.played.empty());
    bool trapped = false;
    for (const auto& state : unit->m_States)
        trapped |= dynamic_cast<BlockState_AttackedTrap*>(state.get()) != nullptr;
    EXPECT_EQ(trapped, c.trapped);
    // Power stays 55 in every case; a trap is applied as an added state rather than a power
    // change.
    EXPECT_EQ(unit->m_nPower, 55);
}

// An opponent special (kind 3) survives with clash 100 and kRemovePin, an opponent kind 1 is
// trapped with kKillPin, an own special passes silently, an own kind 0 is trapped and reported
// with its power 55, and an invincible unit is left untouched.
INSTANTIATE_TEST_SUITE_P(
    Units, MineTest,
    ::testing::Values(MineCase{"OpponentSpecialSurvivesWithAClashOf100", true, 3, false, 100, LaneSound::kRemovePin,
                               false},
                      MineCase{"OpponentUnitIsTrapped", true, 1, false, 0, LaneSound::kKillPin, true},
                      MineCase{"OwnSpecialPassesSilently", false, 3, false, 0, -1, false},
                      MineCase{"OwnUnitIsTrappedAndReported", false, 0, false, 55, LaneSound::kKillPin, true},
                      MineCase{"InvincibleUnitIsNotAffected", false, 2, true, 0, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A unit serial 1234 that was never launched still leaves the mine list empty, while an own unit
// meeting an unknown mine id ends with power 0.
TEST_F(AttackLine_MultiTest, AMineHitWithAMissingPartner)
{
    MultiLane m(true, kHostId, kGuestId);
    m.lane.PlaceMine(5, 0, 0);
    AttackLine_Multi::OnCollisionBlockToBarr({kGuestId, 1234}, {0, 5}, m.lane);
    EXPECT_TRUE(m.lane.m_Mines.empty());

    AttackLineBlock* unit = m.Own(9, 44, 0);
    AttackLine_Multi::OnCollisionBlockToBarr(unit->m_Id, {0, 77}, m.lane);
    EXPECT_EQ(unit->m_nPower, 0);
    EXPECT_TRUE(log.Contains(L"No ID OnCollisionBlockToBarr Block ID = 1234"));
    EXPECT_TRUE(log.Contains(L"No ID OnCollisionBlockToBarr Barr ID = 77"));
}

// On a guest lane: a known id takes the new count as power with the speed SpeedForPower gives for
// it, a count of 0 removes the unit, and an unknown id only logs its serial and count.
TEST_F(AttackLine_MultiTest, ChangeBlockCountSetsPowerOrRemovesTheUnit)
{
    MultiLane m(false, kGuestId, kHostId);
    AttackLineBlock* a = m.Enemy(1, 50, 0);
    m.Own(65537, 50, 0);
    AttackLine_Multi::ChangeBlockCount({kHostId, 1}, 120, m.lane);
    EXPECT_EQ(a->m_nPower, 120);
    EXPECT_FLOAT_EQ(a->m_fSpeed, AttackLine::SpeedForPower(120, 0));

    AttackLine_Multi::ChangeBlockCount({kGuestId, 65537}, 0, m.lane);
    EXPECT_TRUE(m.lane.m_PlayerUnits.empty());
    AttackLine_Multi::ChangeBlockCount({kGuestId, 3}, 10, m.lane);
    EXPECT_TRUE(log.Contains(L"No ID ChangeBlockCount ID = 3 Count = 10"));
    EXPECT_EQ(m.lane.m_EnemyUnits.size(), 1u);
}

// The stray unit was never launched, so it is in neither list; the test keeps ownership through
// the unique_ptr.
TEST_F(AttackLine_MultiTest, RemovingAUnitOfNoListOnlyLogs)
{
    MultiLane m(true, kHostId, kGuestId);
    auto stray = std::make_unique<AttackLineBlock>(m.lane.Context());
    AttackLine_Multi::RemoveBlock(m.lane, stray.get());
    EXPECT_TRUE(log.Contains(L"없는 블럭 아이디 입니다."));
}

// A unit one past the lane length is removed on the next Update and reported with owner, kind and
// power; the first sound is a base sound whose volume depends on power, the second a voice.
TEST_F(AttackLine_MultiTest, AUnitAtTheOpponentsTowerIsReportedWithItsSounds)
{
    struct Arrival {
        int power;
        int base;
        float factor;
        int voice;
    };
    // Worked volumes: power 20 gives 0.8 + 0.2 x 20/30 = 0.933, power 170 gives 0.8 + 0.2 x 10/190
    // = 0.811, power 100 gives 0.7 + 0.3 x 70/130 = 0.862.
    for (Arrival a :
         {Arrival{170, LaneSound::kAttackingBase3, 0.8f + 0.2f * 10.0f / 190.0f, LaneSound::kAttackingVoice2},
          Arrival{20, LaneSound::kAttackingBase1, 0.8f + 0.2f * 20.0f / 30.0f, LaneSound::kAttackingVoice1},
          Arrival{100, LaneSound::kAttackingBase2, 0.7f + 0.3f * 70.0f / 130.0f, LaneSound::kAttackingVoice2}}) {
        MultiLane m(false, kGuestId, kHostId);
        m.Own(65600, a.power, 2, static_cast<float>(m.lane.Geometry().laneLength) + 1.0f);
        m.sounds.calls.clear();
        m.lane.Update(0.0f);
        EXPECT_TRUE(m.lane.m_PlayerUnits.empty());
        auto hits = m.messages.WithId(MSG_ENEMY_TOWER_HIT);
        ASSERT_EQ(hits.size(), 1u);
        PayloadReader r = hits[0].Reader();
        EXPECT_EQ(r.U64(), kGuestId);
        EXPECT_EQ(r.I32(), 2);
        EXPECT_EQ(r.I32(), a.power);
        ASSERT_GE(m.sounds.calls.size(), 2u);
        EXPECT_EQ(m.sounds.calls[0].key, a.base);
        EXPECT_FLOAT_EQ(m.sounds.calls[0].volume, a.factor);
        EXPECT_EQ(m.sounds.calls[1].key, a.voice);
    }
}

} // namespace
