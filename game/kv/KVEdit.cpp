// Edit box: keys, typed and composed text, selection, caret placement, scrolling and drawing.
#include "kv/KVEdit.h"

#include "kv/KVCaret.h"
#include "kv/KVIme.h"
#include "kv/KVImm.h"
#include "kv/KVInterface.h"
#include "kv/KVRenderer.h"
#include "kv/KVTextInput.h"
#include "kv/KVWinMessages.h"
#include "kv/KVWndDesc.h"
#include "kv/KVXmlCursor.h"

#include <win32/Keyboard.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace kv {

// Zeroes a password text while the string still owns its buffer; a text without a password
// character is left untouched.
KVEdit::~KVEdit()
{
    WipePasswordText();
}

// The base window is set up first. The edit-specific look, vertical alignment and password
// character are copied only when the description really is an EditBase; any other description
// leaves them as they were.
void KVEdit::ApplyBase(WndBaseStruct* description, KVWnd* parent)
{
    KVWndEx::ApplyBase(description, parent);
    auto* edit = dynamic_cast<EditBase*>(description);
    if (!edit)
        return;
    m_look.CopyFrom(*edit);
    m_vAlign = edit->vAlign;
    m_passwordChar = edit->passwordChar;
}

void KVEdit::ResetDefaults()
{
    KVTextInputWnd::ResetDefaults();
    maxLength = kDefaultMaxLength;
    caretIndex = 0;
}

// Only a focused box reacts. Enabling shows the caret again. Disabling leaves the caret alone, but
// OnDraw draws no caret while disabled. Text input follows the enabled state either way.
void KVEdit::OnEnabledChanged(bool enabled)
{
    if (!m_focused)
        return;
    if (enabled)
        ShowCaret();
    ActivateTextInput(enabled);
}

std::wstring KVEdit::GetShownText() const
{
    if (m_passwordChar == 0)
        return text;
    return std::wstring(text.size(), m_passwordChar);
}

// Maps the click to the nearest character boundary. For example, with letters 10 wide starting at
// x0 = 100, a click at 114 falls in the letter spanning 110 to 120 and is closer to its left edge,
// so the caret goes to 1. A click at 116 is closer to the right edge, so it goes to 2. A click
// before or after all letters leaves the caret unchanged.
void KVEdit::LButtonDown(MouseEventArgs& args)
{
    KVWndEx::LButtonDown(args);
    if (!m_enabled)
        return;
    ShowCaret();
    KVRect r = GetHitRect();
    // The scroll is zero or negative once TextX has shifted long text left, so it moves every
    // letter's hit box by the same amount as the drawing.
    int32_t x0 = TruncToInt(r.left + m_look.padding.left) + m_horizontalScroll;
    int32_t click = TruncToInt(args.x);
    // Clicks are mapped by what is drawn, so a password field places the caret under the
    // pointer and its real letters' widths never show.
    std::wstring shown = GetShownText();
    int32_t before = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        int32_t width = MeasureWidth(m_look.fontName, shown.substr(i, 1));
        int32_t left = x0 + before;
        int32_t right = left + width;
        if (left <= click && click <= right) {
            caretIndex = static_cast<int32_t>(click - left >= right - click ? i + 1 : i);
            return;
        }
        before += width;
    }
}

void KVEdit::MoveCaret(int32_t delta)
{
    caretIndex = ClampIndex(caretIndex + delta, text);
}

// The key event fires before the enabled check, so handlers see keys even while the box is
// disabled.
void KVEdit::KeyDown(KeyEventArgs& args)
{
    FireEvent(EventKeyDown, args);
    if (!m_enabled)
        return;
    ShowCaret();
    // GetAsyncKeyState sets the high bit while the key is held, which makes the value negative.
    bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    if (shift && !HasSelection())
        m_selectionAnchor = caretIndex;
    bool known = true;
    switch (args.key) {
    case VK_BACK:
        DeleteBack();
        break;
    case VK_RETURN:
        FireEvent(EventEnterKeyDown, args);
        break;
    case VK_END:
        caretIndex = static_cast<int32_t>(text.size());
        break;
    case VK_HOME:
        caretIndex = 0;
        break;
    case VK_LEFT:
        MoveCaret(-1);
        break;
    case VK_RIGHT:
        MoveCaret(+1);
        break;
    case VK_DELETE:
        DeleteForward();
        break;
    default:
        known = false;
        break;
    }
    // With Shift held, the selection runs from the anchor to wherever the key left the caret.
    // Without Shift, only the keys handled above collapse the selection; other keys leave it as it
    // is.
    if (shift)
        m_selectionEnd = caretIndex;
    else if (known)
        m_selectionAnchor = m_selectionEnd = caretIndex;
}

