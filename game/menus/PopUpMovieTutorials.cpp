/*
 * Puts the movie pop-ups' file, sound and drawing work behind MoviePopUpServices, which the
 * pop-ups reach only through MovieServices(): that returns an installed object or else a static
 * game instance. Each MovieSlot pairs one opened movie with one loaded sound id. The tutorials
 * keep one slot per page in a vector, and the video pop-up keeps four in an array. Open or
 * LoadMovies fills every slot, Update advances only the current slot and reacts to the finished
 * closing animation, and the draw handlers paint the current slot's movie instead of a picture
 * window. Close destroys the window before freeing the slots, while the destructors only drop the
 * movies.
 */
#include "menus/PopUpMovieTutorials.h"

#include "data/Options.h"
#include "engine/MovieTexture.h"
#include "engine/Sound.h"
#include "engine/SoundServer.h"
#include "menus/PopUpButtons.h"
#include "kv/KVWnd.h"
#include "menus/MenuText.h"

#include <helvane/Log.h>
#include <lumenkit/Direct3DDevice.h>
#include <lumenkit/Renderer.h>
#include <win32/Text.h>

#include <cwchar>

namespace {

using menutext::Format;

// Adds nothing to the base; it exists so that MovieServices has a concrete default instance whose
// calls reach the game implementations below.
class GameMovieServices final : public MoviePopUpServices {};

// Set by SetMovieServices; while null, MovieServices falls back to the static GameMovieServices.
MoviePopUpServices* g_services = nullptr;

// The seconds of one frame of an open movie.
float FrameSeconds(const MovieTexture& movie)
{
    // The period is in milliseconds per frame, so a period of 40 gives 0.04 seconds.
    return static_cast<float>(movie.m_nPeriodMs) / 1000.0f;
}

} // namespace

// The game's services.

MovieTexture* MoviePopUpServices::OpenMovie(const std::string& path)
{
    auto* movie = new MovieTexture();
    // Only a result of 1 counts as opened; any other result closes and deletes the half-built
    // movie and yields null.
    if (movie->Open(CDirect3DDevice::GetSingleton().m_pd3dDevice, path.c_str()) == 1)
        return movie;
    DeleteMovie(movie);
    return nullptr;
}

// Takes the pointer by reference and clears it, so a second call on the same pointer returns at
// once.
void DeleteMovie(MovieTexture*& movie)
{
    if (!movie)
        return;
    movie->Close();
    delete movie;
    movie = nullptr;
}

int MoviePopUpServices::LoadSound(const std::string& path)
{
    // The path is widened because the sound server takes a wide string.
    return DXSoundServer::GetSingleton().LoadSound(platform::Widen(path).c_str(), kSoundControlVolume, true);
}

void MoviePopUpServices::PlaySound(int id)
{
    DXSoundServer::GetSingleton().Play(id);
}

void MoviePopUpServices::ResetSound(int id)
{
    DXSoundServer::GetSingleton().Stop(id);
}

void MoviePopUpServices::UnloadSound(int id)
{
    DXSoundServer::GetSingleton().UnloadSound(id);
}

void MoviePopUpServices::SeekToStart(MovieTexture& movie)
{
    movie.SeekToStart();
}

void MoviePopUpServices::Draw(MovieTexture& movie, float x, float y, uint8_t alpha)
{
    // Draws nothing while there is no renderer or the movie has no texture.
    if (!g_pRenderer || !movie.m_pTexture)
        return;
    D3DXVECTOR3 position(x, y, 0.0f);
    g_pRenderer->DrawSprite(movie.m_pTexture, nullptr, nullptr, &position, D3DCOLOR_ARGB(alpha, 255, 255, 255),
                            nullptr);
}

void SetMovieServices(MoviePopUpServices* services)
{
    g_services = services;
}

MoviePopUpServices& MovieServices()
{
    static GameMovieServices game;
    // An installed service object always wins; the game instance is built on the first call.
    return g_services ? *g_services : game;
}

