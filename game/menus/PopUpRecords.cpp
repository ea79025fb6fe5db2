/*
 * Shows the records pop-up: Open loads the layout with its opening scene and, only if that
 * succeeds, fills every label once from the player element of the records file and the configured
 * player name. Counter reads one lifetime attribute per label, and OK closes the pop-up through
 * its closing scene.
 */
#include "menus/PopUpRecords.h"

#include "data/Options.h"
#include "data/Records.h"
#include "menus/MenuText.h"

#include <helvane/Log.h>
#include <win32/Text.h>

#include <cstdio>
#include <cstring>

namespace {

using menutext::Format;

// A lifetime counter of the player element; a missing element or attribute reads 0, and a
// negative count (a damaged file) is shown as 0.
int Counter(const char* name)
{
    int value = 0;
    if (!PlayRecord.player || PlayRecord.player->QueryIntAttribute(name, &value) != TIXML_SUCCESS)
        return 0;
    if (value < 0) {
        DFLog(LOG_WARN, L"Records: the counter %hs is negative (%d) and is shown as 0", name, value);
        return 0;
    }
    return value;
}

} // namespace

int VanteoPopUp_Records::Open()
{
    // A failed layout load returns 0 before any label is filled.
    if (!OpenLayout(kLayout, L"records_in"))
        return 0;
    FillLabels();
    return 1;
}

void VanteoPopUp_Records::FillLabels()
{
    // The name is a fixed-size field that may fill all its bytes with no zero byte; strnlen keeps
    // the read inside the field.
    SetLabel(L"Label_records_name",
             platform::Widen(std::string(GameConfig.playerName, strnlen(GameConfig.playerName, sizeof GameConfig.playerName))));
    // PlayTime counts seconds and is split into hours, minutes and seconds: 3725 shows 01, 02 and
    // 05. Hours are not capped, so 100 hours or more show three digits.
    const int time = Counter("PlayTime");
    SetLabel(L"Label_records_detail_1", Format(L"%d", Counter("Excute")));
    SetLabel(L"Label_records_detail_2_1", Format(L"%02d", time / 3600));
    SetLabel(L"Label_records_detail_2_2", Format(L"%02d", time % 3600 / 60));
    SetLabel(L"Label_records_detail_2_3", Format(L"%02d", time % 60));
    // Each label is paired with the attribute it shows; a missing attribute shows 0.
    const std::pair<const wchar_t*, const char*> counters[] = {
        {L"Label_records_detail_3", "BlockClick"}, {L"Label_records_detail_4", "RotationL"},
        {L"Label_records_detail_5", "RotationR"},  {L"Label_records_detail_6", "BlockClear"},
        {L"Label_records_detail_7", "BigStar"},    {L"Label_records_detail_8", "BigStone"},
        {L"Label_records_detail_9", "Chain"},      {L"Label_records_detail_10", "MagicTurn"}};
    for (const auto& [label, counter] : counters)
        SetLabel(label, Format(L"%d", Counter(counter)));
}

void VanteoPopUp_Records::BindEvents()
{
    Bind(L"Anibtn_popup_ok", &VanteoPopUp_Records::OnOk);
}

void VanteoPopUp_Records::OnOk(kv::EventArgs&)
{
    ButtonStep(L"records_out");
}

void VanteoPopUp_Records::Update(float)
{
    NoticeFrame(&VanteoPopUp_Records::OnOk);
}
