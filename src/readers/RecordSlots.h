// Where each value of a record stands in the Integers and Floats a reader hands to Processing, one set
// of names per record layout (TRecordLayout). The reader fills the slots and the layout's record handler
// reads them by these names.
#pragma once

#include <cstddef>

// Integers of every layout but rlMetStat open with the record's date and hour.
enum TDateSlot : std::size_t { dsYear, dsMonth, dsDay, dsHour, dsCount };

// rlMET144: tens of degrees and whole knots (Strings: the station, then the layout's extra fields).
enum TMET144Slot : std::size_t { msDirection = dsCount, msSpeed, msCount };
// rlSamson: degrees and the rain flag (1: the float is precipitation in hundredths of an inch).
enum TSamsonSlot : std::size_t { ssDirection = dsCount, ssRainFlag, ssCount };
// rlPreProcess: the flow vector, the stability class 1..7 and the rain flag.
enum TPreProcessSlot : std::size_t { psFlowVector = dsCount, psStability, psRainFlag, psCount };
// rlTimeSeriesTRC: degrees, the knots flag and the stability class (-1: none).
enum TTimeSeriesSlot : std::size_t { tsDirection = dsCount, tsKnots, tsStability, tsCount };
// rlGenericCSV: degrees, the rain flag and the precipitation rounded to whole numbers (9000 and more: none).
enum TGenericCSVSlot : std::size_t { gsDirection = dsCount, gsRainFlag, gsPrecipitation, gsCount };
// rlSpeedDir, rlTD3505, rlGHCNh, rlNewHour, rlMoninObukhov: a flag that is 1 for the first record of an
// hour (always 1 where every record is an hour of its own).
enum THourFlagSlot : std::size_t { hsNewHour = dsCount, hsCount };
// rlTD3505, rlGHCNh: after the flag, the date (YYYYMMDD) and time (HHMM) of the report the hour was built from.
enum TReportSlot : std::size_t { rpReportDate = hsCount, rpReportTime, rpCount };
// rlAKTOld, rlAKTNew, rlAKTRain, rlAustalZ: the dispersion class, a value the layout adds (rlAKTOld: 1;
// rlAKTNew, rlAKTRain: the record's extra field; rlAustalZ: 0), and the last field (rlAKTOld: the digit of
// column 16; rlAKTRain: the rain flag).
enum TDispersionSlot : std::size_t { ksClass = dsCount, ksExtra, ksFlag, ksCount };

// Floats: the wind as speed and direction, then what the layout adds (rlAKTRain: the rain rate in mm/h;
// rlGHCNh: the hour's precipitation in mm, 9000 and more: none; rlSamson in precipitation mode: the hour's
// precipitation, with the wind speed at wsSpeed and no direction). The layouts that deliver one float
// (rlPreProcess, rlTimeSeriesTRC, rlGenericCSV) hold their speed, or precipitation, at wsSpeed.
enum TWindSlot : std::size_t { wsSpeed, wsDirection, wsRain };
