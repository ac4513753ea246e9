// Any bytes as a document: loading never crashes, and what it gives is a sound document
// that saves and loads as itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  fuzz::LoadDictionaryOnce();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TOrlimoFormulaList document;
  document.LoadFromString(bytes);
  fuzz::CheckLoadedDocument(document);
  if (document.Count() > 0) fuzz::CheckSaveAndReload(document, size * 7919 + (size ? data[size / 2] : 0));
  return 0;
}
