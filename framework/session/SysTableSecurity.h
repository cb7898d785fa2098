#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace ld::fw {

// A set of the values of a small enumeration (at most 32 values numbered
// from 0), like the sets the system streams: the value's number is its bit.
template <class E> class EnumSet {
  static_assert(std::is_enum_v<E>);

public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> values) {
    for (E v : values)
      m_bits |= bit(v);
  }
  static constexpr EnumSet fromBits(std::uint32_t bits) {
    EnumSet s;
    s.m_bits = bits;
    return s;
  }

  constexpr bool contains(E v) const { return (m_bits & bit(v)) != 0; }
  constexpr bool testFlag(E v) const { return contains(v); } // the spelling of Qt's flag sets
  constexpr bool isEmpty() const { return m_bits == 0; }
  constexpr std::uint32_t bits() const { return m_bits; }
  constexpr EnumSet& insert(E v) {
    m_bits |= bit(v);
    return *this;
  }
  constexpr EnumSet& remove(E v) {
    m_bits &= ~bit(v);
    return *this;
  }
  constexpr EnumSet operator|(EnumSet o) const { return fromBits(m_bits | o.m_bits); }
  constexpr EnumSet operator|(E v) const { return fromBits(m_bits | bit(v)); }
  constexpr EnumSet operator-(E v) const { return fromBits(m_bits & ~bit(v)); }
  constexpr bool operator==(const EnumSet&) const = default;

private:
  static constexpr std::uint32_t bit(E v) { return std::uint32_t(1) << static_cast<unsigned>(v); }
  std::uint32_t m_bits = 0;
};

// A user's access to a secured menu item, in the order the rights store them
// (bits 0 to 4).
enum TSecurityOption { taPartial = 0, taBrowse = 1, taInsert = 2, taEdit = 3, taDelete = 4 };
using TSecurityOptions = EnumSet<TSecurityOption>;

// What a record buffer needs of the secured menu item that opened its screen:
// the logged-in user's access options to it. The secured menu item of the
// main window implements it; a table without an item has no right at all.
class SecuredItem {
public:
  virtual ~SecuredItem() = default;
  virtual TSecurityOptions Options() const = 0;
};

// A fixed set of options, for screens opened outside the menu and for tests.
class FixedRights : public SecuredItem {
public:
  explicit FixedRights(TSecurityOptions options = {}) : m_options(options) {}
  TSecurityOptions Options() const override { return m_options; }
  void setOptions(TSecurityOptions options) { m_options = options; }

private:
  TSecurityOptions m_options;
};

} // namespace ld::fw
