/*
 * Keeps typed, named settings in a tree of collections and stores them in a data hive under a
 * slash-separated key. TAttribute holds one value in a variant and converts it to whichever type
 * is asked for. TAttributeCollectionRef owns its attributes and sub-collections, finds them by
 * name regardless of letter case, and copies deeply. LoadAttribsXML and SaveAttribsXML open the
 * hive named by the file and walk the tree, storing each sub-collection under its parent's key
 * plus its own name. Empty strings are stored as kEmptyFieldMarker and read back as empty.
 */
#include "printing/OptionAttribs.h"

#include "services/Errlog.h"
#include "services/dataHive.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

// Names match when they have equal length and equal characters after tolower on each byte, taken
// as unsigned char. Case is therefore ignored only for single-byte letters.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Backslash and slash both separate parts, and empty parts are dropped: "\Print//Page\" gives
// {"Print", "Page"}.
std::vector<std::string> SplitKey(std::string_view key) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : key) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

void CheckArguments(const std::string& fname, const std::string& key, const void* attribs) {
    if (fname.empty())
        throw Exception("fname is an empty string");
    // A key made only of separators splits into nothing and is rejected as empty.
    if (key.empty() || SplitKey(key).empty())
        throw Exception("key is an empty string");
    if (!attribs)
        throw Exception("attribs is nil");
}

THiveHandle OpenHive(const std::string& fname) {
    THiveHandle hive = HiveFactory().GetHiveInstanceByName(fname);
    // The handle must both exist and be bound.
    if (!hive || !hive->IsBound())
        throw Exception("datahive is nil");
    return hive;
}

// keys is taken by value because each level below appends its own name to a copy.
void LoadCollection(TDataHive& hive, std::vector<std::string> keys, TAttributeCollectionRef& attribs) {
    // When the key does not open, the attributes keep their current values, and the
    // sub-collections are still visited.
    if (hive.OpenKey(hive.MakeKeyPath(keys))) {
        for (std::size_t i = 0; i < attribs.Count(); ++i) {
            TAttribute& a = attribs.Items(i);
            switch (a.AttribType()) {
            case atFloat:
                // Each read passes the attribute's current value as the default, so a missing
                // value leaves the attribute unchanged. The setter used matches the attribute's
                // type, so the type is kept.
                a.SetFloat(hive.ReadFloat(a.FieldName(), a.AsFloat()));
                break;
            case atString: {
                std::string text = hive.ReadString(a.FieldName(), a.AsString());
                // The marker stands for an empty string, which Save writes as the marker.
                if (text == kEmptyFieldMarker)
                    text.clear();
                a.SetString(std::move(text));
                break;
            }
            case atInteger:
                a.SetInteger(hive.ReadInteger(a.FieldName(), a.AsInteger()));
                break;
            case atBoolean:
                a.SetBoolean(hive.ReadBoolean(a.FieldName(), a.AsBoolean()));
                break;
            }
        }
    }
    for (std::size_t i = 0; i < attribs.CollectionCount(); ++i) {
        std::vector<std::string> sub = keys;
        sub.push_back(attribs.Collections(i).FieldName());
        LoadCollection(hive, sub, attribs.Collections(i));
    }
}

