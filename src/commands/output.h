// The four output operations the commands report through. Declared here,
// defined by whoever links the commands: the dialog on its controls, the
// tests with recording versions.
#pragma once

#include <cstdint>

// The output pane shows exactly text; nullptr empties it.
void SetOutputText(const char* text);

// Status bar part 0..4 shows text; nullptr empties it.
void SetStatusPart(int32_t part, const char* text);

// The active window's title becomes text.
void SetCaption(const char* text);

// A modal message box owned by the dialog; returns once dismissed.
void ShowResult(const char* text, const char* caption);
