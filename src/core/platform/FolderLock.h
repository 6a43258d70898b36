#pragma once
// An exclusive lock on a folder, held by this process for the lifetime of the object.
//
// The engine's files have fixed names in the working folder, so two calculations that share the folder
// (two command-line runs, or the desktop program beside a script) must take turns. The lock is an
// advisory lock on a small file in the folder; it is released when the object goes, or when the
// process ends, whatever the way it ends.

#include <string>

namespace cs {

class FolderLock {
public:
    // Waits until the folder's lock is free, then takes it. A folder where the lock file cannot be
    // created (read-only) is not locked.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    [[nodiscard]] bool Locked() const { return fd_ >= 0; }

    static constexpr const char* kFileName = ".coilsizer.lock";

private:
    int fd_ = -1;
};

} // namespace cs
