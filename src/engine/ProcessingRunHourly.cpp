// Record handlers of the hourly formats of the preprocessors and archives: preprocessed ISC, AERMET surface
// and profile, AERMINUTE, TD-3505 and GHCNh.
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"

#include <cmath>

namespace {

// Halves to even, the default rounding mode.
int RoundInt(double x) {
    return int(std::lrint(x));
}

} // namespace

TOnProcessing TProcessingRun::PreProcessRecordHandler() {
    // Flow vector, speed in m/s (or, with the rain flag, precipitation in mm/h as it comes) and the
    // stability class.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const int flowVector = I[4];
        const double value = F[0];
        if (!AcceptHour(I, flowVector, value))
            return;
        fData.PEntry(flowVector, value, I[5], 0, true);
    };
}

TOnProcessing TProcessingRun::SpeedDirRecordHandler() {
    // Fractional degrees and m/s, counted as they come.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[0];
        const double direction = F[1];
        if (!AcceptHour(I, direction, speed))
            return;
        fData.MetOneEntry(direction, speed, 0, I[4] != 0);
    };
}

TOnProcessing TProcessingRun::TD3505RecordHandler() {
    // Whole degrees (in practice tens), spread by the random offset of the hour.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[0];
        const double direction = F[1];
        const int hour = I[3] == 24 ? 0 : I[3];
        if (!AcceptHour(I, direction, speed))
            return;
        const int rand =
            RoundInt(fRandomVector.GetRandomFlowVector(direction, I[1], I[2], hour + 1) - direction);
        fData.MetOneEntry(direction, speed, rand, I[4] != 0);
    };
}

TOnProcessing TProcessingRun::GHCNhRecordHandler() {
    // The hours of TD-3505, counted alike, and the precipitation of the hour's reports in the rain-rate
    // classes (mm in the hour is mm/h).
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[0];
        const double direction = F[1];
        if (!AcceptHour(I, direction, speed))
            return;
        const int rand =
            RoundInt(fRandomVector.GetRandomFlowVector(direction, I[1], I[2], I[3] + 1) - direction);
        fData.MetOneEntry(direction, speed, rand, I[4] != 0);
        if (F.size() > 2)
            fData.RainEntry(direction, rand, F[2]);
    };
}
