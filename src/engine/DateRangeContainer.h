#pragma once
// First and last date-hour of a span of records; empty while the start lies after the end.

#include <memory>
#include <string>

#include "base/Calendar.h"

// Days since 1899-12-30 with the time as the fraction, the usual spreadsheet date-time.
using TDateTime = double;

// Calendar date plus hour; an hour of 24 or more becomes 23:59:59 of that day.
// An impossible date raises EConvertError.
TDateTime DateHourToDateTime(int aYear, int aMonth, int aDay, int aHour);

class TDateRangeContainer {
public:
    TDateRangeContainer() { Reset(); }
    virtual ~TDateRangeContainer() = default;

    void Reset();
    // Widens the span to the date-hour; an impossible one (month 0, February 29 of 2005, hour 25) is
    // ignored, so the span only ever holds dates that can be shown. Hour 24 sorts after hour 23.
    void SetDate(int aYear, int aMonth, int aDay, int aHour);
    // SetDate of a date-hour known to be possible (IsValidDateHour).
    void SetValidDate(int aYear, int aMonth, int aDay, int aHour);
    std::unique_ptr<TDateRangeContainer> Clone() const;
    bool IsEmpty() const;

    int StartYear() const { return fStartYear; }
    int StartMonth() const { return fStartMonth; }
    int StartDay() const { return fStartDay; }
    int StartHour() const { return fStartHour; }
    int EndYear() const { return fEndYear; }
    int EndMonth() const { return fEndMonth; }
    int EndDay() const { return fEndDay; }
    int EndHour() const { return fEndHour; }

    TDateTime StartDate() const { return DateHourToDateTime(fStartYear, fStartMonth, fStartDay, fStartHour); }
    TDateTime EndDate() const { return DateHourToDateTime(fEndYear, fEndMonth, fEndDay, fEndHour); }
    // "YYYY-MM-DD - hh:mm"; empty when the range is empty.
    std::string GetStartDateText() const;
    std::string GetEndDateText() const;
    std::string StartDateText() const { return GetStartDateText(); }
    std::string EndDateText() const { return GetEndDateText(); }

private:
    int fStartYear = 0, fStartMonth = 0, fStartDay = 0, fStartHour = 0;
    int fEndYear = 0, fEndMonth = 0, fEndDay = 0, fEndHour = 0;
};
