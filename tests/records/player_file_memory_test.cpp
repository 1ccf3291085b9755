// What reading the player file takes from the heap: a month of few players
// is read with a buffer of the file's size, a large month a block of 1,024
// records at a time, never more. (Every allocation of this test program is
// counted.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "records/player_file.h"
#include "records/player_record.h"
#include "support/temp_dir.h"

namespace {

std::size_t allocatedBytes = 0;

}  // namespace

void* operator new(std::size_t size) {
  allocatedBytes += size;
  if (void* memory = std::malloc(size > 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// What finding and opening the file takes besides the records' buffer: a
// path or two and their parts.
constexpr std::size_t kLookupBytes = 2048;
constexpr std::size_t kRecordBytes = records::kPlayerRecordLength;

struct Month {
  int records;
  std::size_t buffer;  // the buffer the records are read into
};

TEST(PlayerFileMemory, TheRecordsAreReadIntoABufferNoLargerThanTheFile) {
  const Month months[] = {{1, kRecordBytes}, {40, 40 * kRecordBytes},
                          {1024, 1024 * kRecordBytes}, {3000, 1024 * kRecordBytes}};
  for (const Month& month : months) {
    SCOPED_TRACE(month.records);
    testsupport::TempDir dir;
    testsupport::ChangeDirectory cd(dir.path());
    dir.Write("QLEXOR.USR", std::string(month.records * kRecordBytes, 'x'));
    int visited = 0;
    const std::size_t before = allocatedBytes;
    records::ForEachPlayerRecord([&](std::int64_t, records::RecordView) { return ++visited > 0; });
    const std::size_t allocated = allocatedBytes - before;
    EXPECT_EQ(visited, month.records);
    EXPECT_GE(allocated, month.buffer);
    EXPECT_LE(allocated, month.buffer + kLookupBytes);
  }
}

}  // namespace
