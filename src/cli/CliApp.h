#pragma once
// The tool as a function: arguments in, exit code out (0 success, 1 a file could not be read, 2 bad
// arguments). Output goes to the given streams so tests can look at it.

#include <iosfwd>
#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnreadable = 1;
inline constexpr int kExitBadArguments = 2;

int RunKavrelCli(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr);
int RunKavrelCli(const std::vector<std::string>& aArgs);
