/*
 * Remembers, per file dialog, the folder it was last used in and proposes it as the dialog's
 * starting folder next time. Each dialog is keyed by an explicit identifier or by an upper-case
 * hex SHA-1 of the project folder, title and filter, so one dialog can remember a different folder
 * per project. TFolderHistoryManager reads and writes these keys through a TFolderHistoryStore, by
 * default an INI file under the XDG config folder, and swallows store errors. LoadInitFolder falls
 * back from the project key to the project-less key and then to the forced folders the options
 * name; SaveInitFolder records the folder of the chosen file.
 */
#include "services/FolderHistory.h"

#include "services/AppPath.h"
#include "services/IniFile.h"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// INI section holding one value per dialog key.
const char* const kSection = "LastOpenFolders";

// An empty project folder stays empty, so it adds nothing to a hashed key.
std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// An empty name is rejected before the file-system call, and a failing query reads as missing.
bool FolderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

// SHA-1 (FIPS 180-1); short texts only, so plainness beats speed.
std::array<std::uint8_t, 20> Sha1(std::string_view text) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string msg(text);
    // Length in bits is taken before padding; for "abc" it is 24, the marker makes 4 bytes, zeros
    // reach 56, and the 8-byte big-endian length completes one 64-byte block.
    const std::uint64_t bits = static_cast<std::uint64_t>(msg.size()) * 8;
    msg += static_cast<char>(0x80);
    while (msg.size() % 64 != 56)
        msg += '\0';
    for (int i = 7; i >= 0; --i)
        msg += static_cast<char>((bits >> (i * 8)) & 0xFF);
    auto rol = [](std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
    // Each 64-byte block is expanded to 80 words and mixed into the five running state words.
    for (std::size_t block = 0; block < msg.size(); block += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[block + 4 * i])) << 24 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[block + 4 * i + 1])) << 16 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[block + 4 * i + 2])) << 8 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[block + 4 * i + 3]));
        for (int i = 16; i < 80; ++i)
            w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        // The 80 rounds fall into four groups of 20, each with its own mixing function and
        // constant.
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t t = rol(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rol(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    // Bytes come out big-endian per word: byte i is taken from h[i / 4], so byte 5 is bits 16 to
    // 23 of h[1].
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

// The manager behind FolderHistoryManager(); null until first use and after
// ResetFolderHistoryManager().
std::unique_ptr<TFolderHistoryManager> gManager;

} // namespace

// Forcing the project and the program folder exclude each other, and the newly added one wins:
// current {App} with requested {App, Prj} gives {Prj}; if both are new, Prj wins; if both were
// already set, both stay.
TInitDirOptions TInitDirOptions::Adjust(TInitDirOptions current, TInitDirOptions requested) {
    TInitDirOptions result = requested;
    const bool addsPrj = requested.Has(idoForcePrjFolder) && !current.Has(idoForcePrjFolder);
    const bool addsApp = requested.Has(idoForceAppFolder) && !current.Has(idoForceAppFolder);
    if (addsPrj)
        result.Exclude(idoForceAppFolder);
    else if (addsApp)
        result.Exclude(idoForcePrjFolder);
    return result;
}

// ---------------------------------------------------------------------------------------------------------

TIniFolderHistoryStore::TIniFolderHistoryStore(std::string fileName) : fFileName(std::move(fileName)) {}

// XDG_CONFIG_HOME counts only when absolute, else ~/.config/ is used; with neither the name is
// empty.
std::string TIniFolderHistoryStore::DefaultFileName() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/')
        base = WithSlash(config);
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = WithSlash(home) + ".config/";
    else
        return {};
    // A file of its own: the window's settings file is rewritten by Qt on close, which would mangle
    // folder names holding "," ";" "\" or quotes.
    return base + "Tamsel/" + kAppDisplayName + "/FolderHistory.ini";
}

// A fresh TIniFile per read sees the file as last written; a missing key reads as empty.
std::string TIniFolderHistoryStore::Read(const std::string& name) {
    return TIniFile(fFileName).ReadString(kSection, name, "");
}

// The parent folder is made first and the file is flushed on every write.
void TIniFolderHistoryStore::Write(const std::string& name, const std::string& folder) {
    std::error_code ec;
    fs::create_directories(fs::path(fFileName).parent_path(), ec);
    TIniFile ini(fFileName);
    ini.WriteString(kSection, name, folder);
    ini.UpdateFile();
}

// ---------------------------------------------------------------------------------------------------------

