// Small files written by a test and removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

// Creates a directory under the system temp path, named after the running test suite, the test and
// the process id. It removes that directory and everything in it when the object goes out of
// scope. Write and WriteGz put named files into it, plain or gzip-compressed, and return their
// full paths.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Outside a running test the info is null and the fallbacks x and y are used; the pid
        // keeps concurrent test processes apart.
        std::string name = std::string("kavrel-readers-") + (info ? info->test_suite_name() : "x") + "-" +
                           (info ? info->name() : "y") + "-" + std::to_string(::getpid());
        // A slash in a parameterized test's name would otherwise split the name into nested
        // directories.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        fPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(fPath);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(fPath, ec);
    }
    // Writes the bytes as they are (line ends included) and returns the path.
    std::string Write(const std::string& AName, std::string_view AContent) const {
        const auto path = fPath / AName;
        std::ofstream(path, std::ios::binary)
            .write(AContent.data(), static_cast<std::streamsize>(AContent.size()));
        return path.string();
    }
    std::string WriteGz(const std::string& AName, std::string_view AContent) const {
        const auto path = (fPath / AName).string();
        gzFile f = gzopen(path.c_str(), "wb");
        gzwrite(f, AContent.data(), static_cast<unsigned>(AContent.size()));
        gzclose(f);
        return path;
    }
    std::filesystem::path Path() const { return fPath; }

private:
    std::filesystem::path fPath;
};
