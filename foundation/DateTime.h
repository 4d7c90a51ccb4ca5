#pragma once
// Local date-times as day counts: whole days since 1899-12-30, the fraction is the time of day.

#include "Exception.h"

#include <cstdint>
#include <string>

using TDateTime = double;

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

namespace DateTime {
// Throws EConvertError "Invalid argument to date encode" for an impossible date or time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);
TDateTimeParts DecodeDateTime(TDateTime value);
// The current local date and time, and today's date at midnight.
TDateTime Now();
TDateTime Today();
// The date part (midnight of the same day).
TDateTime DateOf(TDateTime value);
// "yyyy-mm-dd hh:nn:ss" (24-hour clock) or "yyyy-mm-dd"; the value as given, no time zones.
std::string DateTimeToText(TDateTime value, bool withTime);
// Reads the 19- or 10-character form; any other length gives 0. Throws EConvertError for a
// part that is not a number or an impossible date.
TDateTime TextToDateTime(const std::string& text);
// "hh:nn" on a 24-hour clock.
std::string FormatShortTime(TDateTime value);
} // namespace DateTime
