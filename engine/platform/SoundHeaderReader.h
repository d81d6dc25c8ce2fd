#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/AudioSilentBackend.h"

namespace engine {

// How long a sound file lasts, read from its headers without decoding it and without an
// audio device: WAV (data size over byte rate), Ogg Vorbis (the last page's granule position
// over the sample rate) and MP3 (the Xing/Info frame count, else the frames counted one by
// one). Anything else, or a file that is none of these, is undecodable.
class SoundHeaderReader {
public:
    static SoundLength lengthOfFile(const std::string& path);
    static SoundLength lengthOf(const std::vector<uint8_t>& bytes);

private:
    static SoundLength wavLength(const std::vector<uint8_t>& bytes);
    static SoundLength oggLength(const std::vector<uint8_t>& bytes);
    static SoundLength mp3Length(const std::vector<uint8_t>& bytes);
};

}  // namespace engine
