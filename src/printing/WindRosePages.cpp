/*
 * Builds the wind rose print page as a table of boxes, one table for portrait and one for
 * landscape. Each box is placed relative to a page margin or to another box, named for now and
 * bound once every box exists. CreateWindRosePage builds a page. ApplyWindRosePage must run on it
 * afterwards, and sets the texts, visibility, fonts, logo and drawing spaces from the options and
 * the run data. WindRosePageData gathers those texts from the processing run, its summary and the
 * global wind data. Portrait box names end in 1 and landscape names in 2; Name picks the right one
 * from the page's orientation.
 */
#include "printing/WindRosePages.h"

#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "printing/PrintLabelManager.h"
#include "reports/ReportOptions.h"
#include "kavrel_version.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>

namespace {

// Shorthands for the page tables.
struct TPlace {
    // Each of H and V is a placement rule. Its box name is the reference for that rule, and
    // nullptr means the rule needs no other box.
    HorizontalBoxPos H;
    const char* HBox;
    VerticalBoxPos V;
    const char* VBox;
};

// The reference names are held in Ini_Section and Ini_Key until BindReferences turns them into box
// pointers. edges lists the framed sides as letters T, R, B and L, in any order. For example,
// "TRL" frames the top, right and left but not the bottom, and "" frames nothing.
template <class T>
T& Add(TPrintFormDriver& page, const char* name, double w, double h, TPlace p, const char* edges) {
    T& box = page.AddBox<T>(name);
    box.BoxWidth = w;
    box.BoxHeight = h;
    box.ConstraintHoriz = p.H;
    box.ConstraintVert = p.V;
    // Reference boxes may be created later in the table: they are bound after all boxes exist.
    box.Ini_Section = p.HBox ? p.HBox : "";
    box.Ini_Key = p.VBox ? p.VBox : "";
    const std::string e = edges;
    box.SetEdges(e.find('T') != std::string::npos, e.find('R') != std::string::npos,
                 e.find('B') != std::string::npos, e.find('L') != std::string::npos);
    return box;
}

// Sets where the caption sits in the box, its offsets from the top and left, and the font of the
// box's text.
template <class T>
void Text(T& box, vLabelPos v, hLabelPos h, double top, double left, TPrintFont font) {
    box.labelPosVert = v;
    box.labelPosHorz = h;
    box.labelOffsetTop = top;
    box.labelOffsetLeft = left;
    box.BoxFont = font;
}

// A width or height constraint, bound after all boxes exist. Constraint holds either enum as an
// int, so one table can hold both kinds.
struct TSizeRef {
    const char* Box;
    bool Width;
    int Constraint; // HorizontalBoxPos or VerticalBoxPos
    const char* Ref;
};

// The first pass resolves the held names into pointers and clears them, so the two fields no
// longer carry names. In the second pass the box is used without a check, so every Box name in
// sizes must be a box on the page.
void BindReferences(TPrintFormDriver& page, std::initializer_list<TSizeRef> sizes) {
    for (const auto& b : page.Boxes()) {
        if (!b->Ini_Section.empty())
            b->ConstraintHorizBox = page.FindBox(b->Ini_Section);
        if (!b->Ini_Key.empty())
            b->ConstraintVertBox = page.FindBox(b->Ini_Key);
        b->Ini_Section.clear();
        b->Ini_Key.clear();
    }
    for (const TSizeRef& s : sizes) {
        TPrintBox* box = page.FindBox(s.Box);
        if (s.Width) {
            box->ConstraintWidth = HorizontalBoxPos(s.Constraint);
            box->ConstraintWidthBox = s.Ref ? page.FindBox(s.Ref) : nullptr;
        } else {
            box->ConstraintHeight = VerticalBoxPos(s.Constraint);
            box->ConstraintHeightBox = s.Ref ? page.FindBox(s.Ref) : nullptr;
        }
    }
}

// Font presets shared by both orientations.
const TPrintFont b9 = TPrintFont::Bold(9), b8 = TPrintFont::Bold(8), b12 = TPrintFont::Bold(12),
                 r8 = TPrintFont::Regular(8), r6 = TPrintFont::Regular(6);

// The title sits at the top left with the display box at the top right. The picture, the rose and
// its legend are in the middle. Comments and the statistics, company, date, project number and
// logo boxes fill the bottom. Boxes can refer to boxes added later; for example, GraphicPrintBox1
// is placed under lblTitle1 before lblTitle1 exists.
void BuildPortrait(TPrintFormDriver& p) {
    auto& tamsel = Add<THorizMarginLabel>(p, "lblTamsel1", 0, 0, {MarginLeft, nullptr, MarginBottom, nullptr}, "");
    tamsel.LabelFont = r6;
    auto& file = Add<THorizMarginLabel>(p, "lblFilename1", 0, 0, {MarginRight, nullptr, MarginBottom, nullptr}, "");
    // The file-name label is pinned to the right margin and stays hidden until ApplyWindRosePage
    // finds footer text to show.
    file.posHorz = MarginRight;
    file.PrintBoxVisible = false;
    // This box starts at zero size. BindReferences later stretches it to the right margin and down
    // to the top of boxComment1.
    auto& graphic = Add<TMetaFilePrintBox>(p, "GraphicPrintBox1", 0, 0,
                                           {MarginLeft, nullptr, OnBottomOf, "lblTitle1"}, "");
    graphic.ImagePosVert = vimageCenter;
    graphic.ImagePosHorz = hImageCenter;
    graphic.Stretch = true;
    graphic.SetMarginPercent(0);
    graphic.ImageBorder = false;
    // The scale box is placed but not printed.
    Add<TScalePrintBox>(p, "boxScale1", 1.75, 0.5, {ToLeftOf, "boxLogo1", MarginBottom, nullptr}, "")
        .PrintBoxVisible = false;
    Text(Add<TMemoBox>(p, "lblTitle1", 4.5, 0.5, {MarginLeft, nullptr, MarginTop, nullptr}, "RB"), vLabelCenterC,
         hLabelLeft, 0, 0.0625, b9);
    auto& logo = Add<TPicturePrintBox>(p, "boxLogo1", 1.75, 1, {MarginRight, nullptr, OnTopOf, "lblProjNum1"}, "");
    logo.ImagePosVert = vimageCenter;
    logo.ImagePosHorz = hImageCenter;
    logo.Stretch = true;
    logo.SetMarginPercent(5);
    Text(Add<TMemoBox>(p, "boxComment1", 1.75, 2, {MarginLeft, nullptr, MarginBottom, nullptr}, "T"), vLabelTop,
         hLabelLeft, 0.25, 0.0625, r8);
    Text(Add<TMemoBox>(p, "boxCompany1", 3.5, 0.5, {MarginRight, nullptr, OnTopOf, "boxLogo1"}, "TBL"),
         vLabelCenterC, hLabelLeft, 0, 0.0625, b9);
    Text(Add<TMemoBox>(p, "boxModeler1", 1.75, 0.5, {ToLeftOf, "lblProjNum1", OnTopOf, "boxHours1"}, "RL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b9);
    Text(Add<TLabelBox>(p, "lblDate1", 1.75, 0.5, {ToLeftOf, "boxLogo1", MarginBottom, nullptr}, "TRL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b9);
    Text(Add<TLabelBox>(p, "lblProjNum1", 1.75, 0.5, {MarginRight, nullptr, MarginBottom, nullptr}, "T"),
         vLabelCenterC, hLabelCenter, 0.05, 0.0625, b12);
    // Spacers: PrintBox1 leaves a 0.1 gap under the title above the rose, and PrintBox4 leaves 0.3
    // above the company box.
    Add<TPrintBox>(p, "PrintBox1", 5.0, 0.1, {ToLeftOf, "PrintBox10", OnBottomOf, "lblTitle1"}, "");
    Add<TPrintBox>(p, "PrintBox4", 5.0, 0.3, {ToLeftOf, "PrintBox10", OnTopOf, "boxCompany1"}, "");
    // The rose starts at zero size. It is bound to extend from the PrintBox10 column to the
    // legend, and from PrintBox1 down to PrintBox4.
    auto& rose = Add<TDrawSpaceBox>(p, "MainDSpaceBox1", 0, 0, {ToRightOf, "PrintBox10", OnBottomOf, "PrintBox1"}, "");
    rose.ImagePosVert = vimageCenter;
    rose.ImagePosHorz = hImageCenter;
    rose.ImageBorder = false;
    // The legend ramp sits between the spacers PrintBox7 and PrintBox8, above PrintBox9.
    auto& ramp = Add<TDrawSpaceBox>(p, "RampDSpaceBox1", 1.12, 2.3, {ToLeftOf, "PrintBox8", OnTopOf, "PrintBox9"}, "");
    ramp.Stretch = true;
    ramp.ImagePosVert = vimageCenter;
    ramp.ImagePosHorz = hImageNull;
    ramp.ImageBorder = false;
    Text(Add<TLabelBox>(p, "boxHours1", 1.75, 0.5, {ToLeftOf, "boxLogo1", OnTopOf, "lblDate1"}, "TRL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    Text(Add<TLabelBox>(p, "boxCalmWinds1", 1.75, 0.5, {ToLeftOf, "boxHours1", OnTopOf, "lblDate1"}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    Text(Add<TMemoBox>(p, "boxDateTime1", 1.75, 1.0, {ToLeftOf, "boxModeler1", OnTopOf, "boxCalmWinds1"}, "TL"),
         vLabelTop, hLabelLeft, 0.25, 0.0625, b8);
    Text(Add<TLabelBox>(p, "boxAvgWind1", 1.75, 0.5, {ToLeftOf, "lblDate1", MarginBottom, nullptr}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    Text(Add<TMemoBox>(p, "boxDisplay1", 2.5, 0.5, {MarginRight, nullptr, MarginTop, nullptr}, "B"), vLabelTop,
         hLabelLeft, 0.15, 0.0625, b8);
    Add<TPrintBox>(p, "PrintBox7", 0.19, 2.2, {ToLeftOf, "RampDSpaceBox1", OnTopOf, "PrintBox9"}, "");
    Add<TPrintBox>(p, "PrintBox8", 0.19, 2.2, {MarginRight, nullptr, OnTopOf, "PrintBox9"}, "");
    // PrintBox10 is the 0.5-wide left column that the rose and the spacers are placed against.
    Add<TPrintBox>(p, "PrintBox10", 0.5, 6.9, {MarginLeft, nullptr, OnTopOf, "boxCompany1"}, "");
    Add<TPrintBox>(p, "PrintBox9", 1.5, 0.2, {ToLeftOf, "PrintBox10", OnTopOf, "boxCompany1"}, "");
    // These bindings give the zero-sized boxes their extent and stretch the title and the comments
    // to the boxes beside them.
    BindReferences(p, {{"GraphicPrintBox1", true, MarginRight, nullptr},
                       {"GraphicPrintBox1", false, OnTopOf, "boxComment1"},
                       {"lblTitle1", true, MarginRight, nullptr},
                       {"boxComment1", true, ToLeftOf, "boxCalmWinds1"},
                       {"MainDSpaceBox1", true, ToLeftOf, "RampDSpaceBox1"},
                       {"MainDSpaceBox1", false, OnTopOf, "PrintBox4"}});
    // Spacers and anchors have no frame.
    for (const char* n : {"PrintBox1", "PrintBox4", "PrintBox7", "PrintBox8", "PrintBox9", "PrintBox10"})
        p.FindBox(n)->SetEdges(false, false, false, false);
}

// The right column is stacked upward from the bottom margin: lblProjNum2, boxLogo2, lblDate2,
// boxModeler2, boxCompany2, boxAvgWind2, then boxHours2 beside boxCalmWinds2 (0.875 each), then
// boxDateTime2. boxComment2 runs from the top margin down to boxCompany2, and the rose fills the
// left.
void BuildLandscape(TPrintFormDriver& p) {
    auto& file = Add<THorizMarginLabel>(p, "lblFilename2", 0, 0, {MarginRight, nullptr, MarginBottom, nullptr}, "");
    file.posHorz = MarginRight;
    file.PrintBoxVisible = false;
    Add<THorizMarginLabel>(p, "lblTamsel2", 0, 0, {MarginLeft, nullptr, MarginBottom, nullptr}, "").LabelFont = r6;
    Add<TScalePrintBox>(p, "boxScale2", 1.75, 0.5, {MarginRight, nullptr, OnTopOf, "boxLogo2"}, "").PrintBoxVisible =
        false;
    auto& graphic = Add<TMetaFilePrintBox>(p, "GraphicPrintBox2", 0, 0,
                                           {MarginLeft, nullptr, OnBottomOf, "lbltitle2"}, "");
    graphic.ImagePosVert = vimageCenter;
    graphic.ImagePosHorz = hImageCenter;
    graphic.Stretch = true;
    graphic.SetMarginPercent(0);
    graphic.ImageBorder = false;
    Add<TLabelBox>(p, "LabelBox1", 1.75, 1, {MarginRight, nullptr, OnTopOf, "lblProjNum2"}, "TL");
    Text(Add<TLabelBox>(p, "lblProjNum2", 1.75, 0.5, {MarginRight, nullptr, MarginBottom, nullptr}, "TL"),
         vLabelCenterC, hLabelCenter, 0.0625, 0.0625, b12);
    Text(Add<TLabelBox>(p, "lblDate2", 1.75, 0.5, {MarginRight, nullptr, OnTopOf, "boxLogo2"}, "TL"), vLabelCenterC,
         hLabelLeft, 0.0625, 0.0625, b9);
    Text(Add<TMemoBox>(p, "boxModeler2", 1.75, 0.5, {MarginRight, nullptr, OnTopOf, "lblDate2"}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b9);
    Text(Add<TMemoBox>(p, "boxCompany2", 1.75, 0.9, {MarginRight, nullptr, OnTopOf, "boxModeler2"}, "TL"),
         vLabelTop, hLabelLeft, 0.25, 0.0625, b9);
    Text(Add<TMemoBox>(p, "boxComment2", 1.75, 2.0, {MarginRight, nullptr, MarginTop, nullptr}, "L"), vLabelTop,
         hLabelLeft, 0.25, 0.0625, r8);
    auto& logo = Add<TPicturePrintBox>(p, "boxLogo2", 1.75, 1, {MarginRight, nullptr, OnTopOf, "lblProjNum2"}, "");
    logo.ImagePosVert = vimageCenter;
    logo.ImagePosHorz = hImageCenter;
    logo.Stretch = true;
    logo.SetMarginPercent(5);
    Text(Add<TMemoBox>(p, "lbltitle2", 5.3, 0.5, {MarginLeft, nullptr, MarginTop, nullptr}, "B"), vLabelCenterC,
         hLabelLeft, 0, 0.0625, b9);
    Add<TPrintBox>(p, "PrintBox2", 6.0, 0.2, {MarginLeft, nullptr, OnBottomOf, "lbltitle2"}, "");
    // A bottom spacer: the rose's height is bound to end on top of it.
    Add<TPrintBox>(p, "PrintBox3", 6.0, 0.2, {MarginLeft, nullptr, MarginBottom, nullptr}, "");
    // The rose's 5.7 by 6.5 size is replaced by its width and height bindings below.
    auto& rose =
        Add<TDrawSpaceBox>(p, "MainDSpaceBox2", 5.7, 6.5, {ToRightOf, "PrintBox12", OnBottomOf, "PrintBox2"}, "");
    rose.ImagePosVert = vimageCenter;
    rose.ImagePosHorz = hImageCenter;
    rose.ImageBorder = false;
    Text(Add<TMemoBox>(p, "boxDateTime2", 1.75, 0.75, {MarginRight, nullptr, OnTopOf, "boxCalmWinds2"}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    // Unlike the portrait legend, neither image position is set to centre here.
    auto& ramp = Add<TDrawSpaceBox>(p, "RampDSpaceBox2", 1.1, 2.4, {ToLeftOf, "PrintBox6", OnTopOf, "PrintBox11"}, "");
    ramp.Stretch = true;
    ramp.ImagePosVert = vImageNull;
    ramp.ImagePosHorz = hImageNull;
    ramp.ImageBorder = false;
    Text(Add<TLabelBox>(p, "boxAvgWind2", 1.75, 0.5, {MarginRight, nullptr, OnTopOf, "boxCompany2"}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    Text(Add<TLabelBox>(p, "boxCalmWinds2", 0.875, 0.5, {MarginRight, nullptr, OnTopOf, "boxAvgWind2"}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    Text(Add<TLabelBox>(p, "boxHours2", 0.875, 0.5, {ToLeftOf, "boxCalmWinds2", OnTopOf, "boxAvgWind2"}, "TL"),
         vLabelCenterC, hLabelLeft, 0.0625, 0.0625, b8);
    Add<TPrintBox>(p, "PrintBox5", 0.19, 2.2, {ToLeftOf, "RampDSpaceBox2", OnTopOf, "PrintBox11"}, "");
    Add<TPrintBox>(p, "PrintBox6", 0.19, 2.2, {ToLeftOf, "boxLogo2", OnTopOf, "PrintBox11"}, "");
    Text(Add<TMemoBox>(p, "boxDisplay2", 2.5, 0.5, {ToLeftOf, "boxComment2", MarginTop, nullptr}, "BL"), vLabelTop,
         hLabelLeft, 0.15, 0.0625, b8);
    Add<TLabelBox>(p, "LabelBox2", 1.75, 0.1, {MarginRight, nullptr, OnTopOf, "boxCompany2"}, "L");
    Add<TPrintBox>(p, "PrintBox11", 1.5, 0.2, {ToLeftOf, "boxLogo2", MarginBottom, nullptr}, "");
    // PrintBox12 is the 0.3-wide left column that the rose is placed against.
    Add<TPrintBox>(p, "PrintBox12", 0.3, 6.5, {MarginLeft, nullptr, OnTopOf, "PrintBox3"}, "");
    BindReferences(p, {{"GraphicPrintBox2", true, ToLeftOf, "boxComment2"},
                       {"GraphicPrintBox2", false, MarginBottom, nullptr},
                       {"boxComment2", false, OnTopOf, "boxCompany2"},
                       {"lbltitle2", true, ToLeftOf, "boxComment2"},
                       {"MainDSpaceBox2", true, ToLeftOf, "PrintBox5"},
                       {"MainDSpaceBox2", false, OnTopOf, "PrintBox3"}});
    for (const char* n : {"PrintBox2", "PrintBox3", "PrintBox5", "PrintBox6", "PrintBox11", "PrintBox12"})
        p.FindBox(n)->SetEdges(false, false, false, false);
    // The statistics boxes lie over the lower part of the comments: the comments end above them.
    p.Box<TMemoBox>("boxComment2")->TextBottomBox = p.FindBox("boxDateTime2");
}

// Box names of one kind on the page of the orientation.
const char* Name(const TPrintFormDriver& page, const char* portrait, const char* landscape) {
    // The page's orientation decides which of the two names is used; any orientation other than
    // portrait counts as landscape.
    return page.Orientation == PagePortrait ? portrait : landscape;
}

// A caption the user set wins. Otherwise the label table's default is used, which is the
// identifier itself when the identifier is not registered.
QString Caption(const TWindRosePageOptions& o, const std::string& id) {
    const auto it = o.Captions.find(id);
    return it != o.Captions.end() ? it->second : DefaultPrintCaption(id);
}

// The caption font and alignment are always applied. The box's own alignment and font apply only
// when the field has an entry marked Visible. Label and memo boxes each keep their own BoxFont,
// hence the two casts.
void ApplyFont(TPrintFormDriver& page, const TWindRosePageOptions& o, const char* boxName, const char* field) {
    auto* caption = page.Box<TCaptionBox>(boxName);
    if (caption == nullptr)
        return;
    caption->CaptionFont = o.CaptionFont;
    caption->CaptionAlign = o.CaptionAlign;
    const auto it = o.BoxFonts.find(field);
    if (it == o.BoxFonts.end() || !it->second.Visible)
        return;
    caption->labelPosHorz = it->second.Align;
    if (auto* label = dynamic_cast<TLabelBox*>(caption))
        label->BoxFont = it->second.Font;
    else if (auto* memo = dynamic_cast<TMemoBox*>(caption))
        memo->BoxFont = it->second.Font;
}

} // namespace

QString DefaultPrintCaption(const std::string& aLabelID) {
    // The one label table, so the page, the preferences and the preview show the same defaults.
    return QString::fromStdString(PrintLabel(aLabelID));
}

// Builds one page: margins and layout margin of 0.75, borders 1 thick, then the box table of the
// orientation.
std::unique_ptr<TPrintFormDriver> CreateWindRosePage(PageOrientation aOrientation) {
    auto page = std::make_unique<TPrintFormDriver>();
    page->Orientation = aOrientation;
    page->SetMargins(0.75);
    // The boxes fill the Letter page inside these margins exactly: wider ones must shrink them.
    page->LayoutMargin = 0.75;
    page->BoxBorderThick = 1;
    if (aOrientation == PagePortrait)
        BuildPortrait(*page);
    else
        BuildLandscape(*page);
    const char* n = aOrientation == PagePortrait ? "1" : "2";
    // Each name is a std::string copy, so base + n makes "GraphicPrintBox1" or "boxLogo2". Those
    // two boxes are registered with RegPrintBoxToDrawInSmallMF.
    for (const std::string base : {"GraphicPrintBox", "boxLogo"})
        page->RegPrintBoxToDrawInSmallMF(page->FindBox(base + n));
    return page;
}

// The page must come from CreateWindRosePage. Boxes are looked up by the names of its orientation
// and used without a null check. This can be called again with new options, because every box
// field it touches is set each time.
void ApplyWindRosePage(TPrintFormDriver& page, const TWindRosePageOptions& o, const TWindRosePageData& d,
                       TDrawSpace2D* aRose, TDrawSpace2D* aLegend) {
    const bool portrait = page.Orientation == PagePortrait;
    page.SetMargins(o.MarginInches);
    // A thickness of 0 or below prints as 1.
    page.BoxBorderThick = std::max(1, o.LineThickness);
    page.fTitle1 = o.Title1;
    page.fTitle2 = o.Title2;

    auto memo = [&](const char* p1, const char* p2) -> TMemoBox& { return *page.Box<TMemoBox>(Name(page, p1, p2)); };
    auto label = [&](const char* p1, const char* p2) -> TLabelBox& {
        return *page.Box<TLabelBox>(Name(page, p1, p2));
    };

    TMemoBox& title = memo("lblTitle1", "lbltitle2");
    // The title caption switches between the wind and the precipitation wording with the run's
    // mode.
    title.CaptionText = Caption(o, d.RainMode ? "LblKVRProjectTitlePrecipitation" : "LblKVRProjectTitleWind");
    title.BoxLines = QStringList{o.Title1, o.Title2};

    TMemoBox& comments = memo("boxComment1", "boxComment2");
    comments.CaptionText = Caption(o, "LblComments");
    comments.BoxLines = o.Comments;

    TMemoBox& company = memo("boxCompany1", "boxCompany2");
    company.CaptionText = Caption(o, "LblCompanyName");
    // An empty name gives no lines at all, rather than one empty line.
    company.BoxLines = o.CompanyName.isEmpty() ? QStringList() : QStringList{o.CompanyName};
    company.ShowBox = o.ShowCompany;

    TMemoBox& modeler = memo("boxModeler1", "boxModeler2");
    modeler.CaptionText = Caption(o, "LblModelerName");
    modeler.BoxLines = o.ModelerName.isEmpty() ? QStringList() : QStringList{o.ModelerName};
    modeler.ShowBox = o.ShowModeler;

    TLabelBox& date = label("lblDate1", "lblDate2");
    date.CaptionText = Caption(o, "LblDate");
    // An empty date prints today's date in the locale's short format, as of the moment this runs.
    date.BoxText = o.Date.isEmpty() ? QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) : o.Date;
    date.ShowBox = o.ShowDate;

    TLabelBox& project = label("lblProjNum1", "lblProjNum2");
    project.CaptionText = Caption(o, "LblProjectNo");
    project.BoxText = o.ProjectNumber;

    TMemoBox& period = memo("boxDateTime1", "boxDateTime2");
    period.CaptionText = Caption(o, "LblKVRDataPeriod");
    period.BoxLines = d.DataPeriod;
    period.ShowBox = o.ShowDataPeriod;

    TMemoBox& display = memo("boxDisplay1", "boxDisplay2");
    // The display box lies over the right end of the title: a long title wraps before it.
    title.TextRightReserve = o.ShowDisplay ? display.BoxWidth : 0;
    display.CaptionText = Caption(o, "LblKVRDisplay");
    display.BoxLines = d.Display;
    display.ShowBox = o.ShowDisplay;

    TLabelBox& hours = label("boxHours1", "boxHours2");
    hours.CaptionText = Caption(o, "LblKVRTotalCount");
    hours.BoxText = d.TotalCount;
    hours.ShowBox = o.ShowTotalCount;

    TLabelBox& calm = label("boxCalmWinds1", "boxCalmWinds2");
    calm.CaptionText = Caption(o, d.RainMode ? "LblKVRDryHours" : "LblKVRCalmWinds");
    calm.BoxText = d.CalmWinds;
    // In the dispersion statistics mode the calm box is hidden, whatever the option says.
    calm.ShowBox = o.ShowCalmWinds && !d.DispersionStats;

    TLabelBox& average = label("boxAvgWind1", "boxAvgWind2");
    average.CaptionText =
        Caption(o, d.RainMode ? "LblKVRAveragePrecipitationIntensity" : "LblKVRAverageWindSpeed");
    average.BoxText = d.AverageSpeed;
    average.ShowBox = o.ShowAverage;

    auto* maker = page.Box<THorizMarginLabel>(Name(page, "lblTamsel1", "lblTamsel2"));
    maker->labelText = o.MarginLabel;
    // The files and the version under the page at the right, in the maker's type; the maker keeps the left.
    auto* footer = page.Box<THorizMarginLabel>(Name(page, "lblFilename1", "lblFilename2"));
    footer->labelText = d.Footer;
    // The footer uses the maker label's current font, which the build sets to 6 pt regular.
    footer->LabelFont = maker->LabelFont;
    footer->PrintBoxVisible = !d.Footer.isEmpty();

    auto* logo = page.Box<TPicturePrintBox>(Name(page, "boxLogo1", "boxLogo2"));
    // The box is cleared first, so a logo loaded earlier does not stay once the logo is turned off
    // or its file name is empty.
    logo->Clear();
    logo->SetMarginPercent(o.LogoMargin);
    if (o.UseLogo && !o.LogoFile.isEmpty())
        logo->LoadFromFile(o.LogoFile); // a logo that cannot be read leaves the box empty

    // The rose and legend drawing spaces are attached as the pointers given.
    page.Box<TDrawSpaceBox>(Name(page, "MainDSpaceBox1", "MainDSpaceBox2"))->drawSpace = aRose;
    page.Box<TDrawSpaceBox>(Name(page, "RampDSpaceBox1", "RampDSpaceBox2"))->drawSpace = aLegend;

    // Pairs each field's portrait box name and landscape box name with the key of its font entry
    // in the options.
    const struct {
        const char* P;
        const char* L;
        const char* Field;
    } fonts[] = {{"lblTitle1", "lbltitle2", PrintField::Title},
                 {"lblDate1", "lblDate2", PrintField::Date},
                 {"boxComment1", "boxComment2", PrintField::Comments},
                 {"lblProjNum1", "lblProjNum2", PrintField::ProjectNo},
                 {"boxModeler1", "boxModeler2", PrintField::Modeler},
                 {"boxCompany1", "boxCompany2", PrintField::Company},
                 {"boxDateTime1", "boxDateTime2", PrintField::DataPeriod},
                 {"boxAvgWind1", "boxAvgWind2", PrintField::AverageSpeed},
                 {"boxCalmWinds1", "boxCalmWinds2", PrintField::CalmWinds},
                 {"boxHours1", "boxHours2", PrintField::TotalCount},
                 {"boxDisplay1", "boxDisplay2", PrintField::Display}};
    for (const auto& f : fonts)
        ApplyFont(page, o, portrait ? f.P : f.L, f.Field);
    // FMakePreview is set to true on the page, as the last step.
    page.FMakePreview = true;
}

// Besides aRun and aSummary, the texts depend on the global wind data: its date range, and whether
// AKS or AKT data are loaded.
TWindRosePageData WindRosePageData(const TProcessingRun& aRun, const TRunSummary& aSummary,
                                   const TReportOptions& aView) {
    // Eight labels, indexed by the selected class clamped to 0..7. For example, 9 reads "Total"
    // and -1 reads "I".
    static const char* const kClassLabels[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown", "Total"};
    const WRData& data = *GlobalWindData;
    TWindRosePageData d;
    d.RainMode = aRun.RainUse || aView.DisplayType == dtRainRate;
    d.DispersionStats = data.AKSLoaded();
    // With AKS data loaded and a date range given, that range is the period. Otherwise the start
    // and end dates are shown, and an hours line such as "Hours: 06:00 - 18:00 of each day" is
    // added unless the filter covers 0 to 23.
    if (d.DispersionStats && !aRun.AKSDateRange.empty()) {
        d.DataPeriod << QString::fromStdString(aRun.AKSDateRange);
    } else {
        d.DataPeriod << QStringLiteral("Start Date: ") + QString::fromStdString(data.DateRange().GetStartDateText())
                     << QStringLiteral("End Date: ") + QString::fromStdString(data.DateRange().GetEndDateText());
    }
    // Start and end alone read as one continuous period: a run of some hours of the day says so.
    if (aRun.Filter.StartHour != 0 || aRun.Filter.EndHour != 23)
        d.DataPeriod << QStringLiteral("Hours: %1:00 - %2:00 of each day")
                            .arg(aRun.Filter.StartHour, 2, 10, QLatin1Char('0'))
                            .arg(aRun.Filter.EndHour, 2, 10, QLatin1Char('0'));
    const bool dispersion = data.AKSLoaded() || data.AKTLoaded();
    // The checks run in order of priority: precipitation intensity, then rain rate, then
    // stability, then dispersion class, then wind speed.
    if (aRun.RainUse)
        d.Display << QStringLiteral("Precipitation Intensity");
    else if (aView.DisplayType == dtRainRate)
        d.Display << QStringLiteral("Rain Rate");
    else if (aView.DisplayType == dtStability)
        d.Display << QStringLiteral("Stability Class");
    else if (dispersion)
        d.Display << QStringLiteral("Dispersion Class ") +
                         QString::fromLatin1(kClassLabels[std::clamp(aRun.SelectedDispersionClass, 0, 7)]);
    else
        d.Display << QStringLiteral("Wind Speed");
    // The direction line is added only for wind speed or dispersion displays outside precipitation
    // mode.
    if (!aRun.RainUse && (aView.DisplayType == dtWindSpeed || dispersion))
        d.Display << (aView.FlowVector ? QStringLiteral("Flow Vector (blowing to)")
                                       : QStringLiteral("Direction (blowing from)"));
    d.TotalCount = QString::fromStdString(aSummary.HoursText);
    // With AKS data loaded the count gets no unit. Otherwise exactly "1" gets " hr." and any other
    // text gets " hrs.".
    if (!data.AKSLoaded())
        d.TotalCount += d.TotalCount == QStringLiteral("1") ? QStringLiteral(" hr.") : QStringLiteral(" hrs.");
    // What a reviewer looks for beside the period: how much of it the data cover.
    if (!d.DispersionStats)
        d.DataPeriod << QStringLiteral("Availability: %1, %2 incomplete/missing")
                            .arg(QString::fromStdString(aSummary.AvailabilityText))
                            .arg(aSummary.Incomplete);
    // Only file names are kept, not their folders. With no files the footer is just the product
    // name and version; otherwise the names come first, joined by ", " and followed by " - ".
    QStringList files;
    for (const TMetFileEntry& file : aRun.Files())
        files << QFileInfo(QString::fromStdString(file.Path)).fileName();
    d.Footer = (files.isEmpty() ? QString() : files.join(QStringLiteral(", ")) + QStringLiteral(" - ")) +
               QStringLiteral("Kavrel View ") + QStringLiteral(KAVREL_VERSION);
    d.CalmWinds = QString::fromStdString(aSummary.CalmFrequencyText);
    d.AverageSpeed = QString::fromStdString(aSummary.AverageSpeedText);
    return d;
}
