/*
 * Reads the wind rose print options and the paper choice from the per-user settings hive. Each
 * group of settings is a key path that is read only when its key opens, so a group whose key is
 * missing keeps the TWindRosePageOptions defaults. All reads go through one hive handle, and each
 * OpenKey moves it to a new key, so every read has to follow the open of its own key. A
 * std::exception from the hive stops the reading but keeps whatever was read before it.
 */
#include "printing/WindRosePreferences.h"

#include "services/dataHive.h"

namespace {

// The stored marker "_empty_field_" stands for a text the user left empty and becomes an empty
// QString; def is returned only when the value is missing.
QString ReadText(TBaseDataHive_Adapter& hive, const char* name, const QString& def) {
    const std::string v = hive.ReadString(name, def.toStdString());
    return v == "_empty_field_" ? QString() : QString::fromStdString(v);
}

// 1 gives centre and 2 gives right; 0 and any other value give left.
hLabelPos Align(int v) { return v == 1 ? hLabelCenter : v == 2 ? hLabelRight : hLabelLeft; }

} // namespace

QPageSize PreferredPaperSize() {
    std::string paper;
    try {
        THiveHandle hive = GetUserHive();
        if (hive->OpenKey(hive->MakeKeyPath({"Preferences", "Printing", "PageLayout"})))
            paper = hive->ReadString("Paper", "");
    } catch (const std::exception&) {
        // Settings that cannot be read leave the locale's paper.
    }
    // The comparison is exact and case-sensitive, so "A4", an empty value, a missing key or a
    // failed read all fall through to the locale's paper.
    if (paper == "a4")
        return QPageSize(QPageSize::A4);
    if (paper == "letter")
        return QPageSize(QPageSize::Letter);
    return LocalePaperSize();
}

