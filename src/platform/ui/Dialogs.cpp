/*
 * Shows Qt's standard dialogs behind the TDialogs interface, each parented to the active window,
 * or to none when no window is active. Dialogs returns whatever SetDialogs installed, or else one
 * Qt instance built on the first call.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

class TQtDialogs : public TDialogs {
public:
    TModalResult MessageDlg(const QString& message, TMsgDlgType type) override
    {
        QWidget* parent = QApplication::activeWindow();
        switch (type) {
        case TMsgDlgType::mtWarning:
            QMessageBox::warning(parent, QStringLiteral("Avviso"), message);
            return TModalResult::mrOk;
        case TMsgDlgType::mtError:
            QMessageBox::critical(parent, QStringLiteral("Errore"), message);
            return TModalResult::mrOk;
        case TMsgDlgType::mtInformation:
            QMessageBox::information(parent, QStringLiteral("Informazione"), message);
            return TModalResult::mrOk;
        case TMsgDlgType::mtConfirmation:
            // Anything but Yes, closing the box included, counts as No.
            return QMessageBox::question(parent, QStringLiteral("Conferma"), message) == QMessageBox::Yes
                       ? TModalResult::mrYes
                       : TModalResult::mrNo;
        }
        // Reached only for a value outside the four kinds.
        return TModalResult::mrNone;
    }

    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        bool ok = false;
        // `value` is the initial text, and `ok` is false on cancel.
        const QString text =
            QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = text;
        return ok;
    }

    bool ColorDialog(TColor& color) override
    {
        const QColor chosen = QColorDialog::getColor(ToQColor(color), QApplication::activeWindow());
        // getColor gives an invalid colour on cancel.
        if (!chosen.isValid())
            return false;
        // A system colour such as clBtnFace comes back as the plain RGB the palette painted it
        // with.
        color = FromQColor(chosen);
        return true;
    }

    bool SaveFileName(const QString& caption, const QString& filter, QString& fileName) override
    {
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, fileName, filter);
        // Cancel yields an empty name.
        if (chosen.isEmpty())
            return false;
        fileName = chosen;
        return true;
    }
};

TDialogs*& Current()
{
    static TDialogs* current = nullptr;
    return current;
}

} // namespace

TDialogs& Dialogs()
{
    static TQtDialogs qt;
    // The Qt instance is built on the first call even while a replacement is installed.
    return Current() ? *Current() : qt;
}

void SetDialogs(TDialogs* dialogs)
{
    Current() = dialogs;
}
