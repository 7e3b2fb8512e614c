/*
 * Writes a SAMSON file of made-up hourly wind for a seeded station. A splitmix64 generator drives
 * every draw, so the same options give the same file. The writer gets the station header through
 * ProcessBegin, then one ProcessRecord for each hour of each day in the requested years, then
 * ProcessFinish. Each hour is drawn as missing, as calm or as a wind from the prevailing direction
 * or its opposite. A Weibull-shaped speed is scaled by a daily and a seasonal factor.
 */
#include "readers/SamsonSynthetic.h"

#include "base/Calendar.h"
#include "readers/fw_Samson.h"

#include <cmath>
#include <stdexcept>

namespace {
// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
class TRandom {
public:
    explicit TRandom(std::uint64_t aSeed) : fState(aSeed) {}
    std::uint64_t Next() {
        std::uint64_t z = (fState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 give a double in [0, 1).
    double Uniform() { return double(Next() >> 11) * 0x1.0p-53; } // [0, 1)
    double Normal() {
        // This is the Box-Muller transform. u1 lies in (0, 1], so std::log never receives 0.
        const double u1 = 1.0 - Uniform();
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::uint64_t fState;
};
} // namespace

long WriteSyntheticSamson(const std::filesystem::path& aFileName, const TSyntheticSamsonOptions& aOptions) {
    // FirstYear 2040 with Years 10 ends in 2049 and is accepted; Years 11 would end in 2050 and is
    // refused.
    if (aOptions.FirstYear < 1950 || aOptions.FirstYear + aOptions.Years - 1 > 2049 || aOptions.Years < 1)
        throw std::invalid_argument("synthetic SAMSON years must lie within 1950..2049");
    TRandom rnd(aOptions.Seed);
    TSamsonWriter writer(aFileName);

    // none serves as the empty attribute set for the begin and finish calls.
    TWriterAttributes header, none;
    // The demo station (89999) is in the default station list, so look-ups and the map export find it.
    header.DefineString("StationID", "89999");
    header.DefineString("City", "DEMOSTATION");
    header.DefineString("State", "KS");
    header.DefineInteger("TimeZone", -6);
    header.DefineString("LatDir", "N");
    header.DefineInteger("LatDeg", 38);
    header.DefineInteger("LatMin", 30);
    header.DefineString("LongDir", "W");
    header.DefineInteger("LongDeg", 98);
    header.DefineInteger("LongMin", 0);
    header.DefineInteger("Elevation", 550);
    writer.ProcessBegin(header, none);

    TWriterAttributes rec;
    // These fields are the same in every record; only the date, hour and wind change.
    rec.DefineString("Observation", " 0");
    rec.DefineString("GlobHorzRadiation", " 9999 ?0");
    rec.DefineString("Weather", " 999999999");
    rec.DefineString("PrecipitationFlag", "       ");
    long lines = 0;
    for (int y = aOptions.FirstYear; y < aOptions.FirstYear + aOptions.Years; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInMonth(y, m); ++d)
                for (int h = 1; h <= 24; ++h) {
                    rec.DefineInteger("Year", y);
                    rec.DefineInteger("Month", m);
                    rec.DefineInteger("Day", d);
                    rec.DefineInteger("Hour", h);
                    // Winds are stronger in the afternoon and in the cold half of the year.
                    const double daily = 1.0 + 0.35 * std::cos((h - 15) * 6.283185307179586 / 24.0);
                    // January gives 1.2 and July gives 0.8.
                    const double season = 1.0 + 0.2 * std::cos((m - 1) * 6.283185307179586 / 12.0);
                    const double u = rnd.Uniform();
                    int dir;
                    double speed;
                    // One draw picks the case: below MissingFraction the hour is missing, in the
                    // next band it is calm, and above that it has wind.
                    if (u < aOptions.MissingFraction) {
                        dir = 999;
                        speed = 9999;
                    } else if (u < aOptions.MissingFraction + aOptions.CalmFraction / daily) {
                        dir = 0;
                        speed = 0;
                    } else {
                        const bool prevailing = rnd.Uniform() < 0.68;
                        const double centre =
                            prevailing ? aOptions.PrevailingDirection : aOptions.PrevailingDirection + 180;
                        double a = centre + rnd.Normal() * (prevailing ? 30.0 : 45.0);
                        // The double fmod maps negative angles into [0, 360), so -20 becomes 340.
                        a = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
                        // Rounding to tens can give 0 or 360; for example, 356 rounds to 36 and so
                        // to 360.
                        dir = int(std::lround(a / 10.0)) * 10;
                        // 0 is kept for calms, so north is written as 360.
                        if (dir == 0)
                            dir = 360;
                        // Weibull with shape 2: scale * sqrt(-ln(1 - u)).
                        const double scale = (prevailing ? 5.2 : 3.6) * daily * season;
                        // The 0.6 offset keeps every wind hour above calm. For example, scale 5.2
                        // with sqrt(-ln(1-u)) equal to 1 gives 5.8.
                        speed = std::round(10.0 * (0.6 + scale * std::sqrt(-std::log(1.0 - rnd.Uniform())))) /
                                10.0;
                    }
                    rec.DefineInteger("WindDir", dir);
                    rec.DefineFloat("WindSpeed", speed);
                    writer.ProcessRecord(rec);
                    ++lines;
                }
    writer.ProcessFinish(none);
    // One year of 365 days gives 8760 lines.
    return lines;
}
