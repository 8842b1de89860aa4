#pragma once

#include <QString>
#include <QStringView>

// The members of a mail message, for the mail client objects, which select a message and hand
// over behind "message(n).":
//
//   s = pop.message(1).subject                  n = pop.message(1).attachments.count
//   smtp.message(0).recipients.emailaddresses = 'a@x.de, b@y.de'
//   smtp.message(0).textblock(0).body.add('Guten Tag')
//   smtp.message(0).attachment(0).storedpathname = 'befund.pdf'
//
// The client reads "." and the member word with the message delimiters; every word below is read
// here with the inner ones. Reading a member that has no reading, executing one that has no
// statement, or a word the level does not know raises InterRun 3 with the word. A text block or
// attachment index that matches no part raises InterRun 93 (index, count - 1), except that reading
// a member of a missing text block gives an empty value. Members that reach files ask the gate
// first (a refusal raises 103); the readings of text-list files and streams give false on any
// other failure.
namespace korvanta {

struct TInterPr;
class TIdMessage;
class TObjValue;

inline constexpr QStringView kIdMessageMemberDelimiters = u" ,.()";
inline constexpr QStringView kIdMessageInnerDelimiters = u" ,.<>()";

// Member upper-cased, the position just behind it.
void GetIdMessageProperty(TInterPr& I, TIdMessage& Msg, const QString& Member, TObjValue& Result);
void ExecIdMessageMember(TInterPr& I, TIdMessage& Msg, const QString& Member);

} // namespace korvanta
