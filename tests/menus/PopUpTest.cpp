// The pop-up protocol through the three message boxes: opening, the animation guard, keys and
// buttons, the message one frame after the closing animation, the parameter, Close, reopening,
// and the layouts that lack a director or a window.
#include "PopUpKit.h"

#include "menus/PopUp.h"

#include <win32/VirtualKeys.h>

#include <memory>

using namespace popuptest;

namespace {

// Both scenes get 200 ms in SetUp, so this is 0.2 s. Waits of kIn + 0.2 s are twice the opening,
// so the opening has surely finished.
constexpr float kIn = 0.2f;  // "warning_2btn_in"
constexpr float kOut = 0.2f; // "warning_2btn_out"

// Picks one of the three box classes for the parameterized tests; Make sends YesNo2Line through
// its default branch.
enum class Kind { Ok, YesNo, YesNo2Line };

std::unique_ptr<VanteoPopUp> Make(Kind kind)
{
    switch (kind) {
    case Kind::Ok:
        return std::make_unique<VanteoPopUp_OK>();
    case Kind::YesNo:
        return std::make_unique<VanteoPopUp_OKCancel>();
    default:
        return std::make_unique<VanteoPopUp_OKCancel_2Line>();
    }
}

// m_nParam lives on two box types. The pointer dynamic_cast tests for the OK box, and every other
// box, the two-line one included, goes through the OKCancel reference cast, which throws
// std::bad_cast if the box is neither.
void SetBoxParam(VanteoPopUp& box, int32_t value)
{
    if (auto* ok = dynamic_cast<VanteoPopUp_OK*>(&box))
        ok->m_nParam = value;
    else
        dynamic_cast<VanteoPopUp_OKCancel&>(box).m_nParam = value;
}

class PopUpTest : public ::testing::Test {
protected:
    // Registers in-memory files. The three layouts share the two labels, add either one OK button
    // or the yes/no pair, and each names its own animation file, whose opening and closing scenes
    // last 200 ms each.
    void SetUp() override
    {
        const std::string labels = Child({"LABEL", "Label_title", 100, 100, 300, 30}) +
                                   Child({"LABEL", "Label_message", 100, 140, 300, 30});
        const std::string ok = Child({"BUTTON", "Anibtn_popup_ok", 200, 300, 100, 40});
        const std::string yesNo = Child({"BUTTON", "Anibtn_popup_yes", 100, 300, 100, 40}) +
                                  Child({"BUTTON", "Anibtn_popup_no", 300, 300, 100, 40});
        world.AddFile("data/warning_1btn.xml", Layout("Wnd_ok", labels + ok, "box1.xml"));
        world.AddFile("data/warning_2btn.xml", Layout("Wnd_yesno", labels + yesNo, "box2.xml"));
        world.AddFile("data/warning_2line_2btn.xml", Layout("Wnd_yesno2", labels + yesNo, "box3.xml"));
        world.AddFile("data/box1.xml", Animation("Wnd_ok", {{"warning_2btn_in", 200}, {"warning_2btn_out", 200}}));
        world.AddFile("data/box2.xml", Animation("Wnd_yesno", {{"warning_2btn_in", 200}, {"warning_2btn_out", 200}}));
        world.AddFile("data/box3.xml", Animation("Wnd_yesno2", {{"warning_2btn_in", 200}, {"warning_2btn_out", 200}}));
    }
    PopUpWorld world;
};

struct KeyCase {
    Kind kind;
    // key is a virtual-key code sent for one frame; message is the only id the box may post.
    int key;
    int32_t message;
};

class MessageBoxKeys : public PopUpTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MessageBoxKeys, AKeyActsOnlyAfterTheOpeningAndTheMessageFollowsTheClosing)
{
    const KeyCase c = GetParam();
    auto box = Make(c.kind);
    // A fresh box opens with 1; a second Open on an open box returns 0, as the OpenTwice test
    // shows.
    ASSERT_EQ(box->Open(), 1);
    // 77 is read back below as the message's only int32 payload, so a parameter set after Open
    // travels with the message.
    SetBoxParam(*box, 77);
    box->SetTitle(L"EXIT GAME");
    EXPECT_EQ(world.Text(L"Label_title"), L"EXIT GAME");

