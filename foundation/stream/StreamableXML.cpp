#include "stream/StreamableXML.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "runtime/SpeicherManager.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "stream/StreamableCollection_p.h"
#include "stream/TypeInfo.h"
#include "stream/TypeInfo_p.h"
#include "text/StringUtils.h"

#include <QHash>
#include <QScopeGuard>

namespace korvanta {

namespace {

// Items that a collection's count may name beyond the item elements present.
constexpr qint64 MaxMissingXMLItems = 1000;

void reportXMLException(const QString& text) {
    ProtocolManager().SendToMainThread(ptException, text);
}

// The reserved integers of the base classes carry nothing and get no element.
bool isReservedInteger(const QByteArray& name) {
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
        return IsStringKind(kind) ? "string" : nullptr;
    }
}

// A raw byte string (file contents, pictures) may hold any byte, which XML text cannot carry:
// it travels as Base64 under its own type kind.
bool isXMLByteString(const TPropInfo& info) {
    return info.Type == QMetaType::fromType<QByteArray>();
}

void writeValue(QObject* Obj, const TPropInfo& info, TXMLNode& element) {
    if (isXMLByteString(info)) {
        TXMLAttributeList& attributes = element.Attributes();
        attributes.Add("TypeKind")->Value().SetAsString("bytes");
        attributes.Add("V")->Value().SetAsString(
            AnsiString::fromBytes(GetAnsiStrProp(Obj, info).bytes().toBase64()));
        return;
    }
    const char* kind = typeKindText(info.Kind);
    if (!kind)
        return;
    TXMLAttributeList& attributes = element.Attributes();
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
    default: {
        AnsiString text = GetAnsiStrProp(Obj, info);
        // A character property that holds none is written empty, which reads back as none: XML
        // has no NUL character, and one in the file leaves it unreadable.
        if ((info.Kind == tkChar || info.Kind == tkWChar) && text.bytes() == QByteArray(1, '\0'))
            text = AnsiString();
        v.SetAsString(text);
        break;
    }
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

bool hasTypeKind(const TXMLNode& element, const char* kind) {
    const TXMLAttributeList& attributes = element.AttributesUnchecked();
    const int index = attributes.IndexOf("TypeKind");
    return index >= 0 && attributes.Attributes(index)->Value().AsString() == AnsiString(kind);
}

bool isXMLBytesElement(const TXMLNode& element) {
    return hasTypeKind(element, "bytes");
}

// A string list travels as its stream text (the lines each ended by CR LF, in the ANSI code page)
// in Base64, so that any line, blank ones and control characters too, comes back as it went.
void writeStringList(QObject* Obj, const TPropInfo& info, TXMLNode& element) {
    TXMLAttributeList& attributes = element.Attributes();
    attributes.Add("TypeKind")->Value().SetAsString("strings");
    attributes.Add("V")->Value().SetAsString(
        AnsiString::fromBytes(AnsiString(LinesToText(GetStringListProp(Obj, info))).bytes().toBase64()));
}

void readStringList(QObject* Obj, const TPropInfo& info, const TXMLNode& element) {
    if (!hasTypeKind(element, "strings"))
        return;
    const TXMLValue* v = valueOf(element);
    const QByteArray text = QByteArray::fromBase64(v ? v->AsString().bytes() : QByteArray());
    SetStringListProp(Obj, info, TextToLines(AnsiString::fromBytes(text).toQString()));
}

// The writer puts a held object's element right behind the property's: an element there that is
// named after no property of Obj is that object's, of a class this reader does not have (or not
// the one it holds). Reported with the name it carries and its line; the property keeps its value.
void reportUnknownNested(QObject* Obj, const TPropInfo& info, const TXMLNode& Node, const TXMLNode& element,
                         const QString& Expected) {
    const int index = Node.Nodes().IndexOf(&element);
    const TXMLNode* next =
        index >= 0 && index + 1 < Node.Nodes().Count() ? Node.Nodes().Nodes(index + 1) : nullptr;
    if (!next || next->Name().toQString() == Expected ||
        FindPropInfo(Obj->metaObject(), next->Name().toQString(), /*PublishedOnly=*/true))
        return;
    QString name;
    if (const TXMLNode* nameElement = next->Nodes().GetNode(AnsiString("Name")))
        if (const TXMLValue* v = valueOf(*nameElement))
            name = v->AsString().toQString();
    reportXMLException(
        QStringLiteral("LoadStreamableClassFromXML... (ClassName = ") + ClassNameOf(Obj) +
        QStringLiteral(", Property = ") + QString::fromLatin1(info.Name) +
        QStringLiteral(") Unbekannte Klasse \"") + next->Name().toQString() + QStringLiteral("\"") +
        (name.isEmpty() ? QString() : QStringLiteral(" für \"") + name + QStringLiteral("\"")) +
        QStringLiteral(" in Zeile ") + QString::number(next->SourceLine()));
}

// NestedSeen counts the nested objects read so far by class name: the writer names a nested
// object's element after its class, so the n-th property holding a class reads the n-th element.
void readValue(QObject* Obj, const TPropInfo& info, TXMLLib* XMLLib, TXMLNode& Node,
               const TXMLNode& element, QHash<QString, int>& NestedSeen) {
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
        if (info.ClassValue == TClassValue::StringList) {
            readStringList(Obj, info, element);
        } else if (info.ClassValue == TClassValue::Object) {
            QObject* held = GetObjectProp(Obj, info);
            if (auto* collection = qobject_cast<TStreamableCollection*>(held)) {
                // The collection finds its own element beside the property's.
                collection->LoadFromXML(XMLLib, &Node);
            } else if (auto* nested = qobject_cast<TStreamableClass*>(held)) {
                const QString className = ClassNameOf(nested);
                if (TXMLNode* own = Node.Nodes().GetNode(AnsiString(className), NestedSeen[className]++))
                    nested->LoadFromXML(XMLLib, own);
                else
                    reportUnknownNested(Obj, info, Node, element, className);
            } else if (!held) {
                reportUnknownNested(Obj, info, Node, element, QString());
            }
        }
        return;
    default:
        if (!IsStringKind(info.Kind))
            return;
        if (isXMLByteString(info) && isXMLBytesElement(element)) {
            SetAnsiStrProp(
                Obj, info,
                AnsiString::fromBytes(QByteArray::fromBase64(v ? v->AsString().bytes() : QByteArray())));
            return;
        }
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
        if (!ParentNode)
            throw Exception(QStringLiteral("ParentNode = nil"));
        TXMLNode* element = TXMLNode::Create(*ParentNode, AnsiString(ClassNameOf(Obj)));
        for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
            if (!info.Published || isReservedInteger(info.Name))
                continue;
            TXMLNode* child = TXMLNode::Create(*element, AnsiString(QString::fromLatin1(info.Name)));
            if (info.Kind != tkClass) {
                writeValue(Obj, info, *child);
            } else if (info.ClassValue == TClassValue::StringList) {
                writeStringList(Obj, info, *child);
            } else if (info.ClassValue == TClassValue::Object) {
                QObject* held = GetObjectProp(Obj, info);
                if (auto* collection = qobject_cast<TStreamableCollection*>(held))
                    collection->SaveToXML(XMLLib, element);
                else if (auto* nested = qobject_cast<TStreamableClass*>(held))
                    nested->SaveToXML(XMLLib, element);
            }
        }
        return true;
    } catch (const std::exception& e) {
        reportXMLException(QStringLiteral("SaveStreamableClassToXML... (") + ClassNameOf(Obj) +
                           QStringLiteral(") ") + ExceptionMessage(e));
        return false;
    }
}

