/*
 * Converts date-hours to spreadsheet day numbers and keeps the widest span of date-hours seen.
 * Reset leaves the span inverted so it reads as empty until the first SetValidDate, which moves
 * both ends to that date-hour; later calls widen it by comparing (year, month, day, hour) tuples.
 * The text getters return nothing for an empty span and otherwise format through the same check as
 * the conversion.
 */
#include "engine/DateRangeContainer.h"

#include <chrono>
#include <cstdio>
#include <tuple>

TDateTime DateHourToDateTime(int aYear, int aMonth, int aDay, int aHour) {
    using namespace std::chrono;
    const year_month_day ymd{year{aYear}, month{static_cast<unsigned>(aMonth)},
                             day{static_cast<unsigned>(aDay)}};
    // The checks run before the result is used; ok() rejects days past the month's end, such as
    // February 29 of 2005.
    if (aYear < 1 || aYear > 9999 || aMonth < 1 || aMonth > 12 || aDay < 1 || !ymd.ok() || aHour < 0)
        throw EConvertError("Invalid date: " + std::to_string(aYear) + "-" + std::to_string(aMonth) + "-" +
                            std::to_string(aDay) + " hour " + std::to_string(aHour));
    constexpr sys_days epoch = sys_days{year{1899} / December / 30};
    const double days = static_cast<double>((sys_days{ymd} - epoch).count());
    const double seconds = aHour >= 24 ? 23 * 3600 + 59 * 60 + 59 : aHour * 3600.0;
    // Noon of 1900-01-01 is two days after the epoch plus 43200 / 86400, giving 2.5; hour 24 gives
    // 86399 seconds, just short of the next day.
    return days + seconds / 86400.0;
}

void TDateRangeContainer::Reset() {
    fStartYear = 2200;
    fStartMonth = 12;
    fStartDay = 31;
    fStartHour = 23;
    fEndYear = 1899;
    fEndMonth = 1;
    fEndDay = 1;
    fEndHour = 1;
}

namespace {
// Hour 24 sorts after every other hour of its day, as the date-time conversion has it.
auto Key(int y, int m, int d, int h) {
    return std::make_tuple(y, m, d, h);
}
} // namespace

bool TDateRangeContainer::IsEmpty() const {
    // Tuples compare field by field, so after Reset the start (2200) lies after the end (1899) and
    // the span is empty.
    return Key(fStartYear, fStartMonth, fStartDay, fStartHour) > Key(fEndYear, fEndMonth, fEndDay, fEndHour);
}

void TDateRangeContainer::SetDate(int aYear, int aMonth, int aDay, int aHour) {
    if (IsValidDateHour(aYear, aMonth, aDay, aHour))
        SetValidDate(aYear, aMonth, aDay, aHour);
}

void TDateRangeContainer::SetValidDate(int aYear, int aMonth, int aDay, int aHour) {
    const auto given = Key(aYear, aMonth, aDay, aHour);
    if (Key(fStartYear, fStartMonth, fStartDay, fStartHour) > given) {
        fStartYear = aYear;
        fStartMonth = aMonth;
        fStartDay = aDay;
        fStartHour = aHour;
    }
    if (Key(fEndYear, fEndMonth, fEndDay, fEndHour) < given) {
        fEndYear = aYear;
        fEndMonth = aMonth;
        fEndDay = aDay;
        fEndHour = aHour;
    }
}

std::unique_ptr<TDateRangeContainer> TDateRangeContainer::Clone() const {
    return std::make_unique<TDateRangeContainer>(*this);
}

namespace {
std::string DateHourText(int y, int m, int d, int h) {
    // The result is discarded; only the EConvertError for an impossible date matters.
    DateHourToDateTime(y, m, d, h); // same failure as the date-time property
    const int hh = h >= 24 ? 23 : h;
    const int mm = h >= 24 ? 59 : 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d - %02d:%02d", y, m, d, hh, mm);
    return buf;
}
} // namespace

std::string TDateRangeContainer::GetStartDateText() const {
    if (IsEmpty())
        return {};
    return DateHourText(fStartYear, fStartMonth, fStartDay, fStartHour);
}

std::string TDateRangeContainer::GetEndDateText() const {
    if (IsEmpty())
        return {};
    return DateHourText(fEndYear, fEndMonth, fEndDay, fEndHour);
}
