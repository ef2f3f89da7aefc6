#pragma once

namespace zelvox::common {

// Keeps the process from writing a core dump (and other processes of the user from reading
// its memory through ptrace or /proc): the memory holds the access password, the users'
// codes and the key of the stored password. Called first thing in main(). False when the
// system refused either step.
bool disableCoreDumps();

}  // namespace zelvox::common
