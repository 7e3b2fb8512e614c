// What the wind rose page shows: the preferences as the Preferences dialog stores them, the captions of
// the wind and rain modes, and the data texts.
#include "printing/WindRosePages.h"
#include "printing/WindRosePreferences.h"
#include "printing/ui/PrintOptionPages.h"
#include "support/ScopedAppFolders.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temp folder with the app folders scoped into it, so preferences saved in
// one test never reach another.
class WindRosePageContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fTemp.isValid());
        fFolders = std::make_unique<TScopedAppFolders>(fTemp.path().toStdString() + "/");
    }
    // fFolders is reset in TearDown so that the scope ends before the fixture's members are
    // destroyed.
    void TearDown() override { fFolders.reset(); }

    // Fixed page data, with aRain choosing the rain captions. The data texts are the ones the page
    // boxes get.
    static TWindRosePageData Data(bool aRain = false) {
        TWindRosePageData d;
        d.RainMode = aRain;
        d.DataPeriod = {QStringLiteral("Start Date: 1990-01-01 - 01:00"), QStringLiteral("End Date: 1990-12-31 - 24:00")};
        d.Display = {QStringLiteral("Wind Speed"), QStringLiteral("Direction (blowing from)")};
        d.TotalCount = QStringLiteral("8760 hrs.");
        d.CalmWinds = QStringLiteral("3.12%");
        d.AverageSpeed = QStringLiteral("4.40 m/s");
        return d;
    }

    QTemporaryDir fTemp;
    std::unique_ptr<TScopedAppFolders> fFolders;
};

// Looks a box up by name and type. A missing box records a failure that carries its name.
template <class T> T& BoxOf(TPrintFormDriver& page, const char* name) {
    T* box = page.Box<T>(name);
    EXPECT_NE(box, nullptr) << name;
    return *box;
}

} // namespace

TEST_F(WindRosePageContent, WithoutStoredPreferencesEveryBoxShowsItsDefault) {
    // The temp folder is empty, so nothing is stored and every option is at its default.
    const TWindRosePageOptions options = LoadWindRosePageOptions(false);
    for (PageOrientation o : {PagePortrait, pageLandScape}) {
        auto page = CreateWindRosePage(o);
        ApplyWindRosePage(*page, options, Data(), nullptr, nullptr);
        const bool p = o == PagePortrait;
        // The box names differ by orientation: "lblTitle1" on the portrait page but "lbltitle2" on
        // the landscape page.
        EXPECT_EQ(BoxOf<TMemoBox>(*page, p ? "lblTitle1" : "lbltitle2").CaptionText, "WIND ROSE PLOT:");
        EXPECT_EQ(BoxOf<TLabelBox>(*page, p ? "lblProjNum1" : "lblProjNum2").BoxFont, TPrintFont::Bold(12));
        EXPECT_EQ(BoxOf<TLabelBox>(*page, p ? "lblProjNum1" : "lblProjNum2").labelPosHorz, hLabelCenter);
        EXPECT_EQ(BoxOf<TMemoBox>(*page, p ? "boxComment1" : "boxComment2").BoxFont, TPrintFont::Regular(8));
        EXPECT_EQ(BoxOf<TMemoBox>(*page, p ? "boxComment1" : "boxComment2").CaptionFont, TPrintFont::Regular(6));
        for (const char* name : {"boxCompany", "boxModeler", "boxDateTime", "boxDisplay"})
            EXPECT_TRUE(BoxOf<TMemoBox>(*page, (std::string(name) + (p ? "1" : "2")).c_str()).ShowBox) << name;
        for (const char* name : {"lblDate", "boxHours", "boxCalmWinds", "boxAvgWind"})
            EXPECT_TRUE(BoxOf<TLabelBox>(*page, (std::string(name) + (p ? "1" : "2")).c_str()).ShowBox) << name;
        // The date label is filled even when no option is stored.
        EXPECT_FALSE(BoxOf<TLabelBox>(*page, p ? "lblDate1" : "lblDate2").BoxText.isEmpty()) << "today's date";
        // Without a stored logo choice, the logo box holds no graphic.
        EXPECT_TRUE(BoxOf<TPicturePrintBox>(*page, p ? "boxLogo1" : "boxLogo2").Graphic.isNull());
    }
}

