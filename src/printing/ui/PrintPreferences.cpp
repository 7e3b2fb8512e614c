/*
 * Fills one TWindRosePageOptions from four option pages: page layout, logo, labeling and fonts.
 * Each page is built and loaded fresh through LoadedOptions, read through its attribute collection
 * with a fallback value for absent entries, and dropped when the function returns. The rain flag
 * picks the mode-dependent attribute names through PrintModeNames, and the orientation picks which
 * box fonts are kept.
 */
#include "printing/ui/PrintPreferences.h"

#include "printing/PrintLabelManager.h"
#include "printing/ui/PrintOptionPages.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TPrintFont FontOf(const std::string& aName, int aSize, int aStyle, int aColor) {
    return {Q(aName), aSize, aStyle, static_cast<TGraphColor>(aColor)};
}

// Stored alignment codes map as 1 centre and 2 right; 0 and any other value, including
// out-of-range ones, give left.
hLabelPos AlignOf(int aAlign) { return aAlign == 1 ? hLabelCenter : aAlign == 2 ? hLabelRight : hLabelLeft; }

} // namespace

void LoadPrintPreferences(TWindRosePageOptions& o, bool aRain, PageOrientation aOrientation) {
    const TPrintModeNames& n = PrintModeNames(aRain);

    const auto layout = LoadedOptions<TkvrSVPrintOptions1>(aRain);
    const TAttributeCollectionRef& l = layout->Attribs();
    o.LineThickness = l.GetInteger("LblLineThickness", 1);
    o.CompanyName = Q(l.GetString("LblEditCompanyName"));
    o.ModelerName = Q(l.GetString("LblEditModelerName"));
    o.ShowCompany = l.GetBoolean("LblShowCompanyName", true);
    o.ShowModeler = l.GetBoolean("LblShowModelerName", true);
    o.ShowDate = l.GetBoolean("LblShowDateName", true);
    o.ShowDataPeriod = l.GetBoolean("ShowKVRDataPeriod", true);
    o.ShowDisplay = l.GetBoolean("ShowKVRDisplay", true);
    o.ShowTotalCount = l.GetBoolean("ShowKVRTotalCount", true);
    o.ShowCalmWinds = l.GetBoolean(n.ShowCalm, true);
    o.ShowAverage = l.GetBoolean(n.ShowAverage, true);

    const auto logo = LoadedOptions<TLogoOptionsPref>();
    o.UseLogo = logo->Attribs().GetBoolean("UseLogo");
    // With the logo switched off the file stays empty, so a path still stored in the settings is
    // ignored.
    o.LogoFile = o.UseLogo ? Q(logo->Attribs().GetString("Logotype")) : QString();
    o.LogoMargin = logo->Attribs().GetInteger("Margin", 5);

    // Captions: every label's translated default, replaced by the user's captions when asked.
    const auto labels = LoadedOptions<TkvrSVPrintOptions2>(aRain);
    const TAttributeCollectionRef& c = labels->Attribs();
    const bool defaults = c.GetBoolean("DefaultLabels", true);
    o.Captions.clear();
    // Set before the loop, so a string attribute of the labeling page with this same name replaces
    // it.
    o.Captions["LblProjectName"] = Q(PrintLabel("LblProjectName"));
    for (std::size_t i = 0; i < c.Count(); ++i) {
        const TAttribute& a = c.Items(i);
        // Only string attributes become captions, so the boolean "DefaultLabels" never does. With
        // defaults on, the user's stored text is ignored and the translated default is used
        // instead.
        if (a.AttribType() == atString)
            o.Captions[a.FieldName()] = defaults ? Q(PrintLabel(a.FieldName())) : Q(a.AsString());
    }

    const auto fonts = LoadedOptions<TSVPrintOptions3>();
    const TAttributeCollectionRef& f = fonts->Attribs();
    o.CaptionFont = FontOf(f.GetString("CaptionFont", "Arial"), f.GetInteger("CaptionSize", 6),
                           f.GetInteger("CaptionStyle"), f.GetInteger("CaptionColor"));
    o.CaptionAlign = AlignOf(f.GetInteger("CaptionAlign"));
    o.BoxFonts.clear();
    // A box belongs to a page by its last character: '1' portrait, '2' landscape, so "lblTitle1"
    // is kept only for portrait. Empty names are skipped. Entries are keyed by FieldName, so of
    // two boxes with the same field name the later one wins.
    const char pageDigit = aOrientation == pageLandScape ? '2' : '1';
    for (const TBoxFontEntry& e : fonts->BoxFonts()) {
        if (e.BoxName.empty() || e.BoxName.back() != pageDigit)
            continue;
        TPrintBoxFont& b = o.BoxFonts[e.FieldName];
        b.Font = FontOf(e.FontName, e.FontSize, e.FontStyle, e.FontColor);
        b.Align = AlignOf(e.TextAlign);
        b.Visible = e.Visible;
    }
}
