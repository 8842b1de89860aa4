#pragma once

#include "stream/TypeInfo.h"
#include "text/AnsiString.h"

#include <QString>
#include <QStringList>

class QObject;

namespace korvanta {

// Dotted member paths of on-screen controls ("Edit1.Font.Size") as scripts and the program centre
// use them: the kind of a member, the member lines of an object for the code editor, and the
// cutting of paths out of source text.
//
// Members are the published properties (TypeInfo.h), descending through class-typed ones.
// Pictures, bitmaps and canvases (the platform's TPicture, TBitmap and TCanvas, told apart by class
// name, so this needs no display) answer from fixed tables of script keywords instead, compared in
// upper case with the keyword values and written in the user's spelling (GetUserCommand).
//
// A member line is the name, "|", a type text and mostly the current value:
//
//   Size|Integer| (10)
//   Visible|Boolean| (True)
//   Font|Class| (17)              the held object's number in ObjectRegistry()
//   fillrect|Procedure(X1,Y1,X2,Y2 : Integer)
//
// Lines of published properties are cut to 64 characters (63 where the cut would split a surrogate
// pair); events give none.
//
// One program-wide instance (PropManagerEx()); it holds no state. Main thread only.
class TPropManagerEx {
public:
    // The kind of the member path aProperty of O; tkUnknown without O or for a member O lacks.
    // IsEnumerationIsBoolean tells whether an enumeration member is a Boolean; ScanObj receives the
    // object the path descended into last (left alone when it did not descend).
    TTypeKind GetPropertyType(QObject* O, const QString& aProperty, bool& IsEnumerationIsBoolean,
                              QObject*& ScanObj) const;
    // Appends the member lines of O, or of the object aChildProperty leads to, to List (emptied
    // first with InitialisizeList). HalfChild set on entry means the path's last word is an
    // unfinished name: only the lines beginning with it (compared in upper case) are kept. A path
    // whose last word names no object member sets it on the way. False only without O.
    bool GetPropertyList(QObject* O, QStringList& List, bool InitialisizeList, const QString& aChildProperty,
                         bool& HalfChild) const;

    // The member path that ends at position I (from 1) of the source text S, read backwards to a
    // blank, "(" or "," outside a parenthesised group: ControlName is the part before the first
    // ".", Properties the rest ("x := Edit1.Items(3).Count" gives Edit1 and Items.Count). Quotes
    // are dropped and blanks inside them skipped.
    static void ScanProperties(const QString& S, int I, QString& ControlName, QString& Properties);
    // The text after the last ".", or S without one.
    static AnsiString ScanLastProperty(const AnsiString& S);

private:
    void listMembers(QObject* O, QStringList& List) const;
};

TPropManagerEx& PropManagerEx();

} // namespace korvanta
