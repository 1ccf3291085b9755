// The boards' keys: Ed25519 as RFC 8032 gives it, the key file, the public
// key as a sysop copies it, and signatures that fail for any change.
#include "league/signing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Views the string's characters as bytes without copying them, so the span is valid only while the
// string lives. Every call here either passes a temporary within one full expression or passes a
// string that outlives the span.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Lowercase hex, two digits per byte, high nibble first: 0x1a gives "1a". The result can then be
// compared directly with the RFC's text.
std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

struct Rfc8032Case {
  const char* name;
  const char* secret;  // the 32-byte seed
  const char* publicKey;
  std::string message;
  const char* signature;
};

// RFC 8032, section 7.1, tests 1 and 2.
const Rfc8032Case kRfc8032[] = {
    {"Test1", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bac"
     "c61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"Test2", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "\x72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e"
     "458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
};

class Rfc8032 : public ::testing::TestWithParam<Rfc8032Case> {};

// A key file holding only the seed, with no comment line, is accepted. Ed25519 signing is
// deterministic, so the signature can be compared exactly with the RFC's hex.
TEST_P(Rfc8032, KeyFileOfTheSeedSignsAsTheRfcSays) {
  const Rfc8032Case& c = GetParam();
  const std::optional<league::SecretKey> key = league::SecretKey::FromFileText(c.secret);
  ASSERT_TRUE(key);
  EXPECT_EQ(league::PublicKeyText(key->Public()), c.publicKey);
  const league::Signature signature = key->Sign(Bytes(c.message));
  EXPECT_EQ(Hex(signature), c.signature);
  EXPECT_TRUE(league::Verify(Bytes(c.message), signature, *league::ParsePublicKey(c.publicKey)));
}

INSTANTIATE_TEST_SUITE_P(Vectors, Rfc8032, ::testing::ValuesIn(kRfc8032),
                         [](const auto& info) { return std::string(info.param.name); });

// FileText begins with a ';' comment line. The second form swaps that line for a '#' comment, a
// CRLF line end, a blank line and leading blanks before the seed, and must still give the same
// public key.
TEST(SigningTest, AKeyFileGivesBackTheKeyItWasWrittenFrom) {
  const league::SecretKey key = league::SecretKey::Generate();
  const std::string text = key.FileText();
  // A comment line first, then the seed; the sysop may add comments and blanks.
  EXPECT_EQ(text.front(), ';');
  for (const std::string& form : {text, "# copied from the old host\r\n\r\n  " + text.substr(text.find('\n') + 1)}) {
    const std::optional<league::SecretKey> back = league::SecretKey::FromFileText(form);
    ASSERT_TRUE(back) << form;
    EXPECT_EQ(back->Public(), key.Public());
  }
  // Refused: an empty file, a file with only a comment, 8 hex digits, and a seed of the right
  // length that starts with non-hex characters.
  for (const char* garbled : {"", "; only a comment\n", "9d61b19d", "zz61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"}) {
    EXPECT_FALSE(league::SecretKey::FromFileText(garbled)) << garbled;
  }
}

// Upper-case digits are accepted, while PublicKeyText always writes lower case. Refused: 63
// digits, 65 digits, a non-hex 'g', a leading blank that makes the text 64 characters long, and
// the empty string.
TEST(SigningTest, PublicKeysAreExactly64HexadecimalDigits) {
  const std::string key = "D75A980182B10AB7D54BFED3C964073A0EE172F3DAA62325AF021A68F707511A";
  ASSERT_TRUE(league::ParsePublicKey(key));
  EXPECT_EQ(league::PublicKeyText(*league::ParsePublicKey(key)),
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  for (const std::string& bad : {key.substr(1), key + "0", key.substr(0, 63) + "g",
                                 " " + key.substr(1), std::string()}) {
    EXPECT_FALSE(league::ParsePublicKey(bad)) << bad;
  }
}

// Flipping the low bit of any single message byte, or the top bit of any single signature byte,
// must make verification fail. So must checking against a newly generated key.
TEST(SigningTest, AnyChangedByteOrAnotherKeyFailsTheSignature) {
  const league::SecretKey key = league::SecretKey::Generate();
  const std::string message = "2026-03 Ada 3 60 30";
  const league::Signature signature = key.Sign(Bytes(message));
  ASSERT_TRUE(league::Verify(Bytes(message), signature, key.Public()));
  for (std::size_t i = 0; i < message.size(); ++i) {
    std::string changed = message;
    changed[i] ^= 1;
    EXPECT_FALSE(league::Verify(Bytes(changed), signature, key.Public())) << i;
  }
  for (std::size_t i = 0; i < signature.size(); ++i) {
    league::Signature changed = signature;
    changed[i] ^= 0x80;
    EXPECT_FALSE(league::Verify(Bytes(message), changed, key.Public())) << i;
  }
  EXPECT_FALSE(league::Verify(Bytes(message), signature, league::SecretKey::Generate().Public()));
}

}  // namespace
