#pragma once
// Most numbers in met files and workbooks are plain decimals ("2010", "-3", "4.5"). With at most 15 digits the
// digits form a whole number a double holds exactly, so one division by a power of ten rounds exactly as
// from_chars does, only much faster.

#include <string_view>

// An optional "-", digits and at most one point, at least one digit and at most 15; false for anything else
// (blanks, "+", exponents, more digits), which the caller then reads the general way.
bool ReadPlainDecimal(std::string_view aText, double& aValue);
