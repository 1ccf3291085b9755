/*
 * Holds the one process-wide test hook: with none set every step goes on, and a nonzero errno it
 * returns is thrown as a RuntimeError.
 */
#include "platform/file_faults.h"

#include "platform/error.h"

namespace platform {

namespace {

testseam::FaultHook faultHook = nullptr;

}  // namespace

int FaultAt(FileStep step) { return faultHook != nullptr ? faultHook(step) : 0; }

void ThrowFaultAt(FileStep step) {
  if (const int err = FaultAt(step); err != 0) ThrowErrno(err);
}

namespace testseam {
void SetFaultHook(FaultHook hook) { faultHook = hook; }
}  // namespace testseam

}  // namespace platform
