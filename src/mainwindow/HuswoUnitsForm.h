// The question asked before a HUSWO file is read: English or metric units.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QRadioButton;

class THUSWOUnitsForm : public QDialog {
    Q_OBJECT
public:
    explicit THUSWOUnitsForm(QWidget* parent = nullptr);

    QRadioButton* rbEnglish;
    QRadioButton* rbMetric;

    // Metric (true) or English (false); nothing when cancelled.
    static std::optional<bool> Ask(QWidget* aParent);
    // Tests answer instead of the user.
    static void SetHook(std::function<std::optional<bool>()> aHook);
};