bool LoadStreamableClassFromXML(QObject* Obj, TXMLLib* XMLLib, TXMLNode* Node) {
    if (!XMLLib || !Node || !Obj)
        return false;
    try {
        const TPropList& props = GetStreamableProperties(Obj->metaObject());
        const std::vector<int>& occurrences = PropOccurrences(Obj->metaObject());
        QHash<QString, int> nestedSeen;
        for (size_t i = 0; i < props.size(); ++i) {
            const TPropInfo& info = props[i];
            if (!info.Published)
                continue;
            try {
                // A name published twice has two elements: the n-th belongs to the n-th property.
                const TXMLNode* element =
                    Node->Nodes().GetNode(AnsiString(QString::fromLatin1(info.Name)), occurrences[i]);
                if (element)
                    readValue(Obj, info, XMLLib, *Node, *element, nestedSeen);
            } catch (const std::exception& e) {
                reportXMLException(QStringLiteral("LoadStreamableClassFromXML... (ClassName = ") +
                                   ClassNameOf(Obj) + QStringLiteral(", Property = ") +
                                   QString::fromLatin1(info.Name) + QStringLiteral(") ") +
                                   ExceptionMessage(e));
            }
        }
        return true;
    } catch (const std::exception& e) {
        reportXMLException(QStringLiteral("LoadStreamableClassFromXML... (") + ClassNameOf(Obj) +
                           QStringLiteral(") ") + ExceptionMessage(e));
        return false;
    }
}

