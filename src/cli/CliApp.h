#pragma once
// The tool as a function: arguments in, exit code out (0 success, 1 a file could not be read, 2 bad
// arguments, 3 a rose was asked for that has nothing to draw). Output goes to the given streams so tests can
// look at it.

#include <iosfwd>
#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnreadable = 1;
inline constexpr int kExitBadArguments = 2;
// The files were read but the rose has no petal (every hour counted calm, or none with the value shown):
// --rose, --page and --kml write nothing and say why; the figures and the other outputs are still given.
inline constexpr int kExitEmptyRose = 3;

int RunKavrelCli(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr);
int RunKavrelCli(const std::vector<std::string>& aArgs);
