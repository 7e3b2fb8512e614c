// The dialogs and frames the main window opens but does not build itself. Each is a function the
// program installs at start; a command whose function is not installed stays disabled.
#pragma once

#include <functional>

class QWidget;
class TDateFilter;
class TRainRateClasses;
class TWindDirections;

struct TMainWindowDialogs {
    // Wind class dialog (precipitation classes when isRain): true after OK, CurrentWindClasses replaced.
    std::function<bool(QWidget* parent, bool isRain)> WindClasses;
    // Rain-rate class dialog on the accumulator's classes: true after OK.
    std::function<bool(QWidget* parent, TRainRateClasses& classes)> RainRateClasses;
    // Sector angle dialog: true after OK.
    std::function<bool(QWidget* parent, TWindDirections& directions)> SectorAngles;
    // Calendar (day ranges) and time-of-day dialogs on the run's filter: true after OK.
    std::function<bool(QWidget* parent, TDateFilter& filter)> SpecifyDays;
    std::function<bool(QWidget* parent, TDateFilter& filter)> SpecifyTime;
    // Wind rose options dialog: true after OK.
    std::function<bool(QWidget* parent)> PlotOptions;
};

TMainWindowDialogs& MainWindowDialogs();
