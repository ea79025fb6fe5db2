// The texts and window names the menus and their pop-ups build from numbers.
#pragma once

#include <cwchar>
#include <string>

namespace menutext {

// A wide printf of up to two whole numbers: Format(L"Label_rank_%d", 3), Format(L"%dX%d", 7, 7).
// The text is cut at 63 characters.
inline std::wstring Format(const wchar_t* format, int a, int b = 0)
{
    wchar_t text[64] = {};
    std::swprintf(text, 64, format, a, b);
    return text;
}

// At least two digits: 7 reads "07", as clocks show minutes and seconds.
inline std::wstring TwoDigits(int value)
{
    return Format(L"%02d", value);
}

} // namespace menutext
