/*
 * Checks the process helpers. SplitCommandLine is checked on its own: double quotes group text
 * that holds spaces, and backslashes stay literal. RunAndWait splits a command line, runs the
 * program and waits for it to end, returning whether that worked. RunArgumentsAndWait takes the
 * arguments already split and returns the kernel's wait status and resource usage, or nothing when
 * the program cannot be run. The run test opens an inheritable descriptor before the child starts,
 * so it can show that the child does not receive it.
 */
#include "sys/Process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <csignal>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One case: the line to split and the arguments expected from it. A quoted empty string gives an
// empty argument, and an empty line gives no arguments.
struct TSplitCase {
    const char* Line;
    QStringList Arguments;
};

TEST(Process, CommandLinesSplitAsOnWindows)
{
    const std::vector<TSplitCase> cases = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"/opt/my tools/prog\" 7 \"/tmp/a b.xml\"", {"/opt/my tools/prog", "7", "/tmp/a b.xml"}},
        {"prog Tabella=M_SEDI \"DatabaseName=host:/dati/archivio.fdb\" Utente=1",
         {"prog", "Tabella=M_SEDI", "DatabaseName=host:/dati/archivio.fdb", "Utente=1"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog C:\\dir\\file", {"prog", "C:\\dir\\file"}},
        {"", {}},
    };
    for (const TSplitCase& c : cases) {
        // Labels any failure with the input line, so it is clear which case failed.
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.Line)), c.Arguments);
    }
}

// The program gets its arguments, none of this process's files, and is waited for.
TEST(Process, RunsTheProgramAndWaitsForIt)
{
    QTemporaryDir cartella(QDir::tempPath() + QStringLiteral("/con spazi XXXXXX"));
    const QString script = QDir(cartella.path()).filePath(QStringLiteral("strumento.sh"));
    const QString uscita = QDir(cartella.path()).filePath(QStringLiteral("uscita.txt"));
    // Opened without O_CLOEXEC, so an exec keeps it open unless the code under test closes it. Its
    // number is written into the script below.
    const int aperto = ::open("/dev/null", O_RDONLY); // inheritable, unlike Qt's own files
    // Descriptors 0 to 2 are the standard streams, so a newly opened descriptor is 3 or higher.
    ASSERT_GE(aperto, 3);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes each argument on its own line into the file named by its first argument.
    // It appends "ereditato" only if the descriptor is open in the child. It then sleeps 0.2 s
    // before appending "fine", so "fine" is present only if RunAndWait waited for the child to
    // end.
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1\"\n"
                              "[ -e /proc/$$/fd/%1 ] && echo ereditato >> \"$1\"\n"
                              "sleep 0.2\necho fine >> \"$1\"\n")
                   .arg(aperto)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The temporary directory's name holds spaces, so both paths must be quoted to reach the
    // script as single arguments.
    EXPECT_TRUE(RunAndWait(QStringLiteral("\"%1\" \"%2\" Utente=7").arg(script, uscita)));
    ::close(aperto);
    QFile letto(uscita);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    // The expected output has the path, "Utente=7" and "fine", and no "ereditato" line.
    EXPECT_EQ(QString::fromUtf8(letto.readAll()), uscita + QStringLiteral("\nUtente=7\nfine\n"));

    // A program that does not exist and an empty command line both give false.
    EXPECT_FALSE(RunAndWait(QDir(cartella.path()).filePath(QStringLiteral("mancante"))));
    EXPECT_FALSE(RunAndWait(QString()));
}

// The end of a program as the kernel reports it: its exit code and the memory it held.
TEST(Process, ReportsHowTheProgramEnded)
{
    const std::optional<TProcessEnd> fine =
        RunArgumentsAndWait({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")});
    ASSERT_TRUE(fine);
    ASSERT_TRUE(WIFEXITED(fine->Status));
    EXPECT_EQ(WEXITSTATUS(fine->Status), 3);
    // A process that has run reports a peak resident size above zero.
    EXPECT_GT(fine->Usage.ru_maxrss, 0);
    EXPECT_FALSE(RunArgumentsAndWait({QStringLiteral("/nessun/programma")}));

    // A window's program blocks SIGTERM for its event loop; the programs it starts still end on it.
    sigset_t terminazione;
    sigemptyset(&terminazione);
    sigaddset(&terminazione, SIGTERM);
    // The shell sends SIGTERM to itself. If the child kept this blocked mask, it would go on to
    // "exit 0", and the status check below would fail.
    pthread_sigmask(SIG_BLOCK, &terminazione, nullptr);
    const std::optional<TProcessEnd> terminato =
        RunArgumentsAndWait({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("kill -TERM $$; exit 0")});
    pthread_sigmask(SIG_UNBLOCK, &terminazione, nullptr);
    ASSERT_TRUE(terminato);
    // On failure, the raw status is printed.
    EXPECT_TRUE(WIFSIGNALED(terminato->Status) && WTERMSIG(terminato->Status) == SIGTERM) << terminato->Status;
    // An empty argument list gives no result.
    EXPECT_FALSE(RunArgumentsAndWait({}));
}

} // namespace
