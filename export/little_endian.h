#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace brisel {

// Appends numbers to a byte buffer in little-endian order, as the binary
// mesh formats store them, whatever the machine's own order.
inline void AppendLittleEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

inline void AppendLittleEndian(std::string& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFFu));
  bytes.push_back(static_cast<char>(value >> 8));
}

inline void AppendLittleEndian(std::string& bytes, float value) {
  AppendLittleEndian(bytes, std::bit_cast<std::uint32_t>(value));
}

}  // namespace brisel