TFolderHistoryManager::TFolderHistoryManager(std::unique_ptr<TFolderHistoryStore> store)
    : fStore(store ? std::move(store) : std::make_unique<TIniFolderHistoryStore>()) {}

// Trailing slash makes "/p" and "/p/" produce the same hashed key.
void TFolderHistoryManager::SetProjectFolder(std::string folder) {
    fProjectFolder = WithSlash(std::move(folder));
}

// Always 40 upper-case hex characters, two per digest byte, high nibble first.
std::string TFolderHistoryManager::HistoryHash(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : Sha1(text)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// A failing store only loses the remembered folder.
void TFolderHistoryManager::SetInitFolder(const std::string& attribName, const std::string& folder) {
    try {
        fStore->Write(attribName, folder);
    } catch (...) {
        // Forgotten: the dialog opens elsewhere next time, nothing worse.
    }
}

std::string TFolderHistoryManager::GetInitFolder(const std::string& attribName) {
    try {
        return fStore->Read(attribName);
    } catch (...) {
        return {};
    }
}

// An explicit identifier wins; otherwise the project folder is part of the hash unless
// idoIgnoreProject is set.
std::string TFolderHistoryManager::ValueName(const TFileDialogState& dialog, TInitDirOptions options,
                                             std::string_view id) const {
    if (!id.empty())
        return std::string(id);
    if (options.Has(idoIgnoreProject))
        return HistoryHash(dialog.Title + dialog.Filter);
    return HistoryHash(fProjectFolder + dialog.Title + dialog.Filter);
}

void TFolderHistoryManager::LoadInitFolder(TFileDialogState* dialog, TInitDirOptions options,
                                           std::string_view historyIdentifier) {
    // A starting folder already set on the dialog is never overridden.
    if (!dialog || options.Has(idoIgnoreHistory) || !dialog->InitialDir.empty())
        return;
    std::string folder = GetInitFolder(ValueName(*dialog, options, historyIdentifier));
    // A project-keyed entry that is missing or gone falls back to the project-less key, unless the
    // project folder is forced.
    if (historyIdentifier.empty() && !options.Has(idoIgnoreProject) && !FolderExists(folder) &&
        !options.Has(idoForcePrjFolder))
        folder = GetInitFolder(HistoryHash(dialog->Title + dialog->Filter));
    if (!FolderExists(folder)) {
        // The first forced folder that is there.
        const std::pair<TInitDirOption, std::string (*)(const TFolderHistoryManager&)> forced[] = {
            {idoForcePrjFolder, [](const TFolderHistoryManager& m) { return m.fProjectFolder; }},
            {idoForceAppFolder, [](const TFolderHistoryManager&) { return AppName().PathToApp(); }},
            {idoForceUserAppDocs,
             [](const TFolderHistoryManager&) { return AppName().GetUserAppDocumentPath(); }},
            {idoForceAppProject, [](const TFolderHistoryManager&) { return AppName().TutorialFolderPath(); }},
        };
        // Options are tried in the table's order, whichever order they were given in.
        for (const auto& [option, get] : forced) {
            if (!options.Has(option))
                continue;
            std::string candidate;
            // A getter that throws counts as no folder, so the next option is tried.
            try {
                candidate = get(*this);
            } catch (...) {
            }
            if (FolderExists(candidate)) {
                folder = candidate;
                break;
            }
        }
    }
    // A folder that still does not exist leaves InitialDir empty.
    if (FolderExists(folder))
        dialog->InitialDir = folder;
}

void TFolderHistoryManager::SaveInitFolder(const TFileDialogState* dialog, TInitDirOptions options,
                                           std::string_view historyIdentifier) {
    if (!dialog || options.Has(idoIgnoreHistory) || (dialog->InitialDir.empty() && dialog->FileName.empty()))
        return;
    std::string folder;
    // The chosen file's folder is preferred: "/data/a.txt" gives "/data/"; a bare name has an
    // empty parent and falls back to InitialDir.
    if (!dialog->FileName.empty())
        folder = WithSlash(fs::path(dialog->FileName).parent_path().string());
    if (folder.empty())
        folder = WithSlash(dialog->InitialDir);
    SetInitFolder(ValueName(*dialog, options, historyIdentifier), folder);
}

// Created on first use with the default INI store.
TFolderHistoryManager& FolderHistoryManager() {
    if (!gManager)
        gManager = std::make_unique<TFolderHistoryManager>();
    return *gManager;
}

void ResetFolderHistoryManager() {
    gManager.reset();
}
