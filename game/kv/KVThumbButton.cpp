// Thumb button: constrains the mouse before the window base drags the thumb.
#include "kv/KVThumbButton.h"

#include <cmath>

namespace kv {

void KVThumbButton::ResetDefaults()
{
    KVWnd::ResetDefaults();
    ResetButtonState();
    m_dragable = true;
    horizontal = true;
}

namespace {

// Where the thumb's leading edge may go: [lo, hi - extent], and never before lo even when the
// track is shorter than the thumb.
float ClampToTrack(float edge, float lo, float hi, float extent)
{
    if (edge + extent > hi)
        edge = hi - extent;
    return edge < lo ? lo : edge;
}

// Moves the pointer's coordinate along the bar (`pointer`, which the drag offset puts ahead of
// the thumb's leading edge) only as far as keeps that edge on the track from lo over length.
void HoldOnTrack(float& pointer, float offset, float lo, float length, float extent)
{
    float hi = lo + length;
    float edge = std::trunc(pointer - offset);
    float clamped = ClampToTrack(edge, lo, hi, extent);
    if (clamped != edge)
        pointer = clamped + offset;
}

} // namespace

void KVThumbButton::MouseMove(MouseEventArgs& args)
{
    if (m_parent) {
        KVRect p = m_parent->GetAbsoluteRect();
        // The cross coordinate stays the thumb's own position relative to its parent, so a drag
        // never moves it across the bar.
        KVPoint parentAt = m_parent->GetAbsolutePosition();
        if (horizontal) {
            HoldOnTrack(args.x, m_dragOffset.x, p.left + track.left, track.right - track.left, m_width);
            args.y = parentAt.y + m_pos.y + m_dragOffset.y;
        } else {
            HoldOnTrack(args.y, m_dragOffset.y, p.top + track.top, track.bottom - track.top, m_height);
            args.x = parentAt.x + m_pos.x + m_dragOffset.x;
        }
    }
    KVWnd::MouseMove(args);
}

} // namespace kv
