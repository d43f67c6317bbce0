#pragma once
// How the click finder's findings compare with the clicks that were put in.

#include <vector>

#include "detect/click.h"
#include "support/inserted_clicks.h"

// A finding matches an inserted click when their spans overlap, or come within 2 frames, and
// it is in at least one of the click's channels.
bool Matches(const detect::Click& finding, const InsertedClick& click);

struct FindingScore {
    int inserted = 0;
    int found = 0;          // inserted clicks that some finding matches
    int exactChannels = 0;  // of those, the ones matched by a finding in exactly their channels
    int falseFindings = 0;  // findings that match no inserted click
    std::vector<InsertedClick> missed;
};

FindingScore ScoreFindings(const std::vector<InsertedClick>& inserted,
                           const std::vector<detect::Click>& findings);
