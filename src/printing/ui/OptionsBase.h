#pragma once
// Option pages: a set of named, typed attributes kept under "Preferences\<path>\" of the per-user settings
// file and edited in a frame of the "Preferences" dialog. A page is created, loaded, used and freed on
// each use; the settings file is the only state.

#include "printing/OptionAttribs.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The editing side of a page; shown in the dialog while the page is selected.
class TOptionsFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void VarsToFrame(const TAttributeCollectionRef& aAttribs) = 0;
    virtual void VarsFromFrame(TAttributeCollectionRef& aAttribs) = 0;
    // False keeps the page shown (the frame has told the user what is wrong).
    virtual bool CheckVars() { return true; }
};

class TOptionsBase {
public:
    TOptionsBase() = default;
    virtual ~TOptionsBase();
    TOptionsBase(const TOptionsBase&) = delete;
    TOptionsBase& operator=(const TOptionsBase&) = delete;

    // Fills the path and defines the attributes; run once after construction (virtual calls).
    virtual void Create();

    virtual std::vector<std::string> GetDisplayPath() const { return fPath; }
    // "Preferences\" + every path name without its non-alphanumeric characters, each + "\".
    virtual std::string GetSubKeyPath() const;
    virtual std::string GetSettingsFile() const;

    virtual void Load();
    virtual void Save();
    // Creates the frame when there is none, fills it and places it in `parent`, filling it.
    virtual void ShowFrame(QWidget* parent);
    // Validates the frame; when valid copies its values and destroys it. Returns the validation result.
    virtual bool HideFrame();
    virtual void VarsToFrame();
    virtual void VarsFromFrame();

    void DestroyFrame();
    void RefillPath();
    // The last name of the display path.
    std::string GetCaption() const;

    TAttributeCollectionRef& Attribs() { return fAttribs; }
    const TAttributeCollectionRef& Attribs() const { return fAttribs; }
    TOptionsFrame* Frame() const { return fFrame; }
    bool Active() const { return fActive; }

protected:
    virtual void DefineAttributes() {}
    virtual void CreateFramePath() = 0;
    virtual TOptionsFrame* GetFrameClass(QWidget* parent) = 0;
    virtual void FrameCreated() {}

    TAttributeCollectionRef fAttribs{"collection"};
    std::vector<std::string> fPath;
    QPointer<TOptionsFrame> fFrame;
    bool fActive = false;
};

// An option page class: its name and how to make a loaded-to-be instance.
struct TOptionsClass {
    std::string Name;
    std::function<std::unique_ptr<TOptionsBase>()> Make;
    // A created page (Create run), not yet loaded.
    std::unique_ptr<TOptionsBase> New() const;
};

class TOptionsClassList {
public:
    void Add(TOptionsClass aClass) { fItems.push_back(std::move(aClass)); }
    void Insert(std::size_t aIndex, TOptionsClass aClass);
    void Remove(const std::string& aName);
    int IndexOf(const std::string& aName) const;
    std::size_t Count() const { return fItems.size(); }
    const TOptionsClass& Items(std::size_t i) const { return fItems[i]; }
    void CopyTo(TOptionsClassList& aTarget) const;

    // The page that opens first; empty: the first page.
    std::string OptionsToSelect;

private:
    std::vector<TOptionsClass> fItems;
};
