/*
 * Keeps the catalogue of medical data types and their theme tree, and checks field texts against a
 * data type. Items refer to each other by id only; the ids are resolved in the program-wide
 * catalogue at the moment a name is displayed. Each list hands its changes to the object that
 * holds it, which lets them climb from an id list or a child theme towards the catalogue.
 * CheckMedicalValue works in a fixed order: trim, permitted characters, length, limits and last
 * the capital letter, and the first failed test ends it.
 */
#include "exchange/MedicalDataTypeCatalog.h"

#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"

#include <QStringList>

#include <array>
#include <utility>

namespace korvanta {

namespace {

// constinit demands initialisation at compile time, so the slot does not depend on the order in
// which static objects of different files are set up.
constinit GlobalSlot<TMedicalDataTypeCatalog> g_medicalDataTypeCatalog;

// The position is the TDataKind ordinal, for example "Datum" at 4 for DataKindDate. A change of
// order must be made in the enum too, and no text may contain ";", which separates the items in
// DataKindItemsText.
const std::array<const char*, 8> MedicalCatalogDataKindTexts = {
    "Unbestimmt", "Ganzzahl",          "Fließkommazahl", "Text",
    "Datum",      "Datum und Uhrzeit", "Uhrzeit",        "Wahrheitstyp",
};
// Ordered by the TTrimMode ordinals under the same rule.
const std::array<const char*, 4> MedicalCatalogTrimModeTexts = {
    "keine",
    "Links stehende Leerzeichen löschen",
    "Rechts stehende Leerzeichen löschen",
    "Beidseitig stehende Leerzeichen löschen",
};

template <std::size_t N>
int medicalCatalogIndexOfText(const std::array<const char*, N>& Texts, const QString& Text) {
    for (std::size_t i = 0; i < N; ++i) {
        // Both sides go through AnsiString, so texts with "ß" or "ö" are compared in the same
        // encoding.
        if (SameTextA(AnsiString(QString::fromUtf8(Texts[i])), AnsiString(Text)))
            return int(i);
    }
    // A miss cannot be told from a match with the first entry.
    return 0;
}

template <std::size_t N> QString medicalCatalogItemsText(const std::array<const char*, N>& Texts) {
    QStringList items;
    for (const char* text : Texts)
        items << QString::fromUtf8(text);
    return items.join(u';');
}

// Cuts the delimiter that follows the last name.
QString medicalCatalogCutDelimiter(QString Text, const QString& Delimiter) {
    // Callers append the delimiter after each name, so exactly one is left over at the end. With
    // ";" the text "A;B;" becomes "A;B". A text of a single character is kept even if it is the
    // delimiter.
    if (Delimiter == QLatin1String("\r\n")) {
        if (Text.endsWith(Delimiter))
            Text.chop(2);
    } else if (!Delimiter.isEmpty() && Text.size() > 1 && Text.endsWith(Delimiter.front())) {
        Text.chop(1);
    }
    return Text;
}

// Searches depth first: a theme, then its whole subtree, then its next sibling. IDs must match
// exactly here, whereas the id lists ignore case.
TMedicalDataTypeTheme* medicalCatalogThemeOfID(const TMedicalDataTypeThemes* Themes, const AnsiString& aID) {
    for (int i = 0; i < Themes->Count(); ++i) {
        TMedicalDataTypeTheme* theme = Themes->GetItem(i);
        if (theme->ID() == aID)
            return theme;
        if (TMedicalDataTypeTheme* found = medicalCatalogThemeOfID(theme->MedicalDataTypeThemes(), aID))
            return found;
    }
    return nullptr;
}

int medicalCatalogThemesCount(const TMedicalDataTypeThemes* Themes) {
    int count = Themes->Count();
    // Adds the subtree of each theme to this level's count: two roots, one of them with three
    // childless children, give 2 + 3 + 0 = 5.
    for (int i = 0; i < Themes->Count(); ++i)
        count += medicalCatalogThemesCount(Themes->GetItem(i)->MedicalDataTypeThemes());
    return count;
}

bool medicalCatalogIsNumberText(const QString& Value) {
    // Looks at single characters, not at their arrangement. The point is accepted along with the
    // decimal separator of the format settings, and an empty text passes.
    const QChar decimal = FormatSettings().DecimalSeparator;
    for (QChar c : Value) {
        if (!(c == u'+' || c == u'-' || c == u'.' || c == decimal || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

bool medicalCatalogReadsAsDate(const QString& Value) {
    double result = 0;
    return TryStrToDateTime(Value, result);
}

// A value that does not read counts as -1.
double medicalCatalogDateValue(const QString& Value) {
    // CheckMedicalValue refuses a non-empty text that does not read before it compares, so there
    // -1 can arise only for an empty text.
    double result = 0;
    return TryStrToDateTime(Value, result) ? result : -1;
}

bool medicalCatalogIsDateKind(TDataKind Kind) {
    return Kind == TMedicalDataType::DataKindDate || Kind == TMedicalDataType::DataKindDateTime ||
           Kind == TMedicalDataType::DataKindTime;
}

// Sign of Value against Limit in the data kind's reading: < 0 below, > 0 above.
int medicalCatalogCompare(TDataKind Kind, const QString& Value, const QString& Limit) {
    switch (Kind) {
    case TMedicalDataType::DataKindInteger:
    case TMedicalDataType::DataKindBoolean: {
        // Text that is no number reads as 0 on either side; truth values are compared as numbers
        // too.
        const qint32 value = StrToLongDef(Value, 0);
        const qint32 limit = StrToLongDef(Limit, 0);
        return value < limit ? -1 : (value > limit ? 1 : 0);
    }
    case TMedicalDataType::DataKindFloat: {
        const double value = StrToFloatDefEx(Value, 0);
        const double limit = StrToFloatDefEx(Limit, 0);
        return value < limit ? -1 : (value > limit ? 1 : 0);
    }
    case TMedicalDataType::DataKindString:
        // Compares character codes, so "10" lies below "9". The result may be other than -1 or 1,
        // so callers may test only its sign.
        return Value.compare(Limit, Qt::CaseSensitive);
    case TMedicalDataType::DataKindDate:
    case TMedicalDataType::DataKindDateTime:
    case TMedicalDataType::DataKindTime: {
        // The two sides are read differently: the value as date text, the limit as a date-time
        // number, in which noon as a time of day is 0.5.
        const double value = medicalCatalogDateValue(Value);
        const double limit = StrToFloatDefEx(Limit, 0);
        return value < limit ? -1 : (value > limit ? 1 : 0);
    }
    case TMedicalDataType::DataKindAny:
        break;
    }
    return 0;
}

QString medicalCatalogTrimLeft(const QString& S) {
    qsizetype i = 0;
    // Everything up to the blank in the character table goes, tabs and line breaks included; a
    // no-break space stays.
    while (i < S.size() && S.at(i) <= u' ')
        ++i;
    return S.mid(i);
}

QString medicalCatalogTrimRight(const QString& S) {
    qsizetype n = S.size();
    while (n > 0 && S.at(n - 1) <= u' ')
        --n;
    return S.left(n);
}

} // namespace

TMedicalDataTypeIDItems::TMedicalDataTypeIDItems(TItemClass ItemClass, QObject* Owner)
    : TVisibleCollection(std::move(ItemClass), Owner) {}

TMedicalDataTypeIDItem* TMedicalDataTypeIDItems::GetItem(int Index) const {
    // The cast holds because both derived lists pass an item class that descends from
    // TMedicalDataTypeIDItem.
    return static_cast<TMedicalDataTypeIDItem*>(Items(Index));
}

int TMedicalDataTypeIDItems::IndexOfMedicalDataTypeID(const AnsiString& aID) const {
    // AddID keeps out duplicates, but entries made directly through Add() are not checked. If an
    // id is listed twice, DeleteID removes only the later entry.
    for (int i = Count() - 1; i >= 0; --i) {
        if (SameTextA(GetItem(i)->aID(), aID))
            return i;
    }
    return -1;
}

void TMedicalDataTypeIDItems::AddID(const AnsiString& aID) {
    if (IndexOfMedicalDataTypeID(aID) >= 0)
        return;
    static_cast<TMedicalDataTypeIDItem*>(Add())->SetaID(aID);
}

void TMedicalDataTypeIDItems::DeleteID(const AnsiString& aID) {
    const int index = IndexOfMedicalDataTypeID(aID);
    if (index >= 0)
        Delete(index);
}

TRelationIDs::TRelationIDs(QObject* Owner) : TMedicalDataTypeIDItems(TItemClass::Of<TRelationID>(), Owner) {}

TMedicalDataTypeThemeIDs::TMedicalDataTypeThemeIDs(QObject* Owner)
    : TMedicalDataTypeIDItems(TItemClass::Of<TMedicalDataTypeThemeID>(), Owner) {}

TMedicalDataType::TMedicalDataType(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FCreated(ToDateTime(Clock().Now())),
      FRelationIDs(new TRelationIDs(this)), FMedicalDataTypeThemeIDs(new TMedicalDataTypeThemeIDs(this)) {
    // A change in either id list counts as a change of this data type, so a listener need not know
    // the lists.
    FRelationIDs->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FMedicalDataTypeThemeIDs->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMedicalDataType::~TMedicalDataType() {
    // Deleted while this object is still whole, because the handlers of both lists hold this.
    delete FRelationIDs;
    delete FMedicalDataTypeThemeIDs;
}

void TMedicalDataType::AddRelation(const TMedicalDataType* Other) {
    // Only the ID is taken: Other itself stays unchanged and gets no relation back.
    if (Other)
        FRelationIDs->AddID(Other->ID());
}

void TMedicalDataType::DeleteRelation(const TMedicalDataType* Other) {
    if (Other)
        FRelationIDs->DeleteID(Other->ID());
}

void TMedicalDataType::AddTheme(const TMedicalDataTypeTheme* Theme) {
    if (Theme)
        FMedicalDataTypeThemeIDs->AddID(Theme->ID());
}

void TMedicalDataType::DeleteTheme(const TMedicalDataTypeTheme* Theme) {
    if (Theme)
        FMedicalDataTypeThemeIDs->DeleteID(Theme->ID());
}

QString TMedicalDataType::DisplayRelations(const QString& Delimiter) const {
    const TMedicalDataTypes* types = MedicalDataTypeCatalog().MedicalDataTypes();
    QString text;
    for (int i = 0; i < FRelationIDs->Count(); ++i) {
        const int index = types->IndexOfID(FRelationIDs->GetItem(i)->aID());
        // An unknown id keeps its place in the text: with ";" a known "Puls" and a lost id give
        // "Puls;?;", which the cut below turns into "Puls;?".
        text += (index >= 0 ? types->GetItem(index)->Name().toQString() : QStringLiteral("?")) + Delimiter;
    }
    return medicalCatalogCutDelimiter(text, Delimiter);
}

QString TMedicalDataType::DisplayThemes(const QString& Delimiter) const {
    const TMedicalDataTypeThemes* themes = MedicalDataTypeCatalog().MedicalDataTypeThemes();
    QString text;
    for (int i = 0; i < FMedicalDataTypeThemeIDs->Count(); ++i) {
        const TMedicalDataTypeTheme* theme =
            themes->MedicalDataTypeThemeOfID(FMedicalDataTypeThemeIDs->GetItem(i)->aID());
        text += (theme ? theme->ThemeName().toQString() : QStringLiteral("?")) + Delimiter;
    }
    return medicalCatalogCutDelimiter(text, Delimiter);
}

TMedicalDataTypes::TMedicalDataTypes(QObject* Owner)
    : TVisibleCollection(TItemClass::Of<TMedicalDataType>(), Owner) {}

TMedicalDataType* TMedicalDataTypes::Add() {
    // The constructor names TMedicalDataType as the item class, which is what makes this cast and
    // the one in GetItem valid.
    return static_cast<TMedicalDataType*>(TVisibleCollection::Add());
}

TMedicalDataType* TMedicalDataTypes::GetItem(int Index) const {
    return static_cast<TMedicalDataType*>(Items(Index));
}

void TMedicalDataTypes::SetItem(int Index, const TMedicalDataType* Value) {
    // The object at Index stays in the list and takes over from Value, so pointers to it remain
    // valid.
    GetItem(Index)->Assign(Value);
}

TMedicalDataType* TMedicalDataTypes::MedicalDataTypeOfObjectID(const AnsiString& ObjectID) const {
    // Nothing here forces ObjectIDs to be unique; among duplicates the lowest index wins.
    // CountOfObjectIDs tells whether there are several.
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(GetItem(i)->ObjectID(), ObjectID))
            return GetItem(i);
    }
    return nullptr;
}

TMedicalDataTypeTheme::TMedicalDataTypeTheme(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FMedicalDataTypeThemes(new TMedicalDataTypeThemes(this)) {
    // Each theme passes on the changes of its child list, so a change deep in the tree can rise
    // level by level.
    FMedicalDataTypeThemes->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMedicalDataTypeTheme::~TMedicalDataTypeTheme() {
    delete FMedicalDataTypeThemes;
}

TMedicalDataTypeThemes::TMedicalDataTypeThemes(QObject* Owner)
    : TVisibleCollection(TItemClass::Of<TMedicalDataTypeTheme>(), Owner) {}

TMedicalDataTypeTheme* TMedicalDataTypeThemes::Add() {
    return static_cast<TMedicalDataTypeTheme*>(TVisibleCollection::Add());
}

TMedicalDataTypeTheme* TMedicalDataTypeThemes::GetItem(int Index) const {
    return static_cast<TMedicalDataTypeTheme*>(Items(Index));
}

void TMedicalDataTypeThemes::SetItem(int Index, const TMedicalDataTypeTheme* Value) {
    GetItem(Index)->Assign(Value);
}

TMedicalDataTypeTheme* TMedicalDataTypeThemes::MedicalDataTypeThemeOfID(const AnsiString& aID) const {
    // The search starts at the catalogue's roots whichever list it is called on, so a child list
    // gives the same answer as the root list.
    return medicalCatalogThemeOfID(MedicalDataTypeCatalog().MedicalDataTypeThemes(), aID);
}

TMedicalDataTypeCatalog::TMedicalDataTypeCatalog(QObject* Parent)
    : TStreamableClass(Parent), FMedicalDataTypes(new TMedicalDataTypes(this)),
      FMedicalDataTypeThemes(new TMedicalDataTypeThemes(this)) {
    FMedicalDataTypes->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FMedicalDataTypeThemes->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMedicalDataTypeCatalog::~TMedicalDataTypeCatalog() {
    // Themes first, then the data types.
    delete FMedicalDataTypeThemes;
    delete FMedicalDataTypes;
}

int TMedicalDataTypeCatalog::CountOfObjectIDs(const AnsiString& ObjectID, const AnsiString& IgnoreID) const {
    int count = 0;
    for (int i = 0; i < FMedicalDataTypes->Count(); ++i) {
        const TMedicalDataType* type = FMedicalDataTypes->GetItem(i);
        // Lets a caller ask whether another data type uses an ObjectID: if two types share
        // "1.2.0.0.0.0", passing the ID of one gives 1. An empty IgnoreID skips nothing, not even
        // items without an ID.
        if (!IgnoreID.isEmpty() && type->ID() == IgnoreID)
            continue;
        if (SameTextA(type->ObjectID(), ObjectID))
            ++count;
    }
    return count;
}

int TMedicalDataTypeCatalog::MedicalDataTypeThemesCount() const {
    return medicalCatalogThemesCount(FMedicalDataTypeThemes);
}

TMedicalDataTypeCatalog& MedicalDataTypeCatalog() {
    return g_medicalDataTypeCatalog.Get();
}

void LoadMedicalDataTypeCatalog(const QString& FileName) {
    TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
    catalog.LoadFromFile(FileName);
    // Tests for an empty name, not for the initial one: a catalogue still called "Medical Catalog"
    // keeps that name.
    if (catalog.CatalogName().isEmpty())
        catalog.SetCatalogName(AnsiString(QStringLiteral("Medizinischer Datentyp-Katalog")));
    // Counts root themes only; a single one from the file keeps both default themes out.
    if (catalog.MedicalDataTypeThemes()->Count() == 0) {
        for (const char* name : {"Medikamente", "Abrechnung"})
            catalog.MedicalDataTypeThemes()->Add()->SetThemeName(AnsiString(QString::fromUtf8(name)));
    }
}

QString DataKindToText(TDataKind Kind) {
    const int index = int(Kind);
    // Kinds are stored as ordinals, so a value outside the enum is possible. It is checked before
    // it is used as an index; 8, for instance, gives an empty text.
    return index >= 0 && index < int(MedicalCatalogDataKindTexts.size())
               ? QString::fromUtf8(MedicalCatalogDataKindTexts[std::size_t(index)])
               : QString();
}

TDataKind TextToDataKind(const QString& Text) {
    // An unknown text becomes DataKindAny, for which CheckMedicalValue tests neither characters
    // nor limits.
    return TDataKind(medicalCatalogIndexOfText(MedicalCatalogDataKindTexts, Text));
}

QString DataKindItemsText() {
    return medicalCatalogItemsText(MedicalCatalogDataKindTexts);
}

QString TrimModeToText(TTrimMode Mode) {
    const int index = int(Mode);
    return index >= 0 && index < int(MedicalCatalogTrimModeTexts.size())
               ? QString::fromUtf8(MedicalCatalogTrimModeTexts[std::size_t(index)])
               : QString();
}

TTrimMode TextToTrimMode(const QString& Text) {
    // An unknown text becomes TrimModeNone.
    return TTrimMode(medicalCatalogIndexOfText(MedicalCatalogTrimModeTexts, Text));
}

QString TrimModeItemsText() {
    return medicalCatalogItemsText(MedicalCatalogTrimModeTexts);
}

TMedicalValueCheck CheckMedicalValue(const TMedicalDataType* DataType, const QString& Text) {
    TMedicalValueCheck result;
    result.Text = Text;
    if (!DataType)
        return result;
    // The checks work on this copy. result keeps the original text, so a failure after a left or
    // total trim leaves the field as the user typed it.
    QString value = Text;
    switch (DataType->TrimMode()) {
    case TMedicalDataType::TrimModeLeft:
        value = medicalCatalogTrimLeft(value);
        break;
    case TMedicalDataType::TrimModeRight:
        value = medicalCatalogTrimRight(value);
        // Written back at once, whatever the check finds.
        result.Text = value;
        result.WriteBack = value != Text;
        break;
    case TMedicalDataType::TrimModeTotal:
        value = medicalCatalogTrimRight(medicalCatalogTrimLeft(value));
        break;
    case TMedicalDataType::TrimModeNone:
        break;
    }
    const TDataKind kind = DataType->DataKind();
    // Sets only the message and returns a copy of result, so a right trim already recorded there
    // survives the failure.
    const auto fail = [&result](const QString& Message) {
        result.Message = Message;
        return result;
    };
    if (!value.isEmpty()) {
        // Numbers are judged by their characters and date kinds by whether they read as a date;
        // text, truth values and the undetermined kind pass here.
        const bool allowed =
            kind == TMedicalDataType::DataKindInteger || kind == TMedicalDataType::DataKindFloat
                ? medicalCatalogIsNumberText(value)
                : !medicalCatalogIsDateKind(kind) || medicalCatalogReadsAsDate(value);
        if (!allowed)
            return fail(QStringLiteral("Nicht erlaubte Zeichen!"));
    }
    // Lengths are those of the trimmed text: under total trim " 12 " counts as 2 characters. An
    // empty text is measured too and fails a minimum of 1.
    if (DataType->MinChars() > 0 && value.size() < DataType->MinChars())
        return fail(QStringLiteral("Zu wenig Zeichen(%1)!").arg(DataType->MinChars()));
    if (DataType->MaxChars() > 0 && value.size() > DataType->MaxChars())
        return fail(QStringLiteral("Zu viele Zeichen(%1)!").arg(DataType->MaxChars()));
    // An empty text is not exempt from the limits: as an integer it reads as 0, so a minimum of 20
    // gives "Wert zu klein(20)!".
    if (kind != TMedicalDataType::DataKindAny) {
        const QString minValue = DataType->MinValue().toQString();
        if (!minValue.isEmpty() && medicalCatalogCompare(kind, value, minValue) < 0)
            return fail(QStringLiteral("Wert zu klein(") + minValue + QStringLiteral(")!"));
        const QString maxValue = DataType->MaxValue().toQString();
        if (!maxValue.isEmpty() && medicalCatalogCompare(kind, value, maxValue) > 0)
            return fail(QStringLiteral("Wert zu groß(") + maxValue + QStringLiteral(")!"));
    }
    // Comes after the limits, so text limits are compared with the letter as typed. Only a to z
    // are raised; a leading "ä" stays.
    if (DataType->FirstCharUpperCase() && !value.isEmpty() && value.front() >= u'a' && value.front() <= u'z')
        value[0] = value.front().toUpper();
    result.Text = value;
    // Compared with the original input, so trim and capital count together: under total trim "
    // puls " becomes "Puls" and is written back, while "Puls" leaves the field alone.
    result.WriteBack = value != Text;
    return result;
}

} // namespace korvanta
