// The records pop-up's labels from the play record.
#include "PopUpKit.h"

#include "data/Options.h"
#include "data/Records.h"
#include "menus/PopUpRecords.h"

#include <win32/VirtualKeys.h>

#include <cstring>

using namespace popuptest;

namespace {

constexpr float kAnim = 0.2f;

// The fixture owns the player element and points the global play record at it; TearDown clears
// that pointer before the element is destroyed with the fixture.
class PopUpRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string c = Child({"BUTTON", "Anibtn_popup_ok", 500, 600, 80, 40}) +
                        Child({"LABEL", "Label_records_name", 10, 10, 200, 20});
        // The twelve detail labels share one rectangle, since the test reads only their texts.
        for (const char* n : {"1", "2_1", "2_2", "2_3", "3", "4", "5", "6", "7", "8", "9", "10"})
            c += Child({"LABEL", std::string("Label_records_detail_") + n, 10, 40, 80, 20});
        world.AddFile("data/records.xml", Layout("Wnd_records", c, "records_anim.xml"));
        world.AddFile("data/records_anim.xml", Animation("Wnd_records", {{"records_in", 200}, {"records_out", 200}}));
        // GameConfig supplies the name label and is reset here and in TearDown.
        GameConfig = GameConfigRecord{};
        std::strcpy(GameConfig.playerName, "Mina");
        m_player = std::make_unique<TiXmlElement>("Player");
        PlayRecord.player = m_player.get();
    }
    void TearDown() override
    {
        PlayRecord.player = nullptr;
        GameConfig = GameConfigRecord{};
    }

    std::unique_ptr<TiXmlElement> m_player;
    PopUpWorld world;
};

TEST_F(PopUpRecordsTest, ShowsTheNameAndCountersWithThePlayTimeSplit)
{
    m_player->SetAttribute("Excute", 12);
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, shown as "01", "02" and "05".
    m_player->SetAttribute("PlayTime", 3725);
    m_player->SetAttribute("BlockClick", 4567);
    m_player->SetAttribute("MagicTurn", 3);
    m_player->SetAttribute("Chain", -40); // damaged: shown as 0
    VanteoPopUp_Records records;
    // Open fills the labels at once, before any frame runs.
    ASSERT_EQ(records.Open(), 1);
    EXPECT_EQ(world.Text(L"Label_records_name"), L"Mina");
    EXPECT_EQ(world.Text(L"Label_records_detail_1"), L"12");
    EXPECT_EQ(world.Text(L"Label_records_detail_2_1"), L"01");
    EXPECT_EQ(world.Text(L"Label_records_detail_2_2"), L"02");
    EXPECT_EQ(world.Text(L"Label_records_detail_2_3"), L"05");
    EXPECT_EQ(world.Text(L"Label_records_detail_3"), L"4567");
    EXPECT_EQ(world.Text(L"Label_records_detail_4"), L"0"); // missing counter
    EXPECT_EQ(world.Text(L"Label_records_detail_9"), L"0");
    EXPECT_EQ(world.Text(L"Label_records_detail_10"), L"3");
    world.Run(records, kAnim + 0.3f);
    // Back closes the pop-up once its opening has ended, and closing posts nothing.
    world.Frame(records, 0.05f, {VK_BACK});
    world.Run(records, kAnim + 0.5f);
    EXPECT_FALSE(records.IsOpen());
    EXPECT_TRUE(world.messages.posted.empty());

    // A hundred hours and more show every digit of the hours.
    m_player->SetAttribute("PlayTime", 100 * 3600 + 61);
    // Opening again reads the record afresh.
    ASSERT_EQ(records.Open(), 1);
    EXPECT_EQ(world.Text(L"Label_records_detail_2_1"), L"100");
    EXPECT_EQ(world.Text(L"Label_records_detail_2_2"), L"01");
}

} // namespace