bool TStreamableClass::SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    return SaveStreamableClassToXML(this, XMLLib, ParentNode);
}

bool TStreamableClass::LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    return LoadStreamableClassFromXML(this, XMLLib, RootNode);
}

bool TStreamableCollectionItem::SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    return SaveStreamableClassToXML(this, XMLLib, ParentNode);
}

bool TStreamableCollectionItem::LoadFromXML(TXMLLib* XMLLib, TXMLNode* Node) {
    BeginUpdate();
    const bool result = LoadStreamableClassFromXML(this, XMLLib, Node);
    EndUpdate();
    SetChanged(false);
    return result;
}

bool TStreamableCollection::SaveToXML(TXMLLib* XMLLib, TXMLNode* RootNode) {
    if (SpeicherManager().GlobalApplicationError || !XMLLib)
        return false;
    try {
        if (!RootNode)
            throw Exception(QStringLiteral("RootNode = nil"));
        const int count = Count();
        TXMLNode* element = TXMLNode::Create(*RootNode, AnsiString(ClassNameOf(this)));
        element->Attributes().Add("count")->Value().SetAsInteger(count);
        TCollectionProgress progress(this, count, 0, count - 1, QStringLiteral("Daten speichern..."));
        for (int i = 0; i < count; ++i) {
            progress.Step(i);
            // A collection with a missing item is no collection: the caller must not keep it.
            if (!Items(i)->SaveToXML(XMLLib, element))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        reportXMLException(ClassNameOf(this) + QStringLiteral(".SaveToXML... ") + ExceptionMessage(e));
        return false;
    }
}

bool TStreamableCollection::LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode) {
    if (!XMLLib)
        return false;
    if (!RootNode) {
        reportXMLException(ClassNameOf(this) + QStringLiteral(".LoadFromXML... RootNode = nil"));
        return false;
    }
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    // The items read replace the old ones only when the whole collection could be read.
    QList<TStreamableCollectionItem*> previous = TakeItems();
    bool result = false;
    try {
        TXMLNode* element = nullptr;
        TXMLAttribute* countAttribute = nullptr;
        if (RootNode->Nodes().FindNodeAndAttribute(AnsiString(ClassNameOf(this)), "count", element,
                                                   countAttribute)) {
            const qint32 count = countAttribute->Value().AsInteger();
            QList<TXMLNode*> itemElements;
            element->Nodes().GetNodes(AnsiString(ClassNameOf(ItemClass().MetaObject)), &itemElements);
            // Items the count names beyond their elements come with constructor values, but a
            // count far beyond them is damage, and believing it would create billions of items.
            if (qint64(count) > qint64(itemElements.size()) + MaxMissingXMLItems)
                throw Exception(QStringLiteral("Ungültige Anzahl ") + QString::number(count));
            TCollectionProgress progress(this, count, 1, count, QStringLiteral("Daten laden..."));
            for (int i = 0; i < count; ++i) {
                progress.Step(i);
                TStreamableCollectionItem* item = Add();
                if (i < itemElements.size())
                    item->LoadFromXML(XMLLib, itemElements[i]);
            }
        }
        result = true;
    } catch (const std::exception& e) {
        reportXMLException(ClassNameOf(this) + QStringLiteral(".LoadFromXML... ") + ExceptionMessage(e));
    }
    if (!result) {
        Clear();
        PutBackItems(std::move(previous));
        return false;
    }
    FreeItems(previous);
    Changed = false;
    return true;
}

} // namespace korvanta
