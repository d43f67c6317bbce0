#pragma once
// A file dialog answered as a user would answer it, for the Qt tests and tavrin-screenshot.

#include <QString>

// Answers the next file dialog with path: waits for it to open, types path into its name field
// and accepts. The dialog may still be reading its folder and miss an answer, so it is answered
// again every 20 ms while it stays open, and cancelled after 100 answers that it did not take.
void AnswerFileDialog(const QString& path);
