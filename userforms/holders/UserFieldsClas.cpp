#include "holders/UserFieldsClas.h"

#include "interpreter/InterCommands.h"

#include <initializer_list>
#include <utility>

namespace korvanta {

namespace {

// A member line: the keyword in the user's writing and its type text.
void appendUserFieldsMembers(QStringList& Strings,
                             std::initializer_list<std::pair<const char*, const char*>> Members) {
    for (const auto& [keyword, type] : Members)
        Strings << GetUserCommand(QString::fromLatin1(keyword)) + QLatin1String(type);
}

} // namespace

TUserColumnField::TUserColumnField(TSortableCollection* Collection) : TCustomUserColumnField(Collection) {}

TProgram* TUserColumnField::CreateProgram(TComponentEventType EventType) {
    return TProgram::ServiceCreate(this, EventType, [this](QObject* Sender) { OnChanged(Sender); });
}

TUserColumnFields* TUserColumnField::Parent() const {
    return qobject_cast<TUserColumnFields*>(Collection());
}

void TUserColumnField::GetPropertyList(QStringList& Strings) {
    appendUserFieldsMembers(Strings, {{"value", "|Unknown"},
                                      {"asstring", "|String"},
                                      {"asinteger", "|Integer"},
                                      {"asdouble", "|Double"},
                                      {"asdatetime", "|String"},
                                      {"asboolean", "|Boolean"},
                                      {"displayformat", "|String"}});
}

TUserColumnFields::TUserColumnFields(QObject* AOwner)
    : TCustomUserColumnFields(TItemClass::Of<TUserColumnField>(), AOwner) {}

TUserColumnField* TUserColumnFields::Add() {
    return static_cast<TUserColumnField*>(TCustomUserColumnFields::Add());
}

TUserColumnField* TUserColumnFields::GetItem(int Index) const {
    return static_cast<TUserColumnField*>(Items(Index));
}

void TUserColumnFields::SetItem(int Index, const TUserColumnField* Value) {
    GetItem(Index)->Assign(Value);
}

TUserColumnField* TUserColumnFields::AddWithDefaults() {
    return GetItem(AddWithDefaultsInt());
}

int TUserColumnFields::AddWithDefaultsInt() {
    int number = 1;
    const QString base = QStringLiteral("Feld");
    while (IndexOfName(base + QString::number(number)) >= 0)
        ++number;
    TUserColumnField* field = Add();
    field->SetName(base + QString::number(number));
    field->SetUserColumnFieldType(uftString);
    const int index = Count() - 1;
    if (OnNewField)
        OnNewField(this, index);
    return index;
}

TUserColumnField* TUserColumnFields::UserColumnFieldOfName(const QString& aName) const {
    const int index = IndexOfName(aName);
    return index >= 0 ? GetItem(index) : nullptr;
}

void TUserColumnFields::GetPropertyList(QStringList& Strings) {
    appendUserFieldsMembers(Strings, {{"count", "|Integer"},
                                      {"add", "|Integer"},
                                      {"delete", "|(Index) Procedure"},
                                      {"name", "|(Index) String"},
                                      {"description", "|(Index) String"},
                                      {"guid", "|(Index) String"},
                                      {"type", "|(Index) Integer"},
                                      {"showinlist", "|(Index) Boolean"},
                                      {"showinform", "|(Index) Boolean"},
                                      {"alignment", "|(Index) Integer"},
                                      {"enabled", "|(Index) Boolean"},
                                      {"readonly", "|(Index) Boolean"},
                                      {"wantsort", "|(Index) Boolean"}});
}

TUserCell::TUserCell(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {}

TUserCells* TUserCell::Parent() const {
    return qobject_cast<TUserCells*>(Collection());
}

TUserCells::TUserCells(TUserRow* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserCell>(), AOwner), FUserRow(AOwner) {}

TUserCells::~TUserCells() {
    Clear();
}

TUserCell* TUserCells::Add() {
    return static_cast<TUserCell*>(TStreamableCollection::Add());
}

TUserCell* TUserCells::GetItem(int Index) const {
    return static_cast<TUserCell*>(Items(Index));
}

void TUserCells::SetItem(int Index, const TUserCell* Value) {
    GetItem(Index)->Assign(Value);
}

QString TUserCells::CopyCellToClipBoard(int aColumn) const {
    if (aColumn < 0 || aColumn >= Count())
        return {};
    const TUserCell* cell = GetItem(aColumn);
    const QStringList fields{QString::number(aColumn),
                             QString::number(FUserRow ? FUserRow->Index() : -1),
                             cell->Item(),
                             cell->Formel(),
                             QString::number(int(cell->CellType())),
                             QString::number(cell->Color()),
                             QString::number(cell->BackColor()),
                             QString::number(cell->FontStyle().toInt())};
    const QChar fieldEnd(0x00FD);
    QString text;
    for (const QString& field : fields)
        text += field + fieldEnd;
    text.back() = QChar(0x00FA);
    return text;
}

TUserRow::TUserRow(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FUserCells(new TUserCells(this)) {
    FUserCells->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TUserRows* TUserRow::Parent() const {
    return qobject_cast<TUserRows*>(Collection());
}

bool TUserRow::hasStyle(vcl::TFontStyle Style) const {
    return FUserCells->Count() > 0 && FUserCells->GetItem(0)->FFontStyle.testFlag(Style);
}

void TUserRow::setStyle(vcl::TFontStyle Style, bool On) {
    for (int i = 0; i < FUserCells->Count(); ++i)
        FUserCells->GetItem(i)->FFontStyle.setFlag(Style, On);
}

TUserRows::TUserRows(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserRow>(), AOwner), FParent(AOwner) {}

TUserRows::~TUserRows() {
    Clear();
}

TUserRow* TUserRows::Add() {
    return static_cast<TUserRow*>(TStreamableCollection::Add());
}

TUserRow* TUserRows::GetItem(int Index) const {
    return static_cast<TUserRow*>(Items(Index));
}

void TUserRows::SetItem(int Index, const TUserRow* Value) {
    GetItem(Index)->Assign(Value);
}

} // namespace korvanta
