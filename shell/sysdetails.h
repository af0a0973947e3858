#pragma once

namespace shell {

// What the machine offers, asked once early in the start: whether it has a sound output (and
// then the volume the person has set) and whether it can play music.
void GetSysDetails();

} // namespace shell
