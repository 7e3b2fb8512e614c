#pragma once
// Runs kavrel in the test's own process, as the command line would, and keeps what it said.

#include "cli/CliApp.h"

#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

struct Result {
    int code;
    std::string out, err;
};

inline Result Kv(const std::vector<std::string>& aArgs) {
    std::ostringstream out, err;
    const int code = RunKavrelCli(aArgs, out, err);
    return {code, out.str(), err.str()};
}

// Standard output and standard error as one text, for tests that look for a message wherever it went.
inline std::string Kv(const std::vector<std::string>& aArgs, int& aCode) {
    const Result r = Kv(aArgs);
    aCode = r.code;
    return r.out + r.err;
}

// The number after "key": in a JSON text.
inline double JsonNumber(const std::string& aJson, const std::string& aKey) {
    std::smatch m;
    if (!std::regex_search(aJson, m, std::regex("\"" + aKey + "\": (-?[0-9.]+)")))
        throw std::runtime_error("no key " + aKey);
    return std::stod(m[1]);
}

// A suite whose tests share a folder with the demo year in it, made once per suite. ctest runs each test in
// a process of its own, in parallel: the folder is named by the process.
class TDemoYearSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fDir = std::filesystem::temp_directory_path() / ("kavrel_demo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(fDir);
        fDemo = (fDir / "demo.sam").string();
        ASSERT_EQ(RunKavrelCli({"--make-demo", fDemo}, std::cout, std::cerr), kExitOk);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(fDir, ec);
    }
    static inline std::filesystem::path fDir;
    static inline std::string fDemo;
};
