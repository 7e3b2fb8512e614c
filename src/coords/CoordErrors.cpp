/*
 * Raises every coordinate error as std::runtime_error.
 */
#include "coords/CoordErrors.h"

#include <exception>
#include <stdexcept>

void CoordAssert(bool aCondition, const std::string& aText) {
    if (!aCondition)
        throw std::runtime_error("Assertion Failed: " + aText);
}

void CoordRethrow(const std::string& aContext) {
    try {
        // Rethrows the active exception; errors not derived from std::exception escape unwrapped.
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + "\r\n" + aContext);
    }
}
