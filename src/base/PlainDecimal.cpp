/*
 * Gathers up to 15 digits into one integer, counts those after the point and divides once by that
 * power of ten. Any other character, a second point or a sixteenth digit returns false and leaves
 * aValue untouched.
 */
#include "base/PlainDecimal.h"

#include <cstdint>

bool ReadPlainDecimal(std::string_view aText, double& aValue) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                       1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !aText.empty() && aText[0] == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (std::size_t i = negative ? 1 : 0; i < aText.size(); ++i) {
        const char c = aText[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + std::uint64_t(c - '0');
            // True counts as 1, so only digits after the point are counted: "4.50" gives 450 with
            // 2 decimals, and 450 / 1e2 = 4.5.
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    const double value = double(digits) / kTens[decimals];
    aValue = negative ? -value : value;
    return true;
}
