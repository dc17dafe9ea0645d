#pragma once

#include "RepLaunchFile.h"

#include <QWidget>

class QLabel;
class QTableWidget;

// The project as laid out, read-only: the page set-up above, the table's columns with their
// fields, titles, widths and how their texts fit.
class TFinestraProgetto : public QWidget {
    Q_OBJECT
public:
    TFinestraProgetto(const QString& NomeFile, const TProgettoReport& Progetto, QWidget* AOwner = nullptr);

    QLabel* LabelPagina;
    QTableWidget* GrigliaColonne;
};
