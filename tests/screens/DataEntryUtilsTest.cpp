#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "dbctrls/DBCtrls.h"
#include "screens/DataEntryUtils.h"

#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Five changes 100 ms apart give five OnChanging and one OnChanged, 400 ms after the last: the
// timer is restarted by every change and fired here by hand, as its tick would.
TEST(DelayedChange, OneNotificationAfterTheLastChange)
{
    TDelayedChange ritardo;
    int cambiando = 0;
    int cambiati = 0;
    ritardo.SetOnChanging([&](TDelayedChange&) { ++cambiando; });
    ritardo.SetOnChanged([&](TDelayedChange&) { ++cambiati; });
    EXPECT_EQ(ritardo.Timer()->interval(), 400);
    for (int i = 0; i < 5; ++i) {
        ritardo.Changing();
        EXPECT_TRUE(ritardo.IsTiming());
        EXPECT_EQ(ritardo.Timer()->remainingTime() > 300, true) << "restarted by every change";
    }
    EXPECT_EQ(cambiando, 5);
    EXPECT_EQ(cambiati, 0);
    QMetaObject::invokeMethod(ritardo.Timer(), "timeout");
    EXPECT_EQ(cambiati, 1);
    EXPECT_FALSE(ritardo.IsTiming());

    // Fired at once by the owner: the pending tick is gone.
    ritardo.Changing();
    ritardo.Changed();
    EXPECT_EQ(cambiati, 2);
    EXPECT_FALSE(ritardo.IsTiming());
}

TEST(FreezingList, FrozenAndEditableLooks)
{
    TClientDataSet dati;
    dati.FieldDefs().Add(QStringLiteral("NOME"), TFieldType::ftString, 20);
    dati.FieldDefs().Add(QStringLiteral("ATTIVO"), TFieldType::ftString, 1);
    dati.CreateDataSet();
    TDataSource sorgente;
    sorgente.SetDataSet(&dati);
    TDBEdit nome(nullptr);
    nome.SetDataSource(&sorgente);
    nome.SetDataField(QStringLiteral("NOME"));
    nome.SetColor(clYellow); // the design colour does not come back
    TDBCheckBox attivo(nullptr);
    attivo.SetDataSource(&sorgente);
    attivo.SetDataField(QStringLiteral("ATTIVO"));
    attivo.SetColor(clRed);
    QLineEdit semplice;

    TFreezingList lista;
    for (QWidget* controllo : {static_cast<QWidget*>(&nome), static_cast<QWidget*>(&attivo), static_cast<QWidget*>(&semplice)})
        lista.Add(controllo);
    lista.Freeze();
    EXPECT_TRUE(nome.ReadOnly());
    EXPECT_FALSE(nome.TabStop());
    EXPECT_EQ(nome.Color(), 0xFF000001u);
    EXPECT_TRUE(attivo.ReadOnly());
    EXPECT_EQ(attivo.Color(), clRed) << "a check box keeps its colour";
    EXPECT_TRUE(semplice.isReadOnly());
    EXPECT_EQ(semplice.palette().color(QPalette::Base), ToQColor(0xFF000001));
    lista.UnFreeze();
    EXPECT_FALSE(nome.ReadOnly());
    EXPECT_TRUE(nome.TabStop());
    EXPECT_EQ(nome.Color(), clWindow);
    EXPECT_FALSE(attivo.ReadOnly());
    EXPECT_EQ(attivo.Color(), clRed);
    EXPECT_FALSE(semplice.isReadOnly());
    EXPECT_TRUE(semplice.focusPolicy() & Qt::TabFocus);
}

} // namespace
