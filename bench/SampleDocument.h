#pragma once
// The lines the benchmarks type and the documents made of them: lines as a user types them in
// code "en", mixing mathematics, multi-character markers, structures and text sections.
#include <iterator>
#include <memory>

#include "model/OrlimoFormula.h"
#include "edit/EditSession.h"

namespace orlimo::bench {

// In the typed lines: the right arrow key, which leaves a text section past its closing marker.
inline constexpr char RightKey = '\x01';

// Lines as a user types them in code "en" (Windows-1252): \xAB opens prose (the closing \xBB
// comes with it), the right arrow leaves it; # \xF7 \xA4 fraction, ^ power, root \xBF root,
// lim \xAF limit, int \xA3 \xA5 integral, | \xA6 absolute value, ~ Greek, $ sets, @ symbols.
inline const char* const TypedLines[] = {
    "x<=sin(y)+~p*2 -> #a\xF7" "b\xA4^2",
    "\xABThe sum of the first n numbers is\x01 #n(n+1)\xF7" "2\xA4",
    "lim x->@8\xAF #1\xF7x\xA4=0",
    "f(x)=arcsin(x)+cos(x)^2, x>=0 <=> |x\xA6<=1",
    "int 0\xA3" "1\xA5 x^2dx=#1\xF7" "3\xA4",
    "~a+~b=~g; A$uB $i $R",
    "\xAB"
    "A line of prose only, with words and no mathematics in it at all.\x01",
    "rootx^2+1\xBF>=x, sinh(x)-tanh(x)=ln(e)",
};
inline constexpr int TypedLineCount = static_cast<int>(std::size(TypedLines));

// One key of the typed lines, as a document window applies it.
inline void TypeKey(TEditSession& session, char key) {
  if (key == '\n')
    session.InsertAtCaret(0, "\r");
  else if (key == RightKey)
    session.MoveRight();
  else
    session.InsertAtCaret(0, std::string_view(&key, 1));
}

// A new document of the lines typed one by one.
inline std::unique_ptr<TOrlimoFormulaList> TypeLines(bool complete) {
  TEditSession session;
  session.Rules.AutomaticCompletion = complete;
  bool first = true;
  for (const char* text : TypedLines) {
    if (!first) TypeKey(session, '\n');
    first = false;
    for (const char* c = text; *c; ++c) TypeKey(session, *c);
  }
  auto document = std::make_unique<TOrlimoFormulaList>();
  document->AppendCopies(session.Document());
  return document;
}

// count lines, copies of the pattern's lines in turn.
inline std::unique_ptr<TOrlimoFormulaList> Repeat(const TOrlimoFormulaList& pattern, int count) {
  auto document = std::make_unique<TOrlimoFormulaList>();
  for (int i = 0; i < count; ++i)
    document->AddLine()->CopyFrom(*pattern.Lines(i % pattern.Count()), 0, TCopyMode::Copy);
  return document;
}

}  // namespace orlimo::bench
