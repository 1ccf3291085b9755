/*
 * Ranks players by average and keeps the averages and best-scores lists. QualifyingSlots collects
 * one RankSlot per player with enough rounds, padded to the record count. ShellSortDescending
 * orders the slots, and TopPlaces turns the first places back into entries by fetching their
 * records. The list parsers and text writers are each other's inverse, ten places per list.
 * FinishBestScores completes a best-scores replacement that a killed node left in "QLEXOR.TMP".
 */
#include "records/lists.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"
#include "records/game_files.h"

namespace records {
namespace {

// A place of the sort: the average and the record it came from (0 for an
// empty entry). Kept small, so that the sort moves 16 bytes per swap.
struct RankSlot {
  double average = 0;
  std::int64_t record = 0;
};

// Players with at least minPlays rounds, in file order, followed by empty
// entries up to the number of records (1-based: slot 0 is unused).
class QualifyingSlots {
 public:
  // Slot 0 is a placeholder, so slot indices match 1-based record numbers and the sort's loops,
  // which stop at index 1.
  explicit QualifyingSlots(int minPlays) : minPlays_(minPlays) { slots_.emplace_back(); }
  bool Add(std::int64_t number, RecordView record) {
    const double plays = platform::LeadingNumber(FieldText(record, kTotalPlaysField));
    if (plays >= minPlays_) {
      const double points = platform::LeadingNumber(FieldText(record, kTotalPointsField));
      slots_.push_back(RankSlot{PlayerAverage(points, plays), number});
    }
    // Always true, so the forEach walk over the records runs to the end.
    return true;
  }
  std::vector<RankSlot> Finish(std::int64_t recordCount) {
    // The qualifying count never exceeds the record count, so this only adds empty slots. For
    // example, with 5 records of which 2 qualify, slots 1 and 2 are filled and slots 3 to 5 stay
    // empty.
    slots_.resize(static_cast<std::size_t>(recordCount) + 1);
    return std::move(slots_);
  }

