// Record handlers of the hourly formats of the preprocessors and archives: preprocessed ISC, AERMET surface
// and profile, AERMINUTE, TD-3505 and GHCNh.
#include "base/Rounding.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"

#include <cmath>

TOnProcessing TProcessingRun::PreProcessRecordHandler() {
    // Flow vector, speed in m/s (or, with the rain flag, precipitation in mm/h as it comes) and the
    // stability class.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const int flowVector = I[psFlowVector];
        const double value = F[wsSpeed];
        if (!AcceptHour(I, flowVector, value))
            return;
        fData.PEntry(flowVector, value, I[psStability], 0, true);
        NoteCounted(I, true);
    };
}

TOnProcessing TProcessingRun::SpeedDirRecordHandler() {
    // Fractional degrees and m/s, counted as they come.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[wsSpeed];
        const double direction = F[wsDirection];
        if (!AcceptHour(I, direction, speed))
            return;
        fData.MetOneEntry(direction, speed, 0, I[hsNewHour] != 0);
        NoteCounted(I, I[hsNewHour] != 0);
    };
}

TOnProcessing TProcessingRun::TD3505RecordHandler() {
    // Whole degrees (in practice tens), spread by the random offset of the hour.
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[wsSpeed];
        const double direction = F[wsDirection];
        const int hour = I[dsHour] == 24 ? 0 : I[dsHour];
        if (!AcceptHour(I, direction, speed))
            return;
        const int rand = RoundInt(
            fRandomVector.GetRandomFlowVector(direction, I[dsMonth], I[dsDay], hour + 1) - direction);
        fData.MetOneEntry(direction, speed, rand, I[hsNewHour] != 0);
        NoteCounted(I, true, true);
    };
}

TOnProcessing TProcessingRun::GHCNhRecordHandler() {
    // The hours of TD-3505, counted alike, and the precipitation of the hour's reports in the rain-rate
    // classes (mm in the hour is mm/h).
    return [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
        const double speed = F[wsSpeed];
        const double direction = F[wsDirection];
        if (!AcceptHour(I, direction, speed))
            return;
        const int rand = RoundInt(
            fRandomVector.GetRandomFlowVector(direction, I[dsMonth], I[dsDay], I[dsHour] + 1) - direction);
        fData.MetOneEntry(direction, speed, rand, I[hsNewHour] != 0);
        if (F.size() > wsRain)
            fData.RainEntry(direction, rand, F[wsRain]);
        NoteCounted(I, true, true);
    };
}
