/*
 * Runs a program from a command line split as Windows splits one, and waits for it to end.
 * SplitCommandLine turns the text into arguments. RunArgumentsAndWait encodes them in the local
 * 8-bit encoding, builds a null-terminated argv, starts the first argument as a path with TSpawn's
 * attributes, and collects the wait status and resource usage with wait4. RunAndWait keeps only
 * whether the start succeeded.
 */
#include "sys/Process.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

QStringList SplitCommandLine(const QString& CommandLine)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool pending = false; // an argument has begun, possibly empty ("")
    for (const QChar c : CommandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // A quote marks an argument as begun even with no text: `a "" b` gives "a", an empty
            // argument and "b". An unclosed quote keeps the rest of the line, blanks included, in
            // one argument.
            pending = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !quoted) {
            // Runs of blanks yield nothing, since pending is cleared after the first blank.
            if (pending)
                arguments << current;
            current.clear();
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending)
        arguments << current;
    return arguments;
}

namespace {

// posix_spawn's attributes and file actions, released whatever happens. The program starts with
// no signal blocked: a window's program blocks SIGTERM to read it on its event loop, and a child
// would otherwise inherit the mask and never end on it.
struct TSpawn {
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_t Actions;

    TSpawn()
    {
        posix_spawnattr_init(&Attributes);
        // A process group of 0 makes the child the leader of a new group whose id is its own pid.
        posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
        posix_spawnattr_setpgroup(&Attributes, 0);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&Attributes, &none);
        posix_spawn_file_actions_init(&Actions);
        // The child keeps only descriptors 0, 1 and 2.
        posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
    }
    ~TSpawn()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawn(const TSpawn&) = delete;
    TSpawn& operator=(const TSpawn&) = delete;
};

} // namespace

bool RunAndWait(const QString& CommandLine)
{
    return RunArgumentsAndWait(SplitCommandLine(CommandLine)).has_value();
}

std::optional<TProcessEnd> RunArgumentsAndWait(const QStringList& Arguments)
{
    // An empty list starts nothing.
    if (Arguments.isEmpty())
        return std::nullopt;
    std::vector<QByteArray> bytes;
    for (const QString& argument : Arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    TSpawn spawn;
    pid_t pid = 0;
    // posix_spawn takes argv.front() as a path and does not search PATH. A non-zero result means
    // the program never started.
    if (posix_spawn(&pid, argv.front(), &spawn.Actions, &spawn.Attributes, argv.data(), environ) != 0)
        return std::nullopt;
    TProcessEnd end {};
    // A wait interrupted by a signal is retried.
    while (wait4(pid, &end.Status, 0, &end.Usage) < 0 && errno == EINTR) {
    }
    return end;
}
