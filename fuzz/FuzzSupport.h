#pragma once
// Shared by the fuzz targets: the readers take file names, so each input is written to a file of this
// process first; settings go to a private folder so the user's own are never touched.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

inline std::filesystem::path FuzzFolder() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("kavrel-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "data");
        ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (d / "data").c_str(), 1);
        return d;
    }();
    return dir;
}

inline std::string WriteFuzzInput(const std::string& aName, const std::uint8_t* aData, std::size_t aSize) {
    const std::filesystem::path p = FuzzFolder() / aName;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    return p.string();
}
