#pragma once
// Flow-vector orientation ("blowing to"): row or petal i shows the counts of data sector
// (i + FlowVectorShift) mod N, laid out on that sector's own angles turned by 180 degrees. So every
// picture and table turns by exactly half a circle, also for an odd count or custom angles, where
// moving the counts by whole sectors would not. Without the flow vector the shift is 0 and the
// sectors are the set's own.

#include "engine/kvrWindClasses.h"

#include <string>

int FlowVectorShift(int aCount, bool aFlowVector);
TWindSector DisplayedSector(const TWindDirections& aDirections, int i, bool aFlowVector);
// Compass name of a displayed sector (an arc ending at north is not named "N").
std::string DisplayedSectorName(const TWindDirections& aDirections, int i, bool aFlowVector);