uint8_t MovieAlpha(float alpha)
{
    // The negated test also sends NaN to 0. A worked case: 0.5 gives 127.5 + 0.5 = 128.0, which
    // truncates to 128.
    if (alpha >= 1.0f)
        return 255;
    if (!(alpha > 0.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int>(alpha * 255.0f + 0.5f));
}

// A movie slot.

void MovieSlot::Load(const std::string& moviePath, const std::string& soundPath)
{
    // Movie and sound load independently. A movie that fails leaves null here while its sound
    // still loads, so the page keeps its sound. The clock restarts so that Run measures from this
    // load.
    movie = MovieServices().OpenMovie(moviePath);
    soundId = MovieServices().LoadSound(soundPath);
    playedSeconds = 0.0f;
}

void MovieSlot::DropMovie()
{
    DeleteMovie(movie);
}

void MovieSlot::Free()
{
    DropMovie();
    if (soundId != -1)
        MovieServices().UnloadSound(soundId);
    // Cleared so that a second Free does not unload the same id again.
    soundId = -1;
}

void MovieSlot::PlaySound()
{
    MovieServices().PlaySound(soundId);
}

void MovieSlot::StopSound()
{
    MovieServices().ResetSound(soundId);
}

void MovieSlot::Rewind()
{
    if (!movie)
        return;
    MovieServices().SeekToStart(*movie);
    // Run treats a cleared m_bPlaying as the movie's end, so the flag must be set again here or
    // the next Run would loop at once.
    movie->m_bPlaying = 1;
    playedSeconds = 0.0f;
}

void MovieSlot::Run(float seconds)
{
    if (!movie)
        return;
    // Update runs before the end check so that the seconds of this frame count toward
    // playedSeconds.
    movie->Update(seconds);
    playedSeconds += seconds;
    if (movie->m_bPlaying)
        return;
    // A movie that ended before its first picture was due holds none: looping it would only
    // restart its sound every frame.
    if (playedSeconds < 1.5f * FrameSeconds(*movie)) {
        DFLog(LOG_WARN, L"a tutorial movie ended before its first picture; its page shows without it");
        DropMovie();
        return;
    }
    // Stop, play, then rewind, so the sound track starts from its beginning together with the
    // movie's first frame.
    StopSound();
    PlaySound();
    Rewind();
}

void MovieSlot::Draw(kv::KVWnd* picture, kv::EventArgs& args)
{
    // The picture's own image is never drawn: the movie takes its place.
    args.handled = true;
    // The handled flag is already set, so a slot without a movie leaves the picture blank.
    if (!picture || !movie)
        return;
    kv::KVPoint at = picture->GetAbsolutePosition();
    // The movie follows the picture's absolute position and effective alpha, so it fades along
    // with the window's in and out animations.
    MovieServices().Draw(*movie, at.x, at.y, MovieAlpha(picture->GetEffectiveAlpha()));
}

// The paged tutorials.

VanteoPopUp_MovieTutorial::VanteoPopUp_MovieTutorial(const char* layout, int pages, const char* movieBase,
                                                     int firstNumber)
    : m_pLayout(layout), m_nPages(pages), m_pMovieBase(movieBase), m_nFirstNumber(firstNumber),
      m_Slots(static_cast<size_t>(pages))
{
}

VanteoPopUp_MovieTutorial::~VanteoPopUp_MovieTutorial()
{
    // The sounds and the window belong to the sound server and the window system.
    for (MovieSlot& slot : m_Slots)
        slot.DropMovie();
}

int VanteoPopUp_MovieTutorial::Open()
{
    // When the layout fails, no slot is loaded and the page stays 0.
    if (!OpenLayout(m_pLayout, nullptr))
        return 0;
    m_nCurrentPage = 1;
    ShowPage();
    for (int page = 1; page <= m_nPages; ++page) {
        // Slot index is page - 1 and file number is page - 1 + firstNumber. HowTo_IQ (first number
        // 0) loads MovieIQ0 to MovieIQ3; Quibly (first number 1) loads Movie1 to Movie15.
        const int number = page - 1 + m_nFirstNumber;
        const std::string base = m_pMovieBase + std::to_string(number);
        m_Slots[static_cast<size_t>(page - 1)].Load(base + ".avi", base + ".ogg");
    }
    // Only page 1's sound starts; the other sounds wait for OnNext.
    m_Slots[0].PlaySound();
    return 1;
}

void VanteoPopUp_MovieTutorial::BindEvents()
{
    Bind(L"Anibtn_tutorial_next", &VanteoPopUp_MovieTutorial::OnNext);
    Bind(L"Anibtn_tutorial_close", &VanteoPopUp_MovieTutorial::OnClose);
    Bind(L"Picture_tutorial_video", &VanteoPopUp_MovieTutorial::OnDrawMovie, kv::EventDraw);
}

void VanteoPopUp_MovieTutorial::ShowPage()
{
    // Every tutorial plays scenes named "quibly_<page>", whatever its layout; page 3 plays
    // "quibly_3".
    PlayScene(Format(L"quibly_%d", m_nCurrentPage));
    SetLabel(L"Label_tutorial_page", std::to_wstring(m_nCurrentPage));
}

void VanteoPopUp_MovieTutorial::OnNext(kv::EventArgs&)
{
    // The page never passes the last one, whatever reaches this handler.
    if (!IsOpen() || m_nCurrentPage < 1 || m_nCurrentPage >= m_nPages)
        return;
    // The old page's sound stops before the page changes. The new page's movie has never been
    // advanced, so it starts at its first frame.
    m_Slots[static_cast<size_t>(m_nCurrentPage - 1)].StopSound();
    ++m_nCurrentPage;
    ShowPage();
    m_Slots[static_cast<size_t>(m_nCurrentPage - 1)].PlaySound();
    // Reached once per opening, because a later OnNext fails the m_nPages bound above.
    if (m_nCurrentPage == m_nPages) {
        DisableButton(Find(L"Anibtn_tutorial_next"));
        OnLastPage();
    }
}

void VanteoPopUp_MovieTutorial::OnLastPage()
{
    EnableClose();
    SaveGameConfig();
}

void VanteoPopUp_MovieTutorial::EnableClose()
{
    ResetAndEnableButton(Find(L"Anibtn_tutorial_close"));
}

void VanteoPopUp_MovieTutorial::OnClose(kv::EventArgs&)
{
    // Only starts the closing animation; Update closes and posts once ClosingDone reports it
    // finished.
    ButtonStep(L"quibly_out");
}

void VanteoPopUp_MovieTutorial::OnDrawMovie(kv::EventArgs& args)
{
    args.handled = true;
    // Guards against draw events that arrive while closed, when the page is 0.
    if (m_nCurrentPage < 1 || m_nCurrentPage > m_nPages)
        return;
    m_Slots[static_cast<size_t>(m_nCurrentPage - 1)].Draw(Find(L"Picture_tutorial_video"), args);
}

void VanteoPopUp_MovieTutorial::FreeSlots()
{
    for (MovieSlot& slot : m_Slots)
        slot.Free();
}

void VanteoPopUp_MovieTutorial::Close()
{
    // The page drops to 0 so that Update and OnDrawMovie stop touching the freed slots.
    DestroyWindow();
    FreeSlots();
    m_nCurrentPage = 0;
}

void VanteoPopUp_MovieTutorial::Update(float seconds)
{
    if (ClosingDone()) {
        Close();
        // Close has already set the page to 0, so the Run below is skipped in this same call.
        Post(MSG_MOVIE_TUTORIAL_CLOSED);
    }
    if (m_nCurrentPage > 0)
        m_Slots[static_cast<size_t>(m_nCurrentPage - 1)].Run(seconds);
    // While IsFree is false (Quibly before the tutorial has been seen), Enter, Backspace and
    // Escape are ignored.
    if (IsOpen() && IsFree() &&
        (KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape) || KeyPressed(kPopUpKeyEnter))) {
        kv::EventArgs args;
        OnClose(args);
    }
}

