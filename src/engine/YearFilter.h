#pragma once
// The list logic of the year filter: the distinct years of the listed files and the chosen first and last
// year. The window's two drop-down lists show Years() and keep their selected indexes here.

#include <climits>
#include <string>
#include <utility>
#include <vector>

class TYearFilter {
public:
    // One (start year, end year) pair per listed file; files whose start lies after their end add nothing.
    // Both selections go back to all years.
    void SetYearsList(const std::vector<std::pair<int, int>>* aValue);

    const std::vector<int>& Years() const { return fYears; }

    // Index into Years(), -1 for none.
    int StartIndex() const { return fStartIndex; }
    int EndIndex() const { return fEndIndex; }
    void SetStartIndex(int aIndex) { fStartIndex = Clamp(aIndex); }
    void SetEndIndex(int aIndex) { fEndIndex = Clamp(aIndex); }

    int GetStartYear() const { return fStartIndex >= 0 ? fYears[fStartIndex] : -1; }
    int GetEndYear() const { return fEndIndex >= 0 ? fYears[fEndIndex] : INT_MAX; }
    // "2001 2002 2003", or empty unless both years are positive.
    std::string GetSelectedYears() const;

private:
    int Clamp(int aIndex) const { return (aIndex >= 0 && aIndex < int(fYears.size())) ? aIndex : -1; }
    std::vector<int> fYears;
    int fStartIndex = -1;
    int fEndIndex = -1;
};
