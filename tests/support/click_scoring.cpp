/*
 * Scores a list of findings against the clicks known to be in the signal. One pass over the clicks
 * counts those found and lists those missed, a second over the findings counts the false ones, and
 * both use the same match test. Nothing is paired off: one finding may account for several clicks.
 */
#include "support/click_scoring.h"

bool Matches(const detect::Click& finding, const InsertedClick& click) {
    const int64_t slack = 2;
    // A click on frames 100 to 102 is still met by a finding that starts at 104, not by one at
    // 105.
    const bool meet = finding.firstFrame <= click.frame + click.frames - 1 + slack &&
                      finding.firstFrame + finding.frames - 1 >= click.frame - slack;
    return meet && (finding.channels & click.channels) != 0;
}

FindingScore ScoreFindings(const std::vector<InsertedClick>& inserted,
                           const std::vector<detect::Click>& findings) {
    FindingScore score;
    score.inserted = static_cast<int>(inserted.size());
    for (const InsertedClick& click : inserted) {
        bool found = false;
        bool exact = false;
        for (const detect::Click& finding : findings) {
            if (Matches(finding, click)) {
                found = true;
                exact = exact || finding.channels == click.channels;
            }
        }
        score.found += found ? 1 : 0;
        score.exactChannels += exact ? 1 : 0;
        if (!found) {
            score.missed.push_back(click);
        }
    }
    for (const detect::Click& finding : findings) {
        bool matched = false;
        for (const InsertedClick& click : inserted) {
            matched = matched || Matches(finding, click);
        }
        score.falseFindings += matched ? 0 : 1;
    }
    return score;
}