// With anchor 2, end 5 and caret 5, the caret moves back by the selection's length to 2. When the
// selection was made leftwards (end below anchor), the caret already sits at the lower end, so
// nothing changes.
void KVEdit::CaretToSelectionStart()
{
    if (m_selectionEnd > m_selectionAnchor)
        caretIndex = ClampIndex(m_selectionAnchor + caretIndex - m_selectionEnd, text);
}

// Both ends are clamped, so indices left over after game code replaced the text cannot reach past
// its end.
void KVEdit::EraseSelection()
{
    int32_t low = ClampIndex(std::min(m_selectionAnchor, m_selectionEnd), text);
    int32_t high = ClampIndex(std::max(m_selectionAnchor, m_selectionEnd), text);
    EraseAt(text, low, high - low);
    caretIndex = ClampIndex(caretIndex, text);
    m_selectionAnchor = m_selectionEnd = caretIndex;
}

bool KVEdit::DeleteSelectionFirst()
{
    // While composing, the delete keys do nothing at all, so they cannot cut into the composition
    // shown in the text.
    if (m_composition.active)
        return true;
    if (!HasSelection())
        return false;
    CaretToSelectionStart();
    EraseSelection();
    return true;
}

// For "abcd" with the caret at 3, the caret steps to 2 and the 'c' is erased. A caret at 0 deletes
// nothing.
void KVEdit::DeleteBack()
{
    if (DeleteSelectionFirst())
        return;
    if (caretIndex <= 0)
        return;
    caretIndex = ClampIndex(caretIndex - 1, text);
    EraseAt(text, caretIndex, 1);
    m_composition.End(caretIndex);
}

// The caret stays in place and the character after it is erased; at the end of the text nothing
// happens.
void KVEdit::DeleteForward()
{
    if (DeleteSelectionFirst())
        return;
    if (caretIndex >= static_cast<int32_t>(text.size()))
        return;
    caretIndex = ClampIndex(caretIndex, text);
    EraseAt(text, caretIndex, 1);
    m_composition.End(caretIndex);
}

// The composition's part of the text is dealt with first, then any selection is erased, then the
// input is inserted only as far as maxLength allows. Accept receives whether it fitted, whether it
// is still being composed, and its length.
void KVEdit::Char(CharEventArgs& args)
{
    if (!m_enabled)
        return;
    // A missing text pointer counts as empty input.
    std::wstring input = args.text ? args.text : L"";
    m_composition.EraseFrom(text, caretIndex);
    if (HasSelection()) {
        CaretToSelectionStart();
        EraseSelection();
    }
    bool fitted = InsertWithinLimit(text, caretIndex, input, maxLength);
    m_composition.Accept(fitted, args.composing, static_cast<int32_t>(input.size()), text, caretIndex);
}

// The focus flag is set even while disabled, so a later OnEnabledChanged can show the caret and
// start text input.
void KVEdit::OnSetFocus()
{
    KVWndEx::OnSetFocus();
    m_focused = true;
    if (!m_enabled)
        return;
    ShowCaret();
    if (m_passwordChar != 0) {
        // No composition in a password field: the input context is detached from the window
        // while it has the focus, and the service keeps it for OnKillFocus.
        if (KVDefaultIme* service = InputMethodService()) {
            // AssociateContext returns the context that was attached. Only a non-null one is
            // saved, so OnKillFocus has something to restore.
            HIMC previous = imm::GetImm().AssociateContext(service->GetWindow(), nullptr);
            if (previous)
                service->SaveContext(previous, service->GetWindow());
        }
    }
    ActivateTextInput(true);
}

// Reverses OnSetFocus: the saved context is attached again before the composition is dropped and
// text input is switched off.
void KVEdit::OnKillFocus()
{
    KVWndEx::OnKillFocus();
    m_focused = false;
    if (!m_enabled)
        return;
    if (m_passwordChar != 0) {
        if (KVDefaultIme* service = InputMethodService())
            if (HIMC saved = service->TakeSavedContext())
                imm::GetImm().AssociateContext(service->GetWindow(), saved);
    }
    m_composition.Drop(text, caretIndex);
    ActivateTextInput(false);
}

