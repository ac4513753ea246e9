#pragma once
// What every document fuzz target shares: the fixture dictionary and the checks a loaded
// document must pass. A failed check aborts, which the fuzzer and the replay report.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/OrlimoFormula.h"

namespace orlimo::fuzz {

// Loads the small test dictionary once (code "t": ASCII and a few Latin-1 markers).
void LoadDictionaryOnce();

// The program's log goes nowhere: readers note every bad value they meet.
void SilenceLog();

// A file of this process for targets that read through a file (in memory where there is
// such a folder); `name` tells the targets apart.
std::filesystem::path ScratchFile(std::string_view name);

// Stops the run with a message when the condition does not hold.
void Check(bool condition, const char* what);

// Every line's columns find its elements, no line holds more than 500 elements, and text
// sections are well formed: markers paired, only prose characters inside.
void CheckLoadedDocument(const TOrlimoFormulaList& document);

// Lines, ids, markers and title levels.
bool SameDocument(const TOrlimoFormulaList& a, const TOrlimoFormulaList& b);

// The elements a reader finds, in order, without the markers text containers imply, line
// breaks, and the math blanks a line end may drop.
std::vector<std::pair<int32_t, std::string>> Content(const TOrlimoFormulaList& document);

// Saving and loading again gives the same document and the same text, and the saved text cut
// short loads as what stood before the cut (at `cutSeed` modulo the text's length).
void CheckSaveAndReload(const TOrlimoFormulaList& document, size_t cutSeed);

}  // namespace orlimo::fuzz
