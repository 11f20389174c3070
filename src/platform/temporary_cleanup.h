// Removing a program's temporaries when a signal ends it.
#pragma once

// From now on, a signal that ends the program (interrupt, terminate, hang-up) first removes the
// temporaries that CreateTemporaryFile made and that are not renamed or removed yet, then ends
// the program with 128 + the signal's number, as a shell reports it. `cp852Names`: the file
// system names files in code page 852 bytes (the tracked paths are UTF-8).
void RemoveTemporariesOnEndingSignals(bool cp852Names);
