/*
 * The leading bytes of a file choose one of three parsers, and each works out a duration in
 * seconds from header fields alone. The WAV parser walks chunks forward, the Ogg parser reads the
 * rate at the front and then searches backwards from the end, and the MP3 parser uses a stored
 * frame count or steps from frame to frame. Files are loaded whole into memory first, so the
 * parsers work on one byte vector and check offsets against its size. Input that fits no parser
 * gives an undecodable result with a reason.
 */
#include "engine/platform/SoundHeaderReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
int64_t le64(const uint8_t* p) {
    return static_cast<int64_t>(uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32));
}
// False when the text would run past the end, so callers can probe an offset near the end of the
// data.
bool startsWith(const std::vector<uint8_t>& bytes, size_t at, const char* text) {
    const size_t n = std::strlen(text);
    return at + n <= bytes.size() && std::memcmp(bytes.data() + at, text, n) == 0;
}

// One MPEG audio frame header: its length in bytes, samples and rate; zero length when the
// four bytes are no valid header.
struct MpegFrame {
    size_t bytes = 0;
    int samples = 0;
    int rate = 0;
    bool mpeg1 = false;
    bool mono = false;
};

// Needs four readable bytes at p. Only Layer III headers are accepted; reserved versions and
// rates, and bitrate indexes 0 and 15, leave the length at zero.
MpegFrame mpegFrameAt(const uint8_t* p) {
    MpegFrame frame;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return frame;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return frame;
    static const int kBitratesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kBitratesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kRates[3] = {44100, 48000, 32000};
    frame.mpeg1 = version == 3;
    // MPEG 2 halves the base rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
    frame.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = (frame.mpeg1 ? kBitratesV1 : kBitratesV2)[bitrateIndex] * 1000;
    frame.samples = frame.mpeg1 ? 1152 : 576;
    const int padding = (p[2] >> 1) & 1;
    // For MPEG 1 at 128 kbit/s and 44100 Hz this is 144 * 128000 / 44100 = 417 after truncation,
    // or 418 with the padding byte.
    frame.bytes = static_cast<size_t>(frame.samples / 8 * bitrate / frame.rate + padding);
    frame.mono = (p[3] >> 6) == 3;
    return frame;
}

}  // namespace

SoundLength SoundHeaderReader::lengthOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return SoundLength::undecodable("can't open " + path);
    const std::streamoff size = in.tellg();
    // The stream was opened at its end, so the position is the file size. A failed tellg gives -1,
    // which must not turn into a huge vector size.
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (!bytes.empty() &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return SoundLength::undecodable("can't read " + path);
    }
    return lengthOf(bytes);
}

SoundLength SoundHeaderReader::lengthOf(const std::vector<uint8_t>& bytes) {
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) return wavLength(bytes);
    if (startsWith(bytes, 0, "OggS")) return oggLength(bytes);
    // Tested last because a frame header is only a bit pattern, a weaker sign than the text
    // signatures above.
    if (startsWith(bytes, 0, "ID3") || (bytes.size() >= 4 && mpegFrameAt(bytes.data()).bytes > 0)) {
        return mp3Length(bytes);
    }
    return SoundLength::undecodable("not a WAV, Ogg Vorbis or MP3 file");
}

// The format chunk has to come before the data chunk, as its byte rate is the divisor. With a rate
// of 176400, a data chunk of 352800 bytes lasts 2 seconds. Chunks are aligned to even sizes, so
// one of 5 bytes is followed by a pad byte.
SoundLength SoundHeaderReader::wavLength(const std::vector<uint8_t>& bytes) {
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        if (startsWith(bytes, at, "fmt ") && size >= 16 && at + 8 + 16 <= bytes.size()) {
            byteRate = le32(&bytes[at + 8 + 8]);
        } else if (startsWith(bytes, at, "data")) {
            if (byteRate == 0) break;
            // A truncated file plays what it holds.
            const size_t held = std::min<size_t>(size, bytes.size() - at - 8);
            return SoundLength::known(static_cast<double>(held) / byteRate);
        }
        at += 8 + size + (size & 1);
    }
    return SoundLength::undecodable("WAV without a format or data chunk");
}

