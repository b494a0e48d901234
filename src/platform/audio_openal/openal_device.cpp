// OpenAL voices, buffers and devices, including the loopback device tests render through.
// Only standard AL 1.1 calls outside the loopback code, so the web build can use it too.
#include "platform/audio_openal/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // the loopback device, which the browser's OpenAL does not have
#endif
#if !defined(__EMSCRIPTEN__) && defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/scene/log.h"

// AL_EXT_float32 is asked for at run time; some headers leave the name out.
#ifndef AL_FORMAT_MONO_FLOAT32
#define AL_FORMAT_MONO_FLOAT32 0x10010
#endif

namespace sl {

namespace {

struct Voice {
    ALuint source = 0;
    VoiceId id = 0;  // 0 while free
    bool loop = false;
    uint64_t startOrder = 0;
    const AudioClip* clip = nullptr;
};

struct Buffer {
    AudioClipRef clip;  // held so the address, the cache key, cannot be reused meanwhile
    ALuint id = 0;
};

// OpenAL Soft reports a missing sound card on stderr itself; the factory says it in one line
// of the engine's own log instead. A user who wants the library's log can still set it.
#if !defined(__EMSCRIPTEN__) && defined(__linux__)
// ALSA's own error printer writes a block of lines to stderr whenever a device is missing (no
// sound card, a server-less container), before OpenAL Soft moves on to its next backend and we
// report the silent fallback in one line. The library is loaded by hand, and kept loaded, so
// that OpenAL Soft's own load of it finds the same handler, and so a system without ALSA is fine.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&SilentAlsaError);
        return true;
    }();
    (void)done;
}
#endif

void QuietLibraryLog() {
#ifndef __EMSCRIPTEN__
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
#endif
#if !defined(__EMSCRIPTEN__) && defined(__linux__)
    QuietAlsa();
#endif
}

std::string DeviceName(ALCdevice* device) {
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT"))
        name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name) name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

}  // namespace

struct OpenAlDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    int channels = 0;
    bool floatBuffers = false;
    std::vector<Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    VoiceId nextId = 1;
    uint64_t startOrder = 0;
    bool reportedError = false;
#ifndef __EMSCRIPTEN__
    LPALCRENDERSAMPLESSOFT render = nullptr;
    ALCenum renderType = 0;
    std::vector<int16_t> shortMix;
#endif

    ~Impl() {
        if (!context) {
            if (device) alcCloseDevice(device);
            return;
        }
        MakeCurrent();
        for (auto& v : voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, buffer] : buffers)
            alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // The current context is process-wide, and a test may hold a loopback device beside the
    // engine's: every entry point claims it first.
    void MakeCurrent() {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    bool Start(const ALCint* attributes, int voiceCount) {
        context = alcCreateContext(device, attributes);
        if (!context) return false;
        MakeCurrent();
        alGetError();
        for (int i = 0; i < voiceCount; ++i) {
            Voice v;
            alGenSources(1, &v.source);
            if (alGetError() != AL_NO_ERROR) break;  // the device's own limit is lower
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0.f, 0.f, 0.f);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.f);
            voices.push_back(v);
        }
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
        name = DeviceName(device);
        return !voices.empty();
    }

    void ReportOnce(const std::string& what) {
        if (reportedError) return;
        reportedError = true;
        Log::Warning("audio: " + what + " (further audio errors are not reported)");
    }

    Voice* Find(VoiceId id) {
        if (id == 0) return nullptr;
        for (auto& v : voices) {
            if (v.id == id) return &v;
        }
        return nullptr;
    }

    bool Finished(const Voice& v) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED || state == AL_INITIAL;
    }

    void Release(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.id = 0;
        v.clip = nullptr;
    }

    Voice* TakeVoice() {
        for (auto& v : voices) {
            if (v.id == 0) return &v;
        }
        for (auto& v : voices) {
            if (Finished(v)) {
                Release(v);
                return &v;
            }
        }
        Voice* oldest = nullptr;
        for (auto& v : voices) {
            if (!v.loop && (!oldest || v.startOrder < oldest->startOrder)) oldest = &v;
        }
        if (oldest) Release(*oldest);
        return oldest;
    }

    ALuint BufferFor(const AudioClipRef& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        const auto& s = clip->samples;
        if (floatBuffers) {
            alBufferData(id, AL_FORMAT_MONO_FLOAT32, s.data(),
                         static_cast<ALsizei>(s.size() * sizeof(float)), clip->sampleRate);
        } else {
            std::vector<int16_t> pcm(s.size());
            for (size_t i = 0; i < s.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767.f));
            alBufferData(id, AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate);
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            ReportOnce("could not upload clip '" + clip->name + "'");
            return 0;
        }
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // Drops buffers whose clip only the cache still holds, unless a voice is still on them.
    void PruneBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            bool inUse = it->second.clip.use_count() > 1 ||
                         std::any_of(voices.begin(), voices.end(),
                                     [&](const Voice& v) { return v.clip == it->first; });
            if (inUse) {
                ++it;
                continue;
            }
            alDeleteBuffers(1, &it->second.id);
            it = buffers.erase(it);
        }
    }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenDefault(int voices) {
    QuietLibraryLog();
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) return nullptr;
    if (!impl->Start(nullptr, voices)) return nullptr;
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

