// The class frequency charts of the "&Graph" tab: the class chart (speed, precipitation or rain-rate
// classes, the calm or dry share first) and, for data with stability or dispersion classes, a second
// chart below it. The values come from the accumulator; printing and picture export draw the same
// charts through a QPainter.
//
// Usage from the main window:
//     FPESGraphFrame = new TPESGraphFrame(graphTab);           // once, a child of the "&Graph" tab
//     // UpdateGraphs(unitIndex): after every processing run, unit or display change and Clear All
//     TGraphRequest req;
//     req.UnitIndex = GlobalWindData->RainUse ? 3 : UnitType->currentIndex(); // 0 knots, 1 m/s
//     req.DisplayType = DisplayType();                          // 0 speed, 1 stability, 2 rain rate
//     req.HasData = !FYearsList.empty();
//     req.HasStabilityData = GraphHasStabilityData(*GlobalWindData, lastFormatName);
//     FPESGraphFrame->UpdateGraphs(*GlobalWindData, req);
//     FPESGraphFrame->SetCaption(plotTitle);                    // whenever the plot title strip changes
//     FPESGraphFrame->SetGraph2Visible(false);                  // the processing run, before a run
//     // File > Print > "&Graph...", after the printer set-up dialog:
//     QPainter p(&printer);
//     FPESGraphFrame->DrawGraphs(p, p.device()->width(), true, p.device()->height(), windowTitle());
//     // Picture export: RenderGraphsImage(FPESGraphFrame->Content(), Round(f * 470)) or ExportGraph.h.
#pragma once

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QPainter;
class QTableWidget;
class WRData;

// What the main window knows and the accumulator does not.
struct TGraphRequest {
    int UnitIndex = 1;             // the speed unit's item index: 0 knots, 1 m/s; 3 in precipitation mode
    int DisplayType = 0;           // 0 wind speed, 1 stability class, 2 rain rate
    bool HasData = false;          // something has been processed (the window's list of years is not empty)
    bool HasStabilityData = false; // see GraphHasStabilityData
};

// One chart as UpdateGraphs fills it.
struct TGraphChartData {
    QString Title;
    QString XAxisLabel;
    QStringList Labels;         // caption under each bar
    std::vector<double> Values; // bar heights, percent
    QStringList Annotations;    // the value over each bar, one decimal
    double YMax = 0.0;          // manual maximum of the Y axis
    bool HalfScaleLine = false; // reference line at YMax / 2
    QColor SeriesColor;
};

struct TGraphContent {
    TGraphChartData Graph1;
    TGraphChartData Graph2;
    bool ShowGraph2 = false;
    bool ShowGrid = false; // the value grid under the charts (rain-rate display)
};

// ISC data, dispersion-class series or statistics files, or records that carried stability classes.
bool GraphHasStabilityData(const WRData& aData, const std::string& aFormatName);

// Both charts for the accumulator's current statistics (CurrentWindClasses and GlobalWindDirections give
// the classes and sectors).
TGraphContent ComputeGraphContent(const WRData& aData, const TGraphRequest& aRequest);

// Where printing and picture export put things.
struct TGraphPrintOptions {
    bool PrintBorder = true;
    bool PrintShadow = true;
};
// "PrintBorder" and "PrintShadow" under Preferences/Printing/GraphReports of the per-user settings.
TGraphPrintOptions LoadGraphPrintOptions();

// Draws the charts on any painter in an area W x H of device pixels: border, optional footer
// (aCaption + " - Tamsel Software"), then graph 1 and, when shown, graph 2 below it.
void DrawGraphs(QPainter& aCanvas, const TGraphContent& aContent, int W, bool aWithFooter, int H,
                const QString& aCaption = {}, const TGraphPrintOptions& aOptions = {});
// The charts as a picture (bitmap, SVG, PDF, clipboard) of aSide x aSide units in the painter's current
// coordinates, no footer. They are laid out on a square of GraphPictureLayoutSize(aSide) units and scaled
// to aSide, so that text and margins grow and shrink with the picture: a small picture does not overflow,
// a large one does not carry tiny text, and a vector copy has room for every caption.
constexpr double kGraphLayoutMin = 700, kGraphLayoutMax = 1000;
double GraphPictureLayoutSize(double aSide);
void PaintGraphsPicture(QPainter& aCanvas, const TGraphContent& aContent, double aSide,
                        const TGraphPrintOptions& aOptions = {});
// The printed graph page (File > Print > Graph and `kavrel --print-graph`): the charts and the footer on
// the whole page of a paged device the painter is begun on.
void PaintGraphsPage(QPainter& aCanvas, QPaintDevice& aDevice, const TGraphContent& aContent,
                     const TGraphPrintOptions& aOptions = {});
// The same page as a portrait PDF file on aPaper, written safely; raises EPictureExport.
void SaveGraphsPdf(const std::string& aFileName, const TGraphContent& aContent, const QPageSize& aPaper,
                   const TGraphPrintOptions& aOptions = {});
// The charts on a white aSize x aSize bitmap, as the picture export copies them (no footer).
QImage RenderGraphsImage(const TGraphContent& aContent, int aSize, const TGraphPrintOptions& aOptions = {});

// Builds a Qt chart from the content (titles, bars, value annotations, Y maximum, reference line).
void FillChart(QChart& aChart, const TGraphChartData& aData);

class TPESGraphFrame : public QWidget {
    Q_OBJECT
public:
    explicit TPESGraphFrame(QWidget* parent = nullptr);
    ~TPESGraphFrame() override;

    // Rebuilds both charts from the accumulator.
    void UpdateGraphs(const WRData& aData, const TGraphRequest& aRequest);
    // The steps UpdateGraphs goes through; public for the main window's Clear All and the tests.
    void Init();
    void SettingCommonProperties();
    void Reset();
    void LoadGridData(bool aIsRain);

    // The caption strip above the charts (the plot title of the main window).
    void SetCaption(const QString& aCaption);
    QString Caption() const;

    bool Graph2Visible() const;
    void SetGraph2Visible(bool aVisible);
    // Clicking the bar between the charts shows or hides graph 2.
    void NvSplitter1Click();

    const TGraphContent& Content() const { return fContent; }
    QChart* Chart1() const;
    QChart* Chart2() const;
    QTableWidget* DataGrid() const { return grdData; }

    void DrawGraphs(QPainter& aCanvas, int W, bool aWithFooter, int H, const QString& aCaption = {}) const;

    // The export button: the shown charts' captions and values to a CSV file the user names.
    void btnExportClick();

private:
    TGraphContent fContent;
    QLabel* pnlGraph = nullptr;
    QChartView* PEGraph1 = nullptr;
    QChartView* PEGraph2 = nullptr;
    QWidget* NvSplitter1 = nullptr;
    QTableWidget* grdData = nullptr;
};
