// The packet reader: every type goes through write and read unchanged, and each kind of damage
// or lie a peer could send is refused with its own fault.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "FyNetPacket.h"

namespace {

// The result is cut to the size write() returns, so that the edits below that drop or append one
// byte start from the packet's exact length. The buffer relies on no type writing more than
// kFyNetMaxPacket bytes.
std::vector<uint8_t> bytesOf(const FyNetPacket& packet) {
    uint8_t buffer[kFyNetMaxPacket];
    const size_t size = packet.write(buffer);
    return std::vector<uint8_t>(buffer, buffer + size);
}

// With no out the fields go to a scratch packet, for callers that only want the fault.
FyNetFault readBytes(const std::vector<uint8_t>& bytes, FyNetPacket* out = nullptr) {
    FyNetPacket scratch;
    return FyNetPacket::read(bytes.data(), bytes.size(), out ? out : &scratch);
}

// The wide fields have unlike bytes, so a swapped byte order or a lost half cannot go unnoticed.
// After the 4 header bytes come 20 bytes of version, hash and nonce, which puts the hero at 4 + 20
// and the last of the five items at 4 + 25.
FyNetPacket hello() {
    FyNetPacket p;
    p.type = FyNetPacketType::Hello;
    p.programVersion = 10200;
    p.dataHash = 0x1122334455667788ull;
    p.nonce = 0xdeadbeefcafef00dull;
    p.loadout = FyNetLoadout{9, {1, 2, 3, 22, 9}};
    return p;
}

// The seed is negative to show that its sign survives, and the two loadouts differ so that swapped
// sides would be seen.
FyNetPacket welcome() {
    FyNetPacket p;
    p.type = FyNetPacketType::Welcome;
    p.nonce = 77;
    p.start.seed = -5;
    p.start.clockSeconds = 1798159056;
    p.start.clockMicroseconds = 108598;
    p.start.delay = 4;
    p.start.side1 = FyNetLoadout{3, {0, 0, 1, 0, 2}};
    p.start.side2 = FyNetLoadout{7, {5, 4, 3, 2, 1}};
    return p;
}

// The values stay within what the reader accepts: i % 32 keeps the bits below 0x20, and frame 120
// is one on which a checksum may fall, where 121 is refused. Without a checksum its two fields
// stay zero.
FyNetPacket inputs(int count, bool checksum) {
    FyNetPacket p;
    p.type = FyNetPacketType::Inputs;
    p.token = 0x0102030405060708ull;
    p.ack = 12;
    p.first = 100;
    p.count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) p.bits[i] = static_cast<uint8_t>(i % 32);
    p.hasChecksum = checksum;
    p.checksumFrame = checksum ? 120 : 0;
    p.checksum = checksum ? 0xabcdef0123456789ull : 0;
    return p;
}

// Where the fields of an Inputs packet lie.
constexpr size_t kInputsCount = 20;
// The bits follow 4 header bytes, 8 of token, 4 each of ack and first frame, and the count at 20.
// The checksum flag comes right after the last input, so its place moves with the count: with
// three inputs it is at 24 and the checksum's frame at 25.
constexpr size_t kInputsBits = 21;

}  // namespace

TEST(NetPacketTest, EveryTypeReadsBackAsWritten) {
    std::vector<FyNetPacket> packets = {hello(), welcome(), inputs(0, false), inputs(5, true),
                                        inputs(kFyNetMaxInputsPerPacket, true)};
    FyNetPacket refuse;
    refuse.type = FyNetPacketType::Refuse;
    refuse.refusal = FyNetRefusal::GameData;
    refuse.programVersion = 10200;
    refuse.dataHash = 42;
    packets.push_back(refuse);
    for (FyNetPacketType type : {FyNetPacketType::Ping, FyNetPacketType::Pong}) {
        FyNetPacket p;
        p.type = type;
        p.token = 9;
        p.stamp = 0xfffffff1u;
        packets.push_back(p);
    }
    FyNetPacket bye;
    bye.type = FyNetPacketType::Bye;
    bye.token = 3;
    bye.byeReason = FyNetByeReason::OutOfSync;
    packets.push_back(bye);

    for (const FyNetPacket& sent : packets) {
        const std::vector<uint8_t> bytes = bytesOf(sent);
        ASSERT_LE(bytes.size(), kFyNetMaxPacket);
        FyNetPacket got;
        ASSERT_EQ(readBytes(bytes, &got), FyNetFault::None) << static_cast<int>(sent.type);
        // Writing the read packet again compares every field that goes on the wire without naming
        // it. A value that write() itself left out would not show here, which is why some fields
        // are checked by value after the loop.
        EXPECT_EQ(bytesOf(got), bytes) << static_cast<int>(sent.type);
    }
    FyNetPacket got;
    ASSERT_EQ(readBytes(bytesOf(welcome()), &got), FyNetFault::None);
    EXPECT_EQ(got.start, welcome().start);
    ASSERT_EQ(readBytes(bytesOf(inputs(5, true)), &got), FyNetFault::None);
    EXPECT_EQ(got.first, 100u);
    EXPECT_EQ(got.count, 5);
    EXPECT_EQ(got.bits[4], 4);
    EXPECT_EQ(got.checksum, 0xabcdef0123456789ull);
}

TEST(NetPacketTest, AHelloOfAnotherProtocolStillReadsSoTheMismatchCanBeTold) {
    std::vector<uint8_t> bytes = bytesOf(hello());
    // Byte 2 holds the protocol version. Only the Hello is read here despite another version; the
    // same edit to an Inputs packet in the next test gives BadVersion.
    bytes[2] = kFyNetProtocolVersion + 1;
    FyNetPacket got;
    ASSERT_EQ(readBytes(bytes, &got), FyNetFault::None);
    EXPECT_EQ(got.protocol, kFyNetProtocolVersion + 1);
    EXPECT_EQ(got.programVersion, 10200u);
}

