#pragma once

#include "HelpObj.h"

#include <QObject>
#include <QString>

#include <functional>

// The help file: top-level pages with their sub-pages, each page a tree of help objects with its
// body and section styles, and a list of text variables. The program reads help files and never
// writes one; the operations that create pages, name objects and copy styles serve authoring.
//
// One instance (HelpFile()) serves the program run: the client loads "HelpFile.Bin" into it
// (LoadHelpFile) before it opens the help window, and the page writer and the window read it.
namespace korvanta {

class THelpObjects;
class THelpSites;
class THelpVariables;

// One node of a page's object tree: its kind, the kind object (created when the kind is set) and
// its children. The kind is stored before the kind object, so reading the kind creates the object
// that then reads its own block. Stored after the visible item's properties: HelpObjType,
// CustomHelpObj (only when present), HelpObjects, Expanded, Visible.
class THelpObject : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::HelpTypes::THelpObjType HelpObjType READ HelpObjType WRITE SetHelpObjType)
    Q_PROPERTY(korvanta::TCustomHelpObj* CustomHelpObj READ CustomHelpObj)
    Q_PROPERTY(korvanta::THelpObjects* HelpObjects READ HelpObjects)
    Q_PROPERTY(bool Expanded READ Expanded WRITE SetExpanded)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit THelpObject(TSortableCollection* Collection = nullptr);
    ~THelpObject() override;

    THelpObjType HelpObjType() const { return FHelpObjType; }
    // A new kind creates the kind object when the node has none yet (an existing one stays); a
    // value outside the enumeration warns "THelpObject.SetHelpObjType... Typ unbekannt!" and
    // creates none.
    void SetHelpObjType(THelpObjType Value);
    // Owned by the node; null for none.
    TCustomHelpObj* CustomHelpObj() const { return FCustomHelpObj; }
    // The children; owned by the node.
    THelpObjects* HelpObjects() const { return FHelpObjects; }
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value) { SetField(FExpanded, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }

    // The kind object cast to a kind; null when it is another kind or missing.
    template <class T> T* As() const { return qobject_cast<T*>(FCustomHelpObj); }

    // Replaces the children by the default banner: two areas, the second holding a text.
    void CreateBannerChildControls();
    // The picture of the kind in the standard 16-pixel image list, found by its file name through
    // IndexOfPicture (the list lives with the windows); -1 for a table, 0 for none.
    int GetImageIndex(const std::function<int(const QString& PictureName)>& IndexOfPicture) const;

private:
    void createKindObject();

    THelpObjType FHelpObjType = HelpObjTypeNone;
    TCustomHelpObj* FCustomHelpObj = nullptr;
    THelpObjects* FHelpObjects;
    bool FExpanded = false;
    bool FVisible = true;
};

// The objects of a page, or the children of one object (Owner).
class THelpObjects : public TVisibleCollection {
    Q_OBJECT

public:
    explicit THelpObjects(QObject* AOwner = nullptr);

    QObject* Owner;

    THelpObject* Add() override;
    THelpObject* Items(int Index) const;
    // The first node whose kind object's Name equals aName without regard to case; -1 for none.
    int IndexOfName(const QString& aName) const;
    // The caption of the node's kind followed by 1, 2, ...: the first name not in this collection.
    QString GetNextName(const THelpObject* aHelpObject) const;
};

// One page. Stored after the visible item's properties: Created, SiteName, Caption, Description,
// Title, Visible, HTMLText, HelpBody, HelpObjects, HelpSites, Expanded, CallID, HelpSection.
class THelpSite : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString SiteName READ SiteName WRITE SetSiteName)
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::AnsiString Title READ Title WRITE SetTitle)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(korvanta::AnsiString HTMLText READ HTMLText WRITE SetHTMLText)
    Q_PROPERTY(korvanta::THelpBody* HelpBody READ HelpBody)
    Q_PROPERTY(korvanta::THelpObjects* HelpObjects READ HelpObjects)
    Q_PROPERTY(korvanta::THelpSites* HelpSites READ HelpSites)
    Q_PROPERTY(bool Expanded READ Expanded WRITE SetExpanded)
    Q_PROPERTY(korvanta::AnsiString CallID READ CallID WRITE SetCallID)
    Q_PROPERTY(korvanta::THelpSection* HelpSection READ HelpSection)

public:
    explicit THelpSite(TSortableCollection* Collection = nullptr);
    ~THelpSite() override;

    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    // The file name of the page's HTML file.
    const AnsiString& SiteName() const { return FSiteName; }
    void SetSiteName(const AnsiString& Value) { SetField(FSiteName, Value); }
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { SetField(FCaption, Value); }
    const AnsiString& Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { SetField(FTitle, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    const AnsiString& HTMLText() const { return FHTMLText; }
    void SetHTMLText(const AnsiString& Value) { SetField(FHTMLText, Value); }
    // Owned by the page.
    THelpBody* HelpBody() const { return FHelpBody; }
    THelpObjects* HelpObjects() const { return FHelpObjects; }
    THelpSites* HelpSites() const { return FHelpSites; }
    THelpSection* HelpSection() const { return FHelpSection; }
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value) { SetField(FExpanded, Value); }
    // The call identifier that opens this page in the help window.
    const AnsiString& CallID() const { return FCallID; }
    void SetCallID(const AnsiString& Value) { SetField(FCallID, Value); }

    QString DisplayString() const { return FCaption.toQString(); }
    // The anchor names of the page's texts, depth first, joined by ";".
    QString GetAnkerStrings() const;
    // Copies the look of one text or table onto another of the same kind.
    void CloneStyle(const THelpObject* aSource, THelpObject* aTarget);

private:
    friend class THelpFileClass;

    double FCreated;
    AnsiString FSiteName;
    AnsiString FCaption;
    AnsiString FDescription;
    AnsiString FTitle;
    bool FVisible = true;
    AnsiString FHTMLText;
    THelpBody* FHelpBody;
    THelpObjects* FHelpObjects;
    THelpSites* FHelpSites;
    bool FExpanded = false;
    AnsiString FCallID;
    THelpSection* FHelpSection;
};

