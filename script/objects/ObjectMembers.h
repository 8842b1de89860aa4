#pragma once

#include "KeywordList.h"

#include <QString>

#include <cstdint>
#include <span>

// The member lists of the built-in object types, as data: data/ObjectMembers.txt, made into a
// table when the build is configured (a member that is no keyword does not compile). The list of a
// type decides which member names a script can use on an object of that type, their order (for
// getproperty and propertycount), their kinds and their initial values.
namespace korvanta {

// How a member is named.
enum class TObjMemberNaming : std::uint8_t {
    // By the spelling the keyword file gives its keyword (GetUserCommand of the keyword's value).
    Spelling,
    // By its keyword's value: the object-valued members canvas, message(s), menuitem(s), action(s).
    KeywordValue,
    // By the literal text (FileName of a binary file).
    Literal,
};

struct TObjMemberRow {
    TKeyword Type;
    TObjMemberNaming Naming;
    TKeyword Member;
    const char* Literal;
    // The kind code of the description (ObjDescription.h) and, for kind 16, the result kind.
    std::uint8_t Kind;
    std::uint8_t ResultKind;
    // The initial value: empty, a literal, or "@name" for a value the fill supplies.
    const char* Value;
    const char* Flag;
};

namespace detail {
// Every row of the data file, in its order.
extern const TObjMemberRow ObjectMemberRows[];
extern const int ObjectMemberRowCount;
} // namespace detail

// The members of the type, in its list's order; empty for a type without a list.
std::span<const TObjMemberRow> ObjectMembersOf(TKeyword Type);
// The member's name as the object's list holds it.
QString ObjectMemberName(const TObjMemberRow& Row);

} // namespace korvanta
