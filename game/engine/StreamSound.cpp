// Streamed sounds: a one-second buffer in two halves, refilled by a thread of their own.
#include "engine/StreamSound.h"

#include <win32/Sync.h>

#include <chrono>
#include <cstring>

DXStreamSound::~DXStreamSound()
{
    Release();
}

bool DXStreamSound::Load(const wchar_t* path, int controlFlags)
{
    if (!path)
        return false;
    m_fileName = path;
    // Both events are auto-reset, so each signal wakes the thread once.
    m_stopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_notifyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The thread starts before any check below, so every failed return leaves it running until
    // Release sets the stop event.
    m_thread = std::thread(&DXStreamSound::ThreadProc, this);

    // The loader and the buffer fields are set under the stream lock because the refill thread
    // reads them.
    std::lock_guard guard(m_streamLock);
    m_loader.reset(CreateSoundLoader(m_fileName));
    if (!m_loader || !m_loader->Open(path) || !m_device)
        return false;
    // One second of sound, in two halves of whole sample frames, so both halves are equal and
    // each notification refills exactly the half that has just finished playing.
    const WAVEFORMATEX format = m_loader->GetFormat();
    const DWORD pairOfFrames = 2u * format.nBlockAlign;
    // Rounds one second down to whole frame pairs: 11025 bytes per second with a block align of 1
    // gives 11025 / 2 * 2 = 11024, in halves of 5512. A zero block align gives 0, and the load
    // fails.
    m_bufferSize = pairOfFrames ? format.nAvgBytesPerSec / pairOfFrames * pairOfFrames : 0;
    if (m_bufferSize == 0)
        return false;
    m_controlFlags = controlFlags;

    WAVEFORMATEX bufferFormat = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    // Position notification needs CTRLPOSITIONNOTIFY; GETCURRENTPOSITION2 gives the accurate play
    // cursor that RefillHalf checks; GLOBALFOCUS keeps the music audible when the window loses
    // focus.
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                   DSBCAPS_LOCSOFTWARE | SoundControlBufferFlags(controlFlags);
    desc.dwBufferBytes = m_bufferSize;
    desc.lpwfxFormat = &bufferFormat;
    IDirectSoundBuffer* first = nullptr;
    if (m_device->CreateSoundBuffer(&desc, &first, nullptr) != DS_OK)
        return false;
    // The sound keeps the IDirectSoundBuffer8 interface, and the first pointer is released once it
    // has been queried.
    const HRESULT queried = first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&m_buffer));
    first->Release();
    if (queried != DS_OK) {
        m_buffer = nullptr;
        return false;
    }

    m_halfSize = m_bufferSize / 2;
    IDirectSoundNotify* notify = nullptr;
    if (m_buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)) != DS_OK)
        return false;
    // Notifications fire at the last byte of each half, for example 88199 and 176399 in a
    // 176400-byte buffer, and both signal the same event.
    const DSBPOSITIONNOTIFY positions[2] = {{m_halfSize - 1, m_notifyEvent}, {m_halfSize * 2 - 1, m_notifyEvent}};
    const HRESULT set = notify->SetNotificationPositions(2, positions);
    notify->Release();
    if (set != DS_OK)
        return false;

    m_bPrefillPending = true;
    return true;
}

void DXStreamSound::FillWholeBuffer()
{
    void* audio = nullptr;
    DWORD bytes = 0;
    // Fills from offset 0 and sets the write offset back to 0, so the first notification, at the
    // end of the first half, refills the first half.
    if (m_buffer->Lock(0, m_bufferSize, &audio, &bytes, nullptr, nullptr, 0) != DS_OK)
        return;
    FillRegion(audio, bytes);
    m_buffer->Unlock(audio, bytes, nullptr, 0);
    m_writeOffset = 0;
}

void DXStreamSound::FillRegion(void* region, DWORD bytes)
{
    char* out = static_cast<char*>(region);
    DWORD filled = 0;
    // Read reports through filled how many bytes it gave, which may be fewer than asked at the end
    // of the data.
    m_loader->Read(out, bytes, &filled);
    // Each pass starts the data again; a pass that yields nothing (an empty or unreadable
    // stream) ends the loop, so a short or broken file never keeps this thread spinning.
    while (m_loop && filled < bytes && m_loader->Rewind()) {
        DWORD got = 0;
        m_loader->Read(out + filled, bytes - filled, &got);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled < bytes) {
        // Silence is the midpoint 128 for unsigned 8-bit PCM and 0 for signed 16-bit. When not
        // looping, the tail after the end plays as silence while the buffer itself keeps looping.
        const int silence = m_loader->GetFormat().wBitsPerSample == 8 ? 128 : 0;
        std::memset(out + filled, silence, bytes - filled);
    }
}

