/*
 * Keeps settings as a tree of XML elements through pugixml. Keys are elements and values are
 * elements whose only child is text, reached by backslash paths that start at the "Hive" element.
 * TDataHive_NativeXml holds the document and one current node that value reads and writes act on;
 * OpenKey and OpenKeyWithID move that node. TBaseDataHive_Adapter forwards each call to a hive
 * after first pushing its own current key, path, read-only flag and root path into it, so several
 * adapters can share one hive. TApphiveFactory keeps the shared hives in a list by file name,
 * reloads one when its file changed on disk, holds embedded resources as read-only entries, and
 * drops entries whose reference count is zero when asked. THive_StringList stores a list under a
 * key as NumEntries plus Entry_n values.
 */
#include "services/dataHive.h"

#include "base/XmlText.h"

#include "base/TextHelpers.h"

#include "EmbeddedResources.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/filehelper.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The name of the document element: Resolve requires every path to start with it, and MakeKeyPath
// puts it in front of every path it builds.
const char* const kRootName = "Hive";
// Written by SaveToString ahead of the content, which is saved without a declaration of its own,
// so it appears once.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// CR LF inside values must survive: no end-of-line normalisation; a value of blanks only stays.
const unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

bool IsText(pugi::xml_node n) {
    // CDATA counts as text too, so a value held in CDATA in the file still reads.
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// A value: an element whose only child is text. Keys: anything else. Text of blanks only is both.
bool IsValueElement(pugi::xml_node n) {
    return n.first_child() && n.first_child() == n.last_child() && IsText(n.first_child());
}
bool IsKeyElement(pugi::xml_node n) {
    // An element without children is not a value element and therefore counts as a key. "<Size/>"
    // is listed as a sub key, and HoldsValue still reports it as a value.
    if (!IsValueElement(n))
        return true;
    return Trim(n.first_child().value(), kBlanksAndTabs).empty();
}

// Value elements and empty elements hold a value as far as reading goes.
bool HoldsValue(pugi::xml_node n) {
    // Only element children make an element a key; comments and other nodes do not.
    for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element)
            return false;
    return true;
}

int CountFilled(pugi::xml_node n) {
    // Counts the node itself when it has any child, then each element below it. For
    // <Hive><A><B>1</B></A><C/></Hive>: Hive 1 + A 1 + B 1 + C 0 = 3.
    int count = n.first_child() ? 1 : 0;
    for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element)
            count += CountFilled(c);
    return count;
}

bool IsInside(pugi::xml_node node, pugi::xml_node ancestor) {
    // The node itself counts; a null node is inside nothing.
    for (; node; node = node.parent())
        if (node == ancestor)
            return true;
    return false;
}

std::string NormaliseKey(std::string_view k) {
    if (k.empty())
        throw Exception("Cannot MakeKeyPath with empty keys");
    std::string_view s = k;
    // Backslashes are stripped at both ends before blanks, so "\A\B\" gives "A\B". A blank ahead
    // of a backslash stops the strip: " \A" gives "\A".
    while (!s.empty() && s.front() == '\\')
        s.remove_prefix(1);
    if (s.empty())
        throw Exception("Key cannot consist of only \"\\\"s");
    while (!s.empty() && s.back() == '\\')
        s.remove_suffix(1);
    s = Trim(s, kBlanksAndTabs);
    if (s.empty())
        throw Exception("Keys cannot contain only \"\\\"s and spaces: \"" + std::string(k) + "\"");
    return std::string(s);
}

struct FileStamp {
    // time -1 means stat failed; id mixes the inode with the size.
    std::int64_t time = -1;
    std::uint64_t id = 0;
};

FileStamp StampOf(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0)
        return {};
    // Modification time in nanoseconds. The id changes when the file is replaced by another inode
    // or its size changes, even if the time stays the same.
    const std::int64_t ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return {ns, (static_cast<std::uint64_t>(st.st_ino) * 1000003u) ^ static_cast<std::uint64_t>(st.st_size)};
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TDataHive

void TDataHive::DuplicateHive(const std::string& targetFile) {
    // Writes the hive's serialised text to another file; the hive keeps its own file path.
    try {
        std::ostringstream out;
        WriteHiveToStream(out);
        WriteFileSafely(targetFile, out.str());
    }
    KAVREL_WRAP_METHOD("DuplicateHive")
}

// ---------------------------------------------------------------------------------------------------------
// TDataHiveXMLBase

