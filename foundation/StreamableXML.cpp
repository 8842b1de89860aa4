/*
 * Saves and loads an object's published properties as XML by walking the list that
 * GetStreamableProperties gives. An object becomes an element named after its class, with one
 * child element per property that holds the value in attributes. Nested TStreamableClass objects
 * go through SaveToXML and LoadFromXML, whose versions here lead back to the same two functions.
 * Standard exceptions are caught, reported through the protocol manager and turned into a false
 * result, except that on loading a failing property is reported and the others still load.
 */
#include "StreamableXML.h"

#include "Exception.h"
#include "ProtocolManager.h"
#include "SpeicherManager.h"
#include "StreamableClass.h"
#include "TypeInfo.h"

namespace korvanta {

namespace {

void report(const QString& text) {
    ProtocolManager().SendToMainThread(ptException, text);
}

// The reserved integers of the base classes carry nothing and get no element.
bool isReservedInteger(const QByteArray& name) {
    // Compared without regard to case. Only saving asks for this list: an element of such a name
    // that is present in a file is still loaded.
    static const char* const kReserved[] = {"Integer1", "Integer2", "Integer3", "Integer4",
                                            "IntegerA", "IntegerB", "IntegerC", "IntegerD"};
    for (const char* reserved : kReserved) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const char* typeKindText(TTypeKind kind) {
    switch (kind) {
    case tkInteger:
        return "integer";
    case tkEnumeration:
        return "enum";
    case tkFloat:
        return "float";
    case tkSet:
        return "set";
    case tkInt64:
        return "int64";
    default:
        // Null marks a kind without a text form; writeValue then leaves the element without
        // attributes.
        return IsStringKind(kind) ? "string" : nullptr;
    }
}

void writeValue(QObject* Obj, const TPropInfo& info, TXMLNode& element) {
    const char* kind = typeKindText(info.Kind);
    if (!kind)
        return;
    TXMLAttributeList& attributes = element.Attributes();
    // Loading does not consult TypeKind. readValue goes by the kind the property has in the class,
    // so a changed property type decides how an old value is read.
    attributes.Add("TypeKind")->Value().SetAsString(kind);
    TXMLValue& v = attributes.Add("V")->Value();
    switch (info.Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        v.SetAsInteger(GetOrdProp(Obj, info));
        break;
    case tkFloat:
        v.SetAsDouble(GetFloatProp(Obj, info));
        break;
    case tkInt64:
        v.SetAsInt64(GetInt64Prop(Obj, info));
        break;
    default:
        // Only string kinds get here, because typeKindText has already turned away the rest.
        v.SetAsString(GetAnsiStrProp(Obj, info));
        break;
    }
}

// The value attribute: "V", or "v" when there is none; null when the element has neither.
const TXMLValue* valueOf(const TXMLNode& element) {
    const TXMLAttributeList& attributes = element.AttributesUnchecked();
    int index = attributes.IndexOf("V");
    if (index < 0)
        index = attributes.IndexOf("v");
    return index < 0 ? nullptr : &attributes.Attributes(index)->Value();
}

void readValue(QObject* Obj, const TPropInfo& info, TXMLLib* XMLLib, TXMLNode& Node,
               const TXMLNode& element) {
    // An element without a value attribute sets the property to 0 or the empty string. That
    // differs from a missing element, which leaves the property as it was.
    const TXMLValue* v = valueOf(element);
    switch (info.Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        SetOrdProp(Obj, info, v ? v->AsInteger() : 0);
        return;
    case tkFloat:
        SetFloatProp(Obj, info, v ? v->AsDouble() : 0.0);
        return;
    case tkInt64:
        SetInt64Prop(Obj, info, v ? v->AsInt64() : 0);
        return;
    case tkClass:
        if (info.ClassValue == TClassValue::Object) {
            // The nested object must already exist, since loading fills it and never creates one.
            // Its data is not in the property's own element but in a sibling named "T" plus the
            // property name: property Font is read from TFont. Saving names that sibling after the
            // object's class, so the class name has to follow this pattern for the data to be
            // found.
            if (auto* nested = qobject_cast<TStreamableClass*>(GetObjectProp(Obj, info))) {
                if (TXMLNode* own =
                        Node.Nodes().GetNode(AnsiString("T") + AnsiString(QString::fromLatin1(info.Name))))
                    nested->LoadFromXML(XMLLib, own);
            }
        }
        return;
    default:
        if (IsStringKind(info.Kind))
            SetAnsiStrProp(Obj, info, v ? v->AsString() : AnsiString());
        return;
    }
}

} // namespace

TXMLLibEx::TXMLLibEx(const AnsiString& /*aVonWo*/) {}

bool SaveStreamableClassToXML(QObject* Obj, TXMLLib* XMLLib, TXMLNode* ParentNode) {
    if (!XMLLib || !Obj)
        return false;
    try {
        // Thrown inside the try so that a missing parent is reported, whereas a null XMLLib or Obj
        // returns false silently.
        if (!ParentNode)
            throw Exception(QStringLiteral("ParentNode = nil"));
        TXMLNode* element = TXMLNode::Create(*ParentNode, AnsiString(ClassNameOf(Obj)));
        for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
            if (!info.Published || isReservedInteger(info.Name))
                continue;
            // A class property gets this element too, but it stays empty; the nested object writes
            // its own element beside it, under the same parent.
            TXMLNode* child = TXMLNode::Create(*element, AnsiString(QString::fromLatin1(info.Name)));
            if (info.Kind != tkClass) {
                writeValue(Obj, info, *child);
            } else if (info.ClassValue == TClassValue::Object) {
                if (auto* nested = qobject_cast<TStreamableClass*>(GetObjectProp(Obj, info)))
                    nested->SaveToXML(XMLLib, element);
            }
        }
        return true;
    } catch (const std::exception& e) {
        report(QStringLiteral("SaveStreamableClassToXML... (") + ClassNameOf(Obj) + QStringLiteral(") ") +
               ExceptionMessage(e));
        return false;
    }
}

bool LoadStreamableClassFromXML(QObject* Obj, TXMLLib* XMLLib, TXMLNode* Node) {
    if (!XMLLib || !Node || !Obj)
        return false;
    try {
        for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
            if (!info.Published)
                continue;
            // The inner try confines a failure to one property. Without it the first bad value
            // would end the loop and leave the later properties unread.
            try {
                const TXMLNode* element = Node->Nodes().GetNode(AnsiString(QString::fromLatin1(info.Name)));
                if (element)
                    readValue(Obj, info, XMLLib, *Node, *element);
            } catch (const std::exception& e) {
                report(QStringLiteral("LoadStreamableClassFromXML... (ClassName = ") + ClassNameOf(Obj) +
                       QStringLiteral(", Property = ") + QString::fromLatin1(info.Name) +
                       QStringLiteral(") ") + ExceptionMessage(e));
            }
        }
        // True means that the walk reached its end, not that every property was set.
        return true;
    } catch (const std::exception& e) {
        report(QStringLiteral("LoadStreamableClassFromXML... (") + ClassNameOf(Obj) + QStringLiteral(") ") +
               ExceptionMessage(e));
        return false;
    }
}

bool TStreamableClass::SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode) {
    // Once the global error flag is set, saving and loading both refuse without a report.
    if (SpeicherManager().GlobalApplicationError)
        return false;
    return SaveStreamableClassToXML(this, XMLLib, ParentNode);
}

bool TStreamableClass::LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    return LoadStreamableClassFromXML(this, XMLLib, RootNode);
}

} // namespace korvanta