#ifndef __EMSCRIPTEN__
bool OpenAlDevice::HasLoopback() {
    QuietLibraryLog();
    return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate, int channels, int voices) {
    if (!HasLoopback() || (channels != 1 && channels != 2)) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return nullptr;

    auto impl = std::make_unique<Impl>();
    impl->device = open(nullptr);
    if (!impl->device) return nullptr;
    const ALCenum layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    ALCenum type = 0;
    for (ALCenum candidate : {ALC_FLOAT_SOFT, ALC_SHORT_SOFT}) {
        if (supported(impl->device, sampleRate, layout, candidate)) {
            type = candidate;
            break;
        }
    }
    if (!type) return nullptr;

    // The mix is wanted as it is: no limiter to reshape loud passages, no HRTF to colour it.
    std::vector<ALCint> attributes = {
        ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, type, ALC_FREQUENCY, sampleRate};
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF"))
        attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    attributes.push_back(0);
    if (!impl->Start(attributes.data(), voices)) return nullptr;
    impl->channels = channels;
    impl->render = render;
    impl->renderType = type;
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

void OpenAlDevice::RenderSamples(float* out, int frames) {
    if (!impl_->render || frames <= 0) return;
    if (impl_->renderType == ALC_FLOAT_SOFT) {
        impl_->render(impl_->device, out, frames);
        return;
    }
    auto& mix = impl_->shortMix;
    mix.resize(static_cast<size_t>(frames) * static_cast<size_t>(impl_->channels));
    impl_->render(impl_->device, mix.data(), frames);
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<float>(mix[i]) / 32768.f;
}
#endif

VoiceId OpenAlDevice::Play(const AudioClipRef& clip, float gain, float pitch, bool loop) {
    ++playsStarted_;
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    impl_->MakeCurrent();
    ALuint buffer = impl_->BufferFor(clip);
    if (!buffer) return 0;
    Voice* v = impl_->TakeVoice();
    if (!v) return 0;

    alGetError();
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    // Written so NaN falls to the floor too.
    alSourcef(v->source, AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
    alSourcef(v->source, AL_GAIN, gain > 0.f ? gain : 0.f);
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(v->source);
    if (alGetError() != AL_NO_ERROR) {
        impl_->Release(*v);
        impl_->ReportOnce("could not play clip '" + clip->name + "'");
        return 0;
    }
    v->id = impl_->nextId++;
    if (impl_->nextId == 0) impl_->nextId = 1;
    v->loop = loop;
    v->startOrder = ++impl_->startOrder;
    v->clip = clip.get();
    return v->id;
}

void OpenAlDevice::Stop(VoiceId voice) {
    impl_->MakeCurrent();
    if (Voice* v = impl_->Find(voice)) impl_->Release(*v);
}

void OpenAlDevice::SetGain(VoiceId voice, float gain) {
    impl_->MakeCurrent();
    if (Voice* v = impl_->Find(voice)) alSourcef(v->source, AL_GAIN, gain > 0.f ? gain : 0.f);
}

void OpenAlDevice::Update() {
    impl_->MakeCurrent();
    for (auto& v : impl_->voices) {
        if (v.id != 0 && impl_->Finished(v)) impl_->Release(v);
    }
    impl_->PruneBuffers();
}

bool OpenAlDevice::IsPlaying(VoiceId voice) const {
    impl_->MakeCurrent();
    Voice* v = impl_->Find(voice);
    return v && !impl_->Finished(*v);
}

int OpenAlDevice::voiceCount() const {
    return static_cast<int>(impl_->voices.size());
}

int OpenAlDevice::busyVoices() const {
    return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                          [](const Voice& v) { return v.id != 0; }));
}

int OpenAlDevice::cachedClips() const {
    return static_cast<int>(impl_->buffers.size());
}

const std::string& OpenAlDevice::deviceName() const {
    return impl_->name;
}

int OpenAlDevice::channels() const {
    return impl_->channels;
}

std::unique_ptr<AudioDevice> OpenDefaultAudioDevice() {
    if (auto device = OpenAlDevice::OpenDefault()) {
        Log::Debug("audio: playing on '" + device->deviceName() + "'");
        return device;
    }
    Log::Warning("no audio device: the game plays silent");
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace sl
