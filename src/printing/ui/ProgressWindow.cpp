/*
 * Keeps at most one progress dialog, held in a function-static QPointer. StartProgress replaces
 * any window that exists, the update and set functions act only while a window exists and do
 * nothing otherwise, and EndProgress deletes it. Pump runs pending events for up to 20 ms, so the
 * window repaints and its buttons respond while a long job runs on the GUI thread.
 */
#include "printing/ui/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class TProgressForm : public QDialog {
public:
    TProgressForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                                         Qt::WindowTitleHint) {
        setWindowTitle(QStringLiteral("Progress"));
        setModal(false);
    }
    QLabel* Caption = nullptr;
    QLabel* Status = nullptr;
    QProgressBar* Bar = nullptr;

protected:
    // Ignoring the close event makes the title-bar close do nothing; the window goes only through
    // EndProgress or a replacing StartProgress.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void reject() override {} // Escape does not close it either
};

// A QPointer turns null when the form is destroyed by any route, for example together with its
// parent, so the null checks never touch a deleted widget.
QPointer<TProgressForm>& Current() {
    static QPointer<TProgressForm> form;
    return form;
}

void Pump() {
    if (Current())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

void StartProgress(const QString& caption, int max, std::function<void()> onCancel, std::function<void()> onStop) {
    // Ending the old window first keeps the one-window rule.
    EndProgress();
    QWidget* main = QApplication::activeWindow();
    auto* f = new TProgressForm(main);
    auto* layout = new QVBoxLayout(f);
    f->Caption = new QLabel(caption);
    f->Bar = new QProgressBar;
    f->Bar->setRange(0, max);
    f->Status = new QLabel(QStringLiteral("Starting..."));
    layout->addWidget(f->Caption);
    layout->addWidget(f->Bar);
    layout->addWidget(f->Status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (onStop) {
        auto* stop = new QPushButton(QStringLiteral("&Stop"));
        // The form is the connection's context, so the handler is disconnected once the form is
        // deleted.
        QObject::connect(stop, &QPushButton::clicked, f, [onStop] { onStop(); });
        buttons->addWidget(stop);
    }
    if (onCancel) {
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
        QObject::connect(cancel, &QPushButton::clicked, f, [onCancel] { onCancel(); });
        buttons->addWidget(cancel);
    }
    layout->addLayout(buttons);
    // The smaller height applies when there is no button row.
    f->resize(360, (onStop || onCancel) ? 130 : 75);
    // Centring happens only when an active window exists; otherwise the window keeps its default
    // placement.
    if (main)
        f->move(main->geometry().center() - f->rect().center());
    Current() = f;
    f->show();
    Pump();
}

void UpdateProgress(const QString& text, int position) {
    if (!Current())
        return;
    if (!text.isEmpty())
        Current()->Status->setText(text);
    // Goes through SetProgressPosition so that its above-maximum check applies here too.
    if (position >= 0)
        SetProgressPosition(position);
    Pump();
}

void SetProgressText(const QString& text) {
    if (Current())
        Current()->Status->setText(text);
}

void SetProgressMax(int max) {
    if (Current())
        Current()->Bar->setMaximum(max);
}

void SetProgressPosition(int position) {
    // With a maximum of 10, position 11 leaves the bar where it was.
    if (Current() && position <= Current()->Bar->maximum())
        Current()->Bar->setValue(position);
}

void EndProgress() {
    if (Current()) {
        delete Current().data();
        Current() = nullptr;
    }
}

QWidget* ProgressWindow() { return Current(); }
