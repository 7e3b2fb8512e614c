// Record handlers of the delimited and loosely columned text formats: CALMET time series, generic CSV,
// and the formats that deliver fractional directions with a new-hour flag (MET-ONE, CARB, USWX decoded
// observations, the in-house format).
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"

#include <cstdint>
#include <span>
#include <string>

TOnProcessing TProcessingRun::TimeSeriesTRCRecordHandler() {
    // Degrees and the speed as in the file (knots when the units line says so), stability class or -1.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const int direction = I[tsDirection];
        double speed = F[wsSpeed];
        if (!AcceptHour(I, direction, speed))
            return;
        if (I[tsKnots] == 1)
            speed *= KnotsPerMS;
        const int stability = I[tsStability];
        if (stability < 0)
            fData.SEntry(direction, speed, 0);
        else
            fData.PEntry(direction, speed, stability, 0, false);
        NoteCounted(I, true);
    };
}

TOnProcessing TProcessingRun::GenericCSVRecordHandler() {
    // Degrees, m/s, and the precipitation (9000 and more: none in this record).
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const int direction = I[gsDirection];
        const double speed = F[wsSpeed];
        if (!AcceptHour(I, direction, speed))
            return;
        fData.GenericSCVEntry(direction, 0, speed, I[gsPrecipitation]);
        NoteCounted(I, true);
    };
}

TOnProcessing TProcessingRun::NewHourRecordHandler() {
    // m/s and fractional degrees; several records may share an hour, the flag tells the first one.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[wsSpeed];
        const double direction = F[wsDirection];
        if (!AcceptHour(I, direction, speed))
            return;
        fData.MetOneEntry(direction, speed, 0, I[hsNewHour] == 1);
        NoteCounted(I, I[hsNewHour] == 1);
    };
}