// Top-level pages of the file, or the sub-pages of a page (Owner).
class THelpSites : public TVisibleCollection {
    Q_OBJECT

public:
    explicit THelpSites(QObject* AOwner = nullptr);

    QObject* Owner;

    THelpSite* Add() override;
    THelpSite* Items(int Index) const;
};

// A text variable, written in a page as [[Name]].
class THelpVariable : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString ReplaceText READ ReplaceText WRITE SetReplaceText)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    const AnsiString& ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const AnsiString& Value) { SetField(FReplaceText, Value); }

private:
    AnsiString FName;
    AnsiString FReplaceText;
};

// Answers a variable the program supplies; true when it knows aName.
using TOnGetApplicationVariable = std::function<bool(const AnsiString& aName, AnsiString& ReplaceText)>;

class THelpVariables : public TVisibleCollection {
    Q_OBJECT

public:
    explicit THelpVariables(QObject* AOwner = nullptr);

    QObject* Owner;
    TOnGetApplicationVariable OnGetApplicationVariable;

    THelpVariable* Add() override;
    THelpVariable* Items(int Index) const;
    // Without regard to case; -1 for none.
    int IndexOfName(const AnsiString& aName) const;
    // The variable's text; ReplaceText stays as it was when there is no such variable.
    bool FoundVariable(const AnsiString& aName, AnsiString& ReplaceText) const;
    // The handler's answer; false without one.
    bool GetApplicationVariable(const AnsiString& aName, AnsiString& ReplaceText) const;
    // "Date", "Time", "DateTime", "ComputerName", "ApplicationName" (without regard to case);
    // true when the text is not empty. The time comes from the program's clock.
    bool FoundSystemVariable(const AnsiString& aName, AnsiString& ReplaceText) const;
};

class THelpFileClass : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ApplicationGUID READ ApplicationGUID WRITE SetApplicationGUID)
    Q_PROPERTY(korvanta::THelpSites* HelpSites READ HelpSites)
    Q_PROPERTY(korvanta::THelpVariables* HelpVariables READ HelpVariables)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString Hint READ Hint WRITE SetHint)

public:
    explicit THelpFileClass(QObject* AOwner = nullptr);
    ~THelpFileClass() override;

    QObject* Owner;

    const AnsiString& ApplicationGUID() const { return FApplicationGUID; }
    void SetApplicationGUID(const AnsiString& Value) { SetField(FApplicationGUID, Value); }
    // Owned by the file.
    THelpSites* HelpSites() const { return FHelpSites; }
    THelpVariables* HelpVariables() const { return FHelpVariables; }
    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { SetField(FFileName, Value); }
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    const AnsiString& Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { SetField(FCaption, Value); }
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& Value) { SetField(FHint, Value); }

    // Reads a help file in the stream form through the checked loader. A file that cannot be read
    // whole leaves the file as it was; unknown object kinds give one warning for the whole file.
    bool LoadHelpFile(const QString& aFileName);

    // Removes all top-level pages.
    void Unload();
    // Appends the start page with one sample text.
    void AddFirstValues();
    // Every page's SiteName, depth first, joined by ";".
    QString GetSiteStrings() const;
    // The first page (depth first) whose ID equals aID without regard to case; empty for none.
    AnsiString SiteNameOfID(const AnsiString& aID) const;
    AnsiString SiteCaptionOfID(const AnsiString& aID) const;
    // The page whose ID equals aID exactly; null for none.
    THelpSite* GetHelpSiteOfID(const AnsiString& aID) const;
    // The page whose SiteName equals aName without regard to case.
    bool GetSiteIDAndClassOverName(const AnsiString& aName, AnsiString& aID, THelpSite*& aObj) const;
    // "Seite" n ".html" for the first n from 2 that no page uses.
    AnsiString GetNextSiteName() const;
    // Name, caption and title of a new page; nothing for null.
    void InitialisizeNewSite(THelpSite* NewHelpSite) const;
    // The folder of FileName with the file's name without extension.
    QString GetProjectFolder() const;

private:
    const THelpSite* siteOfIDIgnoringCase(const AnsiString& aID) const;

    AnsiString FApplicationGUID;
    THelpSites* FHelpSites;
    THelpVariables* FHelpVariables;
    AnsiString FFileName;
    AnsiString FName;
    AnsiString FDescription;
    AnsiString FCaption;
    AnsiString FHint;
};

// The program's help file, empty until loaded.
THelpFileClass& HelpFile();

// Where the model's warnings go; the help window's opener installs the dialog manager's warning.
// Without one, they go through the shell manager's message.
void SetHelpWarningHandler(std::function<void(const QString& Text)> Handler);

} // namespace korvanta
