/*
 * Turns a packet into bytes and back. write() puts a four-byte header (two magic bytes, version,
 * type) before the fields of that type; read() checks header and length first, then each field's
 * range, and hands over a packet only when all of it passes. The layout is spelled out in
 * fixedSize(), write() and read(), so a changed field must change in all three. Tokens are read
 * here but compared by the caller.
 */
#include "FyNetPacket.h"

#include "FyNetInput.h"

namespace {

constexpr uint8_t kMagic0 = 'F';
constexpr uint8_t kMagic1 = 'Y';
constexpr size_t kHeader = 4;
constexpr size_t kLoadoutSize = 1 + kFyNetItemKinds;

// Appends without a bounds check, so the buffer must have room for the largest packet.
class Writer {
public:
    explicit Writer(uint8_t* out) : m_pOut(out) {}
    void u8(uint8_t value) { m_pOut[m_nSize++] = value; }
    void u32(uint32_t value) { put(value, 4); }
    void u64(uint64_t value) { put(value, 8); }
    void loadout(const FyNetLoadout& value) {
        u8(value.hero);
        for (uint8_t item : value.items) u8(item);
    }
    size_t size() const { return m_nSize; }

private:
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    void put(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) u8(static_cast<uint8_t>(value >> (8 * i)));
    }
    uint8_t* m_pOut;
    size_t m_nSize = 0;
};

// Reads past the end yield zero and are caught by the length check done before any read.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
    uint8_t u8() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
    uint32_t u32() { return static_cast<uint32_t>(get(4)); }
    uint64_t u64() { return get(8); }
    FyNetLoadout loadout() {
        FyNetLoadout value;
        value.hero = u8();
        for (uint8_t& item : value.items) item = u8();
        return value;
    }
    size_t at() const { return m_nAt; }

private:
    // The reverse of Writer::put. Each byte is widened before the shift, as shifts of 32 and more
    // would not fit an int.
    uint64_t get(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(u8()) << (8 * i);
        return value;
    }
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
};

// The limits differ in kind: the hero must be below its count, while an item may equal its largest
// index.
bool validLoadout(const FyNetLoadout& loadout) {
    if (loadout.hero >= kFyNetHeroCount) return false;
    for (uint8_t item : loadout.items) {
        if (item > kFyNetMaxItemIndex) return false;
    }
    return true;
}

// Frame 0 is refused, as setChecksum() records none for it.
bool validChecksumFrame(uint32_t frame) {
    return frame > 0 && frame < kFyNetMaxFrame && frame % kFyNetChecksumInterval == 0;
}

// The exact size of a packet of this type (for Inputs, of its fixed part without the bits and
// the checksum), or 0 for an unknown type.
size_t fixedSize(uint8_t type) {
    switch (static_cast<FyNetPacketType>(type)) {
        case FyNetPacketType::Hello:
            // Header, program version, data hash, nonce and one loadout, in the order write() puts
            // them.
            return kHeader + 4 + 8 + 8 + kLoadoutSize;
        case FyNetPacketType::Welcome:
            return kHeader + 8 + 8 + 8 + 4 + 1 + 2 * kLoadoutSize;
        case FyNetPacketType::Refuse:
            return kHeader + 1 + 4 + 8;
        case FyNetPacketType::Inputs:
            // Header, token, ack, first frame, count and checksum flag: 4 + 8 + 4 + 4 + 1 + 1 = 22
            // bytes.
            return kHeader + 8 + 4 + 4 + 1 + 1;
        case FyNetPacketType::Ping:
        case FyNetPacketType::Pong:
            return kHeader + 8 + 4;
        case FyNetPacketType::Bye:
            return kHeader + 8 + 1;
    }
    // Reached by a type byte that matches no enumerator; read() reports it as BadType.
    return 0;
}

// The frame number and the checksum, present only when the flag is 1.
constexpr size_t kChecksumSize = 4 + 8;

}  // namespace

