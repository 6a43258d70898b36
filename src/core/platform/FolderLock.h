#pragma once
// An exclusive lock on a folder, held by this process for the lifetime of the object.
//
// The engine's files have fixed names in the working folder, so two calculations that share the folder
// (two command-line runs, the desktop program beside a script, two users of a shared folder) must take
// turns. The lock is an advisory lock on the folder itself: anyone who can read the folder can take it,
// nothing is created in it, and it is released when the object goes or the process ends, whatever the
// way it ends.

#include "platform/TimingOverrides.h"

#include <string>

namespace cs {

class FolderLock {
public:
    static constexpr int kWaitMilliseconds = 5000;

    // Waits at most waitMilliseconds (normally kWaitMilliseconds) for the folder's lock, then takes it. A
    // folder that cannot be opened is not locked (and not busy: the calculation will meet the real problem
    // itself).
    explicit FolderLock(const std::string& folder, int waitMilliseconds = FolderLockWaitMilliseconds());
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    [[nodiscard]] bool Locked() const { return fd_ >= 0; }
    // Another process held the lock for the whole wait.
    [[nodiscard]] bool Busy() const { return busy_; }
    // Who held it then: "user NAME, process N" when the system tells, else empty.
    const std::string& Holder() const { return holder_; }
    // The message for a busy folder, naming the holder when known.
    std::string BusyMessage() const;

private:
    int fd_ = -1;
    bool busy_ = false;
    std::string folder_;
    std::string holder_;
};

} // namespace cs
