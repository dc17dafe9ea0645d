#pragma once

#include <QDialog>

class QPushButton;

// The warning shown before the grid's layout goes back to its base: the caller goes on only
// when `Esito` is 1 after the modal show.
class TAvVTRGrForm : public QDialog {
    Q_OBJECT
public:
    explicit TAvVTRGrForm(QWidget* AOwner);

    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    // 1 when the user confirmed with "OK", 2 otherwise.
    quint16 Esito = 2;

private:
    void BitBtn1Click();
};