 private:
  int minPlays_;
  std::vector<RankSlot> slots_;
};

// The door's Shell sort, descending by average: the gap starts at the first
// of 3, 7, 15, ... above n and is halved; each gap runs an insertion that
// stops at the first pair not out of order, so equal averages never swap.
void ShellSortDescending(std::vector<RankSlot>& slots) {
  // n counts the real slots, excluding the placeholder.
  const auto n = static_cast<std::int64_t>(slots.size()) - 1;
  std::int64_t gap = 1;
  do {
    gap = 2 * gap + 1;
  } while (gap <= n);
  // For n = 10 the first loop stops at gap 15, so the passes run with gaps 7, 3 and 1. For n = 0,
  // the one pass with gap 1 does nothing.
  do {
    gap /= 2;
    for (std::int64_t i = gap; i <= n; ++i) {
      for (std::int64_t j = i - gap; j >= 1; j -= gap) {
        if (!(slots[j + gap].average > slots[j].average)) break;
        std::swap(slots[j], slots[j + gap]);
      }
    }
  } while (gap > 1);
}

AverageEntry EntryOf(RecordView record, double average) {
  return AverageEntry{std::string(FieldText(record, kNameField)), average,
                      platform::LeadingNumber(FieldText(record, kTotalPlaysField))};
}

// The first places of the sorted slots, each record's bytes fetched by `at`.
template <typename RecordAt>
std::vector<AverageEntry> TopPlaces(std::vector<RankSlot> slots, std::size_t places,
                                   RecordAt at) {
  ShellSortDescending(slots);
  std::vector<AverageEntry> entries;
  for (std::size_t place = 1; place <= places; ++place) {
    // A place beyond the slots, or one holding record 0, gives a blank entry, so the result always
    // has exactly `places` entries.
    const bool filled = place < slots.size() && slots[place].record != 0;
    entries.push_back(filled ? EntryOf(at(slots[place].record), slots[place].average)
                             : AverageEntry{});
  }
  return entries;
}

}  // namespace

std::vector<AverageEntry> ReadAverages() {
  return ParseAverages(platform::ReadWholeFile(kAveragesFile));
}

std::vector<BestScoreLine> ReadBestScores() {
  return ParseBestScores(platform::ReadWholeFile(kBestScoresFile));
}

std::vector<AverageEntry> ParseAverages(std::string text) {
  platform::TextLines reader(std::move(text));
  std::vector<AverageEntry> entries;
  // Exactly kListPlaces entries are read, whatever the text holds beyond them.
  for (std::size_t place = 0; place < kListPlaces; ++place) {
    AverageEntry entry;
    entry.Name = reader.ReadItem();
    entry.Average = reader.ReadNumber();
    entry.Plays = reader.ReadNumber();
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<BestScoreLine> ParseBestScores(std::string text) {
  platform::TextLines reader(std::move(text));
  std::vector<BestScoreLine> lines;
  for (std::size_t place = 0; place < kListPlaces; ++place) {
    BestScoreLine line;
    line.Name = reader.ReadItem();
    line.Score = reader.ReadNumber();
    // FinishBestScores treats a platform::RuntimeError thrown by this parse as a sign that the
    // text is not whole.
    line.Reserved = reader.ReadNumber();
    lines.push_back(std::move(line));
  }
  return lines;
}

double PlayerAverage(double totalPoints, double totalPlays) {
  // Written as a negation, this also catches zero, negative and NaN play counts, all of which give
  // 0.
  if (!(totalPlays > 0)) return 0;
  // The result is truncated to two decimals, not rounded. For example, 1234 points over 9 plays is
  // 137.111..., which becomes 13711 after the floor and 137.11 after the division.
  return std::floor(totalPoints / totalPlays * 100) / 100;
}

std::vector<AverageEntry> RankByAverage(const RankedRecords& records, int minPlays,
                                        std::size_t places) {
  QualifyingSlots slots(minPlays);
  const std::int64_t count = records.forEach(
      [&](std::int64_t number, RecordView record) { return slots.Add(number, record); });
  return TopPlaces(slots.Finish(count), places, records.recordAt);
}

std::vector<AverageEntry> RankByAverage(std::string_view playerFile, int minPlays,
                                        std::size_t places) {
  // A trailing partial record is ignored by the integer division.
  const auto count = static_cast<std::int64_t>(playerFile.size() / kPlayerRecordLength);
  const auto at = [&](std::int64_t number) {
    // Record numbers are 1-based, so record n starts (n - 1) record lengths into the file.
    const auto* start = reinterpret_cast<const std::uint8_t*>(playerFile.data()) +
                        (number - 1) * static_cast<std::int64_t>(kPlayerRecordLength);
    return RecordView(start, kPlayerRecordLength);
  };
  QualifyingSlots slots(minPlays);
  for (std::int64_t n = 1; n <= count; ++n) slots.Add(n, at(n));
  return TopPlaces(slots.Finish(count), places, at);
}

std::string AveragesText(const std::vector<AverageEntry>& entries) {
  std::vector<std::string> lines;
  for (const AverageEntry& entry : entries) {
    lines.push_back(platform::WriteFormLine({ShownName(entry.Name), entry.Average, entry.Plays}));
  }
  return platform::CrLfLines(lines);
}

std::string BestScoresText(const std::vector<BestScoreLine>& lines) {
  std::vector<std::string> text;
  for (const BestScoreLine& line : lines) {
    text.push_back(platform::WriteFormLine({PlayerKey(line.Name), line.Score, line.Reserved}));
  }
  return platform::CrLfLines(text);
}

std::vector<BestScoreLine> InsertBestScore(const std::vector<BestScoreLine>& lines,
                                           std::string_view name, double roundTotal) {
  std::vector<BestScoreLine> result;
  bool inserted = false;
  for (const BestScoreLine& line : lines) {
    // The new total goes above the first line whose score it equals or beats. For example, with
    // 300, 200, 100 and a total of 200, the list becomes 300, the new 200, the old 200, and 100
    // falls off. A total below every line is not inserted.
    if (!inserted && line.Score <= roundTotal) {
      result.push_back(BestScoreLine{std::string(name), roundTotal, 0});
      inserted = true;
    }
    result.push_back(line);
  }
  // Truncating to the old length drops the last line after an insertion, so the list never grows.
  result.resize(lines.size());
  return result;
}

namespace unlocked {

void ResetBestScores() {
  // Each place is an empty name with a score of 0 and a reserved field of 0.
  const std::vector<std::string> lines(kListPlaces, R"("","0","0")");
  platform::ReplaceFile(kBestScoresFile, platform::CrLfLines(lines));
}

void FinishBestScores() {
  if (!platform::FileExists(kBestScoresNewFile)) return;
  const std::string text = platform::ReadWholeFile(kBestScoresNewFile);
  bool whole = true;
  try {
    ParseBestScores(text);
  } catch (const platform::RuntimeError&) {
    whole = false;
  }
  // A list that does not parse is not put in place; the current "QLEXOR.TOT" stays.
  if (whole) platform::ReplaceFile(kBestScoresFile, text);
  // The delete comes after the replacement. If the node is killed between the two, "QLEXOR.TMP" is
  // still there, and the next GameFilesLock finishes the replacement again.
  platform::DeleteFile(kBestScoresNewFile);
}

}  // namespace unlocked
}  // namespace records
