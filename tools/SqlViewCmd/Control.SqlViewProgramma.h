#pragma once

#include "Control.SqlViewArgomenti.h"

// The viewer's two ways to run. Exit codes: 0 done, 1 the archive or the statement failed,
// 2 the command line is wrong.

// Writes the statement's rows (the table's without one) to the dump file, with no window;
// messages go to the standard error.
int EseguiDump(const TSqlViewArgomenti& Argomenti);
// Shows the window until the user closes it; messages go to message boxes. Needs a QApplication.
int EseguiFinestra(const TSqlViewArgomenti& Argomenti);
