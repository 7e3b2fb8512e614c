/*
 * A preferences dialog with a tree of option pages on the left and the selected page's frame on
 * the right. SetOptions creates one option object per class of the list, hangs it under the tree
 * path given by its display path, loads it, then orders the tree from the defaults hive and opens
 * a first page. Each node stores its path name under Qt::UserRole and, when it carries a page, the
 * page's index into fOptions under kOptionRole. Moving to another page asks the current page to
 * hide its frame and cancels the move when it refuses. OK checks and reads back the shown frame,
 * then saves every page.
 */
#include "printing/ui/ViewOptionsForm.h"

#include "widgets/MessageBoxes.h"
#include "printing/PrintLabelManager.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "services/ui/ManualHelp.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A separate role from Qt::UserRole, which holds the node's name; a node can have a name without a
// page.
constexpr int kOptionRole = Qt::UserRole + 1;

// The template's order names ("Page_Layout", "Graph_Reports") for a caption.
std::string OrderName(std::string caption) {
    // For example "Graph/Reports" gives "Graph_Reports" and "Page Layout" gives "Page_Layout".
    for (char& c : caption)
        if (c == ' ' || c == '/' || c == '\\')
            c = '_';
    return caption;
}

} // namespace

TBaseOptionsForm::TBaseOptionsForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Preferences"));
    setMinimumSize(400, 200);
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal);
    tvOptions = new QTreeWidget;
    tvOptions->setHeaderHidden(true);
    tvOptions->setMinimumWidth(120);
    pnlFrame = new QWidget;
    splitter->addWidget(tvOptions);
    splitter->addWidget(pnlFrame);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({160, 480});
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TBaseOptionsForm::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (const QString failed = OpenManual(QStringLiteral("printing-and-export")); !failed.isEmpty())
            ShowMessage(this, QMessageBox::Information, failed);
    });
    connect(tvOptions, &QTreeWidget::currentItemChanged, this, &TBaseOptionsForm::CurrentChanged);
}

TBaseOptionsForm::~TBaseOptionsForm() {
    // Frames live in pnlFrame; let the options free them before the widgets go.
    for (auto& o : fOptions)
        o->DestroyFrame();
}

TOptionsBase* TBaseOptionsForm::OptionOf(QTreeWidgetItem* aItem) const {
    if (!aItem)
        return nullptr;
    const QVariant v = aItem->data(0, kOptionRole);
    // The index is the page's position in fOptions; the tree and fOptions are cleared together in
    // SetOptions, so the two stay in step.
    return v.isValid() ? fOptions[static_cast<std::size_t>(v.toInt())].get() : nullptr;
}

// Walks the path one name at a time and matches stored names, not translated captions. Without
// aCreate it returns nullptr at the first name that is missing; an empty path gives nullptr.
QTreeWidgetItem* TBaseOptionsForm::NodeFor(const std::vector<std::string>& aPath, bool aCreate) {
    QTreeWidgetItem* parent = nullptr;
    for (const std::string& name : aPath) {
        const QString caption = QString::fromStdString(PrintLabel(name));
        QTreeWidgetItem* found = nullptr;
        const int n = parent ? parent->childCount() : tvOptions->topLevelItemCount();
        for (int i = 0; i < n && !found; ++i) {
            QTreeWidgetItem* child = parent ? parent->child(i) : tvOptions->topLevelItem(i);
            if (child->data(0, Qt::UserRole).toString().toStdString() == name)
                found = child;
        }
        if (!found) {
            if (!aCreate)
                return nullptr;
            // The node shows the translated caption but keeps the raw name for later lookups and
            // sorting.
            found = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(tvOptions, {caption});
            found->setData(0, Qt::UserRole, QString::fromStdString(name));
        }
        parent = found;
    }
    return parent;
}

void TBaseOptionsForm::SetOptions(const TOptionsClassList& optList)
try {
    tvOptions->clear();
    fCurrent = nullptr;
    fOptions.clear();
    for (std::size_t i = 0; i < optList.Count(); ++i) {
        try {
            std::unique_ptr<TOptionsBase> option = optList.Items(i).New();
            QTreeWidgetItem* node = NodeFor(option->GetDisplayPath(), true);
            // Taken before push_back, so the stored index equals the position the option is about
            // to get. If two options share a path, the later index replaces the earlier one on the
            // shared node.
            node->setData(0, kOptionRole, static_cast<int>(fOptions.size()));
            option->Load();
            fOptions.push_back(std::move(option));
        } catch (const std::exception& e) {
            // The message gains the index of the class whose creation or loading failed.
            throw Exception(std::string(e.what()) + "\r\nCreateTreeNode Iter : " + std::to_string(i));
        }
    }
    SortByTemplateOrder();
    tvOptions->expandAll();

    // Icons by kind; nodes without a page cannot be chosen.
    QStyle* st = style();
    // Folders get an open-folder icon when they also carry a page and a plain folder icon
    // otherwise; leaves get a detail icon at top level and a file icon below it. Nodes without a
    // page keep only ItemIsEnabled, so they cannot be selected.
    std::function<void(QTreeWidgetItem*, bool)> decorate = [&](QTreeWidgetItem* item, bool topLevel) {
        const bool page = item->data(0, kOptionRole).isValid();
        const bool folder = item->childCount() > 0;
        item->setIcon(0, st->standardIcon(folder ? (page ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon)
                                                 : (topLevel ? QStyle::SP_FileDialogDetailedView
                                                             : QStyle::SP_FileIcon)));
        if (!page)
            item->setFlags(Qt::ItemIsEnabled);
        for (int i = 0; i < item->childCount(); ++i)
            decorate(item->child(i), false);
    };
    for (int i = 0; i < tvOptions->topLevelItemCount(); ++i)
        decorate(tvOptions->topLevelItem(i), true);

    // The page to open: OptionsToSelect, else the first page in tree order.
    QTreeWidgetItem* first = nullptr;
    // Runs after sorting, so "first" means first in the final order. A negative index takes the
    // first page node found.
    const int select = optList.IndexOf(optList.OptionsToSelect);
    for (QTreeWidgetItemIterator it(tvOptions); *it && !first; ++it) {
        const QVariant v = (*it)->data(0, kOptionRole);
        if (v.isValid() && (select < 0 || v.toInt() == select))
            first = *it;
    }
    if (first)
        tvOptions->setCurrentItem(first);
}
catch (const std::exception& e) {
    throw EStackTrace::CreateTrace(e, "setOptions#" + ClassNameOf(*this));
}