void SaveCollection(TDataHive& hive, std::vector<std::string> keys, const TAttributeCollectionRef& attribs) {
    const std::string path = hive.MakeKeyPath(keys);
    // The key is created if needed and then opened; failure to open it throws with the key path.
    hive.CreateKey(path);
    if (!hive.OpenKey(path))
        throw Exception("cannot open key " + path);
    TStrings names;
    // All values under the key are deleted first, so an attribute dropped from the collection does
    // not linger in the hive. Subkeys are left in place.
    hive.GetValueNames(names);
    for (const std::string& n : names)
        hive.DeleteValue(n);
    for (std::size_t i = 0; i < attribs.Count(); ++i) {
        const TAttribute& a = attribs.Items(i);
        switch (a.AttribType()) {
        case atFloat:
            hive.WriteFloat(a.FieldName(), a.AsFloat(), wffGeneral, 15, 7);
            break;
        case atString:
            hive.WriteString(a.FieldName(), a.AsString().empty() ? std::string(kEmptyFieldMarker) : a.AsString());
            break;
        case atInteger:
            hive.WriteInteger(a.FieldName(), a.AsInteger());
            break;
        case atBoolean:
            hive.WriteBoolean(a.FieldName(), a.AsBoolean());
            break;
        }
    }
    for (std::size_t i = 0; i < attribs.CollectionCount(); ++i) {
        std::vector<std::string> sub = keys;
        sub.push_back(attribs.Collections(i).FieldName());
        SaveCollection(hive, sub, attribs.Collections(i));
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------ TAttribute

TAttribute::TAttribute(std::string aFieldName, TAttributeType aType) : fFieldName(std::move(aFieldName)), fType(aType) {
    // The variant starts as the zero value of the declared type, so the As* readers find the
    // alternative that matches fType.
    switch (aType) {
    case atFloat: fValue = 0.0; break;
    case atString: fValue = std::string(); break;
    case atInteger: fValue = 0; break;
    case atBoolean: fValue = false; break;
    }
}

// Integers are written in decimal, booleans as "True" or "False", and floats through the hive's
// float formatting with the same arguments that SaveCollection uses.
std::string TAttribute::AsString() const {
    if (auto* s = std::get_if<std::string>(&fValue))
        return *s;
    if (auto* i = std::get_if<int>(&fValue))
        return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&fValue))
        return *b ? "True" : "False";
    return TDataHiveXMLBase::FormatFloat(std::get<double>(fValue), wffGeneral, 15, 7);
}

