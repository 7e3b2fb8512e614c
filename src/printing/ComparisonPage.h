// The comparison page: the wind rose page of the page engine with both roses and the direction outlines
// (TComparisonSheet) in the rose's place, the figures of the comparison in the comments box, and the data
// boxes giving both sets' period, hours, calms and average speed ("A ... / B ...").
//
//     TComparisonSheet sheet(comparison, dataA, dataB);   // display, unit, orientation set
//     auto page = CreateComparisonPage(PagePortrait, paper, options, WindRosePageData(run, summary, view),
//                                      sheet, comparison);
//     page->SaveToFile("compare.pdf");  // or Print(printer), PaintPreview(...); the sheet must outlive it
#pragma once

#include "printing/WindRosePages.h"

#include <QPageSize>
#include <QString>

#include <memory>

class TComparisonSheet;
struct TDataSetComparison;

// The figures of the comments box, as sentences.
QString ComparisonPageFigures(const TDataSetComparison& aComparison);

// aOptions.Title1 empty: the sheet's heading. The sheet is set up for the page (no heading, legend or
// figures of its own, type large enough for the print floor) and built.
std::unique_ptr<TPrintFormDriver> CreateComparisonPage(PageOrientation aOrientation, const QPageSize& aPaper,
                                                       TWindRosePageOptions aOptions, TWindRosePageData aData,
                                                       TComparisonSheet& aSheet,
                                                       const TDataSetComparison& aComparison);
