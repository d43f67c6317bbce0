#pragma once
// A whole editing session for tavrin-drive, fed on its standard input, and its peak memory.

#include <string>

// What the session does, for the reader of a table.
extern const char* const kSessionSteps;

// The session in the driver's scenario language: open recording, zoom in three times on a
// selection dragged with the mouse, repair a few columns, silence a selection, undo, Save As saved
// and Save; then the members and messages that show it all ran.
std::string SessionScenario(const std::string& recording, const std::string& saved);

// Runs the session in the tavrin-drive at drive, whose program folder is folder; returns the
// process's peak resident memory in KiB, or -1 when the session did not run as it should.
long SessionPeakKib(const std::string& drive, const std::string& folder,
                    const std::string& recording, const std::string& saved);
