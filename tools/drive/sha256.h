#pragma once
// SHA-256 (FIPS 180-4), for fingerprints of the working copies.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
  public:
    Sha256();
    void Update(const uint8_t* bytes, size_t count);
    // The digest as 64 lowercase hex digits; the object is spent afterwards.
    std::string HexDigest();

  private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> block_{};
    size_t blockFill_ = 0;
    uint64_t totalBytes_ = 0;
};

std::string Sha256Hex(const std::string& bytes);
