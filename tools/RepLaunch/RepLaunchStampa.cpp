#include "RepLaunchStampa.h"

#include "ib/IBSQL.h"
#include "ib/IBTransaction.h"
#include "ib/IBTransactionGuard.h"
#include "sys/Exceptions.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

// The space between a cell's frame and its text, in millimetres.
constexpr qreal KMargineOrizzontale = 1.0;
constexpr qreal KMargineVerticale = 0.5;

QFont Arial(int Punti)
{
    QFont font(QStringLiteral("Arial"), Punti);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

const QFont& FontTesti()
{
    static const QFont font = Arial(12);
    return font;
}

int FlagTesto(bool Tronca)
{
    return Tronca ? Qt::TextSingleLine : Qt::TextWordWrap | Qt::TextWrapAnywhere;
}

} // namespace

std::optional<TRigheReport> LeggiRighe(
    TIBDatabase& Archivio, const QString& SQL, const std::vector<TColonnaReport>& Colonne, const TAvanzamento& Avanzamento)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Archivio);
    transazione.Params() = {QStringLiteral("read"), QStringLiteral("concurrency"), QStringLiteral("nowait")};
    TIBTransactionGuard guardia(transazione);
    TIBSQL lettura;
    lettura.SetDatabase(&Archivio);
    lettura.SetTransaction(&transazione);
    // The statement is the grid's own text: a colon in it is no parameter.
    lettura.SetParamCheck(false);
    lettura.SetSQL(QString(SQL).remove(QLatin1Char('\r')).split(QLatin1Char('\n')));
    lettura.ExecQuery();
    std::vector<int> indici;
    for (const TColonnaReport& colonna : Colonne) {
        const TIBSQLColumn* campo = lettura.FindField(colonna.Campo);
        if (campo == nullptr)
            throw Exception(QStringLiteral("Campo \"%1\" non restituito dall'istruzione di stampa").arg(colonna.Campo));
        for (int i = 0; i < lettura.FieldCount(); ++i)
            if (&lettura.Fields(i) == campo)
                indici.push_back(i);
    }
    TRigheReport righe;
    for (; !lettura.Eof(); lettura.Next()) {
        QStringList valori;
        for (const int indice : indici)
            valori << lettura.Fields(indice).AsString();
        righe.push_back(valori);
        if (!Avanzamento(static_cast<int>(righe.size())))
            return std::nullopt;
    }
    lettura.Close();
    guardia.Commit();
    return righe;
}

void ImpostaStampante(QPrinter& Stampante, const TProgettoReport& Progetto, const QString& Titolo)
{
    Stampante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
        Progetto.Orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    // The project places its objects from the paper's corner.
    Stampante.setFullPage(true);
    Stampante.setDocName(Titolo);
}

TImpaginazione::TImpaginazione(const TProgettoReport& Progetto, const TRigheReport& Righe, const QPrinter& Stampante)
    : FProgetto(Progetto), FRighe(Righe), FStampante(Stampante), FFontDati(Arial(Progetto.DimensioneFontDati)), FScala(Stampante.resolution() / 25.4)
{
}

qreal TImpaginazione::AltezzaRiga(const QStringList& Testi) const
{
    const QFontMetricsF metrica(FFontDati, &FStampante);
    qreal altezza = metrica.height();
    for (size_t i = 0; i < FProgetto.Colonne.size(); ++i) {
        const TColonnaReport& colonna = FProgetto.Colonne[i];
        if (colonna.Tronca)
            continue;
        const QRectF spazio(0, 0, Millimetri(colonna.Larghezza / 1000.0 - 2 * KMargineOrizzontale), 1e9);
        altezza = std::max(altezza, metrica.boundingRect(spazio, FlagTesto(false), Testi.value(int(i))).height());
    }
    return altezza + Millimetri(2 * KMargineVerticale);
}

QStringList TImpaginazione::Titoli() const
{
    QStringList titoli;
    for (const TColonnaReport& colonna : FProgetto.Colonne)
        titoli << colonna.Titolo;
    return titoli;
}