const char* fyNetFaultName(FyNetFault fault) {
    switch (fault) {
        case FyNetFault::None:
            return "none";
        case FyNetFault::TooShort:
            return "too short";
        case FyNetFault::TooLong:
            return "too long";
        case FyNetFault::BadMagic:
            return "bad magic";
        case FyNetFault::BadVersion:
            return "other protocol version";
        case FyNetFault::BadType:
            return "unknown type";
        case FyNetFault::BadLength:
            return "wrong length for its type";
        case FyNetFault::BadLoadout:
            return "character or item out of range";
        case FyNetFault::BadDelay:
            return "input delay out of range";
        case FyNetFault::BadCount:
            return "too many inputs";
        case FyNetFault::BadFrame:
            return "frame number out of range";
        case FyNetFault::BadBits:
            return "input bits out of range";
        case FyNetFault::BadFlag:
            return "bad flag";
        case FyNetFault::BadReason:
            return "unknown reason";
        case FyNetFault::BadClock:
            return "clock out of range";
    }
    return "?";
}

// Returns the number of bytes written. The fields are taken as they are, apart from the input
// count; ranges are checked on reading.
size_t FyNetPacket::write(uint8_t* out) const {
    Writer w(out);
    w.u8(kMagic0);
    w.u8(kMagic1);
    // Takes the packet's own protocol field, which read() also fills with the version it received.
    w.u8(protocol);
    w.u8(static_cast<uint8_t>(type));
    switch (type) {
        case FyNetPacketType::Hello:
            w.u32(programVersion);
            w.u64(dataHash);
            w.u64(nonce);
            w.loadout(loadout);
            break;
        case FyNetPacketType::Welcome:
            w.u64(nonce);
            w.u64(static_cast<uint64_t>(start.seed));
            w.u64(start.clockSeconds);
            w.u32(start.clockMicroseconds);
            w.u8(start.delay);
            w.loadout(start.side1);
            w.loadout(start.side2);
            break;
        case FyNetPacketType::Refuse:
            w.u8(static_cast<uint8_t>(refusal));
            w.u32(programVersion);
            w.u64(dataHash);
            break;
        case FyNetPacketType::Inputs: {
            w.u64(token);
            w.u32(ack);
            w.u32(first);
            // Limits the count so that the loop stays within the inputs one packet may hold, and
            // writes the limited value so that count and bytes agree.
            const uint8_t n = count <= kFyNetMaxInputsPerPacket ? count : kFyNetMaxInputsPerPacket;
            w.u8(n);
            for (int i = 0; i < n; ++i) w.u8(bits[i]);
            w.u8(hasChecksum ? 1 : 0);
            if (hasChecksum) {
                w.u32(checksumFrame);
                w.u64(checksum);
            }
            break;
        }
        case FyNetPacketType::Ping:
        case FyNetPacketType::Pong:
            w.u64(token);
            w.u32(stamp);
            break;
        case FyNetPacketType::Bye:
            w.u64(token);
            w.u8(static_cast<uint8_t>(byeReason));
            break;
    }
    return w.size();
}