    // That the key is ignored is checked by m_bClosing staying false once the opening has run out.
    world.Frame(*box, 0.05f, {c.key}); // during the opening: ignored
    world.Run(*box, kIn + 0.2f);
    EXPECT_FALSE(box->m_bClosing);
    // The key now starts the closing animation, but the box stays open until it ends.
    world.Frame(*box, 0.05f, {c.key});
    EXPECT_TRUE(box->m_bClosing);
    EXPECT_TRUE(box->IsOpen());

    // Up to 20 frames of 0.05 s give one second against a 0.2 s closing. The check at the top of
    // each pass proves nothing is posted while the box is still open.
    for (int frame = 0; frame < 20 && box->IsOpen(); ++frame) {
        EXPECT_TRUE(world.messages.posted.empty()) << "posted while still open";
        world.Frame(*box, 0.05f);
    }
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(world.Find(L"Label_title"), nullptr) << "the window is destroyed";
    ASSERT_EQ(world.messages.Ids(), (std::vector<int32_t>{c.message}));
    PayloadReader payload = world.messages.posted[0].Reader();
    EXPECT_EQ(payload.I32(), 77);
    // Remaining 0 proves the payload holds the parameter and nothing more.
    EXPECT_EQ(payload.Remaining(), 0u);
}

// The OK box answers OK to all three keys. The YesNo box takes Return as yes and Back or Escape as
// no; the two-line box is checked with Return and Escape only.
INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxKeys,
                         ::testing::Values(KeyCase{Kind::Ok, VK_RETURN, MSG_POPUP_OK},
                                           KeyCase{Kind::Ok, VK_BACK, MSG_POPUP_OK},
                                           KeyCase{Kind::Ok, VK_ESCAPE, MSG_POPUP_OK},
                                           KeyCase{Kind::YesNo, VK_RETURN, MSG_POPUP_YES},
                                           KeyCase{Kind::YesNo, VK_BACK, MSG_POPUP_NO},
                                           KeyCase{Kind::YesNo, VK_ESCAPE, MSG_POPUP_NO},
                                           KeyCase{Kind::YesNo2Line, VK_RETURN, MSG_POPUP_YES},
                                           KeyCase{Kind::YesNo2Line, VK_ESCAPE, MSG_POPUP_NO}));

struct ClickCase {
    Kind kind;
    const wchar_t* first;
    const wchar_t* second; // clicked while the closing animation runs
    int32_t message;
};

class MessageBoxClicks : public PopUpTest, public ::testing::WithParamInterface<ClickCase> {};

// A second click during the closing animation neither posts again nor changes the answer.
TEST_P(MessageBoxClicks, TheClickThatStartsTheClosingDecides)
{
    const ClickCase c = GetParam();
    auto box = Make(c.kind);
    ASSERT_EQ(box->Open(), 1);
    // The click itself is ignored because the opening still plays; only ClickOn's result is
    // asserted.
    EXPECT_TRUE(world.ClickOn(c.first)); // during the opening: ignored
    world.Run(*box, kIn + 0.2f);
    EXPECT_FALSE(box->m_bClosing);
    world.ClickOn(c.first);
    // This frame handles the first click and starts the closing, so the second click lands during
    // the closing.
    world.Frame(*box, 0.05f);
    world.ClickOn(c.second);
    world.Run(*box, kOut + 0.25f);
    EXPECT_FALSE(box->IsOpen());
    // Exactly one message comes, from the first button: in the YesNo case, "no" then "yes" yields
    // MSG_POPUP_NO alone.
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{c.message}));
}

INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxClicks,
                         ::testing::Values(ClickCase{Kind::Ok, L"Anibtn_popup_ok", L"Anibtn_popup_ok", MSG_POPUP_OK},
                                           ClickCase{Kind::YesNo, L"Anibtn_popup_no", L"Anibtn_popup_yes", MSG_POPUP_NO},
                                           ClickCase{Kind::YesNo2Line, L"Anibtn_popup_yes", L"Anibtn_popup_no",
                                                     MSG_POPUP_YES}));

