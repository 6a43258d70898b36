#pragma once
// The two waits of a calculation that tests shorten through the environment, so that they do not sit
// through them in real time: the engine's time slice (COILSIZER_ENGINE_SLICE_MS, 1 to 100; the engine is
// stopped after 80 slices) and the wait for a busy working folder (COILSIZER_LOCK_WAIT_MS, 0 to 5000).
// Either can only be made shorter; anything else in the variable leaves the normal length.

namespace cs {

int EngineSliceMilliseconds();
int FolderLockWaitMilliseconds();

} // namespace cs
