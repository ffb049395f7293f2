#pragma once
// A small little-endian byte stream for the profiles' binary form: writes append, reads
// take from the front, and the first failure sticks.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace KAV {

class KCBinaryStream {
public:
    // Writes fail once the bytes would pass the limit (a full medium, in tests).
    explicit KCBinaryStream(size_t limit = std::numeric_limits<size_t>::max()) : limit_(limit) {}
    // Reads the given bytes from the start.
    explicit KCBinaryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Each answers false, and writes or reads nothing more, once a write or read failed.
    bool WriteU8(uint8_t value);
    bool WriteU32(uint32_t value);
    bool WriteI32(int32_t value);
    bool WriteI64(int64_t value);
    bool WriteF32(float value);
    bool WriteF64(double value);
    // u32 length, then the bytes.
    bool WriteText(const std::string& text);

    bool ReadU8(uint8_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadI64(int64_t& value);
    bool ReadF32(float& value);
    bool ReadF64(double& value);
    // A length beyond the bytes left fails before anything is allocated.
    bool ReadText(std::string& text);

    bool Failed() const { return failed_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    bool Put(uint64_t value, size_t size);
    bool Take(uint64_t& value, size_t size);

    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    size_t limit_ = std::numeric_limits<size_t>::max();
    bool failed_ = false;
};

}  // namespace KAV
