// What the last cloud sync did: nothing (both sides held the same), apply (the local record took
// the merge, and may have uploaded it too) or upload (only the service's copy lacked something).
#pragma once

enum class SyncDecision { Nothing, Apply, Upload };
