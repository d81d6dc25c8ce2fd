/*
 * Plays music and effects through SDL_mixer and measures sound lengths with the same mixer set-up.
 * Decoded tracks and chunks are cached by path and freed on request or at destruction. Effect ids
 * map to mixer channels through two tables, one in each direction, which are brought up to date
 * lazily when an id is looked up or a channel is taken over. A limiter hooked in after mixing runs
 * on the audio thread, so the hook must be removed before the limiter dies.
 */
#include "engine/platform/AudioMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/AudioLimiter.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// In frames: 1024 at 44100 Hz is about 23 ms of sound per buffer.
constexpr int kChunkSize = 1024;
// The number of effects that can sound at once, unrelated to the two output channels.
constexpr int kMixerChannels = 32;

// Maps 0..1 to SDL_mixer's integer scale, which ends at 128: 0.5 becomes 64.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

std::string sdlError(const char* what) {
    return std::string(what) + ": " + Mix_GetError();
}

// Opens the mixer on whatever driver SDL picks; on failure the audio subsystem is left closed.
bool openMixer(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // Mixed in floats, which hold sums past full scale until the limiter brings them back.
    if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, kOutputChannels, kChunkSize) != 0) {
        *error = Mix_GetError();
        // Undoes the init above, since the caller will not call `closeMixer` after a failure.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    return true;
}

// The output after every channel and the music were summed, on the audio thread.
void limitMix(void* limiter, Uint8* stream, int bytes) {
    // A stereo float frame takes 8 bytes, so a stream of 8192 bytes holds 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * kOutputChannels);
    static_cast<AudioLimiter*>(limiter)->process(reinterpret_cast<float*>(stream), frames);
}

// The hook goes first, so the audio thread no longer calls into the limiter while the rest shuts
// down. The length probe ends here too, though it sets no hook.
void closeMixer() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool isDummyDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

// --- opening -------------------------------------------------------------------------------

std::unique_ptr<AudioMixerBackend> AudioMixerBackend::open(std::string* error) {
    // Asked for the dummy driver: no device will come of it, so none is opened (and no audio
    // thread started, to be joined at exit).
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (asked && std::strcmp(asked, "dummy") == 0) {
        *error = "dummy driver";
        return nullptr;
    }
    if (!openMixer(error)) return nullptr;
    // Without being asked for, the dummy driver can still be what SDL settled on, which shows only
    // after opening.
    if (isDummyDriver()) {
        *error = "dummy driver";
        closeMixer();
        return nullptr;
    }
    // The mixer reports how many channels it really allocated, and the owner tables are sized by
    // that.
    int channels = Mix_AllocateChannels(kMixerChannels);
    std::unique_ptr<AudioMixerBackend> backend(new AudioMixerBackend(channels));
    int frequency = 0, outputs = 0;
    Uint16 format = 0;
    // `limitMix` reads the stream as stereo floats, so it is attached only when the device was
    // opened that way; otherwise the mix plays without a limiter.
    if (Mix_QuerySpec(&frequency, &format, &outputs) && format == AUDIO_F32SYS &&
        outputs == kOutputChannels) {
        backend->m_limiter = std::make_unique<AudioLimiter>(frequency, outputs);
        Mix_SetPostMix(limitMix, backend->m_limiter.get());
    }
    return backend;
}

// Owner 0 marks a free channel, which works because effect ids are never 0. Channel -1 addresses
// all channels.
AudioMixerBackend::AudioMixerBackend(int channels)
    : m_channelOwner(static_cast<size_t>(channels), 0u), m_channelStarted(static_cast<size_t>(channels), 0u) {
    Mix_Volume(-1, m_effectsVolume);
}

// Playback stops before the data it reads is freed, and the data is freed before the mixer closes.
// The limiter is a member, so it outlives this body and with it the hook that `closeMixer`
// removes.
AudioMixerBackend::~AudioMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : m_chunks) Mix_FreeChunk(chunk);
    for (auto& [path, music] : m_music) Mix_FreeMusic(music);
    closeMixer();
}

// --- music ---------------------------------------------------------------------------------

Mix_Music* AudioMixerBackend::loadMusic(const std::string& path) {
    // A failed load is not remembered, so the same path is tried again on the next call.
    auto found = m_music.find(path);
    if (found != m_music.end()) return found->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        fail(sdlError("can't decode music"));
        return nullptr;
    }
    m_music[path] = music;
    return music;
}

bool AudioMixerBackend::preloadMusic(const std::string& path) {
    return loadMusic(path) != nullptr;
}

bool AudioMixerBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* music = loadMusic(path);
    if (!music) return false;
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) return fail(sdlError("can't play music"));
    // Recorded only after playback started, because `stopMusic` uses it to find the track to
    // release.
    m_currentMusic = path;
    return true;
}

void AudioMixerBackend::pauseMusic() {
    Mix_PauseMusic();
}
void AudioMixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}
void AudioMixerBackend::rewindMusic() {
    Mix_RewindMusic();
}

// Releasing drops just the current track; others that were preloaded stay cached. Clearing the
// path makes a second release find nothing.
void AudioMixerBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (!releaseData) return;
    auto found = m_music.find(m_currentMusic);
    if (found != m_music.end()) {
        Mix_FreeMusic(found->second);
        m_music.erase(found);
    }
    m_currentMusic.clear();
}

bool AudioMixerBackend::isMusicPlaying() {
    return Mix_PlayingMusic() != 0;
}
bool AudioMixerBackend::isMusicPaused() {
    // The paused state counts only while a track is started, so stopped music is not reported as
    // paused.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
}
void AudioMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

// --- effects -------------------------------------------------------------------------------

