#pragma once

#include <QObject>
#include <QString>

// A command of the suite's query viewer: its word and its parameter text.
class TSqlViewCmdComando {
public:
    virtual ~TSqlViewCmdComando() = default;
    virtual QString NomeComando() const = 0;
    virtual QString ParametriComando() const = 0;
    QString CmdLine() const { return NomeComando() + QLatin1Char(' ') + ParametriComando(); }
};

// Shows a table of an archive and lets the user query it.
class TSqlViewCmdComando_VisualizzaConQuery : public TSqlViewCmdComando {
public:
    QString NomeComando() const override { return QStringLiteral("VisualizzaConQuery"); }
    // Values go as they are, unescaped: the quoted items keep blanks in one argument.
    QString ParametriComando() const override;

    QString FTabella;
    QString FDatabaseName;
    QString FBinDir;
    QString FNomeProgetto;
    qint32 FUtente = 0;
};

// Runs a command of the query viewer, found beside the host (in its "Combit" subfolder when
// there is one), and waits until the viewer is closed.
class TSqlViewCmdFacade : public QObject {
    Q_OBJECT
public:
    explicit TSqlViewCmdFacade(QObject* AOwner = nullptr);

    // Raises "Utility "<path>" non trovata" when the viewer is missing.
    void Check() const;
    // False when the viewer could not be started.
    bool Esegui() const;

    QString FExeUtility;
    // Not owned.
    const TSqlViewCmdComando* FComando = nullptr;
};

// The folder of the suite's tools: the host's, or its "Combit" subfolder when there is one; with
// its trailing separator.
QString CartellaStrumenti();
