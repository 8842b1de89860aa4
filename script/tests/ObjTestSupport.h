#pragma once

#include "interpreter/InterPr.h"
#include "objects/ObjVariable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Objects as texts, for the object library's tests.
namespace korvanta::test {

// A value with its kind: "s:text", "i:5", "b1:0", "d:1.5", "c:0", "t:45000.5", "B:true", "-".
QString ObjValueText(const TObjValue& Value);
// Element 1's members as "Name=<value>", with " ro" for read-only and " class" for object-valued
// ones; "<no list>" when the object has no property list.
QStringList ObjMembers(const TObjVariable& Obj);
// The names of element 1's children; empty without a list.
QStringList ObjChildNames(const TObjVariable& Obj);

// A fresh user object of the variable "o".
std::unique_ptr<TObjVariable> NewTestObject();
// fillobject with its argument list ("('itimer')"), run in a fresh instance that Setup may prepare.
void FillTestObject(TObjVariable& Obj, const QString& Arguments,
                    const std::function<void(TInterPr&)>& Setup = {});

} // namespace korvanta::test