int VanteoPopUp_Quibly::Open()
{
    if (!VanteoPopUp_MovieTutorial::Open())
        return 0;
    // The base has opened the layout, so the close button is disabled over the layout's state
    // until OnLastPage.
    if (!IsFree())
        DisableButton(Find(L"Anibtn_tutorial_close"));
    return 1;
}

bool VanteoPopUp_Quibly::IsFree() const
{
    // Nonzero showTutorial means the tutorial has been seen, which frees the keys and the close
    // button.
    return GameConfig.showTutorial != 0;
}

void VanteoPopUp_Quibly::OnLastPage()
{
    // A player who has already seen it changes nothing and saves nothing; otherwise, marking the
    // tutorial seen also makes IsFree true, so the keys close from now on.
    if (IsFree())
        return;
    EnableClose();
    GameConfig.showTutorial = 1;
    SaveGameConfig();
}

// The battle videos.

VanteoPopUp_Video::~VanteoPopUp_Video()
{
    for (MovieSlot& slot : m_Slots)
        slot.DropMovie();
}

int VanteoPopUp_Video::Open()
{
    // Builds only the window; no movie is loaded until LoadMovies.
    return OpenLayout(kLayout, L"video_in");
}

void VanteoPopUp_Video::BindEvents()
{
    Bind(L"Anibtn_popup_ok", &VanteoPopUp_Video::OnClose);
    Bind(L"Anibtn_popup_videoselect_1", &VanteoPopUp_Video::OnSelectVideo<1>);
    Bind(L"Anibtn_popup_videoselect_2", &VanteoPopUp_Video::OnSelectVideo<2>);
    Bind(L"Anibtn_popup_videoselect_3", &VanteoPopUp_Video::OnSelectVideo<3>);
    Bind(L"Anibtn_popup_videoselect_4", &VanteoPopUp_Video::OnSelectVideo<4>);
    Bind(L"Picture_popup_video", &VanteoPopUp_Video::OnDrawVideo, kv::EventDraw);
}

