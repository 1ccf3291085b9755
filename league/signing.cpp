/*
 * Wraps libsodium, loaded at run time on first need, for a board's Ed25519 keys and signatures,
 * the hexadecimal texts of keys, and BLAKE2b hashes. Every operation reaches the library through
 * Ready, which loads and initialises it once and throws LeagueError when it cannot. Wipe alone
 * uses LoadedSodium directly, so destructors never throw. SecretKey keeps libsodium's 64-byte
 * secret key, seed first, and reads or writes only the 32-byte seed as hexadecimal in the key
 * file.
 */
#include "league/signing.h"

#include <sodium.h>

#include <optional>

#include "league/settings.h"
#include "platform/loaded_library.h"
#include "platform/text.h"
#include "platform/text_lines.h"

namespace league {
namespace {

constexpr std::size_t kSeedBytes = 32;
constexpr std::size_t kHashBytes = 16;
// Makes sure the 16-byte hash length is one crypto_generichash accepts.
static_assert(kHashBytes >= crypto_generichash_BYTES_MIN);
// Four bytes give the eight hexadecimal digits of ShortHashText.
constexpr std::size_t kShortHashBytes = 4;
constexpr const char* kKeyFileComment =
    "; Q-Lexor league: this board's secret key. Keep it to yourself.\n";

// libsodium's functions, found in the library loaded the first time a key,
// a signature or a fingerprint is asked for: a door of a board in no league
// never loads it.
#define QL_SODIUM_NAMES(X)                                                              \
  X(sodium_init) X(sodium_bin2hex) X(sodium_hex2bin) X(sodium_memzero)                  \
  X(crypto_sign_keypair) X(crypto_sign_seed_keypair) X(crypto_sign_ed25519_sk_to_pk)    \
  X(crypto_sign_detached) X(crypto_sign_verify_detached) X(crypto_generichash)

QL_LOADED_TABLE(Sodium, QL_SODIUM_NAMES)

// libsodium loaded and made ready once, before its first use; nullptr when
// it cannot be.
const Sodium* LoadedSodium() {
  // The lambda runs once, on the first call. A failed load, or a failing sodium_init, is stored as
  // an empty optional, so later calls get nullptr without trying again.
  static const std::optional<Sodium> sodium = [] {
    std::string why;
    std::optional<Sodium> loaded = platform::LoadTable<Sodium>(QL_SODIUM_LIBRARY, FindAll, why);
    // sodium_init is negative only on failure; a result of 1, meaning already initialised, keeps
    // the table.
    if (loaded && loaded->sodium_init() < 0) loaded.reset();
    return loaded;
  }();
  return sodium ? &*sodium : nullptr;
}

const Sodium& Ready() {
  const Sodium* sodium = LoadedSodium();
  if (sodium == nullptr) throw LeagueError("libsodium cannot start");
  return *sodium;
}

// Wipes secret bytes. Only keys made through libsodium hold any, so a key
// that never was needs nothing but its zeros.
void Wipe(std::span<std::uint8_t> bytes) {
  // This avoids Ready, so wiping in a destructor never throws when the library is missing.
  if (const Sodium* sodium = LoadedSodium()) sodium->sodium_memzero(bytes.data(), bytes.size());
}

std::string Hex(std::span<const std::uint8_t> bytes, bool upper) {
  // sodium_bin2hex writes two digits per byte plus a terminating NUL, so 2 bytes need 5
  // characters. pop_back then removes the NUL, leaving 4 digits.
  std::string text(bytes.size() * 2 + 1, '\0');
  Ready().sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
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
  // The length test fails a short or long text before the library is asked; a 32-byte key needs
  // exactly 64 digits.
  if (text.size() != out.size() * 2) return false;
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are set to be ignored, so a blank or any other non-digit stops the conversion.
  // Requiring the full length and the end of the text refuses trailing characters.
  return Ready().sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr,
                                &length, &end) == 0 &&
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

SecretKey::~SecretKey() { Wipe(key_); }

// The source is wiped after the copy, so only the new object holds the key; the moved-from
// destructor then wipes zeros again.
SecretKey::SecretKey(SecretKey&& other) noexcept : key_(other.key_) { Wipe(other.key_); }

SecretKey SecretKey::Generate() {
  const Sodium& sodium = Ready();
  SecretKey secret;
  PublicKey unused;
  // libsodium also stores the public key in the upper half of key_, so the separate copy is
  // discarded.
  sodium.crypto_sign_keypair(unused.data(), secret.key_.data());
  return secret;
}

std::optional<SecretKey> SecretKey::FromFileText(std::string_view text) {
  const Sodium& sodium = Ready();
  std::array<std::uint8_t, kSeedBytes> seed{};
  // Only the first line that is neither blank nor a comment counts, and it must be exactly 64
  // hexadecimal digits.
  if (!Unhex(FirstValueLine(text), seed)) return std::nullopt;
  SecretKey secret;
  PublicKey unused;
  // The same seed always gives the same key pair, which is how a key file restores the key.
  sodium.crypto_sign_seed_keypair(unused.data(), secret.key_.data(), seed.data());
  Wipe(seed);
  return secret;
}

PublicKey SecretKey::Public() const {
  PublicKey key;
  Ready().crypto_sign_ed25519_sk_to_pk(key.data(), key_.data());
  return key;
}

Signature SecretKey::Sign(std::span<const std::uint8_t> message) const {
  Signature signature;
  Ready().crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                               key_.data());
  return signature;
}

std::string SecretKey::FileText() const {
  // The first 32 bytes are the seed; the other half is derived from it again when the file is
  // read.
  std::string seedText = Hex(std::span(key_).first(kSeedBytes), false);
  std::string text = kKeyFileComment + seedText + "\n";
  // The temporary hexadecimal copy is wiped, but the returned text still holds the seed.
  Wipe(std::span(reinterpret_cast<std::uint8_t*>(seedText.data()), seedText.size()));
  return text;
}

bool Verify(std::span<const std::uint8_t> message, const Signature& signature,
            const PublicKey& key) {
  // A result of 0 means the signature is valid for this message and key.
  return Ready().crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                             key.data()) == 0;
}

std::string PublicKeyText(const PublicKey& key) { return Hex(key, false); }

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  PublicKey key;
  if (!Unhex(text, key)) return std::nullopt;
  return key;
}

std::string Checksum(std::string_view bytes) {
  std::string sum(kChecksumBytes, '\0');
  // No key is passed, so this is a plain hash and the same bytes give the same checksum on every
  // board. The result holds raw bytes, not text.
  Ready().crypto_generichash(reinterpret_cast<unsigned char*>(sum.data()), sum.size(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             nullptr, 0);
  return sum;
}

std::string HashText(std::string_view text) {
  std::array<std::uint8_t, kHashBytes> hash;
  Ready().crypto_generichash(hash.data(), hash.size(),
                             reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             nullptr, 0);
  // 16 bytes become 32 upper-case hexadecimal digits.
  return Hex(hash, true);
}

std::string ShortHashText(std::string_view text) {
  // The first 8 digits are the hexadecimal of the hash's first 4 bytes.
  return HashText(text).substr(0, 2 * kShortHashBytes);
}

}  // namespace league
