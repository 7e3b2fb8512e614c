/*
 * Implements the life of an option page that the subclasses share. Create resets the path and lets
 * the subclass define its attributes with their defaults. Load and Save move the attribute set to
 * and from the settings file, under a key built from the display path. ShowFrame and HideFrame
 * carry values into a frame and back. The frame is made lazily and HideFrame destroys it only
 * after CheckVars passes, so between frames the values live in fAttribs. TOptionsClass makes pages
 * that are already created, and TOptionsClassList keeps such classes in order under their names.
 */
#include "printing/ui/OptionsBase.h"

#include "services/AppPath.h"
#include "services/Errlog.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

TOptionsBase::~TOptionsBase() { DestroyFrame(); }

void TOptionsBase::Create() {
    fActive = true;
    // The path is cleared first so that calling Create or RefillPath again rebuilds it instead of
    // appending a second copy.
    fPath.clear();
    CreateFramePath();
    DefineAttributes();
}

// For example, a display path {"Print Options", "Page Layout"} gives
// "Preferences\PrintOptions\PageLayout\". An empty path gives just "Preferences\".
std::string TOptionsBase::GetSubKeyPath() const {
    std::string key = "Preferences\\";
    for (const std::string& name : GetDisplayPath()) {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127. Such bytes,
        // like spaces and punctuation, are dropped unless the C locale counts them as
        // alphanumeric.
        for (unsigned char c : name)
            if (std::isalnum(c))
                key += char(c);
        key += "\\";
    }
    return key;
}

std::string TOptionsBase::GetSettingsFile() const { return AppName().GetUserSettingsName(); }

void TOptionsBase::Load() { LoadAttribsXML(GetSettingsFile(), GetSubKeyPath(), &fAttribs); }

void TOptionsBase::Save() { SaveAttribsXML(GetSettingsFile(), GetSubKeyPath(), &fAttribs); }

void TOptionsBase::ShowFrame(QWidget* parent) {
    if (!fFrame) {
        fFrame = GetFrameClass(parent);
        FrameCreated();
    }
    // The frame is refilled on every show, even when it is reused, so it always reflects the
    // current fAttribs.
    VarsToFrame();
    if (parent) {
        // A parent without a layout gets a margin-free vertical one, so that addWidget has a
        // target and the frame fills the parent.
        if (!parent->layout()) {
            auto* layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        fFrame->setParent(parent);
        parent->layout()->addWidget(fFrame);
    }
    fFrame->show();
}

bool TOptionsBase::HideFrame() {
    if (!fFrame)
        return true;
    // On a failed check, neither the frame nor fAttribs is touched, and the frame stays shown.
    if (!fFrame->CheckVars())
        return false;
    VarsFromFrame();
    DestroyFrame();
    return true;
}

void TOptionsBase::VarsToFrame() {
    if (fFrame)
        fFrame->VarsToFrame(fAttribs);
}

void TOptionsBase::VarsFromFrame() {
    if (fFrame)
        fFrame->VarsFromFrame(fAttribs);
}

void TOptionsBase::DestroyFrame() {
    // The QPointer reads null once Qt has deleted the frame, for example with its parent. Deleting
    // null does nothing, so this is also harmless from the destructor.
    delete fFrame.data();
    fFrame = nullptr;
}

void TOptionsBase::RefillPath() {
    fPath.clear();
    CreateFramePath();
}

std::string TOptionsBase::GetCaption() const {
    const auto path = GetDisplayPath();
    return path.empty() ? std::string() : path.back();
}

std::unique_ptr<TOptionsBase> TOptionsClass::New() const {
    std::unique_ptr<TOptionsBase> option = Make();
    option->Create();
    return option;
}

void TOptionsClassList::Insert(std::size_t aIndex, TOptionsClass aClass) {
    // An index past the end is clamped, so the class is appended.
    fItems.insert(fItems.begin() + std::min(aIndex, fItems.size()), std::move(aClass));
}

void TOptionsClassList::Remove(const std::string& aName) {
    // IndexOf finds the first match, so with duplicate names only the first entry is removed. An
    // unknown name changes nothing.
    const int i = IndexOf(aName);
    if (i >= 0)
        fItems.erase(fItems.begin() + i);
}

int TOptionsClassList::IndexOf(const std::string& aName) const {
    for (std::size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].Name == aName)
            return static_cast<int>(i);
    return -1;
}

// Appends to the target without clearing it. The target's OptionsToSelect is replaced only when
// this list names a page.
void TOptionsClassList::CopyTo(TOptionsClassList& aTarget) const {
    for (const auto& c : fItems)
        aTarget.Add(c);
    if (!OptionsToSelect.empty())
        aTarget.OptionsToSelect = OptionsToSelect;
}
