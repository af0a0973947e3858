#pragma once
// The status-bar buttons' pictures.

namespace table {

inline constexpr char kButtonPictureFile[] = "/Cards/allbutts.wmf";

// Reads the buttons' picture from the program folder; a picture that cannot be read leaves the
// buttons without pictures.
void LoadButtons();

} // namespace table
