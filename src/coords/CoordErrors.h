#pragma once
// How the coordinate code raises and wraps errors.

#include <string>

// Raises "Assertion Failed: " + aText when aCondition is false.
void CoordAssert(bool aCondition, const std::string& aText);
// Re-raises the error being handled with one more context line; call inside a catch block.
[[noreturn]] void CoordRethrow(const std::string& aContext);
