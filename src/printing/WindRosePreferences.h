// The wind rose page options as stored in the per-user settings: the print preferences (page layout,
// labeling, font options, logo) and the preview's stored project number and comments. Used where no
// preview window fills the options itself (the command-line tool, direct printing).
#pragma once

#include "printing/WindRosePages.h"

// aRain: precipitation mode or the rain-rate display (the rain captions and show switches are read).
// Missing keys and unreadable values keep the defaults of TWindRosePageOptions.
// The box fonts are those the user chose for the boxes of the page of aOrientation.
TWindRosePageOptions LoadWindRosePageOptions(bool aRain, PageOrientation aOrientation = PagePortrait);

// The paper every printed document uses: the print preferences' choice ("Paper": "letter" or "a4"), else
// the locale's, as the command line's --paper.
QPageSize PreferredPaperSize();
