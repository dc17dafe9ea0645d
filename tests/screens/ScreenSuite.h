#pragma once

#include "TestDatabase.h"

#include "entry/DMMorvane.h"
#include "entry/View.FormBase.h"
#include "ib/IBScript.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <vector>

// Suites of the module's windows: the data module, user 1 "Demo" of company "DEMO" on the suite's
// archive (and `AltreImpostazioni`, more TABSARVEL rows of that user: setting name and value),
// and the windows a test opens as the host does, each on a session of its own, closed before the
// check for transactions left active.
class ScreenSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite() { PreparaSuite({}); }

    static void PreparaSuite(const QList<QPair<QString, QString>>& AltreImpostazioni)
    {
        DatabaseSuite::SetUpTestSuite();
        DataModuleMorvane = new TDataModuleMorvane;
        QString righe = QStringLiteral("INSERT INTO UTENTI VALUES (1, 'Demo', 'DEMO', 'demo');");
        for (const auto& [nome, valore] : QList<QPair<QString, QString>>{{QStringLiteral("Archivio"), Archive().FileName()}} +
                                              AltreImpostazioni)
            righe += QStringLiteral("INSERT INTO TABSARVEL VALUES (1, 'DEMO', '%1', '%2');").arg(nome, valore);
        ExecuteScript(UserDatabase().Database(), righe);
    }

    static void TearDownTestSuite()
    {
        delete DataModuleMorvane;
        DataModuleMorvane = nullptr;
        DatabaseSuite::TearDownTestSuite();
    }

    void TearDown() override
    {
        ChiudiFinestre();
        DatabaseSuite::TearDown();
    }

    // `PrimaDiMostrare` sees the window made and not yet shown (where its first load happens).
    template <class TForm>
    TForm& Apri(const std::function<void(TForm&)>& PrimaDiMostrare = {})
    {
        auto* finestra = TFormBase::Crea<TForm>(1, 0);
        FFinestre.emplace_back(finestra);
        if (PrimaDiMostrare)
            PrimaDiMostrare(*finestra);
        finestra->Show();
        return *finestra;
    }

    void ChiudiFinestre()
    {
        for (const QPointer<TFormBase>& finestra : FFinestre)
            delete finestra.data();
        FFinestre.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::vector<QPointer<TFormBase>> FFinestre;
};
