/*
 * Maps a displayed row or petal index to the data sector it shows. In flow-vector mode the row
 * reads a sector shifted by half the count and turns its angles by 180 degrees, then names that
 * arc.
 */
#include "engine/DisplayedSectors.h"

int FlowVectorShift(int aCount, bool aFlowVector) {
    return aFlowVector && aCount > 0 ? aCount / 2 : 0;
}

TWindSector DisplayedSector(const TWindDirections& aDirections, int i, bool aFlowVector) {
    const int n = aDirections.Count();
    if (n <= 0)
        return {};
    // Example with 16 sectors in flow-vector mode: the shift is 8, so displayed row 3 reads data
    // sector 11.
    const TWindSector& data = *aDirections.GetWindSector((i + FlowVectorShift(n, aFlowVector)) % n);
    if (!aFlowVector)
        return data;
    return {NormalizeAngle(data.StartAngle + 180.0), NormalizeAngle(data.EndAngle + 180.0)};
}

std::string DisplayedSectorName(const TWindDirections& aDirections, int i, bool aFlowVector) {
    const TWindSector s = DisplayedSector(aDirections, i, aFlowVector);
    if (aFlowVector && s.EndAngle == 0.0 && s.StartAngle > 0.0)
        return TWindDirections::CompassName(s.StartAngle, 360.0);
    return TWindDirections::CompassName(s.StartAngle, s.EndAngle);
}