// A double is truncated toward zero, so 2.9 gives 2. A string is read by from_chars from its
// start, so "12abc" gives 12. Text with no leading digits, or a number out of int range, gives 0.
int TAttribute::AsInteger() const {
    if (auto* i = std::get_if<int>(&fValue))
        return *i;
    if (auto* b = std::get_if<bool>(&fValue))
        return *b ? 1 : 0;
    if (auto* d = std::get_if<double>(&fValue))
        return static_cast<int>(*d);
    const std::string& s = std::get<std::string>(fValue);
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// A string is true only when it is "true" in any letter case or "1"; "yes" is false. Other types
// go through AsInteger, so 0.5 is false.
bool TAttribute::AsBoolean() const {
    if (auto* b = std::get_if<bool>(&fValue))
        return *b;
    if (auto* s = std::get_if<std::string>(&fValue))
        return SameName(*s, "true") || *s == "1";
    return AsInteger() != 0;
}

// from_chars reads a leading decimal number, exponent included, and unreadable text gives 0.
// Integers and booleans go through AsInteger.
double TAttribute::AsFloat() const {
    if (auto* d = std::get_if<double>(&fValue))
        return *d;
    if (auto* s = std::get_if<std::string>(&fValue)) {
        double v = 0;
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return AsInteger();
}

// Each setter changes the stored type as well as the value, so an attribute's type follows the
// last setter used.
void TAttribute::SetString(std::string aValue) {
    fValue = std::move(aValue);
    fType = atString;
}
void TAttribute::SetInteger(int aValue) {
    fValue = aValue;
    fType = atInteger;
}
void TAttribute::SetBoolean(bool aValue) {
    fValue = aValue;
    fType = atBoolean;
}
void TAttribute::SetFloat(double aValue) {
    fValue = aValue;
    fType = atFloat;
}

// ----------------------------------------------------------------------------------- TAttributeCollectionRef

TAttributeCollectionRef::TAttributeCollectionRef(std::string aFieldName) : fFieldName(std::move(aFieldName)) {}

// Delegates to the assignment operator, whose deep copy needs no earlier state.
TAttributeCollectionRef::TAttributeCollectionRef(const TAttributeCollectionRef& other) { *this = other; }

TAttributeCollectionRef& TAttributeCollectionRef::operator=(const TAttributeCollectionRef& other) {
    // The guard is needed because the clears below would otherwise destroy the source when both
    // sides are the same object.
    if (this == &other)
        return *this;
    fFieldName = other.fFieldName;
    fAttribs.clear();
    fCollections.clear();
    for (const auto& a : other.fAttribs)
        fAttribs.push_back(std::make_unique<TAttribute>(*a));
    for (const auto& c : other.fCollections)
        fCollections.push_back(std::make_unique<TAttributeCollectionRef>(*c));
    return *this;
}

// An existing attribute of that name, in any letter case, is returned unchanged with its own type.
// A new attribute is made only when none exists, so names stay unique.
TAttribute& TAttributeCollectionRef::Define(std::string_view aName, TAttributeType aType) {
    if (TAttribute* a = ByName(aName))
        return *a;
    fAttribs.push_back(std::make_unique<TAttribute>(std::string(aName), aType));
    return *fAttribs.back();
}

TAttribute& TAttributeCollectionRef::DefineString(std::string_view aName, std::string_view aValue) {
    // When an attribute of that name already exists with another type, the setter turns it into a
    // string attribute.
    TAttribute& a = Define(aName, atString);
    a.SetString(std::string(aValue));
    return a;
}
TAttribute& TAttributeCollectionRef::DefineInteger(std::string_view aName, int aValue) {
    TAttribute& a = Define(aName, atInteger);
    a.SetInteger(aValue);
    return a;
}
TAttribute& TAttributeCollectionRef::DefineBoolean(std::string_view aName, bool aValue) {
    TAttribute& a = Define(aName, atBoolean);
    a.SetBoolean(aValue);
    return a;
}
TAttribute& TAttributeCollectionRef::DefineFloat(std::string_view aName, double aValue) {
    TAttribute& a = Define(aName, atFloat);
    a.SetFloat(aValue);
    return a;
}

// A linear search in which the first case-insensitive match wins.
TAttribute* TAttributeCollectionRef::ByName(std::string_view aName) {
    for (auto& a : fAttribs)
        if (SameName(a->FieldName(), aName))
            return a.get();
    return nullptr;
}
const TAttribute* TAttributeCollectionRef::ByName(std::string_view aName) const {
    // The const form reuses the non-const search, which does not modify the collection.
    return const_cast<TAttributeCollectionRef*>(this)->ByName(aName);
}

bool TAttributeCollectionRef::DropByName(std::string_view aName) {
    // Removes the first match only; since Define keeps names unique, there is at most one.
    auto it = std::find_if(fAttribs.begin(), fAttribs.end(),
                           [&](const auto& a) { return SameName(a->FieldName(), aName); });
    if (it == fAttribs.end())
        return false;
    fAttribs.erase(it);
    return true;
}

TAttributeCollectionRef& TAttributeCollectionRef::AddCollection(std::string_view aName) {
    // An existing sub-collection of that name is returned instead of adding a second one.
    if (TAttributeCollectionRef* c = CollectionByName(aName))
        return *c;
    fCollections.push_back(std::make_unique<TAttributeCollectionRef>(std::string(aName)));
    return *fCollections.back();
}

TAttributeCollectionRef* TAttributeCollectionRef::CollectionByName(std::string_view aName) {
    for (auto& c : fCollections)
        if (SameName(c->FieldName(), aName))
            return c.get();
    return nullptr;
}
const TAttributeCollectionRef* TAttributeCollectionRef::CollectionByName(std::string_view aName) const {
    return const_cast<TAttributeCollectionRef*>(this)->CollectionByName(aName);
}

std::string TAttributeCollectionRef::GetString(std::string_view aName, std::string_view def) const {
    const TAttribute* a = ByName(aName);
    // A missing attribute gives def; a present one is converted by the As* readers whatever its
    // type.
    return a ? a->AsString() : std::string(def);
}
int TAttributeCollectionRef::GetInteger(std::string_view aName, int def) const {
    const TAttribute* a = ByName(aName);
    return a ? a->AsInteger() : def;
}
bool TAttributeCollectionRef::GetBoolean(std::string_view aName, bool def) const {
    const TAttribute* a = ByName(aName);
    return a ? a->AsBoolean() : def;
}

// --------------------------------------------------------------------------------------------- load / save

void LoadAttribsXML(const std::string& fname, const std::string& key, TAttributeCollectionRef* attribs) {
    try {
        // A collection that reports Empty returns before the argument checks. A null attribs goes
        // on to CheckArguments, which throws.
        if (attribs && attribs->Empty())
            return;
        CheckArguments(fname, key, attribs);
        THiveHandle hive = OpenHive(fname);
        LoadCollection(*hive, SplitKey(key), *attribs);
    }
    KAVREL_WRAP("LoadAttribsXML")
}

void SaveAttribsXML(const std::string& fname, const std::string& key, const TAttributeCollectionRef* attribs) {
    try {
        if (attribs && attribs->Empty())
            return;
        CheckArguments(fname, key, attribs);
        THiveHandle hive = OpenHive(fname);
        SaveCollection(*hive, SplitKey(key), *attribs);
        // UpdateChanges is called once, after the whole tree has been written.
        hive->UpdateChanges();
    }
    KAVREL_WRAP("SaveAttribsXML")
}
