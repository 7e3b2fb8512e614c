#pragma once
// The command line's station commands, kept beside the database so that the tool stays a thin shell.

#include <iosfwd>
#include <string>

// `kavrel --import-stations FILE`: adds the stations of FILE (NOAA station history CSV, XML station list
// or semicolon text) to the user list of MetStatDataModule() and saves it. An empty user list is
// replaced; a full one keeps its stations and skips the file's stations with numbers it already has.
// Prints a summary on `out` and errors (naming file and line) on `err`. Returns the exit code: 0 done,
// 1 the file could not be read or the list not written (the user list is then unchanged).
int ImportStationsCommand(const std::string& fileName, std::ostream& out, std::ostream& err);
