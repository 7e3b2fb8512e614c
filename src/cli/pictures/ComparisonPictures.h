#pragma once
// The drawn outputs of a comparison (--versus): --rose draws both sets side by side with their direction
// outlines, or with --by the grid of each set on one scale; --page prints the comparison page.

struct TPictureJob;

// Raises an Exception naming a file that could not be written.
void WriteComparisonOutputs(const TPictureJob& aJob);
