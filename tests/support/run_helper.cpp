/*
 * Runs RunConversion on a terminal stored in the outcome, so the transcript outlives the run.
 */
#include "support/run_helper.h"

#include "app/driver.h"
#include "platform/files_posix.h"

RunOutcome RunProgram(const std::string& keys, FileSystem* files) {
  PosixFileSystem posix;
  RunOutcome outcome{0, ScriptedTerminal(keys)};
  outcome.exitCode = RunConversion(outcome.terminal, files ? *files : posix);
  return outcome;
}
