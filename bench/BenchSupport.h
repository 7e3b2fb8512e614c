#pragma once
// What the benchmarks share: a run that says nothing, and synthetic SAMSON years written once per program.

#include "engine/ProcessingRun.h"
#include "readers/SamsonSynthetic.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

class TSilentMessages : public TRunMessages {
public:
    void ShowError(const std::string&) override {}
};

// A synthetic SAMSON file of the given years in the temporary folder: written at the first call, removed
// when the program ends.
inline const std::filesystem::path& SyntheticYears(int aFirstYear, int aYears) {
    static std::map<std::pair<int, int>, std::filesystem::path> files;
    std::filesystem::path& p = files[{aFirstYear, aYears}];
    if (p.empty()) {
        p = std::filesystem::temp_directory_path() / ("kavrel_bench_" + std::to_string(aFirstYear) + "_" +
                                                      std::to_string(aYears) + "y_" + std::to_string(getpid()) + ".sam");
        TSyntheticSamsonOptions o;
        o.FirstYear = aFirstYear;
        o.Years = aYears;
        WriteSyntheticSamson(p, o);
        static const bool removedAtExit = std::atexit([] {
            std::error_code ec;
            for (const auto& [years, file] : files)
                std::filesystem::remove(file, ec);
        }) == 0;
        (void)removedAtExit;
    }
    return p;
}
