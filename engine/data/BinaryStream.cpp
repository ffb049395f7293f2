/*
 * Stores numbers byte by byte, lowest byte first, whatever the machine's own order. The typed
 * writes end in Put and the typed reads in Take; text is a length followed by its raw bytes. No
 * type marks are stored, so values must be read in the order and widths they were written. Both
 * directions share failed_: a failed read also stops later writes.
 */
#include "engine/data/BinaryStream.h"

#include <bit>

namespace KAV {

bool KCBinaryStream::Put(uint64_t value, size_t size) {
    // The stored bytes never exceed the limit, so this subtraction cannot wrap, while adding size
    // to the count could.
    if (failed_ || size > limit_ - bytes_.size()) {
        failed_ = true;
        return false;
    }
    // For example, 0x01020304 with size 4 is appended as 04 03 02 01.
    for (size_t i = 0; i < size; ++i) bytes_.push_back(uint8_t(value >> (8 * i)));
    return true;
}

bool KCBinaryStream::Take(uint64_t& value, size_t size) {
    if (failed_ || size > Remaining()) {
        failed_ = true;
        return false;
    }
    value = 0;
    // The cast comes before the shift because a bare byte would be widened only to int, too narrow
    // for shifts up to 56.
    for (size_t i = 0; i < size; ++i) value |= uint64_t(bytes_[position_ + i]) << (8 * i);
    position_ += size;
    return true;
}

bool KCBinaryStream::WriteU8(uint8_t value) { return Put(value, 1); }
bool KCBinaryStream::WriteU32(uint32_t value) { return Put(value, 4); }
bool KCBinaryStream::WriteI32(int32_t value) { return Put(uint32_t(value), 4); }
bool KCBinaryStream::WriteI64(int64_t value) { return Put(uint64_t(value), 8); }
// The bit pattern is kept, not a converted number: 1.0f is 0x3F800000, stored as 00 00 80 3F.
bool KCBinaryStream::WriteF32(float value) { return Put(std::bit_cast<uint32_t>(value), 4); }
bool KCBinaryStream::WriteF64(double value) { return Put(std::bit_cast<uint64_t>(value), 8); }

bool KCBinaryStream::WriteText(const std::string& text) {
    if (text.size() > UINT32_MAX) {
        failed_ = true;
        return false;
    }
    if (!WriteU32(uint32_t(text.size()))) return false;
    if (failed_ || text.size() > limit_ - bytes_.size()) {
        failed_ = true;
        return false;
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return true;
}

bool KCBinaryStream::ReadU8(uint8_t& value) {
    uint64_t v = 0;
    // The caller's variable is assigned only after a successful Take, so a failed read leaves it
    // as it was.
    if (!Take(v, 1)) return false;
    value = uint8_t(v);
    return true;
}

bool KCBinaryStream::ReadU32(uint32_t& value) {
    uint64_t v = 0;
    if (!Take(v, 4)) return false;
    value = uint32_t(v);
    return true;
}

bool KCBinaryStream::ReadI32(int32_t& value) {
    uint32_t v = 0;
    if (!ReadU32(v)) return false;
    value = int32_t(v);
    return true;
}

bool KCBinaryStream::ReadI64(int64_t& value) {
    uint64_t v = 0;
    if (!Take(v, 8)) return false;
    value = int64_t(v);
    return true;
}

bool KCBinaryStream::ReadF32(float& value) {
    uint32_t v = 0;
    if (!ReadU32(v)) return false;
    value = std::bit_cast<float>(v);
    return true;
}

bool KCBinaryStream::ReadF64(double& value) {
    uint64_t v = 0;
    if (!Take(v, 8)) return false;
    value = std::bit_cast<double>(v);
    return true;
}

bool KCBinaryStream::ReadText(std::string& text) {
    uint32_t length = 0;
    if (!ReadU32(length)) return false;
    if (length > Remaining()) {
        failed_ = true;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return true;
}

}  // namespace KAV
