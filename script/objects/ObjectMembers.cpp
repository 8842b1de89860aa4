#include "objects/ObjectMembers.h"

#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"

#include <algorithm>

namespace korvanta {

std::span<const TObjMemberRow> ObjectMembersOf(TKeyword Type) {
    const std::span<const TObjMemberRow> rows(detail::ObjectMemberRows,
                                              std::size_t(detail::ObjectMemberRowCount));
    const auto isType = [Type](const TObjMemberRow& Row) { return Row.Type == Type; };
    const auto first = std::find_if(rows.begin(), rows.end(), isType);
    const auto last = std::find_if_not(first, rows.end(), isType);
    return {first, last};
}

QString ObjectMemberName(const TObjMemberRow& Row) {
    switch (Row.Naming) {
    case TObjMemberNaming::Spelling:
        // The keyword's value, which is empty for a keyword the keyword file lacks: all such
        // members then share the lookup's not-found text, as they always did.
        return GetUserCommand(KeywordValue(Row.Member));
    case TObjMemberNaming::KeywordValue:
        return KeywordValue(Row.Member);
    case TObjMemberNaming::Literal:
        break;
    }
    return QString::fromLatin1(Row.Literal);
}

} // namespace korvanta