void KVEdit::WipePasswordText()
{
    if (m_passwordChar != 0)
        std::fill(text.begin(), text.end(), L'\0');
}

// Returns the text's left x and stores it as the new scroll, so the next call starts from there.
// Example: in an area from 0 to 100 (quarter 25) with 300-wide text, the caret at the end and
// scroll 0, caretX is 300, past the right edge. That gives start = 100 − 300 = −200. Moving the
// caret back to width 150 gives caretX −50, left of the area, so start = min(0 − 150 + 25, 0) =
// −125.
int32_t KVEdit::TextX(const std::wstring& shown, const KVRect& area)
{
    int32_t left = TruncToInt(area.left);
    int32_t right = TruncToInt(area.right);
    int32_t viewWidth = TruncToInt(area.right - area.left);
    int32_t quarter = std::max(viewWidth, 0) / 4;
    int32_t textWidth = MeasureWidth(m_look.fontName, shown);
    int32_t caret = ClampIndex(caretIndex, shown);
    int32_t compositionLength = m_composition.active ? m_composition.Length() : 0;
    // The measured point is the end of the composition, so a composition being typed stays in
    // view.
    int32_t caretEnd = ClampIndex(caret + compositionLength, shown);
    int32_t beforeCaret = MeasureWidth(m_look.fontName, shown.substr(0, static_cast<size_t>(caretEnd)));
    int32_t start = left + m_horizontalScroll;
    int32_t caretX = start + beforeCaret;
    if (static_cast<float>(caretX) < area.left) {
        int32_t margin = caret > 0 ? quarter : 0;
        start = std::min(left - beforeCaret + margin, left);
    } else if (static_cast<float>(caretX) > area.right) {
        int32_t margin = caret < static_cast<int32_t>(shown.size()) - compositionLength ? quarter : 0;
        start = right - margin - beforeCaret;
    } else if (m_look.hAlign == 1 && textWidth < viewWidth) {
        start = left + viewWidth / 2 - textWidth / 2;
    } else if (m_look.hAlign != 0 && (start > left || start + textWidth < right)) {
        start = right - textWidth;
    }
    m_horizontalScroll = start - left;
    return start;
}

// Example: in an area from 10 to 50 with text 16 high and vAlign 1, y = (40 − 16) / 2 + 10 = 22.
// Unknown vAlign values keep the previous offset. Without a text interface the height counts as 0.
int32_t KVEdit::TextY(const std::wstring& shown, const KVRect& area)
{
    int32_t top = TruncToInt(area.top);
    int32_t viewHeight = TruncToInt(area.bottom - area.top);
    KVInterface* iface = TextInterface();
    int32_t textHeight = iface ? iface->MeasureText(m_look.fontName, shown).height : 0;
    int32_t y = top + m_verticalOffset;
    switch (m_vAlign) {
    case 0:
        y = top;
        break;
    case 1:
        y = (viewHeight - textHeight) / 2 + top;
        break;
    case 2:
        y = TruncToInt(area.bottom) - textHeight;
        break;
    default:
        break;
    }
    m_verticalOffset = y - top;
    return y;
}

// TextX and TextY run before drawing because they update the scroll and offset that the text and
// caret use. The text is drawn between BeginText and EndText with the padded area. The caret is
// placed at caretIndex itself, not after the composition.
void KVEdit::OnDraw()
{
    KVWndEx::OnDraw();
    KVRect area = m_look.Inside(GetHitRect());
    std::wstring shown = GetShownText();
    int32_t x = TextX(shown, area);
    int32_t y = TextY(shown, area);
    float alpha = GetEffectiveAlpha();
    KVTextStyle style = m_look.StyleAt(alpha);
    KVRenderer* renderer = SystemRenderer();
    KVInterface* iface = TextInterface();
    if (renderer)
        renderer->BeginText(area);
    if (iface)
        iface->DrawText(style, x, y, shown);
    if (renderer)
        renderer->EndText();
    if (m_focused && m_enabled && m_caret) {
        int32_t caret = ClampIndex(caretIndex, shown);
        int32_t caretX = x + MeasureWidth(m_look.fontName, shown.substr(0, static_cast<size_t>(caret)));
        m_caret->Draw({static_cast<float>(caretX), static_cast<float>(y)}, alpha, GetScale());
    }
}

} // namespace kv