TEST(NetPacketTest, MalformedPacketsAreRefusedWithTheirFault) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        FyNetPacket packet;
        Edit edit;
        FyNetFault fault;
    };
    // The index and value are captured by copy, because the returned edit runs long after this
    // call has ended.
    const auto at = [](size_t index, uint8_t value) {
        return [=](std::vector<uint8_t>& b) { b[index] = value; };
    };
    // Overwrites four bytes, lowest first, as the packet stores them: 121 becomes 79 00 00 00 in
    // hex.
    const auto u32At = [](size_t index, uint32_t value) {
        return [=](std::vector<uint8_t>& b) {
            for (int i = 0; i < 4; ++i) b[index + i] = static_cast<uint8_t>(value >> (8 * i));
        };
    };
    // Some rows also fix the order of the checks. A count over the limit breaks the length too,
    // yet must give BadCount, so the limit is tested first; a count of 10 with three inputs is
    // within the limit and gives BadLength. Frames are checked to the last one: starting at
    // kFyNetMaxFrame - 2, three inputs end on kFyNetMaxFrame, which is already out of range. Frame
    // zero is a multiple of any interval, so it needs a refusal of its own.
    const std::vector<Case> cases = {
        {"empty", hello(), [](auto& b) { b.clear(); }, FyNetFault::TooShort},
        {"header only cut", hello(), [](auto& b) { b.resize(3); }, FyNetFault::TooShort},
        {"over the size limit", inputs(5, true), [](auto& b) { b.resize(kFyNetMaxPacket + 1, 0); },
         FyNetFault::TooLong},
        {"wrong magic", hello(), at(0, 'X'), FyNetFault::BadMagic},
        {"other version", inputs(2, false), at(2, kFyNetProtocolVersion + 1), FyNetFault::BadVersion},
        {"welcome of other version", welcome(), at(2, 0), FyNetFault::BadVersion},
        {"unknown type", hello(), at(3, 99), FyNetFault::BadType},
        {"type zero", hello(), at(3, 0), FyNetFault::BadType},
        {"hello cut short", hello(), [](auto& b) { b.pop_back(); }, FyNetFault::BadLength},
        {"hello with a tail", hello(), [](auto& b) { b.push_back(0); }, FyNetFault::BadLength},
        {"inputs with a tail", inputs(3, false), [](auto& b) { b.push_back(0); }, FyNetFault::BadLength},
        {"inputs count beyond the data", inputs(3, false), at(kInputsCount, 10), FyNetFault::BadLength},
        {"inputs count over the limit", inputs(3, false), at(kInputsCount, kFyNetMaxInputsPerPacket + 1),
         FyNetFault::BadCount},
        {"inputs bits out of range", inputs(3, false), at(kInputsBits + 1, 0x20), FyNetFault::BadBits},
        {"inputs pause bit", inputs(3, false), at(kInputsBits, 0x80), FyNetFault::BadBits},
        {"checksum flag not a flag", inputs(3, false), at(kInputsBits + 3, 2), FyNetFault::BadFlag},
        {"checksum flag without its fields", inputs(3, false), at(kInputsBits + 3, 1), FyNetFault::BadLength},
        {"first frame out of range", inputs(3, false), u32At(16, kFyNetMaxFrame), FyNetFault::BadFrame},
        {"frames running past the range", inputs(3, false), u32At(16, kFyNetMaxFrame - 2),
         FyNetFault::BadFrame},
        {"ack out of range", inputs(3, false), u32At(12, 0xffffffffu), FyNetFault::BadFrame},
        {"checksum off the interval", inputs(3, true), u32At(kInputsBits + 4, 121), FyNetFault::BadFrame},
        {"checksum of frame zero", inputs(3, true), u32At(kInputsBits + 4, 0), FyNetFault::BadFrame},
        {"hero out of range", hello(), at(4 + 20, kFyNetHeroCount), FyNetFault::BadLoadout},
        {"item out of range", hello(), at(4 + 25, kFyNetMaxItemIndex + 1), FyNetFault::BadLoadout},
        {"welcome delay zero", welcome(), at(4 + 28, 0), FyNetFault::BadDelay},
        {"welcome delay over ten", welcome(), at(4 + 28, kFyNetMaxDelay + 1), FyNetFault::BadDelay},
        {"welcome joiner hero out of range", welcome(), at(4 + 35, 200), FyNetFault::BadLoadout},
        {"welcome microseconds past a second", welcome(), u32At(4 + 24, 1000000), FyNetFault::BadClock},
        {"refusal reason unknown",
         [] {
             // The default refusal has to be a valid one, since the unedited packet must read
             // without fault. A Refuse has its reason straight after the header, at 4.
             FyNetPacket p;
             p.type = FyNetPacketType::Refuse;
             return p;
         }(),
         at(4, 0), FyNetFault::BadReason},
        {"bye reason unknown",
         [] {
             // A Bye carries the 8-byte token before its reason, hence offset 12. Its default
             // reason must be valid as well.
             FyNetPacket p;
             p.type = FyNetPacketType::Bye;
             return p;
         }(),
         at(12, 9), FyNetFault::BadReason},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = bytesOf(c.packet);
        // The packet must be good before the edit; otherwise the expected fault could come from
        // the builder and the row would prove nothing.
        ASSERT_EQ(readBytes(bytes), FyNetFault::None) << c.name << ": the unedited packet";
        c.edit(bytes);
        EXPECT_EQ(readBytes(bytes), c.fault) << c.name << ": got " << fyNetFaultName(readBytes(bytes));
    }
}
