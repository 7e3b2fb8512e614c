#pragma once
// The printout logo kept by the program: a copy of the picture the user chose, in a folder of its own
// under the per-user data folder, so that the logo survives when the original moves.

#include <string>

// Per-user data folder + "Logos/" (created on demand by the copy).
std::string LogoFolder();

// Copies `source` into LogoFolder() and returns the copy's full path. The name is the source's file name
// made safe (letters, digits, blank, "-", "_", "." only; no leading dot); when a different file already
// has that name, " (2)", " (3)", ... is added. An identical file already there is reused, and a source
// already in the folder is returned as it is. Nothing is ever overwritten. Errors name the file.
std::string CopyLogoToLogoFolder(const std::string& source);