TEST_F(PopUpTest, OpenTwiceKeepsTheFirstWindowAndCloseLeavesWithoutAMessage)
{
    VanteoPopUp_OKCancel box;
    ASSERT_EQ(box.Open(), 1);
    // Kept to prove that the second Open reuses this window instead of loading another.
    kv::KVWnd* first = box.m_pWindow;
    EXPECT_EQ(first->GetParent(), world.system->GetRootLayer());
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(box.Open(), 0);
    EXPECT_EQ(box.m_pWindow, first);
    box.SetMessage(L"Reset self-play data?");
    EXPECT_EQ(world.Text(L"Label_message"), L"Reset self-play data?");

    // Close removes the window at once and, unlike a key or a button, posts nothing, even after
    // 0.5 s of frames.
    box.Close();
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(world.Find(L"Wnd_yesno"), nullptr);
    world.Run(box, 0.5f);
    EXPECT_TRUE(world.messages.posted.empty());

    // Reopening after Close loads a new window, so the message set before is gone.
    ASSERT_EQ(box.Open(), 1);
    EXPECT_EQ(world.Text(L"Label_message"), L"") << "a fresh window has empty labels";
    box.SetTitle(nullptr);
    // A box that was never opened takes SetTitle and Update and stays closed.
    VanteoPopUp_OK closed;
    closed.SetTitle(L"nothing to fill");
    closed.Update(0.1f);
    EXPECT_FALSE(closed.IsOpen());
}

// Layouts whose UI animation is missing, or lacks the closing scene, close at once: nothing runs.
TEST_F(PopUpTest, WithoutADirectorOrAClosingSceneTheBoxClosesAtOnce)
{
    const std::string ok = Child({"BUTTON", "Anibtn_popup_ok", 200, 300, 100, 40});
    // In the first pass the layout names no animation, so there is no director. In the second,
    // in_only.xml has the opening but no warning_2btn_out scene. Either way, one frame after the
    // click the box is closed and OK is posted.
    for (const std::string& animation : {std::string(), std::string("in_only.xml")}) {
        SCOPED_TRACE(animation);
        // Each pass expects exactly one message, so the previous pass's post is cleared.
        world.messages.Clear();
        world.AddFile("data/warning_1btn.xml", Layout("Wnd_ok", ok, animation));
        world.AddFile("data/in_only.xml", Animation("Wnd_ok", {{"warning_2btn_in", 200}}));
        VanteoPopUp_OK box;
        ASSERT_EQ(box.Open(), 1);
        world.Run(box, kIn + 0.2f);
        world.ClickOn(L"Anibtn_popup_ok");
        world.Frame(box, 0.05f);
        EXPECT_FALSE(box.IsOpen());
        EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{MSG_POPUP_OK}));
    }
}

TEST_F(PopUpTest, AMissingOrBrokenLayoutLeavesTheBoxClosed)
{
    // The XML is cut off, so the layout cannot be parsed: Open returns 0, and the later title and
    // key do nothing.
    world.AddFile("data/warning_2btn.xml", "<kevrin version=\"2\"><base type=\"WND\"");
    VanteoPopUp_OKCancel broken;
    EXPECT_EQ(broken.Open(), 0);
    EXPECT_FALSE(broken.IsOpen());
    broken.SetTitle(L"ignored");
    world.Frame(broken, 0.1f, {VK_RETURN});
    EXPECT_TRUE(world.messages.posted.empty());

    class Missing : public VanteoPopUp {
    public:
        // OpenLayout on a path that was never added returns 0.
        int Open() override { return OpenLayout("data/no_such_layout.xml", L"in"); }
    } missing;
    EXPECT_EQ(missing.Open(), 0);
    EXPECT_FALSE(missing.IsOpen());
    // Neither failed open left a window under the root layer.
    EXPECT_EQ(world.system->GetRootLayer()->GetChildCount(), 0);
}

} // namespace
