/*
 * Holds the printout label table. Each identifier is registered once, together with its English
 * caption. That caption also goes into the label dictionary, which hands back a handle. Lookups
 * trim the identifier and compare it without regard to letter case. The text returned is the
 * translation if one is loaded, otherwise the English caption, otherwise the identifier itself.
 * PrintLabelManager fills the table from kPrintLabels on its first call.
 */
#include "printing/PrintLabelManager.h"

#include "base/TextHelpers.h"

#include <algorithm>
#include <cctype>

namespace {

// Lengths are compared first. Each character is then lowered through unsigned char, because
// std::tolower is undefined for negative char values. So "lbldate" matches "LblDate", but "LblDate
// " does not; callers trim first.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct TDefaultLabel {
    const char* Id;
    const char* Caption;
};

// Registration follows this order, so dictionary handles follow it too. If an identifier appears
// twice, its first caption wins.
constexpr TDefaultLabel kPrintLabels[] = {
    {"Default", "Default"},
    {"User Defined", "User Defined"},
    {"LblProjectName", "PROJECT TITLE:"},
    {"LblCompanyName", "COMPANY NAME:"},
    {"LblModelerName", "MODELER:"},
    {"LblDate", "DATE:"},
    {"LblComments", "COMMENTS:"},
    {"LblProjectNo", "PROJECT NO.:"},
    {"LblScale", "SCALE:"},
    {"LblEditCompanyName", "Company Name:"},
    {"LblEditModelerName", "Modeler:"},
    {"LblShowFileName", "File Name"},
    {"LblShowCompanyName", "Company Name"},
    {"LblShowModelerName", "Modeler Name"},
    {"LblShowDateName", "Date"},
    {"LblLineThickness", "Line Thickness"},
    {"KeyWhichDate", "Date Options"},
    {"LblShowScale", "Scale"},
    {"ShowKVRDataPeriod", "Data Period"},
    {"ShowKVRDisplay", "Display"},
    {"ShowKVRTotalCount", "Total Count"},
    {"ShowKVRCalmWinds", "Calm Winds"},
    {"ShowKVRAverageWindSpeed", "Average Wind Speed"},
    {"ShowKVRDryHours", "Dry Hours"},
    {"ShowKVRAveragePrecipitationIntensity", "Average Precipitation Intensity"},
    {"LblKVRDataPeriod", "DATA PERIOD:"},
    {"LblKVRDisplay", "DISPLAY:"},
    {"LblKVRTotalCount", "TOTAL COUNT:"},
    {"LblKVRCalmWinds", "CALM WINDS:"},
    {"LblKVRAverageWindSpeed", "AVG. WIND SPEED:"},
    {"LblKVRDryHours", "DRY HOURS:"},
    {"LblKVRAveragePrecipitationIntensity", "AVG. PRECIPITATION INTENSITY:"},
    {"LblKVRProjectTitleWind", "WIND ROSE PLOT:"},
    {"LblKVRProjectTitlePrecipitation", "RAIN ROSE PLOT:"},
};

} // namespace

// The handle is the index in fEnglish. Registering the same English text twice gives two handles.
// Both share one translation, because translations are keyed by the English text.
int TLabelDictionary::Register(std::string_view aEnglish) {
    fEnglish.emplace_back(aEnglish);
    return static_cast<int>(fEnglish.size()) - 1;
}

// Out-of-range handles, including negative ones, give an empty string, and GetDefaultTranslated
// then falls back to the identifier.
std::string TLabelDictionary::Translate(int aHandle) const {
    if (aHandle < 0 || aHandle >= static_cast<int>(fEnglish.size()))
        return {};
    const std::string& english = fEnglish[static_cast<std::size_t>(aHandle)];
    auto it = fTranslations.find(english);
    return it == fTranslations.end() ? english : it->second;
}

// Erasing, rather than storing an empty value, makes Translate fall back to the English text.
void TLabelDictionary::SetTranslation(std::string_view aEnglish, std::string_view aTranslated) {
    if (aTranslated.empty())
        fTranslations.erase(std::string(aEnglish));
    else
        fTranslations[std::string(aEnglish)] = std::string(aTranslated);
}

// The trimmed identifier is stored, but the caption is kept exactly as given. Find trims again, so
// " LblDate" counts as a duplicate of "LblDate".
void TPrintLabelManager::RegisterPrintLabel(std::string_view aLabelID, std::string_view aDefaultEnglish) {
    const std::string_view id = Trim(aLabelID);
    if (Find(id))
        return;
    TLabelID2DefaultMap entry;
    entry.FLabelID = std::string(id);
    entry.FDefaultEnglish = std::string(aDefaultEnglish);
    entry.FDictionaryHandle = fDictionary.Register(aDefaultEnglish);
    fEntries.push_back(std::move(entry));
}

const TLabelID2DefaultMap* TPrintLabelManager::Find(std::string_view aLabelID) const {
    const std::string_view id = Trim(aLabelID);
    for (const auto& e : fEntries)
        if (SameText(e.FLabelID, id))
            return &e;
    return nullptr;
}

// An unregistered identifier is returned untrimmed, just as the caller passed it.
std::string TPrintLabelManager::GetDefaultTranslated(std::string_view aLabelID) const {
    const TLabelID2DefaultMap* e = Find(aLabelID);
    if (!e)
        return std::string(aLabelID);
    std::string text =
        e->FDictionaryHandle < 0 ? e->FDefaultEnglish : fDictionary.Translate(e->FDictionaryHandle);
    return text.empty() ? std::string(aLabelID) : text;
}

// The manager is created with new inside a lambda that runs once, when this function-local static
// is first initialised. It is not freed here, so the reference stays valid while the program
// exits.
TPrintLabelManager& PrintLabelManager() {
    static TPrintLabelManager* manager = [] {
        auto* m = new TPrintLabelManager;
        for (const TDefaultLabel& l : kPrintLabels)
            m->RegisterPrintLabel(l.Id, l.Caption);
        return m;
    }();
    return *manager;
}

std::string PrintLabel(std::string_view aLabelID) {
    return PrintLabelManager().GetDefaultTranslated(aLabelID);
}
