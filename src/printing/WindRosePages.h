// The wind rose print pages: one portrait and one landscape TPrintFormDriver holding the title, the
// comments, the title block (company, modeler, date, project number, logo), the data boxes (data
// period, display, total count, calm winds, average speed), the rose and its legend.
//
// The preview window and the preferences fill TWindRosePageOptions; the main window or the
// command-line tool fill TWindRosePageData from the statistics of the moment:
//
//     auto page = CreateWindRosePage(PagePortrait);                 // boxes in their places, empty
//     TWindRosePageOptions options;                                 // defaults = no stored preferences
//     options.Title1 = "Station #23183 - PHOENIX, AZ";  options.Comments = {"line 1", "line 2"};
//     TWindRosePageData data = WindRosePageData(run, summary, view); // or fill the texts yourself
//     ApplyWindRosePage(*page, options, data, &rose.DrawSpace2D1, &rose.DrawSpace2D2);
//     page->SaveToPdf("page.pdf");  // or Print(printer), PaintPreview(painter, rect), ...
//
// ApplyWindRosePage may be called again whenever an option changes (it sets FMakePreview). Box names
// are those of the page tables: lblTitle1/lbltitle2, boxComment1/2, boxCompany1/2, boxModeler1/2,
// lblDate1/2, lblProjNum1/2, boxLogo1/2, boxDateTime1/2 (data period), boxDisplay1/2, boxHours1/2
// (total count), boxCalmWinds1/2, boxAvgWind1/2, MainDSpaceBox1/2, RampDSpaceBox1/2, lblTamsel1/2.
#pragma once

#include "printing/prn_Form.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

class TDrawSpace2D;
class TProcessingRun;
struct TRunSummary;
struct TReportOptions;

// One entry of the box font list: the font of a box's text and its alignment.
struct TPrintBoxFont {
    TPrintFont Font;
    hLabelPos Align = hLabelLeft;
    bool Visible = true; // an entry that is not visible keeps the page's own font
};

// Field names of the box font list (the label identifiers in lower case), one per kind of box.
namespace PrintField {
inline constexpr const char* Title = "lblkvrprojecttitlewind";
inline constexpr const char* Date = "lbldate";
inline constexpr const char* Comments = "lblcomments";
inline constexpr const char* ProjectNo = "lblprojectno";
inline constexpr const char* Modeler = "lblmodelername";
inline constexpr const char* Company = "lblcompanyname";
inline constexpr const char* DataPeriod = "lblkvrdataperiod";
inline constexpr const char* AverageSpeed = "lblkvraveragewindspeed";
inline constexpr const char* CalmWinds = "lblkvrcalmwinds";
inline constexpr const char* TotalCount = "lblkvrtotalcount";
inline constexpr const char* Display = "lblkvrdisplay";
} // namespace PrintField

// Everything the preferences and the preview decide. The defaults are what a user without stored
// preferences gets.
struct TWindRosePageOptions {
    // Preview window.
    QString Title1, Title2;
    QStringList Comments; // paragraphs
    QString ProjectNumber;
    double MarginInches = 0.75; // every side of both pages (the preview's "Margin:" x 0.75 / 100)
    // Page layout preferences.
    QString CompanyName, ModelerName;
    int LineThickness = 1;
    bool ShowCompany = true, ShowModeler = true, ShowDate = true, ShowDataPeriod = true, ShowDisplay = true,
         ShowTotalCount = true, ShowCalmWinds = true, ShowAverage = true;
    // Logo preferences.
    bool UseLogo = false;
    QString LogoFile;
    int LogoMargin = 5; // percent
    // Labeling: caption by label identifier ("LblCompanyName", "LblKVRCalmWinds", ...). A missing entry
    // gives the default caption (DefaultPrintCaption).
    std::map<std::string, QString> Captions;
    // Font options: the caption font and alignment, and box fonts by field name (PrintField); a field
    // without an entry keeps the page's default font.
    TPrintFont CaptionFont = TPrintFont::Regular(6);
    hLabelPos CaptionAlign = hLabelLeft;
    std::map<std::string, TPrintBoxFont> BoxFonts;
    // Date box; empty: today in the user's short date format.
    QString Date;
    // The maker's line under the page.
    QString MarginLabel = QStringLiteral("Kavrel View - Tamsel Software");
};

// The statistics texts of the data boxes, taken from the main window (or the tool) at the moment the
// page is made.
struct TWindRosePageData {
    bool RainMode = false;        // precipitation mode or the rain-rate display: rain captions
    bool DispersionStats = false; // a dispersion-class statistics file: no calm winds box
    QStringList DataPeriod;       // "Start Date: ...", "End Date: ..."
    QStringList Display;          // the display, then the orientation where it applies
    QString TotalCount;           // "8760 hrs."
    QString CalmWinds;            // "6.53%"
    QString AverageSpeed;         // "4.12 m/s"
    QString Footer;               // under the page at the right: the file(s) read and the program's version
};

// The default caption of a label identifier ("LblDate" -> "DATE:"); the identifier itself when unknown.
QString DefaultPrintCaption(const std::string& aLabelID);

// The page of the orientation with all its boxes placed and empty.
std::unique_ptr<TPrintFormDriver> CreateWindRosePage(PageOrientation aOrientation);

// Fills the page's boxes: captions, texts, fonts, show switches, logo, margins; points the rose and
// legend boxes at the two drawing spaces (nullptr leaves them empty). Sets FMakePreview.
void ApplyWindRosePage(TPrintFormDriver& aPage, const TWindRosePageOptions& aOptions,
                       const TWindRosePageData& aData, TDrawSpace2D* aRose, TDrawSpace2D* aLegend);

// The data texts as the main window shows them, for the current statistics of a run.
// aDisplayName: the display's caption ("Wind Speed", "Stability Class", "Dispersion Class I", ...).
TWindRosePageData WindRosePageData(const TProcessingRun& aRun, const TRunSummary& aSummary,
                                   const TReportOptions& aView);