// On any fault the output packet is left untouched. The checks run from cheap to detailed, and no
// field is parsed until the size fits the type.
FyNetFault FyNetPacket::read(const uint8_t* data, size_t size, FyNetPacket* out) {
    // Must come first, since the next checks read the four header bytes.
    if (size < kHeader) return FyNetFault::TooShort;
    if (size > kFyNetMaxPacket) return FyNetFault::TooLong;
    if (data[0] != kMagic0 || data[1] != kMagic1) return FyNetFault::BadMagic;
    const uint8_t version = data[2];
    const uint8_t rawType = data[3];
    const size_t fixed = fixedSize(rawType);
    if (fixed == 0) return FyNetFault::BadType;
    const auto type = static_cast<FyNetPacketType>(rawType);
    // Hello and Refuse are read in any version: they are how a mismatch is told.
    if (version != kFyNetProtocolVersion && type != FyNetPacketType::Hello &&
        type != FyNetPacketType::Refuse) {
        return FyNetFault::BadVersion;
    }
    if (type == FyNetPacketType::Inputs) {
        if (size < fixed) return FyNetFault::TooShort;
        // The count follows the token (8), the ack (4) and the first frame (4), hence offset 16
        // after the header.
        const uint8_t n = data[kHeader + 16];
        if (n > kFyNetMaxInputsPerPacket) return FyNetFault::BadCount;
        // The flag comes after the n input bytes, so its place depends on n. With n = 3 it is byte
        // 24, and the packet must be 25 bytes, or 37 with a checksum. If the packet ends before
        // it, 0xff stands in and the next line reports a wrong length instead of a bad flag.
        const uint8_t flag = size > fixed - 1 + n ? data[fixed - 1 + n] : 0xff;
        if (flag > 1) return size <= fixed - 1 + n ? FyNetFault::BadLength : FyNetFault::BadFlag;
        if (size != fixed + n + (flag ? kChecksumSize : 0)) return FyNetFault::BadLength;
    } else if (size != fixed) {
        return FyNetFault::BadLength;
    }

    // Filled locally and copied out at the end, so a fault found halfway leaves no partial result.
    FyNetPacket p;
    p.type = type;
    p.protocol = version;
    Reader r(data + kHeader, size - kHeader);
    switch (type) {
        case FyNetPacketType::Hello:
            p.programVersion = r.u32();
            p.dataHash = r.u64();
            p.nonce = r.u64();
            p.loadout = r.loadout();
            if (!validLoadout(p.loadout)) return FyNetFault::BadLoadout;
            break;
        case FyNetPacketType::Welcome:
            p.nonce = r.u64();
            p.start.seed = static_cast<int64_t>(r.u64());
            p.start.clockSeconds = r.u64();
            p.start.clockMicroseconds = r.u32();
            p.start.delay = r.u8();
            p.start.side1 = r.loadout();
            p.start.side2 = r.loadout();
            // Microseconds are the part below a full second, so a million or more is invalid.
            if (p.start.clockMicroseconds >= 1000000) return FyNetFault::BadClock;
            if (p.start.delay < kFyNetMinDelay || p.start.delay > kFyNetMaxDelay) return FyNetFault::BadDelay;
            if (!validLoadout(p.start.side1) || !validLoadout(p.start.side2)) return FyNetFault::BadLoadout;
            break;
        case FyNetPacketType::Refuse: {
            const uint8_t reason = r.u8();
            // Checked as a plain number before the cast, so no value outside 1 to 3 becomes a
            // refusal.
            if (reason < 1 || reason > 3) return FyNetFault::BadReason;
            p.refusal = static_cast<FyNetRefusal>(reason);
            p.programVersion = r.u32();
            p.dataHash = r.u64();
            break;
        }
        case FyNetPacketType::Inputs:
            p.token = r.u64();
            p.ack = r.u32();
            p.first = r.u32();
            p.count = r.u8();
            // The ack counts known frames and may equal the maximum, while the first frame is a
            // frame number and must stay below it. The last test bounds the end of the run.
            if (p.ack > kFyNetMaxFrame || p.first >= kFyNetMaxFrame || p.first + p.count > kFyNetMaxFrame) {
                return FyNetFault::BadFrame;
            }
            for (int i = 0; i < p.count; ++i) {
                p.bits[i] = r.u8();
                // One unknown bit rejects the whole packet, so the lockstep stores only the five
                // controls.
                if (!FyNetInput::valid(p.bits[i])) return FyNetFault::BadBits;
            }
            // The flag is already known to be 0 or 1, and the length to match it.
            p.hasChecksum = r.u8() == 1;
            if (p.hasChecksum) {
                p.checksumFrame = r.u32();
                p.checksum = r.u64();
                // Accepts only multiples of the interval, so the lockstep's division by it gives
                // an exact slot number.
                if (!validChecksumFrame(p.checksumFrame)) return FyNetFault::BadFrame;
            }
            break;
        case FyNetPacketType::Ping:
        case FyNetPacketType::Pong:
            p.token = r.u64();
            p.stamp = r.u32();
            break;
        case FyNetPacketType::Bye: {
            p.token = r.u64();
            const uint8_t reason = r.u8();
            if (reason < 1 || reason > 3) return FyNetFault::BadReason;
            p.byeReason = static_cast<FyNetByeReason>(reason);
            break;
        }
    }
    // Confirms that the fields read add up to the size checked before. It would catch a field
    // added to the parsing but not to fixedSize().
    if (r.at() != size - kHeader) return FyNetFault::BadLength;
    *out = p;
    return FyNetFault::None;
}
