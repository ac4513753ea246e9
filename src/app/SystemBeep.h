#pragma once
// The system beep with which windows refuse a key. Counted, so that a test hears it.
namespace orlimo {

void SystemBeep();
// How many times the program has beeped through SystemBeep.
int SystemBeepCount();

}  // namespace orlimo
