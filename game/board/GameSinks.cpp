/*
 * Connects the game logic's sound and animation-length interfaces to the engine: SoundTableSink
 * forwards keyed sounds to the sound table and file sounds to the sound server, SinkOverride falls
 * back to the game's sinks when a test has set none, and each Get function hands out one
 * function-local static.
 */
#include "board/GameSinks.h"

#include "engine/AnimationSet.h"
#include "engine/Sound.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"

#include <win32/Text.h>

void SoundTableSink::Play(int key, bool loop, float volume)
{
    SoundTable.PlaySoundByKey(key, loop, volume);
}

void SoundTableSink::Stop(int key)
{
    SoundTable.StopSoundByKey(key);
}

bool SoundTableSink::IsPlaying(int key)
{
    // The key becomes a sound server id through the table; a negative id or an absent server
    // counts as not playing.
    int id = SoundTable.GetSoundId(key);
    if (id < 0 || !DXSoundServer::GetSingletonPtr())
        return false;
    SoundLease sound = DXSoundServer::GetSingleton().GetSound(id);
    return sound && sound->IsPlaying();
}

int SoundTableSink::LoadFile(const std::string& path)
{
    DXSoundServer* server = DXSoundServer::GetSingletonPtr();
    return server ? server->LoadSound(platform::Widen(path).c_str(), 1, false) : -1;
}

void SoundTableSink::PlayFile(int handle)
{
    DXSoundServer* server = DXSoundServer::GetSingletonPtr();
    if (!server || handle < 0 || !SoundTable.m_effectsEnabled)
        return;
    // Stopping first makes a sound that is already playing start again from its beginning.
    server->Stop(handle);
    server->Play(handle);
}

IMessageSink& SinkOverride::Messages() const
{
    return messages ? *messages : GetSceneQueueSink();
}

ISoundSink& SinkOverride::Sounds() const
{
    return sounds ? *sounds : GetSoundTableSink();
}

SoundTableSink& GetSoundTableSink()
{
    static SoundTableSink sink;
    return sink;
}

void PlayEffectSound(ISoundSink& sounds, int key)
{
    if (!SoundTable.m_effectsEnabled)
        return;
    sounds.Stop(key);
    sounds.Play(key, false);
}

float AnimationLibraryLengths::SceneLength(const std::string& file, const std::string& scene)
{
    // An empty file name answers 0 without asking the library.
    if (file.empty())
        return 0.0f;
    AnimationSet* set = AnimationLibrary::Get(file);
    AnimationScene* found = set ? set->FindScene(scene) : nullptr;
    return found ? found->GetLength() : 0.0f;
}

AnimationLibraryLengths& GetAnimationLibraryLengths()
{
    static AnimationLibraryLengths lengths;
    return lengths;
}
