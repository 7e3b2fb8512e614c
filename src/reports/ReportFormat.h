#pragma once
// Number texts of the frequency tables and reports. The core knows no locale: the caller passes the
// decimal separator the user reads (the window takes its locale's, the command-line tool uses ".").

#include <string>
#include <string_view>

// Fixed notation with the given number of decimals.
std::string FormatFixed(double aValue, int aDecimals, std::string_view aDecimalSeparator = ".");

// A frequency as the distribution grid shows it: below 10 exactly 5 decimals; 10 or more rounded to
// 6 significant digits and written with 6 decimals (12.3456789 gives 12.345700).
std::string FormatFrequency(double aValue, std::string_view aDecimalSeparator = ".");

// "%g" of a value (direction labels), with the user's separator.
std::string FormatGeneral(double aValue, std::string_view aDecimalSeparator = ".");

// Replaces every "." of a number text made by the engine (class captions) by the user's separator.
std::string LocalizeDecimal(std::string aText, std::string_view aDecimalSeparator);

// Right-aligned (negative width: left-aligned) in a field of aWidth characters; longer texts are kept whole.
std::string Pad(std::string_view aText, int aWidth);

// printf into a std::string; only for integers and texts, numbers with decimals go through FormatFixed.
std::string StrFormat(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
