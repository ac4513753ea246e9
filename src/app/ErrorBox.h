#pragma once
// Shown errors appear in a warning box captioned with the message e_title.
namespace orlimo {

// Installs the warning box as the program's error sink.
void InstallErrorBox();

}  // namespace orlimo
