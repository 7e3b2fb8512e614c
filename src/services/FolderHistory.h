#pragma once
// The folder history of the open and save dialogs: every dialog opens in the folder where the user last
// confirmed a file in it. The window's dialog classes describe themselves with TFileDialogState and call
// LoadInitFolder before showing and SaveInitFolder after a confirmed choice.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

enum TInitDirOption : std::uint8_t {
    idoIgnoreHistory,
    idoForcePrjFolder,
    idoForceAppFolder,
    idoForceUserAppDocs,
    idoIgnoreProject,
    idoForceAppProject,
};

// A set of TInitDirOption, bit n for the option of value n.
class TInitDirOptions {
public:
    constexpr TInitDirOptions() = default;
    constexpr TInitDirOptions(std::initializer_list<TInitDirOption> options) {
        for (TInitDirOption o : options)
            fBits |= Bit(o);
    }
    constexpr bool Has(TInitDirOption o) const { return fBits & Bit(o); }
    constexpr void Include(TInitDirOption o) { fBits |= Bit(o); }
    constexpr void Exclude(TInitDirOption o) { fBits &= static_cast<std::uint8_t>(~Bit(o)); }
    constexpr std::uint8_t Bits() const { return fBits; }
    constexpr bool operator==(const TInitDirOptions&) const = default;

    // The options a dialog keeps when `requested` replaces `current`: forcing the project folder and
    // forcing the program folder exclude each other; the newly added one wins, the project folder when
    // both are added at once.
    static TInitDirOptions Adjust(TInitDirOptions current, TInitDirOptions requested);

private:
    static constexpr std::uint8_t Bit(TInitDirOption o) { return static_cast<std::uint8_t>(1u << o); }
    std::uint8_t fBits = 0;
};

// What the history needs to know of a dialog.
struct TFileDialogState {
    std::string Title;
    std::string Filter;
    std::string InitialDir; // folder the dialog opens in; empty: not chosen yet
    std::string FileName;   // the confirmed file, after the dialog ran
};

// Where the remembered folders live: one text per name.
class TFolderHistoryStore {
public:
    virtual ~TFolderHistoryStore() = default;
    virtual std::string Read(const std::string& name) = 0;
    virtual void Write(const std::string& name, const std::string& folder) = 0;
};

// The per-user store: section "LastOpenFolders" of "$XDG_CONFIG_HOME/Tamsel/Kavrel View/FolderHistory.ini",
// a file nothing else writes.
class TIniFolderHistoryStore : public TFolderHistoryStore {
public:
    explicit TIniFolderHistoryStore(std::string fileName = DefaultFileName());
    static std::string DefaultFileName();
    std::string Read(const std::string& name) override;
    void Write(const std::string& name, const std::string& folder) override;

private:
    std::string fFileName;
};

class TFolderHistoryManager {
public:
    // Without a store the per-user INI store is used.
    explicit TFolderHistoryManager(std::unique_ptr<TFolderHistoryStore> store = nullptr);

    // Sets dialog.InitialDir from the history or the forced folders (see the options).
    void LoadInitFolder(TFileDialogState* dialog, TInitDirOptions options,
                        std::string_view historyIdentifier);
    // Remembers the folder of the confirmed file.
    void SaveInitFolder(const TFileDialogState* dialog, TInitDirOptions options,
                        std::string_view historyIdentifier);
    // Store errors are ignored: a folder that cannot be written is forgotten, one that cannot be read empty.
    void SetInitFolder(const std::string& attribName, const std::string& folder);
    std::string GetInitFolder(const std::string& attribName);

    const std::string& ProjectFolder() const { return fProjectFolder; }
    // A trailing "/" is added; empty stays empty.
    void SetProjectFolder(std::string folder);

    // The value name of a dialog without identifier: SHA-1 of the text, 40 upper-case hex digits.
    static std::string HistoryHash(std::string_view text);

private:
    std::string ValueName(const TFileDialogState& dialog, TInitDirOptions options, std::string_view id) const;

    std::unique_ptr<TFolderHistoryStore> fStore;
    std::string fProjectFolder;
};

// The one manager of the program.
TFolderHistoryManager& FolderHistoryManager();
void ResetFolderHistoryManager();
