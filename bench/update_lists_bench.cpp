// Time per UpdateLists call (averages ranking, best-scores insertion and both
// bulletins) on player files of 1,000, 10,000 and 100,000 records.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>


#include "platform/clock.h"
#include "platform/whole_file.h"
#include "records/high_score.h"
#include "records/player_record.h"
#include "records/standings.h"

namespace {

// A month of play: names, rounds and points vary so that the ranking has
// work to do and many averages are equal.
std::string PlayerFile(int records) {
  std::string bytes;
  // One formatted record is appended per player, so this reserve covers the whole file.
  bytes.reserve(static_cast<std::size_t>(records) * records::kPlayerRecordLength);
  for (int n = 1; n <= records; ++n) {
    records::PlayerRecord record;
    record.Name = "Player " + std::to_string(n);
    record.PlaysToday = " 1";
    record.LastPlayDate = "940317";
    // Rounds range from 1 to 40; player 1 gets 40 because 7919 mod 40 is 39.
    const int plays = 1 + (n * 7919) % 40;
    record.TotalPlays = " " + std::to_string(plays);
    // The product needs long long: 100,000 × 104729 does not fit in 32 bits. A player's points
    // divided by rounds is exactly the remainder, so averages take only 120 values and many tie;
    // player 1 gets 40 × 89 = 3560.
    record.TotalPoints = " " + std::to_string(plays * ((static_cast<long long>(n) * 104729) % 120));
    record.HighPoints = " 119";
    const auto formatted = records::FormatPlayerRecord(record);
    bytes.append(formatted.begin(), formatted.end());
  }
  return bytes;
}

double MillisecondsPerCall(int records, int calls, const platform::Clock& clock) {
  // The files are written into the current directory, so each size starts from a fresh player
  // file, high-score file and best scores.
  platform::ReplaceFile("QLEXOR.USR", PlayerFile(records));
  records::WriteHighScoreFile("03", "No One", 0);
  records::ResetBestScores();
  const auto start = std::chrono::steady_clock::now();
  // Every call passes a different second argument, so no call repeats the one before.
  for (int i = 0; i < calls; ++i) records::UpdateLists(clock, "Player 1", " " + std::to_string(i), 1);
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / calls;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  // The steady clock's count gives each run its own directory name.
  const fs::path directory = fs::temp_directory_path() / ("qlexor-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(directory);
  const fs::path previous = fs::current_path();
  // The records code works with plain file names, so the benchmark moves into its scratch
  // directory and moves back out before removing it.
  fs::current_path(directory);
  // The fixed clock's date matches each record's last play date, so every player counts as having
  // played today.
  const platform::ManualClock clock(platform::LocalTime{1994, 3, 17, 12, 0, 0, 0.0});
  std::printf("UpdateLists (goal: under 100 ms per call at 100,000 records)\n");
  for (const int records : {1000, 10000, 100000}) {
    const double ms = MillisecondsPerCall(records, 10, clock);
    std::printf("  %7d records: %8.2f ms per call\n", records, ms);
  }
  fs::current_path(previous);
  fs::remove_all(directory);
  return 0;
}
