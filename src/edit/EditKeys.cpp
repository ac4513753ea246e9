#include "edit/EditKeys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/Strings.h"

namespace orlimo {

namespace {

using TKind = TEditKey::TKind;

constexpr std::array<std::pair<std::string_view, TKind>, 12> NamedKeys = {{
    {"del", TKind::Delete},
    {"bs", TKind::Backspace},
    {"left", TKind::Left},
    {"right", TKind::Right},
    {"up", TKind::Up},
    {"down", TKind::Down},
    {"home", TKind::Home},
    {"end", TKind::End},
    {"shift-left", TKind::ShiftLeft},
    {"shift-right", TKind::ShiftRight},
    {"undo", TKind::Undo},
    {"redo", TKind::Redo},
}};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::optional<int32_t> ParseElementId(std::string_view text) {
  const std::string_view s = text::Trim(text);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    const std::string_view digits = s.substr(2);
    if (digits.size() > 8) return std::nullopt;
    uint32_t id = 0;
    for (const char c : digits) {
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) return std::nullopt;
      id = (id << 4) | static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(id);
  }
  return text::ParseInt(s);
}

TEditKeyParse ParseEditKeys(std::string_view typed) {
  TEditKeyParse result;
  const auto add = [&result](TKind kind, char c = 0, int32_t id = 0) { result.Keys.push_back({kind, c, id}); };
  const auto fail = [&result](std::string message) {
    result.Keys.clear();
    result.Error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c == '\\') {
      const char next = i + 1 < typed.size() ? typed[i + 1] : '\0';
      if (next == 'n') add(TKind::LineBreak);
      else if (next == '\\' || next == '{') add(TKind::Char, next);
      else if (next == '\0') return fail("the text ends in a lone backslash; type \\\\ for one");
      else return fail("unknown escape " + Quoted(std::string{c, next}) + "; type \\\\ for a backslash");
      ++i;
    } else if (c == '{') {
      const size_t close = typed.find('}', i);
      const std::string_view name = close == std::string_view::npos ? std::string_view{} : typed.substr(i + 1, close - i - 1);
      const auto named = std::find_if(NamedKeys.begin(), NamedKeys.end(), [name](const auto& k) { return k.first == name; });
      if (named != NamedKeys.end()) {
        add(named->second);
      } else if (name.starts_with("id:")) {
        const std::optional<int32_t> id = ParseElementId(name.substr(3));
        if (!id) return fail("{id:N} needs an element id, not " + Quoted("{" + std::string(name) + "}"));
        add(TKind::Element, 0, *id);
      } else if (typed.substr(i + 1).starts_with("id:")) {
        return fail("{id: needs a closing brace");
      } else {
        add(TKind::Char, c);
        continue;
      }
      i = close;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
      add(TKind::LineBreak);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // A document window never receives these as typed characters.
      return fail("cannot type the control character " + Quoted(std::string(1, c)));
    } else {
      add(TKind::Char, c);
    }
  }
  return result;
}

TEditChange ApplyEditKey(TEditSession& session, const TEditKey& key) {
  switch (key.Kind) {
    case TKind::Char:
      return session.InsertAtCaret(0, std::string_view(&key.Char, 1));
    case TKind::LineBreak:
      return session.InsertAtCaret(0, "\r");
    case TKind::Element:
      return session.InsertAtCaret(key.Id);
    case TKind::Delete:
      return session.DeleteForward();
    case TKind::Backspace:
      return session.DeleteBackward(umRecord);
    case TKind::Left:
      return session.MoveLeft();
    case TKind::Right:
      return session.MoveRight();
    case TKind::Up:
      return session.MoveUp();
    case TKind::Down:
      return session.MoveDown();
    case TKind::Home:
      return session.MoveHome();
    case TKind::End:
      return session.MoveEnd();
    case TKind::ShiftLeft:
      return session.MoveLeft(true);
    case TKind::ShiftRight:
      return session.MoveRight(true);
    case TKind::Undo:
      return session.Undo();
    case TKind::Redo:
      return session.Redo();
  }
  return {};
}

}  // namespace orlimo
