// The board alone. BM_BoardLogic: an 8 x 8 or 14 x 14 board played for 10,000 frames of 1/60 s
// by a scripted clicker that clicks every group that scores and turns the board now and then;
// reports frames of board logic per second. BM_BoardDraw: one full 14 x 14 board frame drawn
// through the animation players and the renderer's sprites on the headless device (upright, and
// in the middle of a turn, when every block is drawn twice); "drawn_ms" is milliseconds per
// frame until the frame was drawn, to compare with testsprite2 (README.md).
#include "board/BoardSkin.h"
#include "board/VanteoBlockMap.h"
#include "engine/LumenkitRenderBackend.h"
#include "engine/PlayerSettings.h"

#include <helvane/ResourceFileManager.h>
#include <lumenkit/Direct3DDevice.h>
#include <lumenkit/Renderer.h>
#include <win32/User.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Counts each post and drops the payload, so BM_BoardLogic can report messages_per_run without the
// cost of storing messages.
class NullMessages : public IMessageSink {
public:
    void Post(int32_t, const uint8_t*, size_t) override { ++count; }
    long count = 0;
};

// Plays nothing, and IsPlaying always answers false, so the board logic never sees a sound as
// still running.
class NullSounds : public ISoundSink {
public:
    void Play(int, bool, float) override {}
    void Stop(int) override {}
    bool IsPlaying(int) override { return false; }
};

// Each call builds a fresh tuning, and the board's factory lambda calls it. The seed is fixed, so
// every iteration starts from the same seed.
BoardTuning BenchTuning()
{
    BoardTuning t;
    t.hasStage = 1;
    t.randomSeed = 12345;
    // Indexes 1 to 3 get weight 10 and indexes 4 and 5 get weight 1; index 0 is left at its
    // default.
    t.weights[1] = t.weights[2] = t.weights[3] = 10;
    t.weights[4] = 1;
    t.weights[5] = 1;
    return t;
}

struct BenchBoard {
    // The world refers to the members messages, sounds and random. They are built before this body
    // runs, and because board is declared after them it is destroyed first, while they still
    // exist.
    explicit BenchBoard(int size)
    {
        const BoardWorld world{messages, sounds, random};
        board = std::make_unique<VanteoBlockMap>(world, [] { return BenchTuning(); });
        // The board is square, size by size cells.
        board->Init(nullptr, size, size);
        board->NewGame();
    }

    // One frame: the update, then a click on the first scoring group; without one, every eighth
    // still frame a turn, and four frames later a click that takes one loose block away so that
    // new squares can fall together.
    void Frame()
    {
        VanteoBlockMap& b = *board;
        b.Update(1.0f / 60.0f);
        // While the board is busy, the frame spends its time on the update alone and nothing is
        // clicked.
        if (b.IsBusy())
            return;
        // Negative group entries and cells whose kind is not a colour kind are skipped. Only the
        // first remaining entry is clicked each frame.
        for (int cell : b.groups) {
            if (cell < 0 || !IsColourKind(b.cells[cell]->kind))
                continue;
            // Aims 20 px into the cell's 45-pixel square. For example, cell 17 on a 14-wide board
            // is column 3 and row 1, which gives x = originX + 155 and y = originY + 65.
            b.Click(b.originX + (cell % b.width) * 45 + 20, b.originY + (cell / b.width) * 45 + 20);
            ++clicks;
            return;
        }
        // idle counts only the frames in which the board was not busy and had no scoring group.
        ++idle;
        if (idle % 8 == 0) {
            // The direction alternates between turns. At idle 8 it is -1, at 16 it is +1, and at
            // 24 it is -1 again.
            b.RequestRotate(idle % 16 == 0 ? 1 : -1);
            ++turns;
        } else if (idle % 8 == 4) {
            // Walks the board in steps of 7 cells. On an 8 x 8 board, idle 4 clicks cell 28 and
            // idle 12 clicks cell 84 % 64 = 20.
            const int cell = static_cast<int>((idle * 7) % (b.width * b.height));
            b.Click(b.originX + (cell % b.width) * 45 + 20, b.originY + (cell / b.width) * 45 + 20);
            ++singles;
        }
    }

    NullMessages messages;
    NullSounds sounds;
    GameRandom random{1};
    std::unique_ptr<VanteoBlockMap> board;
    long clicks = 0, singles = 0, turns = 0, idle = 0;
};

// ---- Drawing ----------------------------------------------------------------------------------

void WriteTga(const std::filesystem::path& path, int side, uint32_t argb)
{
    // Creates the folder chain first; without it the stream would fail to open.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // The width and height are each written as two little-endian bytes, so a side must fit in 16
    // bits.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(side),
                                static_cast<uint8_t>(side >> 8), static_cast<uint8_t>(side),
                                static_cast<uint8_t>(side >> 8), 32, 8};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < side * side; ++i) {
        // The first column and the first row are darkened by clearing the top bit of each colour
        // channel while alpha is kept. For example, 0xFFE8505B becomes 0xFF68505B.
        const bool edge = i % side == 0 || i / side == 0;
        const uint32_t c = edge ? (argb & 0xFF7F7F7F) : argb;
        const uint8_t bgra[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
                                 static_cast<uint8_t>(c >> 24)};
        out.write(reinterpret_cast<const char*>(bgra), 4);
    }
}

