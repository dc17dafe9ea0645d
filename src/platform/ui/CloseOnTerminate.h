#pragma once

class QApplication;

// SIGTERM (the session ending, a service manager stopping the program) closes every window as the
// user would, so that each stores what it keeps and closes its connections, and then quits every
// event loop. Left alone, the embedded database engine takes the signal for itself: it shuts its
// connections down under windows that stay open, and the program never ends.
class TCloseOnTerminate {
public:
    // Blocks SIGTERM in this thread and in every thread started after it: build it first in main,
    // before the application and the database engine start theirs.
    TCloseOnTerminate();
    ~TCloseOnTerminate();
    TCloseOnTerminate(const TCloseOnTerminate&) = delete;
    TCloseOnTerminate& operator=(const TCloseOnTerminate&) = delete;

    // From now on the event loop of `App` reads the signal.
    void Watch(QApplication& App) const;

private:
    int FSignalFd;
};
