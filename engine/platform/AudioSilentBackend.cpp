/*
 * Imitates playback by arithmetic on a supplied clock, with no sound and no thread. Starting a
 * sound looks up its length and stores a voice with its start time; whether it is still running is
 * worked out from the clock whenever someone asks. Finished voices are therefore removed by
 * queries and by later calls, not at the moment they end. Lengths are cached by path, for music
 * and effects alike, until the sound is unloaded or released.
 */
#include "engine/platform/AudioSilentBackend.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
// Frame times add up in floating point; a sound of 0.5 s must be over on frame 30 at 1/60 s.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

AudioSilentBackend::AudioSilentBackend(TimeSource time, LengthProbe probe)
    : m_time(std::move(time)), m_probe(std::move(probe)) {}

// Gives the seconds, -1.0 when the length is unknown, or nullopt with the error set when the file
// can't be decoded. Undecodable results are cached too, so repeated calls report the error again
// without probing the file again.
std::optional<double> AudioSilentBackend::lengthOf(const std::string& path, bool music) {
    auto found = m_lengths.find(path);
    if (found == m_lengths.end()) {
        SoundLength length = m_probe ? m_probe(path, music) : SoundLength::unknown();
        found = m_lengths.emplace(path, length).first;
    }
    const SoundLength& length = found->second;
    switch (length.kind) {
        case SoundLength::Kind::Known:
            return length.seconds;
        case SoundLength::Kind::Unknown:
            return -1.0;
        case SoundLength::Kind::Undecodable:
            fail(length.error);
            return std::nullopt;
    }
    return -1.0;
}

AudioSilentBackend::Voice AudioSilentBackend::startVoice(const std::string& path, bool loop,
                                                         double length) const {
    Voice voice;
    voice.path = path;
    voice.loop = loop;
    voice.length = length;
    voice.startedAt = m_time();
    return voice;
}

// Time played is the time since the start minus finished pauses, and it stands still during a
// pause. A 1.5 s sound started at 2.0, paused at 2.5 and resumed at 4.0 has a pausedTotal of 1.5;
// at 5.0 it has played 5.0 - 2.0 - 1.5 = 1.5 s and is over. A sound of unknown length is over at
// once unless it loops.
bool AudioSilentBackend::isOver(const Voice& voice) const {
    if (voice.loop) return false;
    if (voice.length < 0.0) return true;
    double until = voice.pausedAt ? *voice.pausedAt : m_time();
    double played = until - voice.startedAt - voice.pausedTotal;
    return played + kTimeTolerance >= voice.length;
}

void AudioSilentBackend::pause(Voice& voice) const {
    // A second pause keeps the first moment; overwriting it would count the time already spent
    // paused as played.
    if (!voice.pausedAt) voice.pausedAt = m_time();
}

void AudioSilentBackend::resume(Voice& voice) const {
    if (!voice.pausedAt) return;
    voice.pausedTotal += m_time() - *voice.pausedAt;
    voice.pausedAt.reset();
}

// --- music ---------------------------------------------------------------------------------

bool AudioSilentBackend::preloadMusic(const std::string& path) {
    return lengthOf(path, true).has_value();
}

bool AudioSilentBackend::playMusic(const std::string& path, bool loop) {
    std::optional<double> length = lengthOf(path, true);
    // An undecodable file leaves the current track running.
    if (!length) return false;
    m_music = startVoice(path, loop, *length);
    return true;
}

void AudioSilentBackend::pauseMusic() {
    // The query drops a finished track first, so the voice is known to exist when it is
    // dereferenced.
    if (isMusicPlaying()) pause(*m_music);
}

void AudioSilentBackend::resumeMusic() {
    if (isMusicPlaying()) resume(*m_music);
}

void AudioSilentBackend::rewindMusic() {
    if (!m_music) return;
    // Restarting creates a fresh voice that is not paused, so the pause is noted here and put back
    // afterwards.
    bool paused = m_music->pausedAt.has_value();
    m_music = startVoice(m_music->path, m_music->loop, m_music->length);
    if (paused) pause(*m_music);
}

void AudioSilentBackend::stopMusic(bool releaseData) {
    // The path lives in the voice, so the cached length has to be erased before the voice is
    // reset.
    if (m_music && releaseData) m_lengths.erase(m_music->path);
    m_music.reset();
}

bool AudioSilentBackend::isMusicPlaying() {
    if (m_music && isOver(*m_music)) m_music.reset();
    return m_music.has_value();
}

bool AudioSilentBackend::isMusicPaused() {
    return isMusicPlaying() && m_music->pausedAt.has_value();
}

// --- effects -------------------------------------------------------------------------------

bool AudioSilentBackend::preloadEffect(const std::string& path) {
    return lengthOf(path, false).has_value();
}

void AudioSilentBackend::unloadEffect(const std::string& path) {
    // Voices using the file end with it, matching the mixer, where freeing a chunk halts its
    // channels.
    std::erase_if(m_effects, [&](const auto& entry) { return entry.second.path == path; });
    m_lengths.erase(path);
}

bool AudioSilentBackend::playEffect(unsigned id, const std::string& path, bool loop) {
    std::optional<double> length = lengthOf(path, false);
    if (!length) return false;
    // Clears out effects that ended without anyone asking about them, so the map doesn't grow with
    // every sound played.
    forgetFinishedEffects();
    m_effects[id] = startVoice(path, loop, *length);
    return true;
}

void AudioSilentBackend::pauseEffect(unsigned id) {
    // The state test proves that the entry exists, so the [] lookup can't create an empty voice.
    if (effectState(id) == EffectState::Playing) pause(m_effects[id]);
}

void AudioSilentBackend::resumeEffect(unsigned id) {
    if (effectState(id) == EffectState::Paused) resume(m_effects[id]);
}

void AudioSilentBackend::stopEffect(unsigned id) {
    m_effects.erase(id);
}

void AudioSilentBackend::pauseAllEffects() {
    forgetFinishedEffects();
    for (auto& [id, voice] : m_effects) pause(voice);
}

void AudioSilentBackend::resumeAllEffects() {
    forgetFinishedEffects();
    for (auto& [id, voice] : m_effects) resume(voice);
}

void AudioSilentBackend::stopAllEffects() {
    m_effects.clear();
}

EffectState AudioSilentBackend::effectState(unsigned id) {
    auto found = m_effects.find(id);
    if (found == m_effects.end()) return EffectState::Stopped;
    if (isOver(found->second)) {
        m_effects.erase(found);
        return EffectState::Stopped;
    }
    return found->second.pausedAt ? EffectState::Paused : EffectState::Playing;
}

void AudioSilentBackend::forgetFinishedEffects() {
    std::erase_if(m_effects, [&](const auto& entry) { return isOver(entry.second); });
}

}  // namespace engine
