// The cloud merge: the local record and the service's copy become one record that holds all the
// progress of both, so that whichever side takes it loses nothing. Levels, best scores, lifetime
// totals and achievements never go down and flags once set stay set; the leaves and tools are the
// record source's to merge (the save record's ledger counts every one of them once).
#pragma once

#include "online/CloudRecord.h"

struct CloudMergeOutcome {
    CloudRecord merged;
    bool apply = false;   // the local record lacks something of the merge
    bool upload = false;  // the service's copy lacks something of the merge
};

// The merge of what `source` reads now with `copy`.
CloudMergeOutcome mergeWithCopy(const CloudRecordSource& source, const CloudRecord& copy);

// Everything but the leaves, the tools and the ledger, which stay `local`'s.
CloudRecord mergeProgress(const CloudRecord& local, const CloudRecord& copy);
