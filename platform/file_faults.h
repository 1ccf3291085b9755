// The steps of the platform's file writes, and the hook through which a test
// makes one of them fail (an I/O error) or ends the process there (a kill).
// The hook is never set outside tests: it is one pointer for the whole
// process.
#pragma once

namespace platform {

enum class FileStep {
  kCreateTemporary,  // the temporary file of a replacement is made
  kWrite,            // before each write call of a replacement or an append
  kSync,             // the temporary file is synced
  kNameTemporary,    // an unnamed temporary file is given its name
  kRename,           // the temporary file takes the place of the file
  kWriteRecord,      // before a record is written
};
namespace testseam {
// Returns 0 to let the step go on, or an errno value the step fails with.
using FaultHook = int (*)(FileStep step);
void SetFaultHook(FaultHook hook);  // nullptr removes it
}  // namespace testseam

// The errno value a test makes this step fail with; 0 when it goes on.
int FaultAt(FileStep step);
// Raises the error a test makes this step fail with, if any.
void ThrowFaultAt(FileStep step);

}  // namespace platform
