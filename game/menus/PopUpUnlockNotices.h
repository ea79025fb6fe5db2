// The main menu's two notices about the modes unlocked by play (1 battle, 2 push, 3 logic
// puzzles, 4 online): the congratulation when one has just opened, and the note that a mode is
// still locked when the player clicks its lock. Both close with their OK button or Enter once
// their opening has played, and post nothing.
#pragma once

#include "menus/PopUp.h"

#include <array>
#include <utility>
#include <vector>

// What both notices do: each frame the windows of the kind shown, the others hidden, and the
// closing when OK is clicked or Enter pressed.
class VanteoPopUp_ModeNotice : public VanteoPopUp {
public:
    using KindWindows = std::array<const wchar_t*, 4>;

    void Update(float seconds) override;
    void BindEvents() override;
    void OnOk(kv::EventArgs& args);

    int m_nKind = 0;

protected:
    // Each row of `kindWindows` names one window per kind, kind 1 first.
    VanteoPopUp_ModeNotice(const wchar_t* okButton, const wchar_t* closingScene, std::vector<KindWindows> kindWindows)
        : m_okButton(okButton), m_closingScene(closingScene), m_kindWindows(std::move(kindWindows))
    {
    }

private:
    const wchar_t* m_okButton;
    const wchar_t* m_closingScene;
    std::vector<KindWindows> m_kindWindows;
};

class VanteoPopUp_MainMenuUnlock : public VanteoPopUp_ModeNotice {
public:
    static constexpr const char* kLayout = "data/congratulation.xml";
    static constexpr int kSoundCongratulation = 11;

    VanteoPopUp_MainMenuUnlock();
    int Open() override;
};

class VanteoPopUp_MainMenuUnlocked : public VanteoPopUp_ModeNotice {
public:
    static constexpr const char* kLayout = "data/main_locked.xml";

    VanteoPopUp_MainMenuUnlocked();
    int Open() override;
    // The opening: "locked_in", or "locked_in_multi" for online play (index 3).
    void PlayIn(int index);
};
