// Fakes for engine tests: a window system whose keys, focus and cursor the test sets, a renderer
// that records the frame's calls, and a scene that records what the manager does to it.
#pragma once

#include "engine/InputPlatform.h"
#include "engine/RenderBackend.h"
#include "engine/Scene.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

// Returns a fixed, non-null handle used as the game window; the fake platform's active and focus
// fields and the tests' SetWindow calls all use this value, so they match unless a test changes
// one.
inline HWND FakeWindow()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// Installs itself as the input platform when built and clears it when destroyed, so each test
// fixture gets a fresh one for its lifetime; tests steer it by writing the public fields below
// directly.
class FakeInputPlatform : public InputPlatform {
public:
    FakeInputPlatform() { SetInputPlatform(this); }
    ~FakeInputPlatform() override { SetInputPlatform(nullptr); }

    HWND GetActiveWindow() override { return active; }
    HWND GetFocus() override { return focus; }
    // A key counts as held exactly when it is in `keys`; only the high bit is reported, so the
    // fake never sets the low bit of the real call.
    SHORT GetAsyncKeyState(int vk) override { return keys.count(vk) ? static_cast<SHORT>(0x8000) : 0; }
    // Always succeeds and reports whatever `cursor` holds, ignoring the window argument.
    bool GetCursorClientPos(HWND, POINT* point) override
    {
        *point = cursor;
        return true;
    }
    // Always succeeds with `client`, whatever window is asked about.
    bool GetClientRect(HWND, RECT* rect) override
    {
        *rect = client;
        return true;
    }
    void SetCapture(HWND window) override { captured = window; }
    void ReleaseCapture() override { captured = nullptr; }
    // Returns the counter after the change, as the display counter does: for example, two shows
    // and one hide leave it at 1.
    int ShowCursor(bool show) override { return cursorCounter += show ? 1 : -1; }

    // Both start as the fake window, so the keyboard sees an active, focused window until a test
    // sets either one to nullptr.
    HWND active = FakeWindow();
    HWND focus = FakeWindow();
    std::set<int> keys;
    POINT cursor{0, 0};
    // A 1024 by 768 client area, the same size as the loading picture the loading scene tests
    // register.
    RECT client{0, 0, 1024, 768};
    HWND captured = nullptr;
    int cursorCounter = 0;
};

// Records the frame's calls by name and every sprite drawn.
class RecordingRenderBackend : public RenderBackend {
public:
    // One entry per draw call; the matrix is held by value and `sorted` is true only for
    // DrawSortSprite.
    struct Sprite {
        int handle;
        D3DCOLOR colour;
        D3DXMATRIX matrix;
        bool sorted;
    };

    // Installs itself as the render backend for its lifetime, like the input fake.
    RecordingRenderBackend() { SetRenderBackend(this); }
    ~RecordingRenderBackend() override { SetRenderBackend(nullptr); }

    bool IsWindowClosing() override { return closing; }
    void SetWindowClosing() override { closing = true; }
    void DestroyGameWindow() override { calls.push_back("DestroyGameWindow"); }
    void PostQuit(int code) override { calls.push_back("PostQuit " + std::to_string(code)); }
    void ToggleFullScreen() override { calls.push_back("ToggleFullScreen"); }
    void UpdateCameras(float) override { calls.push_back("UpdateCameras"); }
    void Begin() override { calls.push_back("Begin"); }
    // Logs the call, keeps the clear colour and returns `sceneOk`; a test sets that to false to
    // make the frame skip drawing and go straight to End.
    bool BeginScene(D3DCOLOR clear) override
    {
        calls.push_back("BeginScene");
        clearColour = clear;
        return sceneOk;
    }
    void RenderFramerate(int rate) override { calls.push_back("RenderFramerate " + std::to_string(rate)); }
    void FlushSprite() override { calls.push_back("FlushSprite"); }
    void FlushDebugText() override { calls.push_back("FlushDebugText"); }
    void EndScene() override { calls.push_back("EndScene"); }
    void End() override { calls.push_back("End"); }
    // Every requested name is recorded, found or not, under the lock that also guards the texture
    // map; an unknown name yields -1 and the boolean argument is ignored.
    int GetTextureHandle(const char* name, bool) override
    {
        std::lock_guard lock(textureLock);
        textureRequests.push_back(name);
        auto found = textures.find(name);
        return found == textures.end() ? -1 : found->second.handle;
    }
    // Scans textures in name order for the first with that handle; on a miss it returns false and
    // leaves both outputs untouched.
    bool GetTextureSize(int handle, int* width, int* height) override
    {
        std::lock_guard lock(textureLock);
        for (auto& [name, texture] : textures)
            if (texture.handle == handle) {
                *width = texture.width;
                *height = texture.height;
                return true;
            }
        return false;
    }
    void DrawSprite(int handle, D3DCOLOR colour, const D3DXMATRIX* matrix) override
    {
        AddSprite(handle, colour, matrix, false);
    }
    void DrawSortSprite(int handle, D3DCOLOR colour, const D3DXMATRIX* matrix) override
    {
        AddSprite(handle, colour, matrix, true);
    }

