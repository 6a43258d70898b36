#include "Signals.h"

#include "platform/Process.h"

#include <csignal>

namespace cs {
namespace {

// An interrupt ends the engine too: it runs in a process group of its own, so the terminal's signal
// does not reach it. Then the tool ends as the signal would have ended it, which releases the folder.
extern "C" void EndOnSignal(int signal) {
    KillRunningEngines();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void InstallSignalHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue; // started to ignore it (nohup, a background job): keep ignoring it
        struct sigaction action {};
        action.sa_handler = EndOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace cs
