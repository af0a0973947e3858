#pragma once
// The sound server's client library is also used by the toolkit's audio output, which ends its
// connection at exit without taking its event loop's lock: a message from the server arriving in
// that moment crashes the process. The program defines the connection's ending calls itself and
// takes that lock around them whenever the caller is outside the loop's own thread.

namespace platform {

// True when the client library's calls to end a connection reach the wrappers in this program,
// that is, when the program exports them and the dynamic linker chose them.
bool SoundServerEndingsLocked();

}  // namespace platform