bool TImpaginazione::Calcola(const TAvanzamento& Avanzamento)
{
    FAltezzaTitoli = AltezzaRiga(Titoli());
    FAltezze.clear();
    for (const QStringList& riga : FRighe) {
        FAltezze.push_back(AltezzaRiga(riga));
        if (!Avanzamento(static_cast<int>(FAltezze.size())))
            return false;
    }
    const qreal disponibile = Millimetri(FProgetto.PosizioneTabella.height()) - FAltezzaTitoli;
    FPagine = {{0, 0}};
    qreal occupato = 0;
    for (size_t i = 0; i < FAltezze.size(); ++i) {
        // A row taller than a page gets a page of its own, cut at the bottom.
        if (occupato + FAltezze[i] > disponibile && FPagine.back().Oltre > FPagine.back().Prima) {
            FPagine.push_back({i, i});
            occupato = 0;
        }
        occupato += FAltezze[i];
        FPagine.back().Oltre = i + 1;
    }
    return true;
}

void TImpaginazione::Stampa(QPrinter& Stampante) const
{
    QPainter pittore;
    if (!pittore.begin(&Stampante))
        throw Exception(QStringLiteral("Stampa non avviata su \"%1\"").arg(Stampante.outputFileName()));
    for (int numero = 0; numero < NumeroPagine(); ++numero) {
        if (numero > 0)
            Stampante.newPage();
        DisegnaPagina(pittore, numero);
    }
}

void TImpaginazione::DisegnaPagina(QPainter& Pittore, int Numero) const
{
    if (FProgetto.Intestazione.Visibile)
        DisegnaTesto(Pittore, FProgetto.Intestazione, FProgetto.Intestazione.Righe);
    if (FProgetto.NumeroPagina.Visibile)
        DisegnaTesto(Pittore, FProgetto.NumeroPagina, {QStringLiteral("Pag. %1 di %2").arg(Numero + 1).arg(NumeroPagine())});
    qreal alto = Millimetri(FProgetto.PosizioneTabella.top());
    alto += DisegnaRiga(Pittore, Titoli(), alto, true);
    const TPagina& pagina = FPagine[size_t(Numero)];
    for (size_t i = pagina.Prima; i < pagina.Oltre; ++i)
        alto += DisegnaRiga(Pittore, FRighe[i], alto, false);
}

qreal TImpaginazione::DisegnaRiga(QPainter& Pittore, const QStringList& Testi, qreal Alto, bool Titoli) const
{
    const qreal altezza = Titoli ? FAltezzaTitoli : AltezzaRiga(Testi);
    // Nothing is drawn below the table's area.
    Pittore.setClipRect(QRectF(0, 0, Millimetri(FProgetto.PosizioneTabella.right()), Millimetri(FProgetto.PosizioneTabella.bottom())));
    Pittore.setFont(FFontDati);
    qreal sinistra = Millimetri(FProgetto.PosizioneTabella.left());
    for (size_t i = 0; i < FProgetto.Colonne.size(); ++i) {
        const TColonnaReport& colonna = FProgetto.Colonne[i];
        const QRectF cella(sinistra, Alto, Millimetri(colonna.Larghezza / 1000.0), altezza);
        Pittore.drawRect(cella);
        const QRectF testo = cella.adjusted(Millimetri(KMargineOrizzontale), Millimetri(KMargineVerticale),
            -Millimetri(KMargineOrizzontale), -Millimetri(KMargineVerticale));
        Pittore.save();
        Pittore.setClipRect(testo, Qt::IntersectClip);
        Pittore.drawText(testo, FlagTesto(colonna.Tronca) | (Titoli ? colonna.AllineamentoTitolo : Qt::AlignLeft), Testi.value(int(i)));
        Pittore.restore();
        sinistra += cella.width();
    }
    Pittore.setClipping(false);
    return altezza;
}

void TImpaginazione::DisegnaTesto(QPainter& Pittore, const TTestoReport& Testo, const QStringList& Righe) const
{
    const QRectF area(Millimetri(Testo.Posizione.left()), Millimetri(Testo.Posizione.top()),
        Millimetri(Testo.Posizione.width()), Millimetri(Testo.Posizione.height()));
    Pittore.setFont(FontTesti());
    Pittore.drawText(area, int(Testo.Allineamento) | Qt::AlignTop | Qt::TextWordWrap, Righe.join(QLatin1Char('\n')));
}
