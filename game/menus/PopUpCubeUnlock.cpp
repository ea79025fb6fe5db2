/*
 * Two cube-unlock pop-ups: a yes/no question showing need and have, whose answer and stored values
 * choose the posted message, and a one-button notice that also shows want and posts nothing.
 */
#include "menus/PopUpCubeUnlock.h"

namespace {

std::wstring Number(int32_t value)
{
    return std::to_wstring(value);
}

} // namespace

int VanteoPopUp_CubeUnlock::Open()
{
    return OpenLayout(kLayout, L"unlock_in");
}

void VanteoPopUp_CubeUnlock::SetValues(int32_t need, int32_t have)
{
    // The values are stored even when the labels are missing, but the labels can only be filled
    // while the window is open, so call this after Open.
    m_nNeed = need;
    m_nHave = have;
    SetLabel(L"Label_unlock_need", Number(need));
    SetLabel(L"Label_unlock_have", Number(have));
}

void VanteoPopUp_CubeUnlock::PostAnswer()
{
    // The values given to the question decide, not the cubes at the time of closing.
    if (m_nAnswer != 1)
        Post(MSG_CUBE_UNLOCK_DECLINED);
    else
        Post(m_nHave >= m_nNeed ? MSG_CUBE_UNLOCK_CONFIRMED : MSG_CUBE_UNLOCK_SHORT);
}

int VanteoPopUp_CubeUnlockFail::Open()
{
    return OpenLayout(kLayout, L"unlock_error_in");
}

void VanteoPopUp_CubeUnlockFail::BindEvents()
{
    Bind(L"Anibtn_popup_ok", &VanteoPopUp_CubeUnlockFail::OnOk);
}

void VanteoPopUp_CubeUnlockFail::SetValues(int32_t need, int32_t have, int32_t want)
{
    m_nNeed = need;
    m_nHave = have;
    m_nWant = want;
    SetLabel(L"Label_unlock_need", Number(need));
    SetLabel(L"Label_unlock_have", Number(have));
    SetLabel(L"Label_unlock_want", Number(want));
}

void VanteoPopUp_CubeUnlockFail::OnOk(kv::EventArgs&)
{
    ButtonStep(L"unlock_error_out");
}

void VanteoPopUp_CubeUnlockFail::Update(float)
{
    // The return value is dropped, so this notice posts no message when it closes.
    NoticeFrame(&VanteoPopUp_CubeUnlockFail::OnOk);
}
