// Editing one line: typed characters, requested elements, copying between lines, blanks.
#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "config/OrlimoMsg.h"
#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"

namespace orlimo {

namespace {

bool IsSingleBlank(const TOrlimoElement* e) { return e->Marker.size() == 1 && e->Marker[0] == ' '; }

// A message as a lasting element text. Blanks are made by the thousand (a document loads)
// and the messages seldom change, so the text of each is found again only when it changed.
TElementText LastingMessage(TMsgKey key) {
  struct TKept {
    std::string Source;
    TElementText Text;
  };
  thread_local std::array<TKept, 2> kept;
  TKept& k = kept[key == TMsgKey::msg_space ? 0 : 1];
  const std::string& source = Messages().Text(key);
  if (k.Text.empty() || k.Source != source) {
    k.Source = source;
    k.Text = TElementText::Lasting(source);
  }
  return k.Text;
}

}  // namespace

const TOrlimoElement* TypedCharEntry(char ch) {
  const int32_t id = TypedCharElementId(ch);
  if (id >= 0)
    if (const TOrlimoElement* entry = DictionaryEntry(id)) return entry;
  return MarkerIndex.GetElement(MarkerIndex.IndexOfMarker(std::string_view(&ch, 1), true));
}

TOrlimoElement* TOrlimoFormula::InsertCopy(int index, const TElementFields& source) {
  auto element = TOrlimoElement::CopyOf(source);
  Insert(index, element.get());
  return element.release();
}

TElementFields CharFields(char ch, bool inText) {
  if (!inText)
    if (const TOrlimoElement* entry = TypedCharEntry(ch)) return *entry;
  TElementFields element;
  const TElementText character(std::string_view(&ch, 1));
  element.Marker = element.Name = character;
  if (inText) {
    element.Id = TextCharId;
    element.Category = catText;
  } else if (ch == ' ') {
    element.Id = SpaceId;
    element.SpeechText = LastingMessage(TMsgKey::msg_space);
    element.BriefSpeechText = LastingMessage(TMsgKey::msg_space_b);
  } else {
    element.Id = PlainCharId;
    element.SpeechText = element.BriefSpeechText = element.Marker;
  }
  return element;
}

TOrlimoElement* TOrlimoFormula::InsertChar(int index, char ch, bool inText) {
  return InsertCopy(index, CharFields(ch, inText));
}

TOrlimoElement* TOrlimoFormula::InsertElement(int index, int32_t id, std::string_view name) {
  const TOrlimoElement* entry = nullptr;
  if (id >= 0) {
    entry = DictionaryEntry(id);
    if (!entry && !name.empty()) entry = ElementDictionary.GetElement(ElementDictionary.IndexOfName(name));
  } else if (id == -3 || id == -4) {
    entry = DictionaryEntry(id == -3 ? TextOpenId() : TextCloseId());
  } else if (id == -1 || id == -2) {
    const int at = (index < 0 || index > Count()) ? Count() : index;
    const TOrlimoElement* m = GetElement(EnclosingMarker(at));
    if (!m) return nullptr;
    int kind = -1;
    if (id == -1) {
      if (m->MarkerKind == mkOpen)
        kind = mkSep;
      else if (m->MarkerKind == mkSep && m->StructureType == 3)
        kind = mkSep2;
    } else {
      const bool sepMissing = m->MarkerKind == mkOpen && (m->StructureType == 2 || m->StructureType == 3) &&
                              !m->SepNotRequired;
      const bool sep2Missing = m->MarkerKind == mkSep && m->StructureType == 3;
      if (!sepMissing && !sep2Missing) kind = mkClose;
    }
    if (kind < 0) return nullptr;
    // A structure cannot be continued across a closed text section.
    if (!m->IsTextMarker()) {
      for (int i = at - 1; i >= 0; --i) {
        const TOrlimoElement* e = Items[static_cast<size_t>(i)];
        if (IsTextClose(e)) return nullptr;
        if (e->Category == catMath && e->ElementNumber == m->ElementNumber) break;
      }
    }
    entry = ElementDictionary.GetElement(ElementDictionary.IndexOfElementMarker(m->ElementNumber, kind));
  }
  return entry ? InsertCopy(index, *entry) : nullptr;
}

TOrlimoElement* TOrlimoFormula::InsertAtPos(int column, int32_t id, bool inText, char padChar,
                                            std::string_view text) {
  // Inside text only characters and text-section markers can go.
  if (inText && text.empty() && id != -3 && id != -4) return nullptr;
  if (column < 0) return nullptr;
  const int length = TextLength();
  const int countBefore = Count();
  int index;
  if (column < length) {
    index = IndexAtPos(column);  // also inside a multi-character marker: before it
  } else {
    for (int i = length; i < column; ++i) AddChar(padChar, inText);
    index = Count();
  }
  TOrlimoElement* element = text.empty() ? InsertElement(index, id) : InsertChar(index, text[0], inText);
  // A refused insertion leaves no padding behind: the editor shows the line without it.
  if (!element && Count() > countBefore) DeleteRange(countBefore, Count() - 1);
  return element;
}

// Grows geometrically, so a line built from many small pieces is not copied again each time.
void TOrlimoFormula::ReserveMore(size_t added) {
  const size_t needed = Items.size() + added;
  if (needed > Items.capacity()) Items.reserve(std::max(needed, Items.capacity() * 2));
}

void TOrlimoFormula::CopyFrom(TOrlimoFormula& source, int start, TCopyMode mode, int count) {
  if (mode != TCopyMode::Move) {
    CopyFrom(static_cast<const TOrlimoFormula&>(source), start, mode, count);
    return;
  }
  if (start < 0) start = 0;
  const int end = (count < 0 || count > source.Count() - start) ? source.Count() : start + count;
  if (start >= end) return;
  // Taken out of the source first: the source may be this line itself.
  std::vector<TOrlimoElement*> moved(source.Items.begin() + start, source.Items.begin() + end);
  source.Items.erase(source.Items.begin() + start, source.Items.begin() + end);
  for (const TOrlimoElement* e : moved) source.AddLength(e, -1);
  ReserveMore(moved.size());
  for (TOrlimoElement* e : moved) Append(e);
}

void TOrlimoFormula::CopyFrom(const TOrlimoFormula& source, int start, TCopyMode mode, int count) {
  if (mode == TCopyMode::Move) throw std::invalid_argument("Incorrect parameters");
  if (start < 0) start = 0;
  const int end = (count < 0 || count > source.Count() - start) ? source.Count() : start + count;
  if (start >= end) return;
  ReserveMore(static_cast<size_t>(end - start));
  // By index: the source may be this line itself, whose storage grows meanwhile.
  for (int i = start; i < end; ++i) {
    TOrlimoElement* e = source.Items[static_cast<size_t>(i)];
    if (mode == TCopyMode::Share)
      AppendShared(e);
    else
      AppendCopy(*e);
  }
}

int TOrlimoFormula::PrevMarkerOfKinds(int index, TMarkerKinds kinds) const {
  if (index < 0 || index >= Count()) return -1;
  for (int i = index - 1; i >= 0; --i) {
    const TOrlimoElement* e = Items[static_cast<size_t>(i)];
    if (e->Category == catMath && e->MarkerKind < 8 && (kinds & (1u << e->MarkerKind))) return i;
  }
  return -1;
}

int TOrlimoFormula::NextMarkerOfKinds(int index, TMarkerKinds kinds) const {
  if (index < 0 || index >= Count()) return -1;
  for (int i = index + 1; i < Count(); ++i) {
    const TOrlimoElement* e = Items[static_cast<size_t>(i)];
    if (e->Category == catMath && e->MarkerKind < 8 && (kinds & (1u << e->MarkerKind))) return i;
  }
  return -1;
}

int TOrlimoFormula::PrevMathIndex(int index) const { return PrevMarkerOfKinds(index, 0xFF); }

int TOrlimoFormula::NextMathIndex(int index) const { return NextMarkerOfKinds(index, 0xFF); }

void TOrlimoFormula::RemoveBlanks() {
  // One pass: keepers slide down, blanks are released in their old order from the last.
  std::vector<TOrlimoElement*> blanks;
  size_t kept = 0;
  for (TOrlimoElement* e : Items) {
    if (IsSingleBlank(e))
      blanks.push_back(e);
    else
      Items[kept++] = e;
  }
  Items.resize(kept);
  for (auto it = blanks.rbegin(); it != blanks.rend(); ++it) {
    AddLength(*it, -1);
    Release(*it);
  }
}

void TOrlimoFormula::TrimTrailingBlanks() {
  int first = Count();
  while (first > 0 && IsSingleBlank(Items[static_cast<size_t>(first - 1)])) --first;
  DeleteRange(first, Count() - 1);
}

}  // namespace orlimo