Mix_Chunk* AudioMixerBackend::loadChunk(const std::string& path) {
    auto found = m_chunks.find(path);
    if (found != m_chunks.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        fail(sdlError("can't decode effect"));
        return nullptr;
    }
    m_chunks[path] = chunk;
    return chunk;
}

bool AudioMixerBackend::preloadEffect(const std::string& path) {
    return loadChunk(path) != nullptr;
}

void AudioMixerBackend::unloadEffect(const std::string& path) {
    auto found = m_chunks.find(path);
    if (found == m_chunks.end()) return;
    // Freeing a chunk halts every channel that plays it.
    Mix_FreeChunk(found->second);
    // Ids that were playing this chunk keep their table entries until `channelOf` finds the
    // channel silent or `playEffect` reuses it.
    m_chunks.erase(found);
}

// A paused effect still counts as playing for the mixer, so its channel is not free but can be
// taken over as the oldest. If channels 0, 1 and 2 are all busy with start numbers 12, 9 and 15,
// channel 1 is returned. The caller makes sure there is at least one channel.
int AudioMixerBackend::freeOrOldestChannel() {
    int oldest = 0;
    for (int channel = 0; channel < static_cast<int>(m_channelOwner.size()); ++channel) {
        if (!Mix_Playing(channel)) return channel;
        if (m_channelStarted[static_cast<size_t>(channel)] < m_channelStarted[static_cast<size_t>(oldest)]) {
            oldest = channel;
        }
    }
    // Every channel is busy: the sound started first gives way.
    return oldest;
}

bool AudioMixerBackend::playEffect(unsigned id, const std::string& path, bool loop) {
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return false;
    if (m_channelOwner.empty()) return fail("no mixer channels");
    int channel = freeOrOldestChannel();
    Mix_HaltChannel(channel);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return fail(sdlError("can't play effect"));
    unsigned previous = m_channelOwner[static_cast<size_t>(channel)];
    // The replaced effect must lose its entry. If id 7 held channel 3 and id 40 takes it, a
    // leftover entry would let `stopEffect(7)` silence id 40.
    if (previous != 0) m_effectChannel.erase(previous);
    m_channelOwner[static_cast<size_t>(channel)] = id;
    // A running count, not a time: `freeOrOldestChannel` needs nothing but the order of starts.
    m_channelStarted[static_cast<size_t>(channel)] = ++m_startCount;
    m_effectChannel[id] = channel;
    return true;
}

// Every call that takes an effect id and acts on its channel goes through here. An effect that
// ended by itself is noticed now: both tables forget it and -1 is returned, the same answer as for
// an unknown id.
int AudioMixerBackend::channelOf(unsigned id) {
    auto found = m_effectChannel.find(id);
    if (found == m_effectChannel.end()) return -1;
    int channel = found->second;
    if (Mix_Playing(channel) == 0) {
        m_effectChannel.erase(found);
        m_channelOwner[static_cast<size_t>(channel)] = 0;
        return -1;
    }
    return channel;
}

void AudioMixerBackend::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void AudioMixerBackend::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void AudioMixerBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // Both directions are cleared together, or the channel would still name an owner that no
    // longer has an entry.
    m_effectChannel.erase(id);
    m_channelOwner[static_cast<size_t>(channel)] = 0;
}

void AudioMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void AudioMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void AudioMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    m_effectChannel.clear();
    std::fill(m_channelOwner.begin(), m_channelOwner.end(), 0u);
}

EffectState AudioMixerBackend::effectState(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return EffectState::Stopped;
    return Mix_Paused(channel) ? EffectState::Paused : EffectState::Playing;
}

void AudioMixerBackend::setEffectsVolume(float volume) {
    // Kept in mixer units, not as the 0..1 value passed in.
    m_effectsVolume = mixerVolume(volume);
    Mix_Volume(-1, m_effectsVolume);
}

// --- lengths without a device ---------------------------------------------------------------

std::unique_ptr<AudioMixerLengthProbe> AudioMixerLengthProbe::open() {
    // Decoding needs an open mixer; the dummy driver gives one without a sound card.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string error;
    bool opened = openMixer(&error);
    // Reset whether or not opening worked, so the forced dummy driver does not carry over to a
    // later opening of the real device.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) return nullptr;
    return std::unique_ptr<AudioMixerLengthProbe>(new AudioMixerLengthProbe());
}

AudioMixerLengthProbe::~AudioMixerLengthProbe() {
    closeMixer();
}

// Loads the file, measures it and frees it again; nothing is cached. Music reports its own
// duration, while an effect's length is worked out from its decoded size.
SoundLength AudioMixerLengthProbe::lengthOf(const std::string& path, bool music) const {
    if (music) {
        Mix_Music* track = Mix_LoadMUS(path.c_str());
        if (!track) return SoundLength::undecodable(sdlError("can't decode music"));
        double seconds = Mix_MusicDuration(track);
        Mix_FreeMusic(track);
        // Some formats cannot tell their length; such a track is not broken.
        return seconds >= 0.0 ? SoundLength::known(seconds) : SoundLength::unknown();
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return SoundLength::undecodable(sdlError("can't decode effect"));
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Chunks are converted to the mixer's output format on loading, so that format is the one to
    // divide by. At 44100 Hz, 2 channels and 4 bytes a sample this is 352800, and a chunk of
    // 176400 bytes lasts 0.5 s. A failed query leaves zeros, and the length is then unknown.
    double bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    SoundLength length =
        bytesPerSecond > 0 ? SoundLength::known(chunk->alen / bytesPerSecond) : SoundLength::unknown();
    Mix_FreeChunk(chunk);
    return length;
}

}  // namespace engine
