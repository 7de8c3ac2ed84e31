// How the process hands memory back: pictures come and go in blocks of megabytes (a map row, a
// board's background, a decoded file), and memory they leave must go back to the system rather
// than stay with the process as the allocator's own.
#pragma once

namespace gx {

// Keeps large blocks in memory of their own, returned to the system when freed (the C library
// otherwise raises that threshold after the first large free, and the blocks stay in its heap).
// Called once by the Director; harmless to call again.
void returnLargeBlocksToTheSystem();

}  // namespace gx
