#include "DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace DateTime {

// Days from 1970-01-01 for a proleptic Gregorian date.
static int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

constexpr int64_t kEpochOffset = 25569; // 1970-01-01 as a day count

static bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to date encode");
    double days = double(daysFromCivil(year, unsigned(month), unsigned(day)) + kEpochOffset);
    double time =
        (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
    return days + time;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
    int64_t milliseconds = int64_t(std::llround(value * 86400000.0));
    int64_t days = milliseconds / 86400000;
    int64_t rest = milliseconds % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int64_t z = days - kEpochOffset + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    TDateTimeParts parts;
    parts.Day = int(doy - (153 * mp + 2) / 5 + 1);
    parts.Month = int(mp < 10 ? mp + 3 : mp - 9);
    parts.Year = int(int64_t(yoe) + era * 400 + (parts.Month <= 2));
    parts.Hour = int(rest / 3600000);
    parts.Minute = int(rest / 60000 % 60);
    parts.Second = int(rest / 1000 % 60);
    parts.Millisecond = int(rest % 1000);
    return parts;
}

TDateTime Now() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    int ms =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
            1000);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, std::min(local.tm_sec, 59), ms);
}

TDateTime Today() {
    return DateOf(Now());
}

TDateTime DateOf(TDateTime value) {
    TDateTimeParts parts = DecodeDateTime(value);
    return EncodeDateTime(parts.Year, parts.Month, parts.Day);
}

std::string DateTimeToText(TDateTime value, bool withTime) {
    TDateTimeParts p = DecodeDateTime(value);
    char text[40];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day,
                      p.Hour, p.Minute, p.Second);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    return text;
}

static int toInteger(const std::string& text) {
    if (text.empty())
        throw EConvertError("'' is not a valid integer value");
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw EConvertError("'" + text + "' is not a valid integer value");
        value = value * 10 + (c - '0');
    }
    return value;
}

TDateTime TextToDateTime(const std::string& text) {
    if (text.size() != 19 && text.size() != 10)
        return 0;
    int year = toInteger(text.substr(0, 4)), month = toInteger(text.substr(5, 2)),
        day = toInteger(text.substr(8, 2));
    if (text.size() == 10)
        return EncodeDateTime(year, month, day);
    return EncodeDateTime(year, month, day, toInteger(text.substr(11, 2)),
                          toInteger(text.substr(14, 2)), toInteger(text.substr(17, 2)));
}

std::string FormatShortTime(TDateTime value) {
    TDateTimeParts parts = DecodeDateTime(value);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", parts.Hour % 100, parts.Minute % 100);
    return text;
}

} // namespace DateTime
