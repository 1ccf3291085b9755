// The boards' Ed25519 keys and signatures (libsodium), and the texts a sysop
// copies them as: a public key in 64 hexadecimal digits, the secret key
// file. A secret key lives only in a SecretKey, which wipes its bytes when
// it goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace league {

inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kSignatureBytes = 64;

using PublicKey = std::array<std::uint8_t, kPublicKeyBytes>;
using Signature = std::array<std::uint8_t, kSignatureBytes>;

// A board's secret key; its bytes are wiped when it goes.
class SecretKey {
 public:
  SecretKey();
  ~SecretKey();
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  SecretKey(SecretKey&& other) noexcept;
  SecretKey& operator=(SecretKey&&) = delete;

  // A fresh key from the system's random source.
  static SecretKey Generate();
  // The key whose 32-byte seed the text holds (the key file's form), or
  // nothing when it holds none.
  static std::optional<SecretKey> FromFileText(std::string_view text);

  PublicKey Public() const;
  Signature Sign(std::span<const std::uint8_t> message) const;
  // The key file's text: a comment line and the seed in hexadecimal.
  std::string FileText() const;

 private:
  std::array<std::uint8_t, 64> key_{};  // seed, then the public key
};

bool Verify(std::span<const std::uint8_t> message, const Signature& signature,
            const PublicKey& key);

// 64 lower-case hexadecimal digits; and back (either case), nothing unless
// the text is exactly a key.
std::string PublicKeyText(const PublicKey& key);
std::optional<PublicKey> ParsePublicKey(std::string_view text);

// A checksum of bytes: their 32-byte BLAKE2b hash, as bytes. Any change to
// the bytes, however small, gives another.
inline constexpr std::size_t kChecksumBytes = 32;
std::string Checksum(std::string_view bytes);

// A fingerprint of a text: the first 16 bytes of its BLAKE2b hash in
// upper-case hexadecimal.
std::string HashText(std::string_view text);
// Eight digits of the fingerprint: a file name that a board id and month
// cannot be read from, but always give the same.
std::string ShortHashText(std::string_view text);

}  // namespace league
