#pragma once
// How the tool meets signals while engines run.

namespace cs {

// Ctrl-C, SIGTERM and SIGHUP end the engines being waited for, then the tool as the signal would have;
// a signal the tool was started to ignore stays ignored. A file size limit makes a write fail with a
// message (and its temporary file go) instead of ending the tool mid-write.
void InstallSignalHandlers();

} // namespace cs