std::string TDataHiveXMLBase::SanitiseElementName(std::string_view name) {
    // An empty name maps to ":", which is a valid element name.
    if (name.empty())
        return ":";
    // Letters, ':' and '_' may start a name, and digits may follow; any other byte, including '-',
    // '.' and non-ASCII, becomes '_'. "2nd value" gives "Z2nd_value", and "a b" and "a_b" name the
    // same element.
    auto nameStart = [](char c) {
        return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    auto nameChar = [&](char c) { return nameStart(c) || (c >= '0' && c <= '9'); };
    std::string result;
    if (!nameStart(name.front()))
        result = "Z";
    for (char c : name)
        result += nameChar(c) ? c : '_';
    return result;
}

std::string TDataHiveXMLBase::FormatFloat(double value, TWFFormat format, int precision, int digits) {
    // 400 bytes hold the widest fixed form: a sign, 309 integer digits, the point and 18 decimals.
    char buf[400];
    std::to_chars_result r{};
    switch (format) {
    case wffExponent:
        // precision counts significant digits, one of them before the point: precision 3 turns
        // 1234.5 into "1.23e+03".
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                          std::max(precision - 1, 0));
        break;
    case wffFixed:
        // digits counts decimals, clamped to 0..18: 2 turns 1234.5 into "1234.50".
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(digits, 0, 18));
        break;
    case wffGeneral:
    default:
        // precision counts significant digits, clamped to 1..17: 4 turns 1234.56 into "1235".
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                          std::clamp(precision, 1, 17));
        break;
    }
    return std::string(buf, r.ptr);
}

bool TDataHiveXMLBase::ReadBoolean(std::string_view name, bool def) {
    const std::string text = ReadString(name, "");
    if (text.empty())
        return def;
    // Any text other than "0" is true, so "false" reads as true; a missing or empty value gives
    // `def`.
    return text != "0";
}

void TDataHiveXMLBase::WriteBoolean(std::string_view name, bool value) {
    WriteString(name, value ? "1" : "0");
}

int TDataHiveXMLBase::ReadInteger(std::string_view name, int def) {
    const std::string text = ReadString(name, "");
    // Surrounding blanks and one '+' are dropped, and the rest must parse whole: "12abc" and
    // out-of-range numbers give `def`.
    std::string_view v = Trim(text, kBlanksAndTabs);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return !v.empty() && ec == std::errc() && p == v.data() + v.size() ? n : def;
}

void TDataHiveXMLBase::WriteInteger(std::string_view name, int value) {
    WriteString(name, std::to_string(value));
}

double TDataHiveXMLBase::ReadFloat(std::string_view name, double def) {
    const std::string text = ReadString(name, "");
    std::string_view v = Trim(text, kBlanksAndTabs);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double d = 0;
    // Parses with "." as the separator whatever the locale.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return !v.empty() && ec == std::errc() && p == v.data() + v.size() ? d : def;
}

void TDataHiveXMLBase::WriteFloat(std::string_view name, double value, TWFFormat format, int precision,
                                  int digits) {
    WriteString(name, FormatFloat(value, format, precision, digits));
}

std::string TDataHiveXMLBase::MakeKeyPath(const std::vector<std::string>& keys) {
    try {
        // With root path "Prefs", keys {"Window","Size"} give "\Hive\Prefs\Window\Size\".
        std::string base = kRootName;
        if (!GetrootPath().empty())
            base += "\\" + NormaliseKey(GetrootPath());
        // No keys, or a single empty one, give the path of the base itself, such as
        // "\Hive\Prefs\".
        if (keys.empty() || (keys.size() == 1 && keys.front().empty()))
            return "\\" + base + "\\";
        const std::string first = ToLowerAscii(NormaliseKey(keys.front()));
        const std::string lowerBase = ToLowerAscii(base);
        // A first key that already starts with the base (letter case ignored) is taken as
        // absolute, and the base is not added again.
        const bool absolute = first == lowerBase || first.rfind(lowerBase + "\\", 0) == 0;
        std::string result = absolute ? "\\" : "\\" + base + "\\";
        for (const std::string& k : keys)
            result += NormaliseKey(k) + "\\";
        return result;
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, ClassNameOf(*this) + ".MakeKeyPath");
    }
}

void TDataHiveXMLBase::UpdateChanges() {
    try {
        // A missing path throws even when the hive is read-only; read-only and delayed hives then
        // return without writing.
        if (GetHiveFilePath().empty())
            throw Exception("HiveFilePath is an empty string");
        if (GetReadOnly() || GetDelayUpdates())
            return;
        const std::string text = SaveToString();
        if (!text.empty())
            WriteFileSafely(GetHiveFilePath(), text);
    }
    KAVREL_WRAP("TDataHiveXMLBase.UpdateChanges")
}

// ---------------------------------------------------------------------------------------------------------
// TDataHive_NativeXml

TDataHive_NativeXml::TDataHive_NativeXml() {
    // A new hive holds only the top element, and that element is the current node.
    Clear();
}

void TDataHive_NativeXml::Clear() {
    // reset drops the whole document, so every node handle taken before it is invalid; the current
    // node is set again at once.
    fNativeXml.reset();
    fCurrentNode = fNativeXml.append_child(kRootName);
    FCurrentKey = kRootName;
}

