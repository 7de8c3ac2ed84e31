// The player's files in the browser: the page mounts the browser's IndexedDB under the writable
// folder and loads it before the game starts (the page's loader does that, as it must happen before
// main()); each atomic write then copies the file system back to IndexedDB in one transaction, so a
// page closed or reloaded in the middle of a save keeps the last copy that reached the browser's
// storage whole.
#pragma once

namespace gx::web {

// Copies the writable folder to IndexedDB soon; writes made while a copy runs are taken by one
// more copy after it. Any thread may call it (the copy runs on the page's main thread).
void persistFiles();
// Makes every atomic write of the engine's files call persistFiles().
void persistEveryWrite();

}  // namespace gx::web
