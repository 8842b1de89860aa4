/*
 * Keeps a help project as a tree in memory. The help file owns pages and variables, a page owns
 * its body, section, objects and sub-pages, and an object owns child objects plus one object for
 * its kind. Every owner deletes what it created and routes its children's OnChange into its own
 * OnChanged, so changes travel upwards. Searches for pages share one depth-first walk, findSite.
 * Warnings about unknown kinds go through one function, and LoadHelpFile gathers them into a
 * single message.
 */
#include "HelpFileClass.h"

#include "os/ComputerUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/WMisc.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace korvanta {

namespace {

constinit GlobalSlot<THelpFileClass> g_helpFile;

// Returns a reference to the one stored handler, so SetHelpWarningHandler can assign through it
// and showWarning reads the same object. Being a local static, it is built at first use.
std::function<void(const QString&)>& warningHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

// While a help file loads, unknown kinds are counted here instead of each raising a box.
int* g_unknownKinds = nullptr;

const QString kUnknownKind = QStringLiteral("THelpObject.SetHelpObjType... Typ unbekannt!");

void showWarning(const QString& Text) {
    if (warningHandler())
        warningHandler()(Text);
    else
        ShellManager().ShowMessage(Text);
}

// Depth first over the pages, a page before its sub-pages; stops when Visit answers true.
template <class F> THelpSite* findSite(const THelpSites* Sites, const F& Visit) {
    for (int i = 0; i < Sites->Count(); ++i) {
        THelpSite* site = Sites->Items(i);
        if (Visit(site))
            return site;
        // A hit below ends the walk at every level, so among pages that match equally the first in
        // tree order wins.
        if (THelpSite* found = findSite(site->HelpSites(), Visit))
            return found;
    }
    return nullptr;
}

// Gathers the names in tree order, an object before its children. Objects that are no text add
// nothing themselves, but their children are still searched.
void collectAnker(const THelpObjects* Objects, QStringList& Names) {
    for (int i = 0; i < Objects->Count(); ++i) {
        const THelpObject* node = Objects->Items(i);
        if (const auto* text = node->As<THelpTextObj>(); text && !text->Ankername().isEmpty())
            Names << text->Ankername().toQString();
        collectAnker(node->HelpObjects(), Names);
    }
}

} // namespace

THelpFileClass& HelpFile() {
    return g_helpFile.Get();
}

// An empty Handler brings back the message box, since showWarning tests the handler before calling
// it.
void SetHelpWarningHandler(std::function<void(const QString& Text)> Handler) {
    warningHandler() = std::move(Handler);
}

// ---- THelpObject ----

