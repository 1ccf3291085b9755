// The local clock. Nothing reads the system clock except SystemClock, so tests
// hand in a ManualClock and move time themselves.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct LocalTime {
  int year = 1994;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  double fraction = 0.0;  // of the current second, 0 <= fraction < 1
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
};

// A clock that stands still until told to move; it rolls over midnight and
// month ends like a calendar.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(LocalTime start = {});
  LocalTime Now() const override { return now_; }
  void Set(const LocalTime& time) { now_ = time; }
  void AdvanceSeconds(double seconds);

 private:
  LocalTime now_;
};

std::string DateText(const LocalTime& t);       // MM-DD-YYYY
std::string TimeText(const LocalTime& t);       // HH:MM:SS
std::string HourMinuteText(const LocalTime& t); // HH:MM
std::string DateKey(const LocalTime& t);        // YYMMDD
std::string MonthText(const LocalTime& t);      // MM (first two characters of the date)
int MinutesSinceMidnight(const LocalTime& t);   // hours x 60 + minutes
std::int32_t SecondsSinceMidnight(const LocalTime& t);   // whole seconds
double ExactSecondsSinceMidnight(const LocalTime& t);    // with the fraction

inline constexpr int kMinutesPerDay = 1440;
inline constexpr std::int32_t kSecondsPerDay = 86400;

// The time from one reading of the clock to a later one, both counted from
// midnight in the same unit: a later reading below the earlier one means
// the clock passed midnight in between, and a day (`day` in that unit) is
// added. The door's clocks never run a whole day, so no more is needed.
template <typename T>
constexpr T AcrossMidnight(T from, T to, T day) {
  const T difference = to - from;
  return difference < 0 ? difference + day : difference;
}
inline constexpr int MinutesBetween(int from, int to) {
  return AcrossMidnight(from, to, kMinutesPerDay);
}
inline constexpr std::int32_t SecondsBetween(std::int32_t from, std::int32_t to) {
  return AcrossMidnight(from, to, kSecondsPerDay);
}
inline constexpr double ExactSecondsBetween(double from, double to) {
  return AcrossMidnight(from, to, double{kSecondsPerDay});
}

}  // namespace platform
