#pragma once
// Fills the preference variables from the Options rows "1" and "3",
// creating either row with its defaults when missing.
void LoadOptions();
// Reads them again when another copy of the program has written to the
// league since they were read (inside a command: as its write sees them).
void FollowOptions();