// Writes an animation with one scene, "NORMAL", that shows the image unmoved in two identical
// frames at 0 and 400.
void WriteAnimation(const std::filesystem::path& path, const std::string& image)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "<kvanimation version=\"1.2\"><scene name=\"NORMAL\"><asset type=\"IMAGE\" name=\"Image_pic\" path=\"img/"
        << image << "\"/><object name=\"pic\" ani=\"a\"><asset link=\"Image_pic\"/></object><anim name=\"a\">";
    for (int ms : {0, 400})
        out << "<frame cnt=\"" << ms
            << "\"><posx val=\"0\"/><posy val=\"0\"/><centerx val=\"0\"/><centery val=\"0\"/><scalex val=\"1\"/>"
               "<scaley val=\"1\"/><rotate val=\"0\"/><alpha val=\"1\"/><visible val=\"1\"/></frame>";
    out << "</anim></scene></kvanimation>";
}

LRESULT BenchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A data folder of block sprites: solid squares per kind, small and large, and join marks; every
// other animation of the board's skin entries plays a small square too, so every player of every
// block is bound as in the game.
class BenchData {
public:
    // Creates the data folder once, on the first call, and every later call returns the same
    // instance.
    static BenchData& Get()
    {
        static BenchData data;
        return data;
    }

private:
    BenchData()
    {
        // The last argument, 0, keeps any video driver the caller has already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        char pattern[] = "/tmp/quibly-boardbench-XXXXXX";
        m_dir = mkdtemp(pattern);
        // Entry 0 is never read, because the kinds start at 1.
        static const uint32_t kColours[8] = {0,          0xFFE8505B, 0xFF3CC47C, 0xFF3D8BFD,
                                             0xFFF7C548, 0xFF8E96A3, 0xFF9B6BDF, 0xFF8B5E3C};
        for (int kind = 1; kind <= 7; ++kind)
            for (int large = 0; large < 2; ++large) {
                const std::string stem = "bench" + std::to_string(kind) + (large ? "l" : "s");
                WriteTga(m_dir / "data/img" / (stem + ".tga"), large ? 90 : 45, kColours[kind]);
                WriteAnimation(m_dir / "data/anim" / (stem + ".xml"), stem + ".tga");
            }
        for (int c = 1; c <= 3; ++c)
            for (const char* side : {"r", "b"}) {
                const std::string stem = std::string("benchhand") + side + std::to_string(c);
                WriteTga(m_dir / "data/img" / (stem + ".tga"), 8, 0xC0FFFFFF);
                WriteAnimation(m_dir / "data/anim" / (stem + ".xml"), stem + ".tga");
            }
        WriteTga(m_dir / "data/img/benchmark.tga", 16, 0xC0FFFFFF);
        WriteAnimation(m_dir / "data/anim/benchmark.xml", "benchmark.tga");
        WriteTga(m_dir / "data/ui/Null.tga", 4, 0xFF4020C0);
        // The working directory moves into the new folder so that the relative data paths resolve
        // there. The file list is collected only after every file has been written.
        std::filesystem::current_path(m_dir);
        CResourceFileManager::GetSingleton().CollectFileNameList(L"\\data\\");
        // The specific ranges are tested before the wide range that falls back to benchmark.xml,
        // so they take precedence. For example, kSkinBlockLarge + 2 maps to "bench3l.xml", and any
        // index outside every range maps to an empty name.
        AttachPlayerSettings({[](int index) -> std::string {
                                  if (index >= kSkinBlockSmall && index < kSkinBlockSmall + 7)
                                      return "bench" + std::to_string(index - kSkinBlockSmall + 1) + "s.xml";
                                  if (index >= kSkinBlockLarge && index < kSkinBlockLarge + 7)
                                      return "bench" + std::to_string(index - kSkinBlockLarge + 1) + "l.xml";
                                  if (index >= kSkinBlockHandRight && index < kSkinBlockHandRight + 3)
                                      return "benchhandr" + std::to_string(index - kSkinBlockHandRight + 1) + ".xml";
                                  if (index >= kSkinBlockHandBottom && index < kSkinBlockHandBottom + 3)
                                      return "benchhandb" + std::to_string(index - kSkinBlockHandBottom + 1) + ".xml";
                                  if (index >= kSkinBlockSmall && index <= kSkinBlockHandBottom + 2)
                                      return "benchmark.xml";
                                  return {};
                              },
                              {}});
    }

    std::filesystem::path m_dir;
};

