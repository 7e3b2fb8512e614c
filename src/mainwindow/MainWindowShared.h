// Texts and small helpers that the main window's source files share. Only the main
// window's own .cpp files include this.
#pragma once

#include <QFileInfo>
#include <QString>

#include <charconv>
#include <optional>
#include <string>

namespace KavrelMain {

inline constexpr int kWindDirItems[] = {4, 6, 8, 10, 12, 16, 18, 20, 24, 36};
inline const char* const kTimeSeriesClasses[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown", "Total"};
inline const char* const kStatisticsClasses[] = {"I", "II", "III1", "III2", "IV", "V", "Total"};

// Captions of the "Data File Info" figures; they also key the window's summary labels.
inline const char* const kCalmRecords = "Calm Records:";
inline const char* const kCalmFrequency = "Calm Winds Frequency:";
inline const char* const kTotalHours = "Total No. of Hours:";
inline const char* const kAverageSpeed = "Average Wind Speed:";
inline const char* const kMaximumSpeed = "Maximum Wind Speed:";
inline const char* const kAvailability = "Data Availability:";
inline const char* const kIncomplete = "Incomplete/Missing Records:";
inline const char* const kRecordsUsed = "Total Records Used:";
inline const char* const kRainDays = "Rain days (>= 0.3 mm/d):";
inline const char* const kSummaryCaptions[] = {kCalmRecords,  kCalmFrequency, kTotalHours,
                                               kAverageSpeed, kMaximumSpeed,  kAvailability,
                                               kIncomplete,   kRecordsUsed,   kRainDays};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

inline bool IsAKSFile(const QString& aFileName) {
    return QFileInfo(aFileName).suffix().compare(QLatin1String("aks"), Qt::CaseInsensitive) == 0;
}

inline QString HourText(int aHour) {
    return QStringLiteral("%1:00").arg(aHour, 2, 10, QLatin1Char('0'));
}

// The integer a text holds, blanks around it allowed; nothing for any other text.
inline std::optional<int> IntegerOf(const std::string& aText) {
    const auto first = aText.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = aText.find_last_not_of(' ');
    int value = 0;
    const char* b = aText.data() + first;
    const char* e = aText.data() + last + 1;
    const auto r = std::from_chars(b, e, value);
    if (r.ec != std::errc() || r.ptr != e)
        return std::nullopt;
    return value;
}

} // namespace KavrelMain
