/*
 * Turns per-file (first, last) year ranges into one sorted list of distinct years, and spells out
 * the years between the chosen start and end selections.
 */
#include "engine/YearFilter.h"

#include <algorithm>
#include <stdexcept>

void TYearFilter::SetYearsList(const std::vector<std::pair<int, int>>* aValue) {
    if (!aValue)
        throw std::logic_error("YearsList is not assigned");
    fYears.clear();
    // Ranges are expanded year by year and may overlap, so (2001, 2003) and (2002, 2004) give 2001
    // to 2004 once the duplicates go.
    for (const auto& [first, last] : *aValue)
        for (int y = first; y <= last; ++y)
            fYears.push_back(y);
    std::sort(fYears.begin(), fYears.end());
    fYears.erase(std::unique(fYears.begin(), fYears.end()), fYears.end());
    // A new list selects every year; with no years both indexes are -1.
    fStartIndex = fYears.empty() ? -1 : 0;
    fEndIndex = fYears.empty() ? -1 : int(fYears.size()) - 1;
}

std::string TYearFilter::GetSelectedYears() const {
    const int first = GetStartYear();
    const int last = GetEndYear();
    // With no selection GetStartYear gives -1 and GetEndYear gives INT_MAX, so either missing
    // selection gives an empty string.
    if (first <= 0 || last <= 0 || last == INT_MAX)
        return {};
    std::string s;
    for (int y = first; y <= last; ++y) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(y);
    }
    return s;
}