    // Makes an image of that name and size known; returns its handle.
    int AddTexture(const std::string& name, int width, int height)
    {
        std::lock_guard lock(textureLock);
        int handle = static_cast<int>(textures.size()) + 1;
        textures[name] = {handle, width, height};
        return handle;
    }

    // Every name asked for, in order.
    std::vector<std::string> textureRequests;
    struct Texture {
        int handle;
        int width;
        int height;
    };
    std::mutex textureLock;
    std::map<std::string, Texture> textures;
    // Each frame call by name in call order; PostQuit and RenderFramerate append their argument,
    // as in "PostQuit 0".
    std::vector<std::string> calls;
    std::vector<Sprite> sprites;
    D3DCOLOR clearColour = 0;
    bool closing = false;
    bool sceneOk = true;

private:
    // A null matrix is recorded as identity, so tests can read a sprite's translation such as
    // `_41` without checking for null.
    void AddSprite(int handle, D3DCOLOR colour, const D3DXMATRIX* matrix, bool sorted)
    {
        D3DXMATRIX m;
        if (matrix)
            m = *matrix;
        else
            D3DXMatrixIdentity(&m);
        sprites.push_back({handle, colour, m, sorted});
    }
};

// One shared, thread-safe log of what happened to the test scenes.
class EventLog {
public:
    void Add(std::string entry)
    {
        std::lock_guard lock(m_lock);
        m_entries.push_back(std::move(entry));
    }
    // Returns a copy taken under the lock, so a test can read it while the loader thread is still
    // adding entries.
    std::vector<std::string> Entries()
    {
        std::lock_guard lock(m_lock);
        return m_entries;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_entries.clear();
    }
    // Counts exact matches only, so "Game Leave" does not match "Game Leave " or any other entry.
    size_t Count(const std::string& entry)
    {
        std::lock_guard lock(m_lock);
        size_t n = 0;
        for (auto& e : m_entries)
            n += e == entry;
        return n;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_entries;
};

// A scene that logs "<name> Enter a b", "<name> Leave", "<name> Update <seconds>",
// "<name> MsgProc <msg>" and "<name> Render", and runs optional hooks.
class RecordingScene : public CScene {
public:
    // SetName sets the `m_name` that prefixes every log entry; the destructor's "deleted" entry
    // lets tests see the order in which the manager deletes scenes.
    RecordingScene(const char* name, EventLog& log) : m_log(log) { SetName(name); }
    ~RecordingScene() override { m_log.Add(m_name + " deleted"); }

    // Records the calling thread so tests can tell a loader-thread entry from a main-thread one;
    // the entry is logged before `onEnter` runs, so it shows up even while the hook blocks.
    int Enter(int a, int b) override
    {
        enterThread = std::this_thread::get_id();
        m_log.Add(m_name + " Enter " + std::to_string(a) + " " + std::to_string(b));
        if (onEnter)
            onEnter();
        return 1;
    }
    void Leave() override { m_log.Add(m_name + " Leave"); }
    int Render() override
    {
        m_log.Add(m_name + " Render");
        return 1;
    }
    // Keeps the seconds for tests to check and returns `updateResult`, which a test sets to 0 to
    // stop the frame from drawing; std::to_string prints six decimals, so zero logs as "0.000000".
    int Update(float seconds) override
    {
        lastSeconds = seconds;
        m_log.Add(m_name + " Update " + std::to_string(seconds));
        return updateResult;
    }
    // The message number is logged in decimal, so 0x100 appears as "MsgProc 256".
    int MsgProc(UINT msg, WPARAM, LPARAM) override
    {
        m_log.Add(m_name + " MsgProc " + std::to_string(msg));
        return 1;
    }

    // Registers a handler that logs "<name> got <id> <first payload int>" and then runs `then`.
    void Handle(int id, std::function<void(const void*)> then = {})
    {
        m_handlers[id] = std::move(then);
        AddHandler(id, nullptr, &RecordingScene::OnMessage);
        m_ids.push_back(id);
    }

    // Runs on whichever thread calls Enter, so tests that block in it coordinate through promises
    // or atomics.
    std::function<void()> onEnter;
    std::thread::id enterThread;
    // -1 until the first Update, so a test can tell that no update has run yet.
    float lastSeconds = -1.0f;
    int updateResult = 1;

private:
    // Reads the first four bytes of the message as its id and the next four as the first payload
    // int, for example "Game got 2100 1" for MakePacket(2100, 1); memcpy avoids assuming the data
    // is aligned.
    int OnMessage(const void* data, int)
    {
        int32_t id = 0;
        int32_t first = 0;
        std::memcpy(&id, data, 4);
        std::memcpy(&first, static_cast<const uint8_t*>(data) + 4, 4);
        m_log.Add(m_name + " got " + std::to_string(id) + " " + std::to_string(first));
        // operator[] adds an empty action for an id without one, and an empty action is skipped.
        if (auto& then = m_handlers[id])
            then(data);
        return 1;
    }

    EventLog& m_log;
    std::map<int, std::function<void(const void*)>> m_handlers;
    std::vector<int> m_ids;
};

} // namespace enginetest