TWindRosePageOptions LoadWindRosePageOptions(bool aRain, PageOrientation aOrientation) {
    TWindRosePageOptions o;
    try {
        THiveHandle hive = GetUserHive();
        auto open = [&](std::initializer_list<std::string> keys) {
            return hive->OpenKey(hive->MakeKeyPath(std::vector<std::string>(keys)));
        };
        if (open({"Preferences", "Printing", "PageLayout"})) {
            o.LineThickness = hive->ReadInteger("LblLineThickness", 1);
            o.CompanyName = ReadText(*hive, "LblEditCompanyName", {});
            o.ModelerName = ReadText(*hive, "LblEditModelerName", {});
            o.ShowCompany = hive->ReadBoolean("LblShowCompanyName", true);
            o.ShowModeler = hive->ReadBoolean("LblShowModelerName", true);
            o.ShowDate = hive->ReadBoolean("LblShowDateName", true);
            o.ShowDataPeriod = hive->ReadBoolean("ShowKVRDataPeriod", true);
            o.ShowDisplay = hive->ReadBoolean("ShowKVRDisplay", true);
            o.ShowTotalCount = hive->ReadBoolean("ShowKVRTotalCount", true);
            // In rain mode the calm and average boxes take the dry-hours and
            // precipitation-intensity switches instead of the wind ones.
            o.ShowCalmWinds = hive->ReadBoolean(aRain ? "ShowKVRDryHours" : "ShowKVRCalmWinds", true);
            o.ShowAverage =
                hive->ReadBoolean(aRain ? "ShowKVRAveragePrecipitationIntensity" : "ShowKVRAverageWindSpeed", true);
        }
        // Captions are filled only when DefaultLabels is false; otherwise the map stays empty and
        // every label uses DefaultPrintCaption.
        if (open({"Preferences", "Printing", "Labeling"}) && !hive->ReadBoolean("DefaultLabels", true)) {
            const std::vector<std::string> ids = {
                aRain ? "LblKVRProjectTitlePrecipitation" : "LblKVRProjectTitleWind",
                "LblCompanyName", "LblModelerName", "LblDate", "LblComments", "LblProjectNo", "LblKVRDataPeriod",
                "LblKVRDisplay", "LblKVRTotalCount", aRain ? "LblKVRDryHours" : "LblKVRCalmWinds",
                aRain ? "LblKVRAveragePrecipitationIntensity" : "LblKVRAverageWindSpeed"};
            // A missing value stores the default caption, so all 11 identifiers get an entry,
            // keyed by the mixed-case identifier.
            for (const std::string& id : ids)
                o.Captions[id] = ReadText(*hive, id.c_str(), DefaultPrintCaption(id));
        }
        if (open({"Preferences", "Printing", "FontOptions"})) {
            // Name and Size fall back to the current defaults, but a missing style or colour
            // becomes 0 rather than the default's own value.
            o.CaptionFont.Name = ReadText(*hive, "CaptionFont", o.CaptionFont.Name);
            o.CaptionFont.Size = hive->ReadInteger("CaptionSize", o.CaptionFont.Size);
            o.CaptionFont.Style = hive->ReadInteger("CaptionStyle", 0);
            o.CaptionFont.Color = TGraphColor(hive->ReadInteger("CaptionColor", 0));
            o.CaptionAlign = Align(hive->ReadInteger("CaptionAlign", 0));
        }
        // The user's box fonts: one sub-key per box of each page.
        const bool portrait = aOrientation == PagePortrait;
        // Pairs the page's box name (the settings sub-key) with the field name that BoxFonts is
        // keyed by; the landscape title is spelled "lbltitle2", as in the page tables.
        const struct {
            const char* Box;
            const char* Field;
        } boxes[] = {{portrait ? "lblTitle1" : "lbltitle2", PrintField::Title},
                     {portrait ? "lblDate1" : "lblDate2", PrintField::Date},
                     {portrait ? "boxComment1" : "boxComment2", PrintField::Comments},
                     {portrait ? "lblProjNum1" : "lblProjNum2", PrintField::ProjectNo},
                     {portrait ? "boxModeler1" : "boxModeler2", PrintField::Modeler},
                     {portrait ? "boxCompany1" : "boxCompany2", PrintField::Company},
                     {portrait ? "boxDateTime1" : "boxDateTime2", PrintField::DataPeriod},
                     {portrait ? "boxAvgWind1" : "boxAvgWind2", PrintField::AverageSpeed},
                     {portrait ? "boxCalmWinds1" : "boxCalmWinds2", PrintField::CalmWinds},
                     {portrait ? "boxHours1" : "boxHours2", PrintField::TotalCount},
                     {portrait ? "boxDisplay1" : "boxDisplay2", PrintField::Display}};
        for (const auto& b : boxes) {
            // A box without a BoxFont sub-key gets no entry, so it keeps the page's default font.
            if (!open({"Preferences", "Printing", "FontOptions", "DefBoxList", b.Box, "BoxFont"}))
                continue;
            TPrintBoxFont f;
            f.Font.Name = ReadText(*hive, "FontName", QStringLiteral("Arial"));
            f.Font.Size = hive->ReadInteger("FontSize", 8);
            f.Font.Style = hive->ReadInteger("FontStyle", 0);
            f.Font.Color = TGraphColor(hive->ReadInteger("FontColor", 0));
            f.Align = Align(hive->ReadInteger("TextAlign", 0));
            // Visible keeps its default of true, because no setting is read for it.
            o.BoxFonts[b.Field] = f;
        }
        if (open({"Preferences", "Printing", "Logo"})) {
            o.UseLogo = hive->ReadBoolean("UseLogo", false);
            o.LogoFile = ReadText(*hive, "Logotype", {});
            o.LogoMargin = hive->ReadInteger("Margin", 5);
        }
        if (open({"PrintPreviewVars", "Info"}))
            o.ProjectNumber = ReadText(*hive, "ProjectNumber", {});
        if (open({"PrintPreviewVars", "Info", "Comments"})) {
            // For n = 3, Entry_0 to Entry_2 are appended, and a missing entry adds an empty
            // paragraph, so the list keeps n lines; n of 0 or less adds none.
            const int n = hive->ReadInteger("NumEntries", 0);
            for (int i = 0; i < n; ++i)
                o.Comments << ReadText(*hive, ("Entry_" + std::to_string(i)).c_str(), {});
        }
    } catch (const std::exception&) {
        // Unreadable preferences: the printout uses the defaults rather than failing.
    }
    // After an exception this holds the groups read before it, with defaults for the rest.
    return o;
}
