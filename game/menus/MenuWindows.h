// Small window operations the menus and their pop-ups repeat: each skips a window the layout
// lacks and touches a window only when that changes something, so a screen updated every frame
// does not restart its show effects or button animations.
#pragma once

#include "kv/KVEventArgs.h"
#include "kv/KVLabel.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"

#include <functional>
#include <string>
#include <utility>

namespace menuwindows {

// The named window inside a screen; null when the screen or the window is missing.
inline kv::KVWnd* Child(kv::KVWnd* screen, const wchar_t* name)
{
    return screen && name ? screen->FindWindow(name) : nullptr;
}

// Asking a window that is already hiding to hide would start its hide effect again, so a hidden
// or hiding window is left as it is.
inline void Show(kv::KVWnd* window, bool show)
{
    if (!window)
        return;
    const bool shown = window->IsVisible() && !window->IsHiding();
    if (shown != show)
        window->SetVisible(show);
}

inline void Play(kv::KVWnd* window, const wchar_t* scene)
{
    if (window)
        window->PlayUIScene(scene);
}

// Disabling also clears the window's active mark, so it does not stay the active window.
inline void Enable(kv::KVWnd* window, bool enabled)
{
    if (!window || window->IsEnabled() == enabled)
        return;
    window->SetEnabled(enabled);
    if (!enabled) {
        window->SetActiveFlag(false);
        if (kv::KVSystem* system = kv::KVSystem::GetPtr(); system && system->GetActiveWindow() == window)
            system->SetActiveWindow(nullptr);
    }
}

inline void SetText(kv::KVWnd* screen, const wchar_t* name, const std::wstring& text)
{
    if (auto* label = dynamic_cast<kv::KVLabel*>(Child(screen, name)))
        label->text = text;
}

inline void MouseTransparent(kv::KVWnd* window)
{
    if (window)
        window->SetMouseTransparent(true);
}

// A handler that calls a function object, for buttons bound from a table whose rows differ only
// in data. The function's captures must outlive the window, as a member handler's object must.
class FunctionHandler : public kv::EventFunctorBase {
public:
    explicit FunctionHandler(std::function<void(kv::EventArgs&)> call) : m_call(std::move(call)) {}

    bool Invoke(kv::EventArgs& args) override
    {
        m_call(args);
        return true;
    }
    void AddRef() override { ++m_count; }
    void Release() override { --m_count; }
    int32_t RefCount() const override { return m_count; }

private:
    std::function<void(kv::EventArgs&)> m_call;
    int32_t m_count = 0;
};

// Calls `call` on the window's "Clicked"; a missing window gets nothing.
inline void OnClicked(kv::KVWnd* window, std::function<void(kv::EventArgs&)> call)
{
    if (window)
        window->AddHandler(kv::EventClicked, kv::EventFunctorRef(new FunctionHandler(std::move(call))));
}

} // namespace menuwindows
