#include "league/signing.h"

#include <sodium.h>

#include "league/settings.h"
#include "platform/text.h"
#include "platform/text_lines.h"

namespace league {
namespace {

constexpr std::size_t kSeedBytes = 32;
constexpr std::size_t kHashBytes = 16;
static_assert(kHashBytes >= crypto_generichash_BYTES_MIN);
constexpr std::size_t kShortHashBytes = 4;
constexpr const char* kKeyFileComment =
    "; Q-Lexor league: this board's secret key. Keep it to yourself.\n";

// libsodium is made ready once, before its first use.
void Ready() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw LeagueError("libsodium cannot start");
}

std::string Hex(std::span<const std::uint8_t> bytes, bool upper) {
  std::string text(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
  text.pop_back();
  if (upper) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// The bytes of exactly `out.size()` hexadecimal digit pairs; false otherwise.
bool Unhex(std::string_view text, std::span<std::uint8_t> out) {
  if (text.size() != out.size() * 2) return false;
  std::size_t length = 0;
  const char* end = nullptr;
  return sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                        &end) == 0 &&
         length == out.size() && end == text.data() + text.size();
}

// The first line of a text that is neither empty nor a comment, blanks cut.
std::string FirstValueLine(std::string_view text) {
  platform::TextLines lines{std::string(text)};
  while (!lines.AtEnd()) {
    const std::string line{platform::Trim(lines.ReadLine())};
    if (!line.empty() && line.front() != ';' && line.front() != '#') return line;
  }
  return {};
}

}  // namespace

SecretKey::SecretKey() = default;

SecretKey::~SecretKey() { sodium_memzero(key_.data(), key_.size()); }

SecretKey::SecretKey(SecretKey&& other) noexcept : key_(other.key_) {
  sodium_memzero(other.key_.data(), other.key_.size());
}

SecretKey SecretKey::Generate() {
  Ready();
  SecretKey secret;
  PublicKey unused;
  crypto_sign_keypair(unused.data(), secret.key_.data());
  return secret;
}

std::optional<SecretKey> SecretKey::FromFileText(std::string_view text) {
  Ready();
  std::array<std::uint8_t, kSeedBytes> seed{};
  if (!Unhex(FirstValueLine(text), seed)) return std::nullopt;
  SecretKey secret;
  PublicKey unused;
  crypto_sign_seed_keypair(unused.data(), secret.key_.data(), seed.data());
  sodium_memzero(seed.data(), seed.size());
  return secret;
}

PublicKey SecretKey::Public() const {
  PublicKey key;
  crypto_sign_ed25519_sk_to_pk(key.data(), key_.data());
  return key;
}

Signature SecretKey::Sign(std::span<const std::uint8_t> message) const {
  Ready();
  Signature signature;
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), key_.data());
  return signature;
}

std::string SecretKey::FileText() const {
  std::string seedText = Hex(std::span(key_).first(kSeedBytes), false);
  std::string text = kKeyFileComment + seedText + "\n";
  sodium_memzero(seedText.data(), seedText.size());
  return text;
}

bool Verify(std::span<const std::uint8_t> message, const Signature& signature,
            const PublicKey& key) {
  Ready();
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                     key.data()) == 0;
}

std::string PublicKeyText(const PublicKey& key) { return Hex(key, false); }

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  PublicKey key;
  if (!Unhex(text, key)) return std::nullopt;
  return key;
}

std::string Checksum(std::string_view bytes) {
  Ready();
  std::string sum(kChecksumBytes, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(sum.data()), sum.size(),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
  return sum;
}

std::string HashText(std::string_view text) {
  Ready();
  std::array<std::uint8_t, kHashBytes> hash;
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size(), nullptr, 0);
  return Hex(hash, true);
}

std::string ShortHashText(std::string_view text) {
  return HashText(text).substr(0, 2 * kShortHashBytes);
}

}  // namespace league
