/*
 * Turns SIGTERM into an event of the application's loop. The constructor blocks the signal and
 * opens a signalfd for it, Watch hangs a socket notifier on that descriptor, and the destructor
 * closes it.
 */
#include "ui/CloseOnTerminate.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t Terminate()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

TCloseOnTerminate::TCloseOnTerminate()
{
    const sigset_t set = Terminate();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A signalfd receives only blocked signals, so the mask is set first. SFD_CLOEXEC keeps the
    // descriptor out of programs this one executes.
    FSignalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    // Without a descriptor to read it from, the signal keeps its default rather than being ignored.
    if (FSignalFd < 0)
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TCloseOnTerminate::~TCloseOnTerminate()
{
    if (FSignalFd >= 0)
        ::close(FSignalFd);
}

void TCloseOnTerminate::Watch(QApplication& App) const
{
    if (FSignalFd < 0)
        return;
    auto* notifier = new QSocketNotifier(FSignalFd, QSocketNotifier::Read, &App);
    QObject::connect(notifier, &QSocketNotifier::activated, &App, [&App, signalFd = FSignalFd] {
        signalfd_siginfo info;
        // Reading consumes the pending signal, so the notifier does not fire again for it.
        [[maybe_unused]] const auto got = ::read(signalFd, &info, sizeof info);
        App.closeAllWindows();
        App.quit();
    });
}
