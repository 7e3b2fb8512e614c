#pragma once
// "error log settings": the switches of the error log, opened from the about box by a hidden key sequence.

#include <QDialog>
#include <QMessageBox>

class QCheckBox;

class Terror_log_settings : public QDialog {
    Q_OBJECT
public:
    explicit Terror_log_settings(QWidget* parent = nullptr);
    // Copies the four boxes into the switches and writes "debug_log.ini", then closes.
    void btnOkClick();

    QCheckBox* chkLogPassed;
    QCheckBox* chkLogActive;
    QCheckBox* chkLogEnabled;
    QCheckBox* chkLogCodesite;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadFlagValues();
    void saveFlagValues();
};

// The about box of the window: typing the letters "TRACE" with Control held opens the log settings.
class TAboutBox : public QMessageBox {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Tests see the log dialog instead of a modal showing: the hook gets it and returns its result.
    using TLogDialogHook = std::function<int(Terror_log_settings&)>;
    static void SetLogDialogHook(TLogDialogHook aHook);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int fMatched = 0;
};