void TDataHive_NativeXml::LoadFromString(std::string_view text) {
    fNativeXml.reset();
    const pugi::xml_parse_result ok =
        fNativeXml.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    // A valid document whose top element has another name is kept, and that name becomes the
    // current key.
    if (!ok || !fNativeXml.document_element())
        Clear(); // a broken or empty document reads as an empty one
    fCurrentNode = fNativeXml.document_element();
    FCurrentKey = fCurrentNode.name();
}

namespace {

// Notices for the user, collected until TakeHiveNotices takes them.
std::vector<std::string> gHiveNotices;

// The user's settings are about to be replaced by an empty document: keep what was there, under a name no
// later copy takes ("settings.xml.bad", then ".bad.2", ...), unless a copy of the same text is there
// already: a broken file that is never written over (a run that saves nothing) is found again at every
// start, and is kept and said once. A copy that cannot be made is not a reason to stop the program.
void KeepBadCopy(const std::string& aFileName, const std::string& aText) {
    std::error_code ec;
    std::string copy = aFileName + ".bad";
    // Tries ".bad", then ".bad.2" up to ".bad.999". Once the loop ends, copy_file fails on an
    // existing ".bad.999" and nothing more happens.
    for (int n = 2; fs::exists(copy, ec) && n < 1000; ++n) {
        // The size is compared first, so copies of another length are never read; a copy that
        // cannot be read counts as different.
        if (fs::file_size(copy, ec) == aText.size()) {
            try {
                if (ReadFileToString(copy) == aText)
                    return;
            } catch (const std::exception&) {
            }
        }
        copy = aFileName + ".bad." + std::to_string(n);
    }
    // copy_options::none refuses to overwrite; a failed copy adds no notice.
    if (!fs::copy_file(aFileName, copy, fs::copy_options::none, ec))
        return;
    gHiveNotices.push_back("The settings file " + aFileName +
                           " could not be read; the default settings are used. The broken file was kept as " +
                           copy + ".");
}

} // namespace

void TDataHive_NativeXml::SetHiveFilePath(const std::string& value) {
    // An empty path leaves the document and path unchanged. Any extension is replaced, so
    // "settings" and "settings.ini" both give "settings.xml".
    if (value.empty())
        return;
    const std::string name = fs::path(value).replace_extension(".xml").string();
    std::string text;
    std::error_code ec;
    // A missing or non-regular file leaves the text empty, which loads as a bare "Hive" document.
    if (fs::is_regular_file(name, ec)) {
        try {
            text = ReadFileToString(name);
        } catch (const std::exception&) {
            text.clear(); // unreadable reads as empty
        }
    }
    LoadFromString(text);
    // LoadFromString has already put an empty document in place of a broken one, so a second parse
    // is needed to tell a broken file from a valid document with no keys, such as "<Hive/>".
    if (!fNativeXml.document_element().first_child() &&
        text.find_first_not_of(" \t\r\n") != std::string::npos) {
        // Not empty, yet nothing read: a broken document, unless it is a valid one without keys.
        pugi::xml_document probe;
        if (!probe.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8) ||
            !probe.document_element())
            KeepBadCopy(name, text);
    }
    // The path is kept even for a missing file, so a later UpdateChanges writes it.
    fHiveFilePath = name;
}

std::string TDataHive_NativeXml::SaveToString() {
    std::ostringstream out;
    out << kDeclaration;
    // format_raw adds no indentation or line breaks inside the document.
    SaveXml(fNativeXml, out, "", pugi::format_raw | pugi::format_no_declaration);
    out << '\n';
    // Without indentation a CR can only come from a value: write it as a reference, so that any XML
    // reader (which would turn a raw CR LF into LF) gives the CR LF of multi-line texts back.
    std::string text = out.str();
    std::string escaped;
    escaped.reserve(text.size());
    // For example, "a\r\nb" becomes "a&#13;\nb", and parsing turns the reference back into a CR.
    for (char c : text) {
        if (c == '\r')
            escaped += "&#13;";
        else
            escaped += c;
    }
    return escaped;
}

void TDataHive_NativeXml::ReadHiveFromStream(std::istream& stream) {
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // An empty stream leaves the current document as it is; the file path is never touched here.
    if (text.empty())
        return;
    LoadFromString(text);
}

void TDataHive_NativeXml::WriteHiveToStream(std::ostream& stream) {
    stream << SaveToString();
}

pugi::xml_node TDataHive_NativeXml::Resolve(std::string_view keyPath, bool create) {
    std::string_view rest = keyPath;
    // One leading backslash is dropped; the first part must equal the top element's name exactly,
    // letter case included.
    if (!rest.empty() && rest.front() == '\\')
        rest.remove_prefix(1);
    const std::size_t cut = rest.find('\\');
    const std::string_view first = Trim(rest.substr(0, cut), kBlanksAndTabs);
    pugi::xml_node node = fNativeXml.document_element();
    if (!node || first != node.name())
        return {};
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    while (!rest.empty()) {
        const std::size_t next = rest.find('\\');
        const std::string_view part = Trim(rest.substr(0, next), kBlanksAndTabs);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        // Empty parts are skipped, and each remaining part is trimmed and sanitised:
        // "\Hive\Window\Main Size" reaches Hive/Window/Main_Size. A path naming only the top
        // element returns it.
        if (part.empty())
            continue; // "A\\B" means A\B
        const std::string name = SanitiseElementName(part);
        pugi::xml_node child = node.child(name.c_str());
        if (!child) {
            if (!create)
                return {};
            // Only with `create`; the elements are appended in path order, so the whole missing
            // branch is made.
            child = node.append_child(name.c_str());
        }
        node = child;
    }
    return node;
}

