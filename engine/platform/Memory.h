// How the process hands memory back: pictures come and go in blocks of megabytes (a map row, a
// board's background, a decoded file), and memory they leave must go back to the system rather
// than stay with the process as the allocator's own.
#pragma once

namespace gx {

// Keeps large blocks in memory of their own, returned to the system when freed (the C library
// otherwise raises that threshold after the first large free, and the blocks stay in its heap).
// Called once by the Director; harmless to call again.
void returnLargeBlocksToTheSystem();

// Hands the heap's free pages back to the system (the C library keeps them for later requests
// otherwise). It walks the whole heap: for a screen that has just let go of much, once it has
// settled, never every frame. Does nothing where the C library cannot (the browser's).
void returnFreeMemoryToTheSystem();

}  // namespace gx
