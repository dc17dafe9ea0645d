#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/resource.h>

// The arguments of a command line split as Windows splits one: blanks separate them, double
// quotes group blanks into one argument and are dropped; nothing else is special (a backslash is
// an ordinary character, as the paths of this system need).
QStringList SplitCommandLine(const QString& CommandLine);

// Starts the program of the command line (its first argument, a path) in a process group of its
// own, with no file descriptor of this process but the standard three, and waits without time
// limit until it ends. False when it could not be started.
bool RunAndWait(const QString& CommandLine);

// How a program ended: its wait status (as waitpid reports it) and the resources it used.
struct TProcessEnd {
    int Status;
    rusage Usage;
};

// RunAndWait on arguments already split, the program's path first; nothing when it could not be
// started.
std::optional<TProcessEnd> RunArgumentsAndWait(const QStringList& Arguments);
