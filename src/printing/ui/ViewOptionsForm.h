#pragma once
// The "Preferences" dialog: a tree of option pages on the left, the selected page's frame on the right.
// OK saves every page; Cancel saves nothing.

#include "printing/ui/OptionsBase.h"

#include <QDialog>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

class TBaseOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseOptionsForm(QWidget* parent = nullptr);
    ~TBaseOptionsForm() override;

    // Creates and loads a page of every class, builds the tree in the template's order and shows the
    // page of OptionsToSelect (else the first page).
    void SetOptions(const TOptionsClassList& optList);

    // OK: hides the current page (stays open when its input is invalid), saves every page, closes.
    void btnOKClick();
    // Moves to the page of that caption path, as a click in the tree does; false when refused or missing.
    bool SelectPage(const std::vector<std::string>& aPath);

    QTreeWidget* Tree() const { return tvOptions; }
    TOptionsBase* CurrentOption() const { return fCurrent; }
    TOptionsBase* Option(std::size_t i) const { return fOptions[i].get(); }
    std::size_t OptionCount() const { return fOptions.size(); }

private:
    QTreeWidgetItem* NodeFor(const std::vector<std::string>& aPath, bool aCreate);
    void SortByTemplateOrder();
    void CurrentChanged(QTreeWidgetItem* aCurrent, QTreeWidgetItem* aPrevious);
    TOptionsBase* OptionOf(QTreeWidgetItem* aItem) const;

    QTreeWidget* tvOptions = nullptr;
    QWidget* pnlFrame = nullptr;
    std::vector<std::unique_ptr<TOptionsBase>> fOptions;
    TOptionsBase* fCurrent = nullptr;
    bool fReverting = false;
};

class TViewOptionsForm : public TBaseOptionsForm {
    Q_OBJECT
public:
    using TBaseOptionsForm::TBaseOptionsForm;
};
