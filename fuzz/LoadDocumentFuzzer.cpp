// Any bytes as a document: loading never crashes, and what it gives is a sound document
// that saves and loads as itself. Behind the declaration this program writes, the bytes read
// the same as through the XML tree (where a comment after the declaration sends them).
#include <cstddef>
#include <cstdint>
#include <string>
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

  constexpr std::string_view declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  const std::string_view body = bytes.substr(0, declaration.size()) == declaration ? bytes.substr(declaration.size()) : bytes;
  TOrlimoFormulaList direct, throughTree;
  direct.LoadFromString(std::string(declaration).append(body));
  throughTree.LoadFromString(std::string(declaration).append("<!-- -->").append(body));
  fuzz::Check(fuzz::SameDocument(direct, throughTree), "a written file reads as the XML tree reads it");
  return 0;
}