void TBaseOptionsForm::SortByTemplateOrder() {
    // The order is the template's "Preferences\Order" tree; names it does not know keep their place after.
    THiveHandle hive = GetDefaultsHive();
    // Recursive: keys is the hive path whose subkey names give the order of this level's children,
    // and each child recurses with its own name appended. Unknown names rank as order.size() and
    // stable_sort keeps their relative order. With order {Page_Layout, Logo} and items Logo,
    // Fonts, Page_Layout, the result is Page_Layout, Logo, Fonts. When the key cannot be opened,
    // every item ranks 0 and the order does not change.
    std::function<void(QTreeWidgetItem*, std::vector<std::string>)> sort = [&](QTreeWidgetItem* parent,
                                                                               std::vector<std::string> keys) {
        TStrings order;
        if (hive->OpenKey(hive->MakeKeyPath(keys)))
            hive->GetSubKeyNames(order);
        // Items are detached first and added back in sorted order; top-level items are taken one
        // at a time from the front.
        QList<QTreeWidgetItem*> items = parent ? parent->takeChildren() : QList<QTreeWidgetItem*>();
        if (!parent)
            while (tvOptions->topLevelItemCount() > 0)
                items.append(tvOptions->takeTopLevelItem(0));
        auto rank = [&](QTreeWidgetItem* item) {
            const std::string name = OrderName(item->data(0, Qt::UserRole).toString().toStdString());
            auto it = std::find(order.begin(), order.end(), name);
            return it == order.end() ? static_cast<long>(order.size()) : static_cast<long>(it - order.begin());
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return rank(a) < rank(b); });
        if (parent)
            parent->addChildren(items);
        else
            tvOptions->addTopLevelItems(items);
        for (QTreeWidgetItem* item : items) {
            std::vector<std::string> sub = keys;
            sub.push_back(OrderName(item->data(0, Qt::UserRole).toString().toStdString()));
            sort(item, sub);
        }
    };
    sort(nullptr, {"Preferences", "Order"});
}

void TBaseOptionsForm::CurrentChanged(QTreeWidgetItem* aCurrent, QTreeWidgetItem* aPrevious) {
    // setCurrentItem fires currentItemChanged again, and this flag makes that nested call do
    // nothing while the selection is being put back.
    if (fReverting)
        return;
    TOptionsBase* next = OptionOf(aCurrent);
    if (aCurrent && !next) {
        // A node without a page: go on to the next node that has one, in the direction of the move.
        QTreeWidgetItemIterator it(aCurrent);
        while (*it && !OptionOf(*it))
            ++it;
        // If there is no later page node, or that node is the one just left, the selection goes
        // back to the previous item.
        if (*it && *it != aPrevious) {
            tvOptions->setCurrentItem(*it);
            return;
        }
        fReverting = true;
        tvOptions->setCurrentItem(aPrevious);
        fReverting = false;
        return;
    }
    // A page whose HideFrame returns false refuses to be left, so the tree selection is restored
    // and its frame stays shown.
    if (fCurrent && fCurrent != next && !fCurrent->HideFrame()) {
        fReverting = true;
        tvOptions->setCurrentItem(aPrevious);
        fReverting = false;
        return;
    }
    fCurrent = next;
    if (fCurrent)
        fCurrent->ShowFrame(pnlFrame);
}

bool TBaseOptionsForm::SelectPage(const std::vector<std::string>& aPath) {
    QTreeWidgetItem* node = NodeFor(aPath, false);
    if (!node || !OptionOf(node))
        return false;
    tvOptions->setCurrentItem(node);
    // False when the switch was refused by the current page.
    return fCurrent == OptionOf(node);
}

void TBaseOptionsForm::btnOKClick() {
    // Only the shown page's frame is checked and read back; if CheckVars fails the dialog stays
    // open and nothing is saved.
    if (fCurrent && fCurrent->Frame()) {
        if (!fCurrent->Frame()->CheckVars())
            return;
        fCurrent->VarsFromFrame();
    }
    try {
        // An exception stops at the failing page, so pages saved before it stay saved, and the
        // dialog remains open.
        for (auto& o : fOptions)
            o->Save();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
        return;
    }
    accept();
}