pugi::xml_node TDataHive_NativeXml::Value(std::string_view name) const {
    if (!fCurrentNode)
        return {};
    // The first child of the current node with the sanitised name; with no open key there is none.
    return fCurrentNode.child(SanitiseElementName(name).c_str());
}

bool TDataHive_NativeXml::CreateKey(std::string_view keyPath) {
    if (GetReadOnly())
        return false;
    // Also true when the key already existed. The current node does not move.
    return static_cast<bool>(Resolve(keyPath, true));
}

bool TDataHive_NativeXml::OpenKey(std::string_view keyPath) {
    pugi::xml_node node = Resolve(keyPath, false);
    if (!node)
        return false;
    fCurrentNode = node;
    // The path is stored as passed, not normalised.
    FCurrentKey = std::string(keyPath);
    return true;
}

bool TDataHive_NativeXml::KeyExists(std::string_view keyPath) {
    // Resolve does not check what kind of element it finds, so a value's path also counts as an
    // existing key.
    return static_cast<bool>(Resolve(keyPath, false));
}

bool TDataHive_NativeXml::DeleteKey(std::string_view keyPath) {
    if (GetReadOnly())
        return false;
    pugi::xml_node node = Resolve(keyPath, false);
    // The top key stays: a document without it could not be written or read back.
    if (!node || node == fNativeXml.document_element())
        return false;
    // The open key goes with it: no key is open afterwards, so later writes cannot land elsewhere.
    if (IsInside(fCurrentNode, node))
        fCurrentNode = pugi::xml_node();
    return node.parent().remove_child(node);
}

bool TDataHive_NativeXml::DeleteValue(std::string_view name) {
    if (GetReadOnly())
        return false;
    pugi::xml_node v = Value(name);
    // Only elements without element children go, so a key with sub keys survives; an empty element
    // counts as a value.
    if (!v || !HoldsValue(v))
        return false;
    return fCurrentNode.remove_child(v);
}

void TDataHive_NativeXml::GetSubKeyNames(TStrings& list) {
    list.clear();
    if (!fCurrentNode)
        return;
    for (pugi::xml_node c : fCurrentNode.children())
        if (c.type() == pugi::node_element && IsKeyElement(c))
            list.emplace_back(c.name());
}

void TDataHive_NativeXml::GetValueNames(TStrings& list) {
    list.clear();
    if (!fCurrentNode)
        return;
    for (pugi::xml_node c : fCurrentNode.children())
        if (c.type() == pugi::node_element && IsValueElement(c))
            list.emplace_back(c.name());
}

bool TDataHive_NativeXml::HasSubKeys() {
    // Any child node counts, values and text included.
    return fCurrentNode && fCurrentNode.first_child();
}

int TDataHive_NativeXml::KeyCount(std::string_view parentPath) {
    pugi::xml_node node = Resolve(parentPath, false);
    if (!node)
        return -1;
    int count = 0;
    // Every element child is counted, values included; a path that does not resolve gives -1.
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element)
            ++count;
    return count;
}

std::string TDataHive_NativeXml::OpenKeyWithID(std::string_view parentPath, int index) {
    pugi::xml_node node = Resolve(parentPath, false);
    if (!node || index < 0)
        return {};
    // index counts element children only, in document order: with parent "\Hive\Recent" and index
    // 2, the third element child is opened as "\Hive\Recent\<name>".
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        if (index-- == 0) {
            fCurrentNode = c;
            std::string parent(parentPath);
            if (parent.empty() || parent.back() != '\\')
                parent += '\\';
            FCurrentKey = parent + c.name();
            return c.name();
        }
    }
    // Out of range, negative or unresolved: "" is returned and the current node stays.
    return {};
}

bool TDataHive_NativeXml::ValueExists(std::string_view name) {
    pugi::xml_node v = Value(name);
    return v && HoldsValue(v);
}

std::string TDataHive_NativeXml::ReadString(std::string_view name, std::string_view def) {
    pugi::xml_node v = Value(name);
    if (!v || !HoldsValue(v))
        return std::string(def);
    // Joins every text child, skipping comments: "<A>x<!--c-->y</A>" reads "xy". An empty element
    // reads "", not `def`.
    std::string text;
    for (pugi::xml_node c : v.children())
        if (IsText(c))
            text += c.value();
    return text;
}

