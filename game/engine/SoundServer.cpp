// The sound server: ids, the name table, the device and the family levels.
#include "engine/SoundServer.h"
#include "engine/SoundLoader.h"
#include "engine/StaticSound.h"
#include "engine/StreamSound.h"

#include <helvane/ResourceFileManager.h>
#include <win32/Files.h>
#include <win32/Text.h>

#include <algorithm>
#include <memory>

namespace {

// Clamps a volume to [0, 1]; the test is written as !(volume > 0) so that zero, negatives and NaN
// all give 0. For example, -0.3 gives 0, 0.4 stays 0.4 and 1.7 gives 1.
float ClampVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

} // namespace

std::wstring FindSoundInDataFolder(const std::wstring& name)
{
    // Looks the name up among sound resources; a null path becomes an empty string, which
    // LoadSound treats as not found.
    const wchar_t* path = singleton<CResourceFileManager>::GetSingleton().GetFullPathNameW(name, kResourceSound);
    return path ? std::wstring(path) : std::wstring();
}

bool SoundServer::Play(int id)
{
    // The whole call runs under the list lock, so the loader thread cannot unload the sound
    // between the id check and Play.
    std::lock_guard guard(m_listLock);
    // Ids are indices into m_sounds and an unloaded slot stays null, so a stale id fails here
    // instead of reaching a freed sound.
    if (id < 0 || id >= static_cast<int>(m_sounds.size()) || !m_sounds[id])
        return false;
    // Passes false as the loop flag, so a sound started through the server plays once.
    return m_sounds[id]->Play(false);
}

bool SoundServer::Stop(int id)
{
    std::lock_guard guard(m_listLock);
    if (id < 0 || id >= static_cast<int>(m_sounds.size()) || !m_sounds[id])
        return false;
    // Reset both stops and rewinds; for a streamed sound it also refills the buffer from the
    // start.
    return m_sounds[id]->Reset();
}

bool SoundServer::StopAll()
{
    // Kind -1 visits every loaded sound; the result is true whatever each Reset returns.
    ForEachSound(-1, [](Sound& sound) { sound.Reset(); });
    return true;
}

void SoundServer::StopAllEffects()
{
    ForEachSound(SOUND_KIND_STATIC, [](Sound& sound) { sound.Reset(); });
}

void SoundServer::StopAllMusic()
{
    ForEachSound(SOUND_KIND_STREAM, [](Sound& sound) { sound.Reset(); });
}

DXSoundServer::~DXSoundServer()
{
    Release();
}

