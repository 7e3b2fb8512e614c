#pragma once
// How the stored print preferences reach the wind rose pages: the page layout, labeling, font and logo
// pages read into the page options of one orientation.

#include "printing/WindRosePages.h"

// Company, modeler, show switches, line thickness, logo, captions (the translated defaults, or the user's
// when "DefaultLabels" is off), caption font and the box fonts of that orientation's boxes.
void LoadPrintPreferences(TWindRosePageOptions& aOptions, bool aRain, PageOrientation aOrientation);
