#pragma once

#include "ui/Graphics.h"

#include <QString>

// The modal boxes at the edge of the user's desk: message boxes, the one-line input dialog, the
// colour dialog and the save-file dialog.
// The application shows Qt's; tests put scripted answers in their place with SetDialogs.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // A box with the standard caption of its kind: OK alone, or Yes and No for a confirmation.
    virtual TModalResult MessageDlg(const QString& message, TMsgDlgType type) = 0;
    // A one-line text prompt; false when cancelled (`value` then unchanged).
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // The colour dialog opened on `color`; false when cancelled (`color` then unchanged).
    virtual bool ColorDialog(TColor& color) = 0;
    // The save-file dialog opened on `fileName`, listing the files of `filter` ("Testo (*.txt)");
    // it asks before replacing a file. False when cancelled (`fileName` then unchanged).
    virtual bool SaveFileName(const QString& caption, const QString& filter, QString& fileName) = 0;
};

TDialogs& Dialogs();
// Replaces the dialogs (not owned); nullptr restores Qt's.
void SetDialogs(TDialogs* dialogs);
