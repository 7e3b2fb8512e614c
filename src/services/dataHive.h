#pragma once
// The settings hive: hierarchical keys with typed values kept in one XML document per file.
//
// Usual use, with the per-user settings document:
//
//     THiveHandle hive = GetUserHive();
//     const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
//     hive->CreateKey(path);            // only when writing
//     if (hive->OpenKey(path)) {
//         hive->WriteInteger("Left", 10);
//         int top = hive->ReadInteger("Top", 0);
//     }
//     hive->UpdateChanges();            // after writing
//     // the handle goes back to the factory when `hive` goes out of scope (also on errors)
//
// All handles on one file share one document in memory, so they see each other's writes at once; a
// document whose file was replaced on disk is reloaded the next time a handle is taken. Tests point the
// per-user folder elsewhere with TScopedAppFolders (tests/support/), which also resets the factory.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

enum TWFFormat { wffGeneral, wffExponent, wffFixed };

using TStrings = std::vector<std::string>;

class TDataHive {
public:
    virtual ~TDataHive() = default;

    virtual void SetCurrentKey(const std::string& value) { FCurrentKey = value; }
    virtual void SetCurrentPath(const std::string& value) { FCurrentPath = value; }
    virtual void SetHiveFilePath(const std::string& value) = 0;
    virtual void SetReadOnly(bool value) { fReadOnly = value; }
    virtual void SetrootPath(const std::string& value) { fRootPath = value; }
    virtual void SetDelayUpdates(bool value) { fDelayUpdates = value; }
    virtual std::string GetCurrentKey() const { return FCurrentKey; }
    virtual std::string GetCurrentPath() const { return FCurrentPath; }
    virtual std::string GetHiveFilePath() const { return fHiveFilePath; }
    virtual bool GetReadOnly() const { return fReadOnly; }
    virtual std::string GetrootPath() const { return fRootPath; }
    virtual bool GetDelayUpdates() const { return fDelayUpdates; }
    virtual int GetKeyCountTotal() const = 0;

    virtual void CloseKey() = 0;
    // Creates every missing key on the path; false when read-only or the path does not start at the root.
    virtual bool CreateKey(std::string_view keyPath) = 0;
    // Removes the key with everything under it; false when read-only or missing.
    virtual bool DeleteKey(std::string_view keyPath) = 0;
    virtual bool DeleteValue(std::string_view name) = 0;
    virtual void GetSubKeyNames(TStrings& list) = 0;
    virtual void GetValueNames(TStrings& list) = 0;
    virtual bool HasSubKeys() = 0;
    virtual bool KeyExists(std::string_view keyPath) = 0;
    // Makes the key current: values are read and written there.
    virtual bool OpenKey(std::string_view keyPath) = 0;
    // Opens the index-th (from 0) child of `parentPath` and returns its name; empty when there is none.
    virtual std::string OpenKeyWithID(std::string_view parentPath, int index) = 0;
    // Number of children of the key; -1 when it is missing.
    virtual int KeyCount(std::string_view parentPath) = 0;
    virtual bool ValueExists(std::string_view name) = 0;

    // Reads return `def` when no key is open, the value is missing or does not parse as the type.
    // Writes are ignored when read-only or no key is open.
    virtual std::string ReadString(std::string_view name, std::string_view def) = 0;
    virtual void WriteString(std::string_view name, std::string_view value) = 0;
    virtual bool ReadBoolean(std::string_view name, bool def) = 0;
    virtual void WriteBoolean(std::string_view name, bool value) = 0;
    virtual int ReadInteger(std::string_view name, int def) = 0;
    virtual void WriteInteger(std::string_view name, int value) = 0;
    virtual double ReadFloat(std::string_view name, double def) = 0;
    virtual void WriteFloat(std::string_view name, double value, TWFFormat format = wffGeneral,
                            int precision = 15, int digits = 7) = 0;

    // "\Hive\<rootPath>\<k1>\<k2>\"; a first key that already starts with the top key is not prefixed again.
    virtual std::string MakeKeyPath(const std::vector<std::string>& keys) = 0;
    virtual void Clear() = 0;
    // Writes the document to HiveFilePath (nothing when ReadOnly or DelayUpdates); safe: temp + rename.
    virtual void UpdateChanges() = 0;
    virtual void ReadHiveFromStream(std::istream& stream) = 0;
    virtual void WriteHiveToStream(std::ostream& stream) = 0;

    // Writes the document once to another file, keeping HiveFilePath.
    void DuplicateHive(const std::string& targetFile);

    // Property-style shorthands.
    std::string CurrentKey() const { return GetCurrentKey(); }
    std::string HiveFilePath() const { return GetHiveFilePath(); }
    bool ReadOnly() const { return GetReadOnly(); }
    bool DelayUpdates() const { return GetDelayUpdates(); }
    std::string rootPath() const { return GetrootPath(); }
    int KeyCountTotal() const { return GetKeyCountTotal(); }

protected:
    std::string fHiveFilePath;
    std::string FCurrentKey;
    std::string FCurrentPath;
    bool fReadOnly = false;
    std::string fRootPath;
    bool fDelayUpdates = false;
};

