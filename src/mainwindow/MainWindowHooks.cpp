/*
 * Gives the one shared table of installable main-window dialog functions.
 */
#include "mainwindow/MainWindowHooks.h"

// A function-local static, so the table is built on first use and every caller gets the same one,
// empty until the program installs functions.
TMainWindowDialogs& MainWindowDialogs() {
    static TMainWindowDialogs dialogs;
    return dialogs;
}
