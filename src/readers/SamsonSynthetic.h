#pragma once
// A deterministic synthetic station: hourly wind with a prevailing direction, a weaker opposite one, calms,
// a daily cycle of speed and a few missing hours, written through our SAMSON writer. Used for the demo data
// set and the benchmarks; the same options always give the same file.

#include <cstdint>
#include <filesystem>

struct TSyntheticSamsonOptions {
    int FirstYear = 1990; // 1950..2049, the range a SAMSON year can hold
    int Years = 1;
    std::uint64_t Seed = 20240611;
    int PrevailingDirection = 240; // degrees
    double CalmFraction = 0.07;
    double MissingFraction = 0.004;
};

// Writes the file (safely: temporary file, then rename) and returns the number of data lines.
long WriteSyntheticSamson(const std::filesystem::path& aFileName,
                          const TSyntheticSamsonOptions& aOptions = {});
