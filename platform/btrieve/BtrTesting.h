// Test hooks of the record engine: a call at each step of a multi-file
// commit, so tests can stop the process exactly between two file commits,
// and the size of the rank buckets.
#pragma once

namespace btr {

// stage: 0 = journals written, n = n files committed, -1 = commit point passed.
using CommitHook = void (*)(int stage);
void SetCommitHook(CommitHook hook);

// Size above which a rank bucket is split (2048); small values let tests
// reach many buckets with few records.
void SetBucketSplit(int64_t entries);

}  // namespace btr
