// SPDX-License-Identifier: GPL-3.0-or-later
// A window's registry values listed once, each with its name, the field of the window's settings
// record that holds it (which gives its type) and the range an integer must lie in to be taken.
// Loading and saving both walk the list, so the two can never drift apart; the record's own
// initial values are the defaults, taken when a value is absent.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "library/settings.h"
#include "platform/registry.h"

namespace aphora {

// The record type and value type of a member pointer.
template <class>
struct TMemberOf;
template <class S, class T>
struct TMemberOf<T S::*> {
  using Owner = S;
  using Type = T;
};

// The field a member pointer names, and the element `I` of an array member, as a table takes them.
template <auto M>
typename TMemberOf<decltype(M)>::Type& FieldAt(typename TMemberOf<decltype(M)>::Owner& s) {
  return s.*M;
}
template <auto M, size_t I>
auto& ElementAt(typename TMemberOf<decltype(M)>::Owner& s) {
  return (s.*M)[I];
}

template <class S>
struct TSetting {
  using TField = std::variant<int32_t& (*)(S&), bool& (*)(S&), std::string& (*)(S&)>;
  const char* Name;
  TField Field;
  int32_t Low = INT32_MIN;  // an integer outside Low to High is left out when read
  int32_t High = INT32_MAX;
};

// Reads every listed value that is present, of its type and in its range into `s`; the others keep
// their values. The names of values present with another type go to `wrongType`, when given. The
// key must be open.
template <class S>
void ReadValues(const TRegistry& reg, S& s, const std::vector<TSetting<S>>& table,
                  std::vector<std::string>* wrongType = nullptr) {
  for (const TSetting<S>& v : table) {
    if (!reg.ValueExists(v.Name)) continue;
    bool ofItsType = false;
    std::visit(
        [&](auto field) {
          auto& value = field(s);
          using T = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) {
            if (const auto x = reg.ReadBool(v.Name)) value = *x, ofItsType = true;
          } else if constexpr (std::is_same_v<T, int32_t>) {
            const auto x = reg.ReadInteger(v.Name);
            ofItsType = x.has_value();
            if (x && *x >= v.Low && *x <= v.High) value = *x;
          } else {
            if (const auto x = reg.ReadString(v.Name)) value = *x, ofItsType = true;
          }
        },
        v.Field);
    if (!ofItsType && wrongType) wrongType->push_back(v.Name);
  }
}

// Adds the values of `table` under `key` to `values`.
template <class S>
void ListValues(const std::string& key, const std::vector<TSetting<S>>& table, std::vector<TStoredValue>& values) {
  for (const TSetting<S>& v : table)
    values.push_back({key, v.Name, std::holds_alternative<int32_t& (*)(S&)>(v.Field)});
}

// Writes every listed value, in the list's order. The key must be open.
template <class S>
void WriteValues(TRegistry& reg, const S& s, const std::vector<TSetting<S>>& table) {
  for (const TSetting<S>& v : table) {
    std::visit(
        [&](auto field) {
          // The fields are reached through the one accessor that reading also uses.
          const auto& value = field(const_cast<S&>(s));
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) reg.WriteBool(v.Name, value);
          else if constexpr (std::is_same_v<T, int32_t>) reg.WriteInteger(v.Name, value);
          else reg.WriteString(v.Name, value);
        },
        v.Field);
  }
}

}  // namespace aphora
