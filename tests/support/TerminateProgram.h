#pragma once

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>

namespace testsupport {

// Whether process `pid` blocks `signal` (read from the kernel's own account of it).
inline bool BlocksSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Sends SIGTERM to a started program as the session's end does, once the program has blocked the
// signal to take it on its event loop (before that it would simply die of it), and waits for its
// end. False when it never blocked the signal or did not end within `timeoutMs`.
inline bool TerminateWhenWatched(QProcess& process, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return BlocksSignal(process.processId(), SIGTERM); }, timeoutMs))
        return false;
    process.terminate();
    return process.waitForFinished(timeoutMs);
}

} // namespace testsupport
