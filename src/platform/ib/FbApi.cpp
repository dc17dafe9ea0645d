/*
 * Reaches the Firebird client's master and utility interfaces and turns a caught FbException into
 * the access layer's own exceptions. It raises EIBConnectionLost when the status vector names a
 * dropped link, and EIBInterBaseError otherwise.
 */
#include "ib/FbApi.h"

#include "sys/Exceptions.h"

#include <ibase.h>

#include <algorithm>
#include <iterator>

namespace fb {

Firebird::IMaster* Master()
{
    // Fetched once on first use; every later call returns the same interface.
    static Firebird::IMaster* const master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util()
{
    static Firebird::IUtil* const util = Master()->getUtilInterface();
    return util;
}

QString ErrorText(const Firebird::FbException& e)
{
    char buffer[4096];
    // formatStatus writes at most the buffer's size and returns the length it wrote, so a long
    // message is cut at 4096 bytes.
    const unsigned length = Util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    return QString::fromUtf8(buffer, static_cast<qsizetype>(length)).trimmed();
}

namespace {

// Whether the status names a broken or unreachable link among its codes.
bool LinkLost(const intptr_t* errors)
{
    static constexpr intptr_t KLost[] = {isc_network_error, isc_net_read_err,         isc_net_write_err,
                                         isc_conn_lost,     isc_lost_db_connection,  isc_att_shutdown};
    for (const intptr_t* arg = errors; *arg != isc_arg_end;) {
        const intptr_t kind = *arg++;
        if (kind == isc_arg_gds && std::find(std::begin(KLost), std::end(KLost), *arg) != std::end(KLost))
            return true;
        // Every argument but a counted string takes one slot after its kind.
        arg += kind == isc_arg_cstring ? 2 : 1;
    }
    return false;
}

} // namespace

void Raise(const Firebird::FbException& e)
{
    const intptr_t* errors = e.getStatus()->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(errors));
    // The code after a leading isc_arg_gds is the primary error; a vector that starts with any
    // other kind reports 0.
    const long errorCode = errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
    if (LinkLost(errors))
        throw EIBConnectionLost(ErrorText(e), sqlCode, errorCode);
    throw EIBInterBaseError(ErrorText(e), sqlCode, errorCode);
}

} // namespace fb