void VanteoPopUp_Video::LoadMovies()
{
    if (!IsOpen())
        return;
    // Frees earlier slots first, so a repeated call releases the old movies and sounds before
    // loading MovieBattle0 to MovieBattle3.
    FreeSlots();
    for (int i = 0; i < kVideos; ++i) {
        const std::string base = "data/movie/MovieBattle" + std::to_string(i);
        m_Slots[static_cast<size_t>(i)].Load(base + ".avi", base + ".ogg");
    }
    m_nCurrentVideo = 0;
    SetButtons(true);
}

void VanteoPopUp_Video::SetButtons(bool rewindOthers)
{
    for (int k = 1; k <= kVideos; ++k) {
        kv::KVWnd* button = Find(Format(L"Anibtn_popup_videoselect_%d", k).c_str());
        MovieSlot& slot = m_Slots[static_cast<size_t>(k - 1)];
        // Button k shows the slot k - 1.
        if (k - 1 == m_nCurrentVideo) {
            slot.PlaySound();
            DisableButton(button);
        } else {
            if (rewindOthers)
                slot.Rewind();
            ResetAndEnableButton(button);
        }
    }
}

void VanteoPopUp_Video::SelectVideo(int n)
{
    // n is 1-based, as the templated handlers pass it. The shown video is rewound and silenced so
    // that returning to it starts from the beginning; the others never ran, so SetButtons need not
    // rewind them.
    if (!IsOpen() || n < 1 || n > kVideos)
        return;
    if (m_nCurrentVideo >= 0) {
        MovieSlot& shown = m_Slots[static_cast<size_t>(m_nCurrentVideo)];
        shown.Rewind();
        shown.StopSound();
    }
    m_nCurrentVideo = n - 1;
    SetButtons(false);
}

void VanteoPopUp_Video::OnClose(kv::EventArgs&)
{
    ButtonStep(L"video_out");
}

void VanteoPopUp_Video::OnDrawVideo(kv::EventArgs& args)
{
    args.handled = true;
    if (m_nCurrentVideo < 0)
        return;
    m_Slots[static_cast<size_t>(m_nCurrentVideo)].Draw(Find(L"Picture_popup_video"), args);
}

void VanteoPopUp_Video::FreeSlots()
{
    for (MovieSlot& slot : m_Slots)
        slot.Free();
}

void VanteoPopUp_Video::Close()
{
    DestroyWindow();
    FreeSlots();
    // -1 stops Run and OnDrawVideo from touching the freed slots.
    m_nCurrentVideo = -1;
}

void VanteoPopUp_Video::Update(float seconds)
{
    if (ClosingDone()) {
        Close();
        Post(MSG_VIDEO_CLOSED);
    }
    if (m_nCurrentVideo >= 0)
        m_Slots[static_cast<size_t>(m_nCurrentVideo)].Run(seconds);
    // Unlike the tutorials, there is no IsFree check: the keys always close the pop-up while it is
    // open.
    if (IsOpen() && (KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape) || KeyPressed(kPopUpKeyEnter))) {
        kv::EventArgs args;
        OnClose(args);
    }
}