class BoardScreen {
public:
    BoardScreen()
    {
        // Makes sure the data folder and working directory exist before the device and board are
        // created.
        BenchData::Get();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = BenchProc;
        wc.lpszClassName = L"QuiblyBoardBench";
        RegisterClassExW(&wc);
        RECT rect{0, 0, 1024, 768};
        // Grows the 1024 x 768 client rectangle to the outer size that the window style needs.
        AdjustWindowRect(&rect, 0x80CA0000, FALSE);
        m_hwnd = CreateWindowExW(0, L"QuiblyBoardBench", L"Quibly", 0x80CA0000, 0, 0, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        // Any result other than 1 stops the process, because nothing can be drawn without the
        // device.
        if (CDirect3DDevice::GetSingleton().Create(m_hwnd, 1, -1, -1) != 1)
            std::abort();
        // Installed after the device exists and before the board is built.
        InstallLumenkitRenderBackend();
        board = std::make_unique<BenchBoard>(14);
        // Centres a 14 x 14 board of 45-pixel cells, which is 630 px wide: (1024 - 630) / 2 = 197
        // and (768 - 630) / 2 = 69.
        board->board->originX = 197;
        board->board->originY = 69;
        // A settled, full board.
        for (int i = 0; i < 3000 && (board->board->IsBusy() || !board->board->settled); ++i)
            board->board->Update(1.0f / 60.0f);
    }

    ~BoardScreen() { board.reset(); }

    void Frame()
    {
        CRenderer::Begin();
        // DrawBlocks runs only inside a scene that actually began.
        if (g_pRenderer->BeginScene(0xFF000000)) {
            board->board->DrawBlocks();
            // Submits the batched sprites before the scene ends.
            g_pRenderer->FlushSprite();
            g_pRenderer->EndScene();
        }
        CRenderer::End();
    }

    // A read lock on one pixel of the render target cannot return until the queued drawing has
    // reached that pixel, so it serves as a wait for the device.
    void WaitForDrawing()
    {
        IDirect3DDevice9* device = CDirect3DDevice::GetSingleton().m_pd3dDevice;
        IDirect3DSurface9* target = nullptr;
        device->GetRenderTarget(0, &target);
        D3DLOCKED_RECT locked{};
        RECT one{0, 0, 1, 1};
        if (target->LockRect(&locked, &one, D3DLOCK_READONLY) == D3D_OK)
            target->UnlockRect();
        // Releases the reference that GetRenderTarget handed out.
        target->Release();
    }

    std::unique_ptr<BenchBoard> board;

private:
    HWND m_hwnd = nullptr;
};

// range(0) is the board side, and a nonzero range(1) also writes and binds the sprite data.
void BM_BoardLogic(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    // With range 1 set, every block's animation players are bound to sprite files, as in the game.
    if (state.range(1))
        BenchData::Get();
    constexpr int kFrames = 10000;
    long clicks = 0, singles = 0, turns = 0, messages = 0;
    for (auto _ : state) {
        // Building the board and starting a new game are kept out of the timed part.
        state.PauseTiming();
        BenchBoard bench(size);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
            bench.Frame();
        clicks += bench.clicks;
        singles += bench.singles;
        turns += bench.turns;
        messages += bench.messages.count;
    }
    // frames_per_s is a rate, which divides by the measured time. The other counters are averages
    // over the iterations.
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
    state.counters["clicks_per_run"] = static_cast<double>(clicks) / static_cast<double>(state.iterations());
    state.counters["singles_per_run"] = static_cast<double>(singles) / static_cast<double>(state.iterations());
    state.counters["turns_per_run"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
    state.counters["messages_per_run"] = static_cast<double>(messages) / static_cast<double>(state.iterations());
}

void BM_BoardDraw14(benchmark::State& state)
{
    // Built once and shared by both arguments, so the window, device and settled board are created
    // only one time.
    static BoardScreen screen;
    VanteoBlockMap& b = *screen.board->board;
    const bool turning = state.range(0) != 0;
    // Frame never calls Update, so the angle stays at 0.4 short of its target for every frame, and
    // the board is drawn in the middle of a turn each time.
    b.turnTarget = turning ? 1.5707964f : 0.0f;
    b.turnAngle = turning ? 0.4f : 0.0f;
    // Waiting here keeps earlier drawing out of the timed interval. The wait after the loop counts
    // every frame until it has actually been drawn.
    screen.WaitForDrawing();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        screen.Frame();
    screen.WaitForDrawing();
    std::chrono::duration<double, std::milli> drawn = std::chrono::steady_clock::now() - start;
    // Sets the board upright again so a later run starts without a turn.
    b.turnTarget = b.turnAngle = 0;
    state.counters["turning"] = turning ? 1 : 0;
    state.counters["drawn_ms"] = drawn.count() / static_cast<double>(state.iterations());
}

} // namespace

// The drawing runs first, so the sprite sets are read with the device's textures.
BENCHMARK(BM_BoardDraw14)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// Times the logic on 8 x 8 and 14 x 14 boards, first without and then with the sprite data bound.
BENCHMARK(BM_BoardLogic)->Args({8, 0})->Args({14, 0})->Args({8, 1})->Args({14, 1})->Unit(benchmark::kMillisecond);