bool DXSoundServer::Init(HWND window, DWORD cooperativeLevel, int channels, int samplesPerSec, int bitsPerSample)
{
    // A second Init while a device exists fails without touching it, so Release must come first.
    if (m_device || DirectSoundCreate8(nullptr, &m_device, nullptr) != DS_OK)
        return false;
    if (m_device->SetCooperativeLevel(window, cooperativeLevel) != DS_OK) {
        m_device->Release();
        m_device = nullptr;
        return false;
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    // The primary buffer exists only to set the device's output format and is released right after
    // SetFormat.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    if (m_device->CreateSoundBuffer(&desc, &primary, nullptr) != DS_OK)
        return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(samplesPerSec);
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    // Block align is the bytes in one sample frame: 2 channels of 16 bits give 2 * (16 / 8) = 4,
    // and at 44100 samples per second nAvgBytesPerSec is 176400.
    format.nBlockAlign = static_cast<WORD>(channels * (bitsPerSample / 8));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    const HRESULT result = primary->SetFormat(&format);
    primary->Release();
    return result == DS_OK;
}

bool DXSoundServer::Release()
{
    std::lock_guard guard(m_listLock);
    // Sounds are released and deleted under the lock, so the loader thread cannot insert into or
    // read the list during teardown.
    for (Sound*& sound : m_sounds) {
        if (sound) {
            sound->Release();
            delete sound;
            sound = nullptr;
        }
    }
    m_sounds.clear();
    // The ids are gone with their sounds; a later load of a name must load it again.
    m_names.clear();
    // The device goes last, after every sound whose buffer was created from it.
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    return true;
}

Sound* DXSoundServer::CreateSound(const std::wstring& path, bool allowStreaming)
{
    // The loader is opened only to learn the decoded size, which picks the sound class; the chosen
    // sound opens the file again in its own Load.
    std::unique_ptr<SoundLoader> loader(CreateSoundLoader(path));
    if (!loader || !loader->Open(path.c_str()))
        return nullptr;
    const int size = loader->GetDataSize();
    loader->Close();
    if (size <= 0)
        return nullptr;
    // Only sizes strictly above the threshold stream, and only when streaming is allowed: a
    // 600000-byte decode streams, while a 512000-byte one is decoded whole.
    if (allowStreaming && size > kStreamThreshold)
        return new DXStreamSound();
    return new DXStaticSound();
}

int DXSoundServer::LoadSound(const wchar_t* name, int controlFlags, bool allowStreaming)
{
    if (!name)
        return -1;
    // The key is the name exactly as passed, so two spellings of one file get two ids.
    const std::wstring key = name;
    {
        std::lock_guard guard(m_listLock);
        auto found = m_names.find(key);
        if (found != m_names.end())
            return found->second;
    }

    std::wstring path = key;
    // The name is first tried as a path; only when no file exists there is it searched in the data
    // folder.
    if (!platform::FileExists(platform::Narrow(path))) {
        path = FindSoundInDataFolder(key);
        if (path.empty())
            return -1;
    }
    // Decoding happens outside the list lock, so the main thread keeps playing meanwhile.
    Sound* sound = CreateSound(path, allowStreaming);
    if (!sound)
        return -1;
    // The sound needs the device before Load, which creates its buffer from it.
    sound->m_device = m_device;
    // A failed load is released before delete, so anything the partial load took, such as a
    // stream's thread and events, is freed.
    if (!sound->Load(path.c_str(), controlFlags)) {
        sound->Release();
        delete sound;
        return -1;
    }

    // The name table was unlocked during decoding, so it is checked again under the lock.
    std::lock_guard guard(m_listLock);
    auto found = m_names.find(key);
    if (found != m_names.end()) {
        // Another thread loaded the same name meanwhile: share its sound.
        sound->Release();
        delete sound;
        return found->second;
    }
    // A freed slot is reused before the list grows: with sounds at 0 and 2 and slot 1 unloaded,
    // the next load gets id 1.
    auto slot = std::find(m_sounds.begin(), m_sounds.end(), nullptr);
    if (slot == m_sounds.end())
        slot = m_sounds.insert(m_sounds.end(), nullptr);
    *slot = sound;
    const int id = static_cast<int>(slot - m_sounds.begin());
    m_names[key] = id;
    return id;
}

bool DXSoundServer::UnloadSound(int id)
{
    std::lock_guard guard(m_listLock);
    // An out-of-range id fails, but a slot that is already empty counts as unloaded and succeeds.
    if (id < 0 || id >= static_cast<int>(m_sounds.size()))
        return false;
    Sound* sound = m_sounds[id];
    if (!sound)
        return true;
    if (sound->IsPlaying())
        sound->Reset();
    sound->Release();
    delete sound;
    m_sounds[id] = nullptr;
    // Drops every name mapped to this id, so a later load of that name reads the file again and
    // may receive this same id back.
    std::erase_if(m_names, [id](const auto& entry) { return entry.second == id; });
    return true;
}

SoundLease DXSoundServer::GetSound(int id)
{
    // A unique_lock is used so the lock can move into the lease and stay held after the return.
    std::unique_lock guard(m_listLock);
    if (id < 0 || id >= static_cast<int>(m_sounds.size()))
        return {};
    // For a null slot the lease constructor drops the lock, giving an empty lease that holds
    // nothing.
    return SoundLease(std::move(guard), m_sounds[id]);
}

void DXSoundServer::ReapplyFamily(int kind)
{
    ForEachSound(kind, [](Sound& sound) {
        // The flag is also set so that a later Play, which checks it, applies the levels again.
        sound.m_paramsChanged = true;
        sound.ApplyParams();
    });
}

void DXSoundServer::SetMusicMute(bool mute)
{
    // Mute is stored as a factor: 0 silences the family and 1 leaves its volume as set. The levels
    // are shared, so every music sound is reapplied.
    SoundLevels::musicMute = mute ? 0.0f : 1.0f;
    ReapplyFamily(SOUND_KIND_STREAM);
}

void DXSoundServer::SetEffectsMute(bool mute)
{
    SoundLevels::effectsMute = mute ? 0.0f : 1.0f;
    ReapplyFamily(SOUND_KIND_STATIC);
}

void DXSoundServer::SetMusicVolume(float volume)
{
    SoundLevels::musicVolume = ClampVolume(volume);
    ReapplyFamily(SOUND_KIND_STREAM);
}

void DXSoundServer::SetEffectsVolume(float volume)
{
    SoundLevels::effectsVolume = ClampVolume(volume);
    ReapplyFamily(SOUND_KIND_STATIC);
}

void DXSoundServer::DuckMusic(float level)
{
    // A negative remembered volume means none is held, and only the first duck records one: 0.8,
    // then a duck to 0.3, then a duck to 0.1, restores to 0.8.
    if (SoundLevels::rememberedMusicVolume < 0.0f)
        SoundLevels::rememberedMusicVolume = SoundLevels::musicVolume.load();
    SetMusicVolume(level);
}

void DXSoundServer::RestoreVolume(std::atomic<float>& remembered, void (DXSoundServer::*setVolume)(float))
{
    // The atomic is read once, so the check and the set use the same value.
    const float volume = remembered;
    if (volume < 0.0f)
        return;
    (this->*setVolume)(volume);
    // The volume is forgotten only after the setter has run, so the next duck records afresh.
    remembered = -1.0f;
}

void DXSoundServer::RestoreMusicVolume()
{
    RestoreVolume(SoundLevels::rememberedMusicVolume, &DXSoundServer::SetMusicVolume);
}

void DXSoundServer::RestoreEffectsVolume()
{
    RestoreVolume(SoundLevels::rememberedEffectsVolume, &DXSoundServer::SetEffectsVolume);
}
