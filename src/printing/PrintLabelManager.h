#pragma once
// The captions of the print boxes: label identifiers with their English default captions. Identifiers are
// matched without regard to letter case or surrounding blanks. Every default is registered with the label
// dictionary, which gives the translated text when a translation is loaded and the English one otherwise.

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The translations of the interface texts of printouts. Handles are the order of registration.
class TLabelDictionary {
public:
    int Register(std::string_view aEnglish);
    // The translation of a handle; the registered English text without one; empty for an unknown handle.
    std::string Translate(int aHandle) const;
    // Loads a translation for an English text (empty removes it).
    void SetTranslation(std::string_view aEnglish, std::string_view aTranslated);

private:
    std::vector<std::string> fEnglish;
    std::map<std::string, std::string, std::less<>> fTranslations;
};

struct TLabelID2DefaultMap {
    std::string FLabelID;
    int FDictionaryHandle = -1;
    std::string FDefaultEnglish;
};

class TPrintLabelManager {
public:
    // Appends the label unless one with the same identifier exists (then the first default stays).
    void RegisterPrintLabel(std::string_view aLabelID, std::string_view aDefaultEnglish);
    // The default caption, translated; the identifier itself when it is not registered or has no text.
    std::string GetDefaultTranslated(std::string_view aLabelID) const;
    bool IsRegistered(std::string_view aLabelID) const { return Find(aLabelID) != nullptr; }
    const std::vector<TLabelID2DefaultMap>& Entries() const { return fEntries; }

    TLabelDictionary& Dictionary() { return fDictionary; }

private:
    const TLabelID2DefaultMap* Find(std::string_view aLabelID) const;

    std::vector<TLabelID2DefaultMap> fEntries;
    TLabelDictionary fDictionary;
};

// The program's label table, with the printout labels registered on first use.
TPrintLabelManager& PrintLabelManager();
// Shorthand for PrintLabelManager().GetDefaultTranslated(id).
std::string PrintLabel(std::string_view aLabelID);
