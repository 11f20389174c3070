// Drives a whole run in-process with scripted keys and the real file system (or another).
#pragma once

#include <string>

#include "platform/files.h"
#include "support/scripted_terminal.h"

struct RunOutcome {
  int exitCode;
  ScriptedTerminal terminal;
  const std::string& transcript() const { return terminal.transcript(); }
};

// `keys` holds the typed picture name with its "\n" and then the one-key answers.
RunOutcome RunProgram(const std::string& keys, FileSystem* files = nullptr);
