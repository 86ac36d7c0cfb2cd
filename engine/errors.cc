// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/errors.h"

namespace kivo {

// Builds the message texts that users see. A pattern is translated first and only then gets its
// arguments, because the translator is handed the bare pattern, and DatabaseError throws the
// finished text. The translator is a single global pointer that the translating functions share.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // An inserted argument is not scanned again, so a "%s" inside it stays literal. Once the
    // arguments run out, a further "%s" is copied as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Without the cast, a signed char from 0x80 up would test below 0x20 and UTF-8 text would be
    // escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

namespace {
TTextTranslator g_translator = nullptr;
}  // namespace

void SetTextTranslator(TTextTranslator translator) { g_translator = translator; }

std::string TranslatedText(std::string_view context, std::string_view text) {
  if (!g_translator) return std::string(text);
  return g_translator(std::string(context), std::string(text));
}

std::string EngineText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  return FormatMessage(TranslatedText("KivoDB", pattern), args);
}

void DatabaseError(std::string_view pattern, std::initializer_list<std::string_view> args) {
  throw EDatabaseError(EngineText(pattern, args));
}

}  // namespace kivo
