#pragma once

#include <cstddef>
#include <cstdint>

// The datagrams two copies of the game exchange, and the one reader every received byte goes
// through. The peer is untrusted: a datagram is read in full and checked (its size, the magic,
// the protocol version, its length for its type, every field's range) before any of it is
// used, and one that fails is reported with the first fault found. No field carries text, so
// nothing from the peer can ever name a file, a path or a statement.
//
// Layout, little-endian: 'F' 'Y', protocol version, type, then the type's fields as declared
// below, in order. Hello and Refuse keep their layout in every protocol version, so that a
// program of another version can still be told why it is refused.

inline constexpr uint8_t kFyNetProtocolVersion = 1;
inline constexpr size_t kFyNetMaxPacket = 128;
inline constexpr int kFyNetMaxInputsPerPacket = 64;
inline constexpr uint32_t kFyNetMaxFrame = 1u << 24;  // three days at 60 frames a second
inline constexpr int kFyNetMinDelay = 1;
inline constexpr int kFyNetMaxDelay = 10;
inline constexpr int kFyNetChecksumInterval = 60;  // frames between two state checksums
inline constexpr int kFyNetHeroCount = 10;
inline constexpr int kFyNetItemKinds = 5;  // hat, clothes, pants, shoes, racket
inline constexpr int kFyNetMaxItemIndex = 63;

enum class FyNetPacketType : uint8_t {
    Hello = 1,    // joiner -> host: who is asking, and what it plays with
    Welcome = 2,  // host -> joiner: the match both will play
    Refuse = 3,   // host -> joiner: why not
    Inputs = 4,   // both ways, every frame
    Ping = 5,
    Pong = 6,
    Bye = 7,  // the match ends for a reason the other side should share
};

enum class FyNetRefusal : uint8_t { ProgramVersion = 1, ProtocolVersion = 2, GameData = 3 };
enum class FyNetByeReason : uint8_t { Quit = 1, OutOfSync = 2, ConnectionLost = 3 };

// Why a datagram was dropped.
enum class FyNetFault : uint8_t {
    None,
    TooShort,
    TooLong,
    BadMagic,
    BadVersion,
    BadType,
    BadLength,
    BadLoadout,
    BadDelay,
    BadCount,
    BadFrame,
    BadBits,
    BadFlag,
    BadReason,
    BadClock,
};
const char* fyNetFaultName(FyNetFault fault);

// A side's character and worn items, as indices into the packaged tables.
struct FyNetLoadout {
    uint8_t hero = 0;
    uint8_t items[kFyNetItemKinds] = {0, 0, 0, 0, 0};
    bool operator==(const FyNetLoadout&) const = default;
};

// What both sides need to start the same match: chosen by the host.
struct FyNetMatchStart {
    int64_t seed = 0;
    uint64_t clockSeconds = 0;  // the engine clock's start
    uint32_t clockMicroseconds = 0;
    uint8_t delay = kFyNetMinDelay;  // frames between sampling an input and applying it
    FyNetLoadout side1;              // the host's
    FyNetLoadout side2;              // the joiner's
    bool operator==(const FyNetMatchStart&) const = default;
};

struct FyNetPacket {
    FyNetPacketType type = FyNetPacketType::Inputs;
    uint8_t protocol = kFyNetProtocolVersion;

    // Hello and Refuse: the sender's program version and packaged-data hash (protocol above).
    uint32_t programVersion = 0;
    uint64_t dataHash = 0;
    // Hello and Welcome: the sender's half of the session token.
    uint64_t nonce = 0;
    FyNetLoadout loadout;   // Hello
    FyNetMatchStart start;  // Welcome
    FyNetRefusal refusal = FyNetRefusal::ProgramVersion;

    // Inputs, Ping, Pong, Bye: the session token; a datagram without the right one is forged.
    uint64_t token = 0;
    // Inputs: frames [0, ack) of the receiver are known to the sender; then the sender's own
    // inputs of frames [first, first + count); then, optionally, its state checksum after
    // checksumFrame frames.
    uint32_t ack = 0;
    uint32_t first = 0;
    uint8_t count = 0;
    uint8_t bits[kFyNetMaxInputsPerPacket] = {};
    bool hasChecksum = false;
    uint32_t checksumFrame = 0;
    uint64_t checksum = 0;
    // Ping and Pong: the pinger's clock, echoed.
    uint32_t stamp = 0;
    FyNetByeReason byeReason = FyNetByeReason::Quit;

    // Encodes into out (kFyNetMaxPacket bytes); the size written.
    size_t write(uint8_t* out) const;
    // Decodes and checks; on a fault `out` is left unspecified and must not be used.
    static FyNetFault read(const uint8_t* data, size_t size, FyNetPacket* out);
};
