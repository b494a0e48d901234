// Sound effects as short-lived objects, and the music source.
#include "playfield/audio_manager.h"

#include "core/player_settings.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

// Plays each sound effect on its own child object and music on one source that is made on first
// use and then kept. Awake publishes the instance, and Start takes the sound setting from the
// engine's store. Two flags gate the output: with sound off no effect object is made, while with
// music off the source still gets its clip but is stopped.
void AudioManager::Awake() {
    Instance = this;
    LoadState();
}

void AudioManager::Start() {
    SetSoundState(IsSoundOn(engine().store()));
}

sl::GameObject* AudioManager::Play2DSound(const sl::AudioClipRef& Clip, float Pitch,
                                          float VolumeMultiplier, bool Looped) {
    // Callers must expect nullptr whenever sound is off.
    if (!m_SoundState) return nullptr;
    sl::Scene& scene = engine().scene();
    sl::GameObject* obj = scene.CreateObject("", &transform());
    auto* source = obj->AddComponent<sl::AudioSource>();
    source->clip = Clip;
    source->loop = Looped;
    source->playOnAwake = true;
    source->spatialBlend = 0;
    source->volume = m_SoundVolume * VolumeMultiplier;
    source->pitch = Pitch;
    obj->SetName("SFX_" + (Clip ? Clip->name : std::string("none")));
    source->Play();
    // Removed once the clip has finished at its pitch: a lower pitch plays longer than the
    // clip's nominal length, and cutting it there clips the tail of the sound.
    if (!Looped) scene.Destroy(obj, source->PlayedLength());
    // A looped sound is not scheduled for removal, so the caller needs this pointer to end it.
    return obj;
}

void AudioManager::PlayMusic(const sl::AudioClipRef& Clip, float MusicVolume) {
    if (!m_BGMusic) {
        sl::GameObject* obj = engine().scene().CreateObject("BGMusic");
        m_BGMusic = obj->AddComponent<sl::AudioSource>();
    }
    sl::AudioSource* music = m_BGMusic.Get();
    music->loop = true;
    music->spatialBlend = 0;
    music->playOnAwake = true;
    music->gameObject().transform().SetParent(&transform());
    music->volume = MusicVolume;
    music->clip = Clip;
    music->Play();
    // The clip stays set on the stopped source, so SetMusicState(true) can start it later.
    if (!m_MusicState) music->Stop();
}

void AudioManager::SetMusicState(bool Value) {
    m_MusicState = Value;
    sl::AudioSource* music = m_BGMusic.Get();
    // Before any music exists only the flag is kept, and the next PlayMusic obeys it.
    if (!music) return;
    if (m_MusicState && !music->isPlaying()) music->Play();
    if (!m_MusicState && music->isPlaying()) music->Stop();
}

void AudioManager::LoadState() {
    if (!m_MusicState && m_BGMusic) m_BGMusic->Stop();
}