TEST_F(WindRosePageContent, StoredPreferencesReachThePage) {
    // A logo picture the user chose.
    const QString logoFile = fTemp.path() + "/logo.png";
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(logoFile));
    {
        // Three option pages are written the way the Preferences dialog stores them.
        // LoadWindRosePageOptions then reads all three back.
        auto layout = LoadedOptions<TkvrSVPrintOptions1>(false);
        layout->Attribs().ByName("LblEditCompanyName")->SetString("Example Consulting");
        layout->Attribs().ByName("ShowKVRCalmWinds")->SetBoolean(false);
        layout->Attribs().ByName("LblLineThickness")->SetInteger(3);
        layout->Save();
        auto labels = LoadedOptions<TkvrSVPrintOptions2>(false);
        // DefaultLabels must be false for the "FIRM:" caption to be used. Captions not set, such
        // as the modeler's, keep their default.
        labels->Attribs().ByName("DefaultLabels")->SetBoolean(false);
        labels->Attribs().ByName("LblCompanyName")->SetString("FIRM:");
        labels->Save();
        auto logoPage = LoadedOptions<TLogoOptionsPref>();
        logoPage->Attribs().ByName("UseLogo")->SetBoolean(true);
        logoPage->Attribs().ByName("Logotype")->SetString(logoFile.toStdString());
        logoPage->Save();
    }
    const TWindRosePageOptions options = LoadWindRosePageOptions(false);
    auto page = CreateWindRosePage(PagePortrait);
    ApplyWindRosePage(*page, options, Data(), nullptr, nullptr);
    // A stored line thickness of 3 becomes the page's box border thickness.
    EXPECT_EQ(page->BoxBorderThick, 3);
    auto& company = BoxOf<TMemoBox>(*page, "boxCompany1");
    EXPECT_EQ(company.CaptionText, "FIRM:");
    EXPECT_EQ(company.BoxLines, QStringList{QStringLiteral("Example Consulting")});
    EXPECT_FALSE(BoxOf<TLabelBox>(*page, "boxCalmWinds1").ShowBox);
    EXPECT_EQ(BoxOf<TMemoBox>(*page, "boxModeler1").CaptionText, "MODELER:") << "untouched captions keep their default";

    // The logo is drawn in its box, inset and with its own aspect ratio.
    page->fDrawPageBorder = page->fDrawPageShadow = false;
    // The render fills the logo box's LastGraphicRect with the rectangle the picture was drawn in,
    // in the bitmap's pixels.
    const QImage image = page->RenderToBitmap(850);
    auto& logoBox = BoxOf<TPicturePrintBox>(*page, "boxLogo1");
    const QRect drawn = logoBox.LastGraphicRect;
    ASSERT_FALSE(drawn.isEmpty());
    // The resolution is set after the render so that BoxRect is in the same pixel units as the
    // drawn rectangle: 850 / 8.5 = 100.
    page->SetResolution(100, 100); // the bitmap's: 850 pixels across 8.5 inches
    EXPECT_TRUE(logoBox.BoxRect().contains(drawn));
    // The 200×100 picture gives a ratio of 2.0. The tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(double(drawn.width()) / drawn.height(), 2.0, 0.05);
    // A red pixel at the centre shows the picture itself was painted there, not only its rectangle
    // reserved.
    EXPECT_EQ(image.pixelColor(drawn.center()), QColor(Qt::red));
}

TEST_F(WindRosePageContent, RainModeCaptionsAndHiddenCalmsForStatisticsFiles) {
    TWindRosePageData rain = Data(true);
    auto page = CreateWindRosePage(pageLandScape);
    // The rain options and rain data give the rain captions on the landscape page.
    ApplyWindRosePage(*page, LoadWindRosePageOptions(true), rain, nullptr, nullptr);
    EXPECT_EQ(BoxOf<TMemoBox>(*page, "lbltitle2").CaptionText, "RAIN ROSE PLOT:");
    EXPECT_EQ(BoxOf<TLabelBox>(*page, "boxCalmWinds2").CaptionText, "DRY HOURS:");
    EXPECT_EQ(BoxOf<TLabelBox>(*page, "boxAvgWind2").CaptionText, "AVG. PRECIPITATION INTENSITY:");

    TWindRosePageData statistics = Data();
    statistics.DispersionStats = true;
    // The same page is applied again with default options and statistics data. The wind captions
    // come back, and the calm winds box is hidden.
    ApplyWindRosePage(*page, TWindRosePageOptions(), statistics, nullptr, nullptr);
    EXPECT_EQ(BoxOf<TLabelBox>(*page, "boxCalmWinds2").CaptionText, "CALM WINDS:");
    EXPECT_FALSE(BoxOf<TLabelBox>(*page, "boxCalmWinds2").ShowBox);
}

TEST_F(WindRosePageContent, LongTitleWrapsClearOfTheDisplayBox) {
    TWindRosePageOptions options;
    options.Title1 = QStringLiteral("Station #722583 - DALLAS LOVE FIELD, TX - hourly surface observations of 2010");
    auto page = CreateWindRosePage(PagePortrait);
    ApplyWindRosePage(*page, options, Data(), nullptr, nullptr);
    // LastDrawnLines is filled only by a render, so the page is rendered before the title box is
    // read.
    page->RenderToBitmap(850);
    const QStringList drawn = BoxOf<TMemoBox>(*page, "lblTitle1").LastDrawnLines;
    ASSERT_GE(drawn.size(), 2) << "wrapped before the display box";
    // The wrapped lines joined again must start with the title, so the wrapping keeps the title's
    // beginning in place.
    EXPECT_TRUE(drawn.join(QString()).startsWith(QStringLiteral("Station #722583")));
}
