// Readers of the SAMSON and HUSWO hourly CD files. Both formats name their columns in a header, so the
// readers locate the columns there and cut every data line at those positions.
#pragma once

#include "readers/KVRConvert.h"

#include <array>
#include <string_view>

// Column positions (1-based), in this order.
enum TSamsonColumn { scYear, scMonth, scDay, scHour, scDirection, scSpeed, scPrecipitation, scColumnCount };

class TSAMSONWReader : public TRecognisedReader<TSAMSONWReader> {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);
    void SetRunOptions(const TReaderRunOptions& aOptions) override { IsRain = aOptions.RainUse; }
    bool CarriesPrecipitation() const override { return true; }

    // Latitude and longitude from the station line: "~14848 NAME ST -5 N46 28 W084 22 221".
    void SetLatLong(std::string_view aLine);
    void SetLatitude(std::string_view aDegrees, std::string_view aMinutes);
    void SetLongitude(std::string_view aDegrees, std::string_view aMinutes);

    std::array<int, scColumnCount> Position{};
    bool IsRain = false;
};

class THUSWOWReader : public TRecognisedReader<THUSWOWReader> {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);
    void SetRunOptions(const TReaderRunOptions& aOptions) override {
        IsRain = aOptions.RainUse;
        IsMetric = aOptions.UseMetricHuswoUnits;
    }
    bool CarriesPrecipitation() const override { return true; }

    std::array<int, scColumnCount> Position{};
    bool IsRain = false;
    bool IsMetric = false;
};
