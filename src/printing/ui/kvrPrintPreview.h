#pragma once
// The wind rose print preview: the pages of the wind rose printout with the data of the main window at
// the moment the window opens, the rose and legend of its drawing spaces, and the wind rose option pages.

#include "printing/ui/BasePrintPrev.h"

class TDrawSpace2D;

class TkvrPrintPreviewForm : public TBasePrintPreview {
    Q_OBJECT
public:
    explicit TkvrPrintPreviewForm(QWidget* aOwner = nullptr);

    // The main window's rose and legend (borrowed, never owned).
    void SetDrawSpace(TDrawSpace2D* aMainDSpace, TDrawSpace2D* aRampDSpace);
    // The data texts of the moment and the text of the plot title strip (title 1 by default is the part
    // before "Dates:").
    void SetPageData(const TWindRosePageData& aData, const QString& aPlotTitle);

    const TWindRosePageOptions& PageOptions() const { return fOptions; }
    const TWindRosePageData& PageData() const { return fData; }

protected:
    void AddOptionPages(TOptionsClassList& aList) override;
    void LoadDefaultTitles() override;
    bool RainMode() const override { return fData.RainMode; }
    void ApplyPages() override;

private:
    TWindRosePageData fData;
    QString fPlotTitle;
    TDrawSpace2D* fMainDSpace = nullptr;
    TDrawSpace2D* fRampDSpace = nullptr;
};

// Opens the preview modally for the main window's rose, legend, data and plot title.
void ShowWindRosePrintPreview(QWidget* aOwner, const TWindRosePageData& aData, const QString& aPlotTitle,
                              TDrawSpace2D* aRose, TDrawSpace2D* aLegend);
// File > "P&references...": the preferences of the preview without showing it; true after OK.
bool ShowPrintPreferences(QWidget* aOwner, bool aRain);