THelpObject::THelpObject(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FHelpObjects(new THelpObjects(this)) {
    FHelpObjects->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

// FCustomHelpObj may still be null when no kind was set or the kind was unknown; delete accepts
// that.
THelpObject::~THelpObject() {
    delete FCustomHelpObj;
    delete FHelpObjects;
}

// Creates the object that matches FHelpObjType, so the kind must be set first. It overwrites
// FCustomHelpObj without deleting it and may therefore run only while that pointer is null.
void THelpObject::createKindObject() {
    switch (FHelpObjType) {
    case HelpObjTypeText:
        FCustomHelpObj = new THelpTextObj(this);
        break;
    case HelpObjTypeImage:
        FCustomHelpObj = new THelpImageObj(this);
        break;
    case HelpObjTypeBanner:
        FCustomHelpObj = new THelpBannerObj(this);
        break;
    case HelpObjTypeDIV:
        FCustomHelpObj = new THelpDivObj(this);
        break;
    case HelpObjTypeUL:
        FCustomHelpObj = new THelpULObj(this);
        break;
    case HelpObjTypeHR:
        FCustomHelpObj = new THelpHRObj(this);
        break;
    case HelpObjTypeTable:
        FCustomHelpObj = new THelpTableObj(this);
        break;
    default:
        // During LoadHelpFile the counter is set and the kind is only counted; at other times the
        // user is told at once.
        if (g_unknownKinds)
            ++*g_unknownKinds;
        else
            showWarning(kUnknownKind);
        // Nothing was created, so the OnChange link below must be skipped: it would go through a
        // null pointer.
        return;
    }
    FCustomHelpObj->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

// Setting the same kind again does nothing and raises no change. The object for the kind is
// created only when there is none yet, which keeps the rule of createKindObject.
void THelpObject::SetHelpObjType(THelpObjType Value) {
    if (Value == FHelpObjType)
        return;
    FHelpObjType = Value;
    if (!FCustomHelpObj) {
        createKindObject();
        // A banner gets its default children here and not in createKindObject, so creating the
        // kind object alone never adds them. The second test skips them if creation failed.
        if (Value == HelpObjTypeBanner && FCustomHelpObj)
            CreateBannerChildControls();
    }
    Change();
}

// Builds the default content of a banner: a DIV with the background picture, and a second DIV
// holding the text. Existing children are cleared first, so a further call rebuilds the content
// and does not add to it.
void THelpObject::CreateBannerChildControls() {
    FHelpObjects->Clear();
    // Sets the kind directly and so avoids the Change call of SetHelpObjType. When that method
    // started the banner, it calls Change itself after everything is built.
    const auto child = [](THelpObjects* Objects, THelpObjType Kind) {
        THelpObject* node = Objects->Add();
        node->FHelpObjType = Kind;
        node->createKindObject();
        return node;
    };

    auto* first = child(FHelpObjects, HelpObjTypeDIV)->As<THelpDivObj>();
    first->SetName(AnsiString("Erstes DIV"));
    first->SetFileName(AnsiString(ImagesFolder + QStringLiteral("/DefaultBanner.png")));
    first->SetBackgroundRepeat(BackgroundRepeatRepeat);
    first->SetBackgroundPosition(BackgroundPositionCenter);
    first->SetBackgroundFixed(false);
    first->SetOpacitiy(45);
    first->SetHeight(32);
    first->SetPositionAbsolute(false);
    first->SetBorderColor(15180411);

    // The node is kept besides its DIV object because the text is added to the node's children,
    // which the kind object does not give access to here.
    THelpObject* secondNode = child(FHelpObjects, HelpObjTypeDIV);
    auto* second = secondNode->As<THelpDivObj>();
    second->SetName(AnsiString("Zweites DIV"));
    second->SetBackgroundRepeat(BackgroundNoRepeat);
    second->SetBackgroundPosition(BackgroundPositionLeft);
    second->SetBackgroundFixed(true);
    second->SetOpacitiy(100);
    second->SetLeft(37);
    second->SetTop(27);
    second->SetHeight(32);
    second->SetPositionAbsolute(true);
    second->SetBorderColor(0);

    auto* text = child(secondNode->HelpObjects(), HelpObjTypeText)->As<THelpTextObj>();
    text->SetName(AnsiString("Text"));
    text->SetText(AnsiString("Bannertext"));
    text->HelpFont()->SetName(AnsiString("Verdana"));
    text->HelpFont()->SetSize(3);
    text->HelpFont()->SetBold(true);
    text->HelpParagraph()->SetActive(true);
    text->HelpParagraph()->SetParagraphAlign(ParagraphAlignLeft);
}

// Chooses a picture name by kind and lets the caller's function turn it into an index. An object
// without a kind gets 0 with no lookup; a kind that has no case here gets -1, as does a call
// without a function.
int THelpObject::GetImageIndex(const std::function<int(const QString& PictureName)>& IndexOfPicture) const {
    const char* picture = nullptr;
    switch (FHelpObjType) {
    case HelpObjTypeNone:
        return 0;
    case HelpObjTypeText:
        picture = "Document.png";
        break;
    case HelpObjTypeImage:
        picture = "Paint.bmp";
        break;
    case HelpObjTypeBanner:
        picture = "Forms.png";
        break;
    case HelpObjTypeDIV:
        picture = "Rect.png";
        break;
    case HelpObjTypeUL:
        picture = "RichBullets.png";
        break;
    case HelpObjTypeHR:
        picture = "Line.png";
        break;
    default:
        return -1;
    }
    return IndexOfPicture ? IndexOfPicture(QString::fromLatin1(picture)) : -1;
}

// ---- THelpObjects ----

THelpObjects::THelpObjects(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<THelpObject>(), AOwner), Owner(AOwner) {}

// The cast holds because the constructor registers THelpObject as the item class of this
// collection. Items relies on the same.
THelpObject* THelpObjects::Add() {
    return static_cast<THelpObject*>(TVisibleCollection::Add());
}

THelpObject* THelpObjects::Items(int Index) const {
    return static_cast<THelpObject*>(TVisibleCollection::Items(Index));
}

// Searches this level only, ignoring case, and returns the first hit or -1. Objects without a kind
// object have no name and are skipped.
int THelpObjects::IndexOfName(const QString& aName) const {
    for (int i = 0; i < Count(); ++i) {
        const TCustomHelpObj* obj = Items(i)->CustomHelpObj();
        if (obj && obj->Name().toQString().compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Finds the lowest free number, so gaps are filled again. With a caption of "Text" and "text1" and
// "Text3" present, the result is "Text2". A null object is treated as one without a kind.
QString THelpObjects::GetNextName(const THelpObject* aHelpObject) const {
    const QString caption = HelpObjTypeToCaption(aHelpObject ? aHelpObject->HelpObjType() : HelpObjTypeNone);
    for (int n = 1;; ++n) {
        const QString name = caption + QString::number(n);
        if (IndexOfName(name) < 0)
            return name;
    }
}

// ---- THelpSite ----

THelpSite::THelpSite(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FCreated(ToDateTime(Clock().Now())), FHelpBody(new THelpBody(this)),
      FHelpObjects(new THelpObjects(this)), FHelpSites(new THelpSites(this)),
      FHelpSection(new THelpSection(this)) {
    const auto changed = [this](QObject* Sender) { OnChanged(Sender); };
    FHelpBody->OnChange = changed;
    FHelpObjects->OnChange = changed;
    FHelpSites->OnChange = changed;
    FHelpSection->OnChange = changed;
}

THelpSite::~THelpSite() {
    delete FHelpSection;
    delete FHelpBody;
    delete FHelpSites;
    delete FHelpObjects;
}

// Covers the objects of this page with all their levels, but not its sub-pages. Without any anchor
// the result is an empty string.
QString THelpSite::GetAnkerStrings() const {
    QStringList names;
    collectAnker(FHelpObjects, names);
    return names.join(u';');
}

// Copies formatting between two objects of the same kind, text or table; the name and the text of
// the target are not touched. A null on either side ends the call at once.
void THelpSite::CloneStyle(const THelpObject* aSource, THelpObject* aTarget) {
    if (!aSource || !aTarget)
        return;
    try {
        if (const auto* text = aSource->As<THelpTextObj>()) {
            if (auto* target = aTarget->As<THelpTextObj>()) {
                target->HelpFont()->Assign(text->HelpFont());
                target->HelpParagraph()->Assign(text->HelpParagraph());
                target->HelpBrs()->Assign(text->HelpBrs());
                target->HelpLink()->Assign(text->HelpLink());
            }
            // Returns even when the target was of another kind, so such a mismatch passes without
            // a message. The report below is for sources that are neither text nor table.
            return;
        }
        if (const auto* table = aSource->As<THelpTableObj>()) {
            if (auto* target = aTarget->As<THelpTableObj>()) {
                target->SetBorder(table->Border());
                target->SetWidth(table->Width());
                target->SetCellPadding(table->CellPadding());
                target->SetCellSpacing(table->CellSpacing());
                target->SetTableAlign(table->TableAlign());
                target->SetBGColor(table->BGColor());
                target->SetRowColorODD(table->RowColorODD());
                target->SetRowColorNotODD(table->RowColorNotODD());
                target->HelpBrs()->Assign(table->HelpBrs());
            }
            return;
        }
        Report(ptError, QStringLiteral("Objekt kann nicht übertragen werden!"));
    } catch (const std::exception& e) {
        // Exceptions end here as a report. Values copied before the failure stay in the target.
        Report(ptException, QStringLiteral("THelpSite.CloneStyle... ") + ExceptionMessage(e));
    }
}

// ---- THelpSites ----

THelpSites::THelpSites(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<THelpSite>(), AOwner), Owner(AOwner) {}

THelpSite* THelpSites::Add() {
    return static_cast<THelpSite*>(TVisibleCollection::Add());
}

THelpSite* THelpSites::Items(int Index) const {
    return static_cast<THelpSite*>(TVisibleCollection::Items(Index));
}

// ---- THelpVariables ----

THelpVariables::THelpVariables(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<THelpVariable>(), AOwner), Owner(AOwner) {}

THelpVariable* THelpVariables::Add() {
    return static_cast<THelpVariable*>(TVisibleCollection::Add());
}

THelpVariable* THelpVariables::Items(int Index) const {
    return static_cast<THelpVariable*>(TVisibleCollection::Items(Index));
}

// Ignores case; if a name occurs twice, the first variable counts.
int THelpVariables::IndexOfName(const AnsiString& aName) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().toQString().compare(aName.toQString(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// On a miss ReplaceText keeps its old value, whereas FoundSystemVariable empties it first. Callers
// must go by the result.
bool THelpVariables::FoundVariable(const AnsiString& aName, AnsiString& ReplaceText) const {
    const int index = IndexOfName(aName);
    if (index < 0)
        return false;
    ReplaceText = Items(index)->ReplaceText();
    return true;
}

// Leaves the answer to the application's handler; with none set the result is false and
// ReplaceText is not touched.
bool THelpVariables::GetApplicationVariable(const AnsiString& aName, AnsiString& ReplaceText) const {
    return OnGetApplicationVariable && OnGetApplicationVariable(aName, ReplaceText);
}

bool THelpVariables::FoundSystemVariable(const AnsiString& aName, AnsiString& ReplaceText) const {
    ReplaceText = AnsiString();
    try {
        // Lower case on this side makes the comparison with the lower-case names below ignore
        // case.
        const QString name = aName.toQString().toLower();
        const double now = ToDateTime(Clock().Now());
        if (name == u"date")
            ReplaceText = AnsiString(FormatDateTime(FormatSettings().ShortDateFormat, now));
        else if (name == u"time")
            ReplaceText = AnsiString(FormatDateTime(FormatSettings().LongTimeFormat, now));
        else if (name == u"datetime")
            ReplaceText = AnsiString(FormatDateTime(QStringLiteral("dd/mm/yyyy hh/nn"), now));
        else if (name == u"computername")
            ReplaceText = AnsiString(GetComputerNameCached());
        else if (name == u"applicationname")
            ReplaceText = AnsiString(QCoreApplication::applicationFilePath());
        // An empty text counts as not found. This covers unknown names and also a known variable
        // whose value came out empty.
        return !ReplaceText.isEmpty();
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("THelpVariables.FoundSystemVariable... ") + ExceptionMessage(e));
        return false;
    }
}

// ---- THelpFileClass ----

THelpFileClass::THelpFileClass(QObject* AOwner)
    : TStreamableClass(AOwner), Owner(AOwner), FApplicationGUID(CreateGUIDHex()),
      FHelpSites(new THelpSites(this)), FHelpVariables(new THelpVariables(this)) {
    const auto changed = [this](QObject* Sender) { OnChanged(Sender); };
    FHelpSites->OnChange = changed;
    FHelpVariables->OnChange = changed;
}

THelpFileClass::~THelpFileClass() {
    delete FHelpVariables;
    delete FHelpSites;
}

// Loads the file while unknown kinds are counted instead of shown. Ten unknown objects thus give
// one warning, and a load that fails gives none.
bool THelpFileClass::LoadHelpFile(const QString& aFileName) {
    int unknownKinds = 0;
    g_unknownKinds = &unknownKinds;
    bool loaded = false;
    {
        // The counter is a local variable, so the global pointer must be cleared before it goes
        // out of scope. The guard does this even if loading throws, and the block ends before
        // showWarning is reached.
        const auto restore = qScopeGuard([] { g_unknownKinds = nullptr; });
        loaded = LoadFromFile(aFileName);
    }
    if (loaded && unknownKinds > 0)
        showWarning(kUnknownKind);
    return loaded;
}

// Empties the pages only; the variables remain.
void THelpFileClass::Unload() {
    FHelpSites->ClearAndChange();
}

// Adds a start page with one sample text. It appends to the pages present and does not clear them
// first.
void THelpFileClass::AddFirstValues() {
    THelpSite* site = FHelpSites->Add();
    site->FCaption = AnsiString("Startseite");
    site->FDescription = AnsiString("Beschreibung");
    site->FTitle = AnsiString("Titel");
    site->FSiteName = AnsiString("index.html");
    site->FVisible = true;
    THelpObject* node = site->HelpObjects()->Add();
    // Must come before As, since this call creates the text object that the next line asks for.
    node->SetHelpObjType(HelpObjTypeText);
    auto* text = node->As<THelpTextObj>();
    text->SetName(AnsiString("Text1"));
    text->SetText(AnsiString("Ein Beispieltext"));
}

QString THelpFileClass::GetSiteStrings() const {
    QStringList names;
    // The visitor always answers false, so the walk never stops early and reaches every page at
    // every level.
    findSite(FHelpSites, [&names](const THelpSite* Site) {
        names << Site->SiteName().toQString();
        return false;
    });
    return names.join(u';');
}

AnsiString THelpFileClass::SiteNameOfID(const AnsiString& aID) const {
    const THelpSite* site = siteOfIDIgnoringCase(aID);
    return site ? site->SiteName() : AnsiString();
}

AnsiString THelpFileClass::SiteCaptionOfID(const AnsiString& aID) const {
    const THelpSite* site = siteOfIDIgnoringCase(aID);
    return site ? site->Caption() : AnsiString();
}

// Shared by the two lookups above, which return an empty text when no page has the ID.
const THelpSite* THelpFileClass::siteOfIDIgnoringCase(const AnsiString& aID) const {
    return findSite(FHelpSites, [&aID](const THelpSite* Site) {
        return Site->ID().toQString().compare(aID.toQString(), Qt::CaseInsensitive) == 0;
    });
}

// Uses the equality of AnsiString and asks for no case folding, unlike siteOfIDIgnoringCase.
// Returns null when nothing matches.
THelpSite* THelpFileClass::GetHelpSiteOfID(const AnsiString& aID) const {
    return findSite(FHelpSites, [&aID](const THelpSite* Site) { return Site->ID() == aID; });
}

// Looks for a page by file name, ignoring case. Both outputs are always written: on a miss aObj is
// null and aID is empty.
bool THelpFileClass::GetSiteIDAndClassOverName(const AnsiString& aName, AnsiString& aID,
                                               THelpSite*& aObj) const {
    aObj = findSite(FHelpSites, [&aName](const THelpSite* Site) {
        return Site->SiteName().toQString().compare(aName.toQString(), Qt::CaseInsensitive) == 0;
    });
    aID = aObj ? aObj->ID() : AnsiString();
    return aObj != nullptr;
}

// Counts from 2 and takes the first name that no page at any level uses. With Seite2.html and
// Seite3.html present it returns Seite4.html.
AnsiString THelpFileClass::GetNextSiteName() const {
    for (int n = 2;; ++n) {
        const AnsiString name(QStringLiteral("Seite") + QString::number(n) + QStringLiteral(".html"));
        AnsiString id;
        THelpSite* site = nullptr;
        if (!GetSiteIDAndClassOverName(name, id, site))
            return name;
    }
}

// GetNextSiteName sees only pages that are in the tree. Two new pages prepared before either is
// added would therefore get the same name. A null page is ignored.
void THelpFileClass::InitialisizeNewSite(THelpSite* NewHelpSite) const {
    if (!NewHelpSite)
        return;
    NewHelpSite->FSiteName = GetNextSiteName();
    NewHelpSite->FCaption = AnsiString("Neue Seite");
    NewHelpSite->FTitle = AnsiString("Neue Seite");
    NewHelpSite->FVisible = true;
}

// Derived from the present file name on each call and not stored, so it follows when FFileName
// changes.
QString THelpFileClass::GetProjectFolder() const {
    return RemoveFileExt(FFileName.toQString());
}

} // namespace korvanta
