#pragma once
// Whether the user may install the program for everyone.

namespace orlimo {

// The superuser (effective uid 0), who installs for every user of the machine.
bool IsSuperuser();

// True for the superuser (effective uid 0) and for members of the groups that administer
// the machine: sudo (Debian), wheel (Fedora, Arch) or admin (older Ubuntu).
bool IsAdministrator();

}  // namespace orlimo
