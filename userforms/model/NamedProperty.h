#pragma once

#include <QString>

class QObject;

// Published property values as scripts see them by name, beside the property manager (which gives
// enumerations, sets and Booleans as numbers): an enumeration as the key of its value ("alTop"), a
// set as its elements' keys in brackets ("[akLeft,akTop]", "[]" when empty), a Boolean as "True" or
// "False", a Unicode string unchanged; every other kind as the property manager gives it.
//
//   SetNamedProperty(panel, "Anchors", "[akLeft,akBottom]");
//   GetNamedProperty(panel, "Align");   // "alTop"
//
// Names match without regard to case. Main thread only.
namespace korvanta {

// Empty for a null object or a property it does not publish.
QString GetNamedProperty(const QObject* O, const QString& aProperty);
// A set from its bracketed keys (compared without regard to case; a key the set does not know
// changes nothing) or from a number; every other kind through the property manager, so enumeration
// keys and the tolerant Booleans are taken. Failures are swallowed as the property manager does.
void SetNamedProperty(QObject* O, const QString& aProperty, const QString& Value);

} // namespace korvanta
