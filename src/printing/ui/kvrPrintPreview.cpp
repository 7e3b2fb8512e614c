/*
 * The wind rose print preview window. The caller hands it the drawing spaces and page data before
 * showing it. It adds the wind rose printout option page to the base preview's list and derives
 * the default title 1 from the plot title strip. It renders both printout pages from the shared
 * options, each page with its own box fonts. Two free functions build the form with a broker that
 * answers nothing: one shows the preview modally, the other runs only its preferences.
 */
#include "printing/ui/kvrPrintPreview.h"

#include "kml/kmlExporter_WindRose.h"
#include "printing/ui/PrintOptionPages.h"
#include "printing/ui/ViewOptionsForm.h"
#include "services/Errlog.h"

#include <QCheckBox>

TkvrPrintPreviewForm::TkvrPrintPreviewForm(QWidget* aOwner) : TBasePrintPreview(aOwner) {
    setWindowTitle(QStringLiteral("Print Preview - Wind Rose"));
}

void TkvrPrintPreviewForm::SetDrawSpace(TDrawSpace2D* aMainDSpace, TDrawSpace2D* aRampDSpace) {
    fMainDSpace = aMainDSpace;
    fRampDSpace = aRampDSpace;
}

void TkvrPrintPreviewForm::SetPageData(const TWindRosePageData& aData, const QString& aPlotTitle) {
    fData = aData;
    fPlotTitle = aPlotTitle;
}

void TkvrPrintPreviewForm::AddOptionPages(TOptionsClassList& aList) {
    TBasePrintPreview::AddOptionPages(aList);
    aList.Add({"TkvrPrintoutPref", [] { return std::make_unique<TkvrPrintoutPref>(); }});
}

void TkvrPrintPreviewForm::LoadDefaultTitles() {
    // For "Station X   Dates: 2001" the title becomes "Station X"; a title without "Dates:" is
    // only trimmed.
    const int dates = fPlotTitle.indexOf(QStringLiteral("Dates:"));
    // The strip pads the station with blanks before the dates; the title does not need them.
    PrintPrevTitle1->Default1 = (dates >= 0 ? fPlotTitle.left(dates) : fPlotTitle).trimmed();
    PrintPrevTitle1->Default2.clear();
}

void TkvrPrintPreviewForm::ApplyPages() {
    // A copy is used so that fOptions keeps its own BoxFonts while each page gets its own entry of
    // fBoxFonts.
    TWindRosePageOptions o = fOptions;
    o.BoxFonts = fBoxFonts[0];
    ApplyWindRosePage(*fPage1, o, fData, fMainDSpace, fRampDSpace);
    o.BoxFonts = fBoxFonts[1];
    ApplyWindRosePage(*fPage2, o, fData, fMainDSpace, fRampDSpace);
    // The canvas is repainted once, after both pages carry the new options.
    PageView()->Canvas()->update();
}

void ShowWindRosePrintPreview(QWidget* aOwner, const TWindRosePageData& aData, const QString& aPlotTitle,
                              TDrawSpace2D* aRose, TDrawSpace2D* aLegend) {
    TObjectRequestor broker; // answers nothing: the window uses its own preferences dialog
    TkvrPrintPreviewForm form(aOwner);
    form.SetBroker(&broker);
    form.SetProjectFile(aPlotTitle.toStdString());
    form.SetDrawSpace(aRose, aLegend);
    form.SetPageData(aData, aPlotTitle);
    form.exec();
}

bool ShowPrintPreferences(QWidget* aOwner, bool aRain) {
    TObjectRequestor broker;
    TkvrPrintPreviewForm form(aOwner);
    form.SetBroker(&broker);
    TWindRosePageData data;
    // Only RainMode matters here, because RainMode() reports it to the base form; the other texts
    // stay empty.
    data.RainMode = aRain;
    form.SetPageData(data, QString());
    // The form is never shown; the result is that of the preferences dialog.
    return form.btnPreferencesClick();
}