// Typed values as text, key paths and the safe write of the document.
class TDataHiveXMLBase : public TDataHive {
public:
    bool ReadBoolean(std::string_view name, bool def) override;
    void WriteBoolean(std::string_view name, bool value) override;
    int ReadInteger(std::string_view name, int def) override;
    void WriteInteger(std::string_view name, int value) override;
    double ReadFloat(std::string_view name, double def) override;
    void WriteFloat(std::string_view name, double value, TWFFormat format = wffGeneral, int precision = 15,
                    int digits = 7) override;
    std::string MakeKeyPath(const std::vector<std::string>& keys) override;
    void UpdateChanges() override;

    // The document as written to disk.
    virtual std::string SaveToString() = 0;
    // Sets the file name without loading anything (documents parsed from a resource).
    void AssignHiveFilePath(const std::string& name) { fHiveFilePath = name; }

    // Element name of a key or value name: ":" for an empty name, "Z" before a bad first character,
    // "_" for every character outside [0-9:A-Z_a-z].
    static std::string SanitiseElementName(std::string_view name);
    // Float text with "." whatever the locale.
    static std::string FormatFloat(double value, TWFFormat format, int precision, int digits);
};

// The hive on a pugixml document.
class TDataHive_NativeXml : public TDataHiveXMLBase {
public:
    TDataHive_NativeXml();

    void SetHiveFilePath(const std::string& value) override;
    int GetKeyCountTotal() const override;
    void CloseKey() override {}
    bool CreateKey(std::string_view keyPath) override;
    bool DeleteKey(std::string_view keyPath) override;
    bool DeleteValue(std::string_view name) override;
    void GetSubKeyNames(TStrings& list) override;
    void GetValueNames(TStrings& list) override;
    bool HasSubKeys() override;
    bool KeyExists(std::string_view keyPath) override;
    bool OpenKey(std::string_view keyPath) override;
    std::string OpenKeyWithID(std::string_view parentPath, int index) override;
    int KeyCount(std::string_view parentPath) override;
    bool ValueExists(std::string_view name) override;
    std::string ReadString(std::string_view name, std::string_view def) override;
    void WriteString(std::string_view name, std::string_view value) override;
    void Clear() override;
    void ReadHiveFromStream(std::istream& stream) override;
    void WriteHiveToStream(std::ostream& stream) override;
    std::string SaveToString() override;

    // Parses UTF-8 XML text; text without a root element gives a fresh "Hive" document.
    void LoadFromString(std::string_view text);

private:
    pugi::xml_node Resolve(std::string_view keyPath, bool create);
    pugi::xml_node Value(std::string_view name) const;

    pugi::xml_document fNativeXml;
    pugi::xml_node fCurrentNode;
};

class TApphiveFactory;

// One shared document of the factory with the number of handles bound to it.
struct THiveObject {
    int FRefCount = 0;
    std::unique_ptr<TDataHive> FDataHive;
    std::int64_t FTimeStamp = -1; // modification time of the file when loaded, ns; -1 missing
    std::uint64_t fFileId = 0;    // inode and size mixed, to notice a replacement within one clock tick
    bool fFromResource = false;   // parsed from the program itself: read-only for good, never reloaded
};

// The handle callers get: forwards every operation to the shared document.
class TBaseDataHive_Adapter : public TDataHive {
public:
    explicit TBaseDataHive_Adapter(TApphiveFactory* factory);
    ~TBaseDataHive_Adapter() override;

    // Binds the handle (once) to the shared document of that file.
    void SetHiveFilePath(const std::string& value) override;
    void SetCurrentKey(const std::string& value) override;
    void SetCurrentPath(const std::string& value) override;
    void SetReadOnly(bool value) override;
    void SetrootPath(const std::string& value) override;
    void SetDelayUpdates(bool value) override;
    std::string GetCurrentKey() const override;
    std::string GetCurrentPath() const override;
    std::string GetHiveFilePath() const override;
    bool GetReadOnly() const override;
    std::string GetrootPath() const override;
    bool GetDelayUpdates() const override;
    int GetKeyCountTotal() const override;