void TDataHive_NativeXml::WriteString(std::string_view name, std::string_view value) {
    // Does nothing when read-only or when no key is open, for example after the open key was
    // deleted.
    if (GetReadOnly() || !fCurrentNode)
        return;
    const std::string element = SanitiseElementName(name);
    pugi::xml_node v = fCurrentNode.child(element.c_str());
    if (!v)
        v = fCurrentNode.append_child(element.c_str());
    // Every child goes, so writing a value over a key removes that key's whole subtree.
    while (v.first_child())
        v.remove_child(v.first_child());
    // An empty value leaves an empty element: ReadString gives "" and ValueExists is true, but
    // GetValueNames leaves it out.
    if (!value.empty())
        v.append_child(pugi::node_pcdata).set_value(std::string(value).c_str());
}

int TDataHive_NativeXml::GetKeyCountTotal() const {
    pugi::xml_node root = fNativeXml.document_element();
    return root ? CountFilled(root) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// TBaseDataHive_Adapter

TBaseDataHive_Adapter::TBaseDataHive_Adapter(TApphiveFactory* factory) : fhiveFactory(factory) {}

TBaseDataHive_Adapter::~TBaseDataHive_Adapter() {
    // Only the count drops; the entry stays in the factory list until ReleasedZeroRefCountedHives.
    if (fEntry)
        --fEntry->FRefCount;
}

TDataHive& TBaseDataHive_Adapter::Hive() const {
    Assert(adaptedHive != nullptr, "hive must be assigned to perform this action");
    // The state is pushed on every call because a shared hive also serves other adapters with
    // their own keys and flags; resource entries stay read-only whatever this adapter says.
    adaptedHive->SetCurrentKey(FCurrentKey);
    adaptedHive->SetCurrentPath(FCurrentPath);
    adaptedHive->SetReadOnly(fReadOnly || (fEntry && fEntry->fFromResource));
    adaptedHive->SetrootPath(fRootPath);
    return *adaptedHive;
}

void TBaseDataHive_Adapter::BindShared(std::shared_ptr<THiveObject> entry) {
    Assert(adaptedHive == nullptr, "adapted hive can be assigned only once");
    // The count is raised before the entry is stored, so it counts this adapter until the
    // destructor or SetAdaptedHive lowers it.
    ++entry->FRefCount;
    fEntry = std::move(entry);
    adaptedHive = fEntry->FDataHive.get();
    ownhive = false;
    // The hive's state is taken only when this adapter has none of its own yet.
    if (FCurrentKey.empty() && FCurrentPath.empty() && fRootPath.empty()) {
        FCurrentKey = adaptedHive->GetCurrentKey();
        FCurrentPath = adaptedHive->GetCurrentPath();
        fReadOnly = adaptedHive->GetReadOnly();
        fRootPath = adaptedHive->GetrootPath();
    }
    fHiveFilePath = adaptedHive->GetHiveFilePath();
}

void TBaseDataHive_Adapter::SetHiveFilePath(const std::string& value) {
    Assert(adaptedHive == nullptr, "adapted hive can be assigned only once");
    Assert(fhiveFactory != nullptr, "hive must be assigned to perform this action");
    // The factory returns nothing only for an empty name; the adapter then stays unbound, and any
    // later Hive() call fails its assertion.
    if (auto entry = fhiveFactory->AcquireSharedHive(value))
        BindShared(std::move(entry));
}

void TBaseDataHive_Adapter::SetAdaptedHive(std::unique_ptr<TDataHive> newHive) {
    // Gives up the shared entry's count before taking sole ownership; passing null leaves no hive
    // at all.
    if (fEntry) {
        --fEntry->FRefCount;
        fEntry.reset();
    }
    fOwnedHive = std::move(newHive);
    adaptedHive = fOwnedHive.get();
    ownhive = adaptedHive != nullptr;
}

void TBaseDataHive_Adapter::SetCurrentKey(const std::string& value) {
    FCurrentKey = value;
    if (adaptedHive)
        adaptedHive->SetCurrentKey(value);
}
void TBaseDataHive_Adapter::SetCurrentPath(const std::string& value) {
    FCurrentPath = value;
    if (adaptedHive)
        adaptedHive->SetCurrentPath(value);
}
void TBaseDataHive_Adapter::SetReadOnly(bool value) {
    fReadOnly = value;
    if (adaptedHive)
        adaptedHive->SetReadOnly(value || (fEntry && fEntry->fFromResource));
}
void TBaseDataHive_Adapter::SetrootPath(const std::string& value) {
    fRootPath = value;
    if (adaptedHive)
        adaptedHive->SetrootPath(value);
}
void TBaseDataHive_Adapter::SetDelayUpdates(bool value) {
    fDelayUpdates = value;
    // Not forwarded to resource entries, which keep the delay set when they were loaded.
    if (adaptedHive && !(fEntry && fEntry->fFromResource))
        adaptedHive->SetDelayUpdates(value);
}

std::string TBaseDataHive_Adapter::GetCurrentKey() const {
    return FCurrentKey;
}
std::string TBaseDataHive_Adapter::GetCurrentPath() const {
    return FCurrentPath;
}
std::string TBaseDataHive_Adapter::GetHiveFilePath() const {
    return adaptedHive ? adaptedHive->GetHiveFilePath() : fHiveFilePath;
}
bool TBaseDataHive_Adapter::GetReadOnly() const {
    return fReadOnly || (fEntry && fEntry->fFromResource);
}
std::string TBaseDataHive_Adapter::GetrootPath() const {
    return fRootPath;
}
bool TBaseDataHive_Adapter::GetDelayUpdates() const {
    // Read from the hive, so it reflects a change made through any adapter that shares it.
    return adaptedHive ? adaptedHive->GetDelayUpdates() : fDelayUpdates;
}
int TBaseDataHive_Adapter::GetKeyCountTotal() const {
    return Hive().GetKeyCountTotal();
}

void TBaseDataHive_Adapter::CloseKey() {
    Hive().CloseKey();
}
bool TBaseDataHive_Adapter::CreateKey(std::string_view keyPath) {
    return Hive().CreateKey(keyPath);
}
bool TBaseDataHive_Adapter::DeleteKey(std::string_view keyPath) {
    return Hive().DeleteKey(keyPath);
}
bool TBaseDataHive_Adapter::DeleteValue(std::string_view name) {
    return Hive().DeleteValue(name);
}
void TBaseDataHive_Adapter::GetSubKeyNames(TStrings& list) {
    Hive().GetSubKeyNames(list);
}
void TBaseDataHive_Adapter::GetValueNames(TStrings& list) {
    Hive().GetValueNames(list);
}
bool TBaseDataHive_Adapter::HasSubKeys() {
    return Hive().HasSubKeys();
}
bool TBaseDataHive_Adapter::KeyExists(std::string_view keyPath) {
    return Hive().KeyExists(keyPath);
}
bool TBaseDataHive_Adapter::OpenKey(std::string_view keyPath) {
    const bool ok = Hive().OpenKey(keyPath);
    // Kept here so that the next Hive() call restores it in the shared hive.
    if (ok)
        FCurrentKey = std::string(keyPath);
    return ok;
}
std::string TBaseDataHive_Adapter::OpenKeyWithID(std::string_view parentPath, int index) {
    TDataHive& hive = Hive();
    std::string name = hive.OpenKeyWithID(parentPath, index);
    // Takes the path as the hive built it, not the one passed in.
    if (!name.empty())
        FCurrentKey = hive.GetCurrentKey();
    return name;
}
int TBaseDataHive_Adapter::KeyCount(std::string_view parentPath) {
    return Hive().KeyCount(parentPath);
}
bool TBaseDataHive_Adapter::ValueExists(std::string_view name) {
    return Hive().ValueExists(name);
}
std::string TBaseDataHive_Adapter::ReadString(std::string_view name, std::string_view def) {
    return Hive().ReadString(name, def);
}
void TBaseDataHive_Adapter::WriteString(std::string_view name, std::string_view value) {
    Hive().WriteString(name, value);
}
bool TBaseDataHive_Adapter::ReadBoolean(std::string_view name, bool def) {
    return Hive().ReadBoolean(name, def);
}
void TBaseDataHive_Adapter::WriteBoolean(std::string_view name, bool value) {
    Hive().WriteBoolean(name, value);
}
int TBaseDataHive_Adapter::ReadInteger(std::string_view name, int def) {
    return Hive().ReadInteger(name, def);
}
void TBaseDataHive_Adapter::WriteInteger(std::string_view name, int value) {
    Hive().WriteInteger(name, value);
}
double TBaseDataHive_Adapter::ReadFloat(std::string_view name, double def) {
    return Hive().ReadFloat(name, def);
}
void TBaseDataHive_Adapter::WriteFloat(std::string_view name, double value, TWFFormat format, int precision,
                                       int digits) {
    Hive().WriteFloat(name, value, format, precision, digits);
}
std::string TBaseDataHive_Adapter::MakeKeyPath(const std::vector<std::string>& keys) {
    return Hive().MakeKeyPath(keys);
}
void TBaseDataHive_Adapter::Clear() {
    Hive().Clear();
}

void TBaseDataHive_Adapter::UpdateChanges() {
    Hive().UpdateChanges();
    // The stamp is renewed after this write, so AcquireSharedHive does not take the hive's own
    // save for an outside change and reload it.
    if (fEntry && fhiveFactory && !fEntry->fFromResource)
        fhiveFactory->Restamp(*fEntry);
}

void TBaseDataHive_Adapter::ReadHiveFromStream(std::istream& stream) {
    if (adaptedHive) {
        Hive().ReadHiveFromStream(stream);
        return;
    }
    Assert(fhiveFactory != nullptr, "hive must be assigned to perform this action");
    // An unbound adapter gets a private hive that never enters the shared list.
    SetAdaptedHive(fhiveFactory->GetHiveInstanceForStream());
    Hive().ReadHiveFromStream(stream);
    // The root path is cleared, so later MakeKeyPath calls on this hive start at the top element.
    fRootPath.clear();
}

void TBaseDataHive_Adapter::WriteHiveToStream(std::ostream& stream) {
    if (adaptedHive) {
        Hive().WriteHiveToStream(stream);
        return;
    }
    Assert(fhiveFactory != nullptr, "hive must be assigned to perform this action");
    SetAdaptedHive(fhiveFactory->GetHiveInstanceForStream());
    Hive().WriteHiveToStream(stream);
    fRootPath.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Factories

THiveHandle TApphiveFactory::CreateAdapter() {
    return std::make_unique<TBaseDataHive_Adapter>(this);
}

std::string TApphiveFactory::NormaliseHiveName(std::string_view name) const {
    if (name.empty())
        return {};
    // The same rule as TDataHive_NativeXml::SetHiveFilePath, so list names and hive paths compare
    // equal.
    return fs::path(name).replace_extension(".xml").string();
}

std::int64_t TApphiveFactory::HiveFileStamp(const std::string& name) const {
    // -1 when the file cannot be stat'ed.
    return StampOf(name).time;
}

void TApphiveFactory::Restamp(THiveObject& entry) const {
    const FileStamp s = StampOf(entry.FDataHive->GetHiveFilePath());
    entry.FTimeStamp = s.time;
    entry.fFileId = s.id;
}

std::shared_ptr<THiveObject> TApphiveFactory::AcquireSharedHive(std::string_view name) {
    if (name.empty())
        return nullptr;
    const std::string n = NormaliseHiveName(name);
    for (const std::shared_ptr<THiveObject>& entry : fHiveList) {
        // Files differ by letter case here, so names are compared exactly.
        if (entry->FDataHive->GetHiveFilePath() != n)
            continue;
        if (!entry->fFromResource) {
            // Replaced on disk since it was loaded or written here: read it again. A file that has gone
            // keeps the document in memory.
            const FileStamp now = StampOf(n);
            // A time of -1 means the file is gone, and the document in memory is kept.
            if (now.time >= 0 && (now.time != entry->FTimeStamp || now.id != entry->fFileId)) {
                // Reloading replaces changes held in memory and not yet written, for every adapter
                // that shares the entry.
                entry->FDataHive->SetHiveFilePath(n);
                entry->FTimeStamp = now.time;
                entry->fFileId = now.id;
            }
        }
        return entry;
    }
    auto entry = std::make_shared<THiveObject>();
    entry->FDataHive = CreateHive();
    // New file hives take the factory's read-only setting before they load.
    entry->FDataHive->SetReadOnly(fReadOnly);
    entry->FDataHive->SetHiveFilePath(n);
    Restamp(*entry);
    fHiveList.push_back(entry);
    return entry;
}

THiveHandle TApphiveFactory::GetNewHiveInstance() {
    THiveHandle handle = CreateAdapter();
    Assert(handle != nullptr, "not TBaseDataHive_Adapter class");
    // The handle is unbound; only its read-only flag is preset.
    handle->SetReadOnly(fReadOnly);
    return handle;
}

THiveHandle TApphiveFactory::GetHiveInstanceByName(std::string_view aHiveName) {
    THiveHandle handle = CreateAdapter();
    Assert(handle != nullptr, "not TBaseDataHive_Adapter class");
    // No read-only flag is set here: BindShared copies it from the shared hive. An empty name
    // gives an unbound handle.
    if (!aHiveName.empty())
        handle->SetHiveFilePath(std::string(aHiveName));
    return handle;
}

std::unique_ptr<TDataHive> TApphiveFactory::GetHiveInstanceForStream() {
    return CreateHive();
}

THiveHandle TApphiveFactory::GetHiveInstanceAtResource(std::string_view aResourceName) {
    try {
        // "Defaults" gives "Defaults.xml"; any extension is replaced, so "x.xml" stays "x.xml".
        const std::string n = NormaliseHiveName(std::string(aResourceName) + ".xml");
        const bool known = std::any_of(fHiveList.begin(), fHiveList.end(), [&](const auto& e) {
            return e->fFromResource && e->FDataHive->GetHiveFilePath() == n;
        });
        if (!known) {
            auto entry = std::make_shared<THiveObject>();
            entry->FDataHive = GetHiveInstanceForStream();
            const std::string_view bytes = kavrel::EmbeddedResource(n);
            std::istringstream in{std::string(bytes)};
            // Empty resource bytes leave the bare "Hive" document of the new hive.
            entry->FDataHive->ReadHiveFromStream(in);
            // AssignHiveFilePath is used rather than SetHiveFilePath, which for this class would
            // load a file of that name from disk.
            if (auto* xml = dynamic_cast<TDataHiveXMLBase*>(entry->FDataHive.get()))
                xml->AssignHiveFilePath(n);
            entry->FDataHive->SetReadOnly(true);
            entry->FDataHive->SetDelayUpdates(true);
            // Resource entries are never compared with a file stamp, so 0 is never checked.
            entry->FTimeStamp = 0;
            entry->fFromResource = true;
            // Ahead of files, so a file of the same name in the working folder is never taken for it.
            fHiveList.insert(fHiveList.begin(), entry);
        }
        THiveHandle handle = CreateAdapter();
        Assert(handle != nullptr, "not TBaseDataHive_Adapter class");
        // Binds to the resource entry, whether it was just made or made by an earlier call.
        for (const auto& e : fHiveList)
            if (e->fFromResource && e->FDataHive->GetHiveFilePath() == n) {
                handle->BindShared(e);
                break;
            }
        return handle;
    }
    KAVREL_WRAP_METHOD("GetHiveInstanceAtResource")
}

void TApphiveFactory::ReleasedZeroRefCountedHives() {
    // A dropped entry lives on for any adapter still bound to it, but the next acquire of that
    // name loads a new one.
    std::erase_if(fHiveList, [](const std::shared_ptr<THiveObject>& e) { return e->FRefCount <= 0; });
}

void TApphiveFactory::SetReadOnly(bool value) {
    // Applies to existing file entries now and to new ones through AcquireSharedHive.
    fReadOnly = value;
    for (const auto& e : fHiveList)
        if (!e->fFromResource)
            e->FDataHive->SetReadOnly(value);
}

std::unique_ptr<TDataHive> TApphiveFactory_NativeXML::CreateHive() {
    return std::make_unique<TDataHive_NativeXml>();
}

namespace {
std::unique_ptr<TApphiveFactory> gHiveFactory;
}

TApphiveFactory& HiveFactory() {
    // Made on first use; ResetHiveFactory drops it with all its entries, and the next call builds
    // a fresh one.
    if (!gHiveFactory)
        gHiveFactory = std::make_unique<TApphiveFactory_NativeXML>();
    return *gHiveFactory;
}

void ResetHiveFactory() {
    gHiveFactory.reset();
}

THiveHandle GetUserHive() {
    // Repeated calls share one document, because the name finds the same list entry.
    return HiveFactory().GetHiveInstanceByName(AppName().GetUserSettingsName());
}

THiveHandle GetAppHive() {
    return HiveFactory().GetHiveInstanceByName(AppName().GetAppSettingsName());
}

THiveHandle GetDefaultsHive() {
    return HiveFactory().GetHiveInstanceAtResource(TAppName::GetAppSettingsResIDXML());
}

void InitSettingsStore() {
    THiveHandle app = GetAppHive();
    // The delay lives in the shared hive, so it outlasts this handle while the entry stays in the
    // list.
    app->SetDelayUpdates(!LogEnabled());
}

// ---------------------------------------------------------------------------------------------------------
// THive_StringList

void THive_StringList::FetchStrings(TStrings& list) {
    list.clear();
    // Without a key name, or when the key cannot be opened, the list stays empty.
    if (KeyName.empty())
        return;
    Assert(Hive != nullptr, "hive must be assigned to fetch strings");
    if (!Hive->OpenKey(KeyName))
        return;
    // Entries missing below NumEntries read as "". The key is left open as the current key.
    const int n = Hive->ReadInteger("NumEntries", 0);
    for (int i = 0; i < n; ++i)
        list.push_back(Hive->ReadString("Entry_" + std::to_string(i), ""));
}

void THive_StringList::StoreStrings(const TStrings& list) {
    if (KeyName.empty())
        return;
    Assert(Hive != nullptr, "hive must be assigned to fetch strings");
    if (Hive->OpenKey(KeyName)) {
        // Empty entries are empty elements, which the value list does not show: drop them by name too.
        const int oldCount = Hive->ReadInteger("NumEntries", 0);
        TStrings old;
        // Every value of the key is deleted, not only the Entry_n values; sub keys stay.
        Hive->GetValueNames(old);
        // Names already listed are added again; the second delete just returns false.
        for (int i = 0; i < oldCount; ++i)
            old.push_back("Entry_" + std::to_string(i));
        for (const std::string& name : old)
            Hive->DeleteValue(name);
    }
    Hive->CreateKey(KeyName);
    // Fails when the hive is read-only and the key did not exist before, and then nothing is
    // written.
    if (!Hive->OpenKey(KeyName))
        return;
    Hive->WriteInteger("NumEntries", static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        Hive->WriteString("Entry_" + std::to_string(i), list[i]);
    Hive->CloseKey();
}

std::vector<std::string> TakeHiveNotices() {
    // Returns the notices and empties the list, so each one is reported once.
    return std::exchange(gHiveNotices, {});
}