SoundLength SoundHeaderReader::oggLength(const std::vector<uint8_t>& bytes) {
    // The first page holds the identification header: "\x01vorbis", version, channels, rate.
    if (bytes.size() < 28) return SoundLength::undecodable("truncated Ogg page");
    // The page header is 27 bytes plus one length byte per segment. With one segment the packet
    // starts at 28, and the rate sits 12 bytes into it, at 40: after 7 bytes of signature, 4 of
    // version and 1 of channels.
    const size_t segments = bytes[26];
    const size_t packet = 27 + segments;
    if (!startsWith(bytes, packet, "\x01vorbis") || packet + 16 > bytes.size()) {
        return SoundLength::undecodable("Ogg stream without a Vorbis header");
    }
    const uint32_t rate = le32(&bytes[packet + 12]);
    if (rate == 0) return SoundLength::undecodable("Vorbis header with no sample rate");
    // The last page that ends a packet tells how many samples came before its end.
    for (size_t at = bytes.size() >= 27 ? bytes.size() - 27 : 0;; --at) {
        // The zero version byte helps to reject an "OggS" that merely occurs inside packet data.
        if (startsWith(bytes, at, "OggS") && bytes[at + 4] == 0) {
            const int64_t granule = le64(&bytes[at + 6]);
            // A granule of -1 marks a page on which no packet ends, so the search goes on to an
            // earlier page. A granule of 88200 at 44100 Hz gives 2 seconds.
            if (granule >= 0) return SoundLength::known(static_cast<double>(granule) / rate);
        }
        // The offset is unsigned, so the loop has to stop here before it is decremented below
        // zero.
        if (at == 0) break;
    }
    return SoundLength::undecodable("Ogg stream without a finished page");
}

SoundLength SoundHeaderReader::mp3Length(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    if (startsWith(bytes, 0, "ID3") && bytes.size() >= 10) {
        // The tag size keeps 7 bits in each byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so frames
        // start at 267, or at 277 when the flag for a 10-byte footer is set.
        const size_t tag = (size_t(bytes[6] & 0x7F) << 21) | (size_t(bytes[7] & 0x7F) << 14) |
                           (size_t(bytes[8] & 0x7F) << 7) | size_t(bytes[9] & 0x7F);
        at = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
    }
    if (at + 4 > bytes.size()) return SoundLength::undecodable("MP3 without frames");
    const MpegFrame first = mpegFrameAt(&bytes[at]);
    if (first.bytes == 0) return SoundLength::undecodable("MP3 without frames");
    // A Xing or Info frame after the side information counts the frames that follow it.
    const size_t side = first.mpeg1 ? (first.mono ? 17 : 32) : (first.mono ? 9 : 17);
    const size_t tag = at + 4 + side;
    // Bit 0 of the flags says that the frame count is present; without it the frames are counted
    // below.
    if ((startsWith(bytes, tag, "Xing") || startsWith(bytes, tag, "Info")) && tag + 12 <= bytes.size() &&
        (be32(&bytes[tag + 4]) & 1)) {
        const uint32_t flags = be32(&bytes[tag + 4]);
        const uint32_t frames = be32(&bytes[tag + 8]);
        double samples = static_cast<double>(frames) * first.samples;
        // The LAME extension after the fields says how many samples the encoder added at the
        // start and the end; decoders leave them out, so the length does too.
        const size_t lame =
            tag + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
        if (startsWith(bytes, lame, "LAME") && lame + 24 <= bytes.size()) {
            // Two 12-bit numbers share three bytes: 0x24 0x04 0x50 gives a delay of 0x240 = 576
            // and a padding of 0x450 = 1104.
            const uint8_t* gap = &bytes[lame + 21];
            const int delay = (gap[0] << 4) | (gap[1] >> 4);
            const int padding = ((gap[1] & 0x0F) << 8) | gap[2];
            samples = std::max(0.0, samples - delay - padding);
        }
        return SoundLength::known(samples / first.rate);
    }
    // Otherwise count the frames up to the first thing that is not one.
    uint64_t samples = 0;
    while (at + 4 <= bytes.size()) {
        const MpegFrame frame = mpegFrameAt(&bytes[at]);
        // Trailing tags end the count here, and so does a change of rate, because the total is
        // divided by the first frame's rate.
        if (frame.bytes == 0 || frame.rate != first.rate) break;
        samples += static_cast<uint64_t>(frame.samples);
        // A valid frame has a length above zero, so the loop moves forward each time.
        at += frame.bytes;
    }
    return SoundLength::known(static_cast<double>(samples) / first.rate);
}

}  // namespace engine
