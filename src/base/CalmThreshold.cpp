/*
 * Holds the calm limit that can be changed, starting at the 0.5 m/s default.
 */
#include "base/CalmThreshold.h"

double WindSpeedCalm = DefaultWindSpeedCalm;
