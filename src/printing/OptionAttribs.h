#pragma once
// Attribute collections: named, typed values of one option page, with nested collections, and their
// load and save under one key of a settings file.
//
//     TAttributeCollectionRef attribs("collection");
//     attribs.DefineString("LblEditCompanyName", "");
//     LoadAttribsXML(AppName().GetUserSettingsName(), "Preferences\\Printing\\PageLayout\\", &attribs);
//
// Texts are stored with a marker for the empty text, so that an empty value the user chose is told
// apart from a value that was never written (which keeps its default).

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum TAttributeType { atFloat, atString, atInteger, atBoolean };

// Stored in place of an empty text.
inline constexpr const char* kEmptyFieldMarker = "_empty_field_";

class TAttribute {
public:
    TAttribute(std::string aFieldName, TAttributeType aType);

    const std::string& FieldName() const { return fFieldName; }
    TAttributeType AttribType() const { return fType; }

    // Values convert between the types where that makes sense (a boolean reads as 0/1, a text as its number).
    std::string AsString() const;
    int AsInteger() const;
    bool AsBoolean() const;
    double AsFloat() const;
    void SetString(std::string aValue);
    void SetInteger(int aValue);
    void SetBoolean(bool aValue);
    void SetFloat(double aValue);

private:
    std::string fFieldName;
    TAttributeType fType;
    std::variant<double, std::string, int, bool> fValue;
};

class TAttributeCollectionRef {
public:
    explicit TAttributeCollectionRef(std::string aFieldName = "collection");
    TAttributeCollectionRef(const TAttributeCollectionRef& other);
    TAttributeCollectionRef& operator=(const TAttributeCollectionRef& other);

    const std::string& FieldName() const { return fFieldName; }

    // Defining an existing name (letter case ignored) assigns the new value and keeps its place.
    TAttribute& DefineString(std::string_view aName, std::string_view aValue);
    TAttribute& DefineInteger(std::string_view aName, int aValue);
    TAttribute& DefineBoolean(std::string_view aName, bool aValue);
    TAttribute& DefineFloat(std::string_view aName, double aValue);

    TAttribute* ByName(std::string_view aName);
    const TAttribute* ByName(std::string_view aName) const;
    bool DropByName(std::string_view aName);

    // Nested collections, found by name (letter case ignored); adding an existing name returns it.
    TAttributeCollectionRef& AddCollection(std::string_view aName);
    TAttributeCollectionRef* CollectionByName(std::string_view aName);
    const TAttributeCollectionRef* CollectionByName(std::string_view aName) const;

    std::size_t Count() const { return fAttribs.size(); }
    TAttribute& Items(std::size_t i) { return *fAttribs[i]; }
    const TAttribute& Items(std::size_t i) const { return *fAttribs[i]; }
    std::size_t CollectionCount() const { return fCollections.size(); }
    TAttributeCollectionRef& Collections(std::size_t i) { return *fCollections[i]; }
    const TAttributeCollectionRef& Collections(std::size_t i) const { return *fCollections[i]; }
    bool Empty() const { return fAttribs.empty() && fCollections.empty(); }

    // Typed reads that give `def` when the attribute is missing.
    std::string GetString(std::string_view aName, std::string_view def = {}) const;
    int GetInteger(std::string_view aName, int def = 0) const;
    bool GetBoolean(std::string_view aName, bool def = false) const;

private:
    TAttribute& Define(std::string_view aName, TAttributeType aType);

    std::string fFieldName;
    std::vector<std::unique_ptr<TAttribute>> fAttribs;
    std::vector<std::unique_ptr<TAttributeCollectionRef>> fCollections;
};

// Reads every attribute from `key` ("Preferences\Printing\PageLayout\", "\" or "/" between names) of the
// settings file `fname`, each with its current value as default; nested collections from the sub-key of
// their name. A missing key keeps the defaults. Errors are raised wrapped with "LoadAttribsXML".
void LoadAttribsXML(const std::string& fname, const std::string& key, TAttributeCollectionRef* attribs);
// Writes them, replacing every value of the key (sub-keys of other collections stay), and writes the file.
void SaveAttribsXML(const std::string& fname, const std::string& key, const TAttributeCollectionRef* attribs);