void DXStreamSound::ThreadProc()
{
    // The notify event is at index 0, so WAIT_OBJECT_0 means a half has finished and WAIT_OBJECT_0
    // + 1 means stop.
    const HANDLE events[2] = {m_notifyEvent, m_stopEvent};
    for (;;) {
        // Any other result, such as a failed wait, is followed by a 100 ms pause before waiting
        // again.
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0)
            RefillHalf();
        else if (woken == WAIT_OBJECT_0 + 1)
            return;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void DXStreamSound::RefillHalf()
{
    std::lock_guard guard(m_streamLock);
    if (!m_loader || !m_buffer)
        return;
    // A notification that arrives after Reset, or so late that the cursor is back inside the
    // half to be written, would overwrite sound not yet played: skip it.
    DWORD play = 0;
    // With a 176400-byte buffer, halves of 88200 and a write offset of 0, a cursor at 100000 lets
    // the refill go ahead; a cursor at 40000 is still inside the first half, so the refill is
    // skipped.
    if (m_buffer->GetCurrentPosition(&play, nullptr) != DS_OK ||
        (play >= m_writeOffset && play < m_writeOffset + m_halfSize))
        return;
    void* audio1 = nullptr;
    void* audio2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // Locks only the half at the write offset; a half never wraps, so the whole lock should land
    // in the first region.
    if (m_buffer->Lock(m_writeOffset, m_halfSize, &audio1, &bytes1, &audio2, &bytes2, 0) != DS_OK)
        return;
    // A short first region is unlocked without being filled, and the write offset stays where it
    // is.
    if (bytes1 < m_halfSize) {
        m_buffer->Unlock(audio1, bytes1, audio2, bytes2);
        return;
    }
    FillRegion(audio1, bytes1);
    m_buffer->Unlock(audio1, bytes1, audio2, bytes2);
    // The offset alternates between 0 and the half size: (88200 + 88200) % 176400 = 0.
    m_writeOffset = (m_writeOffset + bytes1) % m_bufferSize;
    ++m_refillCount;
}

bool DXStreamSound::RestoreLostBuffer()
{
    DWORD status = 0;
    if (m_buffer->GetStatus(&status) != DS_OK)
        return false;
    if (status & DSBSTATUS_BUFFERLOST)
        while (m_buffer->Restore() == DSERR_BUFFERLOST)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

bool DXStreamSound::Play(bool)
{
    if (!m_buffer || !RestoreLostBuffer())
        return false;
    {
        std::lock_guard guard(m_streamLock);
        // The prefill takes the stream lock because the refill thread may wake on a notification
        // at any moment.
        if (m_bPrefillPending) {
            FillWholeBuffer();
            m_bPrefillPending = false;
        }
    }
    // Pending level changes are applied before starting, so the first samples already play at the
    // family levels.
    if (m_paramsChanged)
        ApplyParams();
    return m_buffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

bool DXStreamSound::Reset()
{
    if (!m_buffer)
        return true;
    std::lock_guard guard(m_streamLock);
    // Stops before rewinding and refilling, so the hardware never plays the region being
    // rewritten.
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
    m_writeOffset = 0;
    // Rewinding the decoder makes the refill start at the beginning; clearing the pending flag
    // keeps the next Play from filling again.
    m_loader->Rewind();
    void* audio = nullptr;
    DWORD bytes = 0;
    if (m_buffer->Lock(0, m_bufferSize, &audio, &bytes, nullptr, nullptr, 0) != DS_OK)
        return false;
    FillRegion(audio, bytes);
    m_buffer->Unlock(audio, bytes, nullptr, 0);
    m_writeOffset = 0;
    m_bPrefillPending = false;
    return true;
}

bool DXStreamSound::Release()
{
    // The thread is stopped and joined before the buffer and loader it uses are freed under the
    // lock.
    if (m_thread.joinable()) {
        SetEvent(m_stopEvent);
        m_thread.join();
    }
    std::lock_guard guard(m_streamLock);
    if (m_buffer) {
        m_buffer->Stop();
        m_buffer->Release();
        m_buffer = nullptr;
    }
    if (m_loader) {
        m_loader->Close();
        m_loader.reset();
    }
    // The handles are closed after the join and then nulled, so a second Release, such as the
    // destructor after an explicit call, closes nothing twice.
    for (HANDLE* event : {&m_stopEvent, &m_notifyEvent}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
    return true;
}

void DXStreamSound::ApplyParams()
{
    if (m_buffer)
        ApplyParamsTo(m_buffer, SoundLevels::musicVolume, SoundLevels::musicMute);
}

bool DXStreamSound::Stop()
{
    // Unlike Reset, this keeps the play position and the buffer contents.
    return m_buffer && m_buffer->Stop() == DS_OK;
}

bool DXStreamSound::IsPlaying()
{
    DWORD status = 0;
    return m_buffer && m_buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

void DXStreamSound::Mute()
{
    // Sets the buffer to the quietest DirectSound volume without changing the family levels.
    if (m_buffer)
        m_buffer->SetVolume(DSBVOLUME_MIN);
}

void DXStreamSound::ApplyVolume()
{
    if (m_buffer)
        m_buffer->SetVolume(SoundAttenuation(m_volume, SoundLevels::musicVolume, SoundLevels::musicMute));
}
