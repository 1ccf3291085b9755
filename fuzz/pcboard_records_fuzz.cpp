// The PCBoard records (PCBOARD.SYS, a record of the users file, USERS.SYS
// in both its lengths) parsed from the fuzzer's bytes and formatted back,
// with the values changed as a session changes them.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "dropfiles/pcboard_records.h"
#include "fuzz/fuzz_input.h"

namespace {

// The bytes as a record of `length`, cut or filled with the first byte.
std::vector<std::uint8_t> RecordOf(const std::uint8_t* data, std::size_t size, std::size_t length) {
  std::vector<std::uint8_t> record(length, size > 0 ? data[0] : 0);
  std::copy_n(data, std::min(size, length), record.begin());
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dropfiles;
  {
    std::vector<std::uint8_t> record = RecordOf(data, size, kPcboardSysLength);
    const PcboardSysRecord asRead = ParsePcboardSys(record);
    PcboardSysRecord now = asRead;
    now.MinutesUsed = static_cast<std::int16_t>(now.MinutesUsed + 5);
    now.MinutesLeft = static_cast<std::int16_t>(now.MinutesLeft - 5);
    fuzz::Expecting([&] { FormatPcboardSys(asRead, now, record); });
  }
  {
    std::vector<std::uint8_t> record = RecordOf(data, size, kUsersFileRecordLength);
    const UsersFileRecord asRead = ParseUsersFile(record);
    UsersFileRecord now = asRead;
    now.TimesOn = static_cast<std::int16_t>(now.TimesOn + 1);
    if (FitsUsersFile(now)) fuzz::Expecting([&] { FormatUsersFile(asRead, now, record); });
    DashedFromYymmdd(asRead.LastDateOn);
    YymmddFromDashed(asRead.LastDateOn);
  }
  for (const std::size_t length : {kUsersSysLength, kUsersSysAliasLength}) {
    std::vector<std::uint8_t> record = RecordOf(data, size, length);
    UsersSysVersionOf(record);
    const UsersSysRecord asRead = ParseUsersSys(record);
    UsersSysRecord now = asRead;
    now.Updated = 1;
    if (FitsUsersSys(now)) fuzz::Expecting([&] { FormatUsersSys(asRead, now, record); });
  }
  return 0;
}
