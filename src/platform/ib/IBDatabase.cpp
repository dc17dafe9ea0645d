/*
 * Holds one Firebird attachment and the clients that depend on it. Open and CreateDatabase build a
 * DPB from the Params lines through ParamBuffer and attach through the dispatcher. Close, Drop,
 * DropDatabase and the destructor all call NotifyClosing first, so registered clients let go of
 * their transactions and statements while the attachment still exists. Connected only tests
 * FAttachment, which these paths set back to null once the attachment is gone.
 */
#include "ib/IBDatabase.h"

#include "ib/FbApi.h"
#include "sys/Exceptions.h"

#include <algorithm>
#include <memory>

using namespace Firebird;

namespace {

// Connection parameter names understood in `Params`, with their DPB tags and whether the value
// is a number (the size of the page cache) rather than a text.
struct TParamTag {
    const char* Name;
    unsigned char Tag;
    bool Numeric;
};
// Lookup table for ParamBuffer; a name not listed here is rejected, not ignored.
constexpr TParamTag KParamTags[] = {
    {"user_name", isc_dpb_user_name, false},
    {"password", isc_dpb_password, false},
    {"lc_ctype", isc_dpb_lc_ctype, false},
    {"sql_role_name", isc_dpb_sql_role_name, false},
    {"num_buffers", isc_dpb_num_buffers, true},
    {"set_page_buffers", isc_dpb_set_page_buffers, true},
};

} // namespace

TIBDatabase::TIBDatabase(QObject* owner) : QObject(owner) {}

// Drop cannot throw, so destruction ends the attachment and notifies clients even over a dead
// link.
TIBDatabase::~TIBDatabase()
{
    Drop();
}

void TIBDatabase::SetDatabaseName(const QString& name)
{
    if (Connected())
        throw EIBClientError(QStringLiteral("Cannot change the database name of an open connection"));
    FDatabaseName = name;
}

void TIBDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

QByteArray TIBDatabase::ParamBuffer(bool creating, bool forcedWrites) const
{
    fb::Status status;
    return fb::Call([&] {
        const std::unique_ptr<IXpbBuilder, fb::Disposer> builder(
            fb::Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
        IXpbBuilder* dpb = builder.get();
        bool charsetGiven = false;
        for (const QString& line : FParams) {
            // Splits at the first '=', so "password=a=b" gives the name password and the value
            // a=b. A line without '=' gets an empty value, because left(-1) keeps the whole line
            // as the name.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString name = line.left(eq).trimmed().toLower();
            const QByteArray value = (eq < 0 ? QString() : line.mid(eq + 1)).toUtf8();
            const auto* tag = std::find_if(std::begin(KParamTags), std::end(KParamTags),
                                           [&](const TParamTag& t) { return name == QLatin1String(t.Name); });
            if (tag == std::end(KParamTags))
                throw EIBClientError(QStringLiteral("Unknown connection parameter \"%1\"").arg(name));
            // Numeric values go through toInt, so "num_buffers=2048" inserts 2048 and a value that
            // is not a number inserts 0.
            if (tag->Numeric)
                dpb->insertInt(&status, tag->Tag, value.toInt());
            else
                dpb->insertString(&status, tag->Tag, value.constData());
            charsetGiven = charsetGiven || tag->Tag == isc_dpb_lc_ctype;
        }
        // UTF8 is the connection character set unless a line sets lc_ctype itself.
        if (!charsetGiven)
            dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        // Only creation adds the database's default character set, 8192-byte pages, SQL dialect 3
        // and the forced-writes flag.
        if (creating) {
            dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(&status, isc_dpb_page_size, 8192);
            dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
            dpb->insertInt(&status, isc_dpb_force_write, forcedWrites ? 1 : 0);
        }
        // The bytes are copied out because the builder, and the buffer it owns, is disposed when
        // the lambda returns.
        return QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(&status)),
                          static_cast<qsizetype>(dpb->getBufferLength(&status)));
    });
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    const QByteArray dpb = ParamBuffer(false, true);
    const QByteArray path = FDatabaseName.toUtf8();
    fb::Status status;
    fb::Call([&] {
        FAttachment = fb::Master()->getDispatcher()->attachDatabase(
            &status, path.constData(), static_cast<unsigned>(dpb.size()),
            reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
}

void TIBDatabase::CreateDatabase(bool forcedWrites)
{
    if (Connected())
        throw EIBClientError(QStringLiteral("Database is already connected"));
    const QByteArray dpb = ParamBuffer(true, forcedWrites);
    const QByteArray path = FDatabaseName.toUtf8();
    fb::Status status;
    fb::Call([&] {
        FAttachment = fb::Master()->getDispatcher()->createDatabase(
            &status, path.constData(), static_cast<unsigned>(dpb.size()),
            reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
}

void TIBDatabase::NotifyClosing()
{
    // A client may remove itself while it is told; walk a copy.
    const std::vector<TIBDatabaseClient*> clients = FClients;
    for (TIBDatabaseClient* client : clients)
        client->DatabaseClosing();
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    // Clients are told before detach so they can roll back and free their statements while the
    // attachment is still usable.
    NotifyClosing();
    fb::Status status;
    fb::Call([&] {
        FAttachment->detach(&status);
        FAttachment = nullptr;
    });
}

void TIBDatabase::Drop() noexcept
{
    if (!FAttachment)
        return;
    NotifyClosing();
    try {
        fb::Status status;
        FAttachment->detach(&status);
    } catch (const FbException&) {
        // A dead link cannot detach: dropping our reference ends the attachment on this side.
        FAttachment->release();
    }
    FAttachment = nullptr;
}

void TIBDatabase::Reconnect()
{
    // Set before anything can fail. If Open raises, the flag stays true and FAttachment stays null
    // (Drop cleared it), so the next call attaches afresh.
    FLost = true;
    Drop();
    Open();
    FLost = false;
}

void TIBDatabase::DropDatabase()
{
    // Called only for the error it raises when no database is connected.
    Handle();
    NotifyClosing();
    fb::Status status;
    fb::Call([&] {
        FAttachment->dropDatabase(&status);
        FAttachment = nullptr;
    });
}

IAttachment* TIBDatabase::Handle() const
{
    if (!FAttachment)
        throw EIBClientError(QStringLiteral("Database not connected"));
    return FAttachment;
}

void TIBDatabase::AddClient(TIBDatabaseClient* client)
{
    // Duplicates are not checked; RemoveClient's std::erase removes every copy of the pointer.
    FClients.push_back(client);
}

void TIBDatabase::RemoveClient(TIBDatabaseClient* client)
{
    std::erase(FClients, client);
}