    void CloseKey() override;
    bool CreateKey(std::string_view keyPath) override;
    bool DeleteKey(std::string_view keyPath) override;
    bool DeleteValue(std::string_view name) override;
    void GetSubKeyNames(TStrings& list) override;
    void GetValueNames(TStrings& list) override;
    bool HasSubKeys() override;
    bool KeyExists(std::string_view keyPath) override;
    bool OpenKey(std::string_view keyPath) override;
    std::string OpenKeyWithID(std::string_view parentPath, int index) override;
    int KeyCount(std::string_view parentPath) override;
    bool ValueExists(std::string_view name) override;
    std::string ReadString(std::string_view name, std::string_view def) override;
    void WriteString(std::string_view name, std::string_view value) override;
    bool ReadBoolean(std::string_view name, bool def) override;
    void WriteBoolean(std::string_view name, bool value) override;
    int ReadInteger(std::string_view name, int def) override;
    void WriteInteger(std::string_view name, int value) override;
    double ReadFloat(std::string_view name, double def) override;
    void WriteFloat(std::string_view name, double value, TWFFormat format = wffGeneral, int precision = 15,
                    int digits = 7) override;
    std::string MakeKeyPath(const std::vector<std::string>& keys) override;
    void Clear() override;
    void UpdateChanges() override;
    void ReadHiveFromStream(std::istream& stream) override;
    void WriteHiveToStream(std::ostream& stream) override;

    bool IsBound() const { return adaptedHive != nullptr; }
    // Replaces the document by a private one owned by this handle.
    void SetAdaptedHive(std::unique_ptr<TDataHive> newHive);

private:
    friend class TApphiveFactory;
    void BindShared(std::shared_ptr<THiveObject> entry);
    // Checks the binding and pushes this handle's key, path, flags and root into the document.
    TDataHive& Hive() const;

    bool ownhive = false;
    TDataHive* adaptedHive = nullptr;
    TApphiveFactory* fhiveFactory;
    std::unique_ptr<TDataHive> fOwnedHive;
    std::shared_ptr<THiveObject> fEntry;
};

// A handle; returned to the factory when destroyed.
using THiveHandle = std::unique_ptr<TBaseDataHive_Adapter>;

class TApphiveFactory {
public:
    virtual ~TApphiveFactory() = default;

    virtual std::unique_ptr<TDataHive> CreateHive() = 0;
    virtual THiveHandle CreateAdapter();
    // The file name of the document: extension replaced by ".xml"; empty stays empty.
    virtual std::string NormaliseHiveName(std::string_view name) const;
    virtual std::shared_ptr<THiveObject> AcquireSharedHive(std::string_view name);
    // Modification time of the file in ns, -1 when it does not exist.
    virtual std::int64_t HiveFileStamp(const std::string& name) const;
    // A handle on the shared document of that settings file; an empty name gives an unbound handle.
    virtual THiveHandle GetHiveInstanceByName(std::string_view aHiveName);
    // A handle on the read-only document compiled into the program under that name (".xml" added).
    virtual THiveHandle GetHiveInstanceAtResource(std::string_view aResourceName);
    // A private document tied to no file.
    virtual std::unique_ptr<TDataHive> GetHiveInstanceForStream();

    // An unbound handle (bind it with SetHiveFilePath), read-only if the factory is.
    THiveHandle GetNewHiveInstance();
    // Gives the handle back and empties the variable.
    void ReturnHiveInstance(THiveHandle& instance) { instance.reset(); }
    // Frees every shared document no handle is bound to.
    void ReleasedZeroRefCountedHives();
    void SetReadOnly(bool value);
    bool ReadOnly() const { return fReadOnly; }
    std::size_t SharedDocumentCount() const { return fHiveList.size(); }

    // Records the stamp of the file just written for its entry, so it is not reloaded needlessly.
    void Restamp(THiveObject& entry) const;

protected:
    std::vector<std::shared_ptr<THiveObject>> fHiveList;
    bool fReadOnly = false;
};

class TApphiveFactory_NativeXML : public TApphiveFactory {
public:
    std::unique_ptr<TDataHive> CreateHive() override;
};

// The one factory of the program, created on first use.
TApphiveFactory& HiveFactory();
// Drops the factory and every cached document (tests; handles alive keep their document).
void ResetHiveFactory();

// The per-user settings document ("KAVREL_user.xml" in the per-user folder): the usual one.
THiveHandle GetUserHive();
// The program-folder document ("kavrel.xml").
THiveHandle GetAppHive();
// The defaults template compiled into the program, read-only.
THiveHandle GetDefaultsHive();
// Start-up: the program-folder document is written only while the error log is on.
void InitSettingsStore();

// A list of strings under one key: "NumEntries" and "Entry_0", "Entry_1", ...
class THive_StringList {
public:
    explicit THive_StringList(TDataHive* dataHive) : Hive(dataHive) {}
    std::string KeyName;
    TDataHive* Hive;

    void FetchStrings(TStrings& list);
    // Does not write the file; the caller runs UpdateChanges.
    void StoreStrings(const TStrings& list);
};

// What the user must be told about the settings files read since the last call (a broken file that was
// put aside, once per distinct file), emptied by the call. The window shows them, the tool prints them.
std::vector<std::string> TakeHiveNotices();
