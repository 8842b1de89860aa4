#pragma once

#include "ImageListIndexes.h"
#include "connection/KorvantaClasses.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

#include <QString>

// The folders of the forms panel: one tree for the installed forms, one for the forms filed with
// patients. A form names its folder by the group's KorvantaID (its GroupID).
//
//   TKorvantaFormGroupManager ("KorvantaFormGroups.Bin")
//     KorvantaFormGroups   "Standardordner", "Labor" > "Blutbild" ...
//     UserFormGroups       "Standardordner" ...
//
// One manager for the whole client (KorvantaFormGroupManager()). Main thread only.
namespace korvanta {

class TKorvantaFormGroups;

class TKorvantaFormGroup : public TKorvantaCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int ImageIndexClosed READ ImageIndexClosed WRITE SetImageIndexClosed)
    Q_PROPERTY(bool Expanded READ Expanded WRITE SetExpanded)
    Q_PROPERTY(korvanta::TKorvantaFormGroups* KorvantaFormGroups READ KorvantaFormGroups)

    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    // Pictures of the expanded and the collapsed folder.
    KORVANTA_STORED_FIELD(int, ImageIndex, ImageIndexFolder)
    KORVANTA_STORED_FIELD(int, ImageIndexClosed, ImageIndexFolderClosed)
    // As the user last left the folder.
    KORVANTA_STORED_FIELD(bool, Expanded, false)

public:
    explicit TKorvantaFormGroup(TSortableCollection* Collection = nullptr);
    ~TKorvantaFormGroup() override;

    // The nested groups.
    TKorvantaFormGroups* KorvantaFormGroups() const { return FKorvantaFormGroups; }
    // The names from the outermost group inwards, joined by ".".
    QString GetFullPath() const;

private:
    friend class TKorvantaFormGroupManager;
    TKorvantaFormGroups* FKorvantaFormGroups;
};

class TKorvantaFormGroups : public TKorvantaCollection {
    Q_OBJECT

public:
    explicit TKorvantaFormGroups(QObject* Owner = nullptr);

    TKorvantaFormGroup* Add() override;
    TKorvantaFormGroup* AddComplete(const AnsiString& Name);
    TKorvantaFormGroup* GetItem(int Index) const;
    void SetItem(int Index, const TKorvantaFormGroup* Value);
};

class TKorvantaFormGroupManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TKorvantaFormGroups* KorvantaFormGroups READ KorvantaFormGroups)
    Q_PROPERTY(korvanta::TKorvantaFormGroups* UserFormGroups READ UserFormGroups)

public:
    explicit TKorvantaFormGroupManager(QObject* Parent = nullptr);
    ~TKorvantaFormGroupManager() override;

    // Groups of the installed forms, and of the patients' forms.
    TKorvantaFormGroups* KorvantaFormGroups() const { return FKorvantaFormGroups; }
    TKorvantaFormGroups* UserFormGroups() const { return FUserFormGroups; }

    // An empty list gets one expanded "Standardordner", without change notification.
    void Initialisize();
    // The first group of that KorvantaID (exactly) in the installed forms' tree, a group before
    // its nested ones; null for none.
    TKorvantaFormGroup* KorvantaFormGroupOfID(const AnsiString& KorvantaID) const;

private:
    TKorvantaFormGroups* FKorvantaFormGroups;
    TKorvantaFormGroups* FUserFormGroups;
};

TKorvantaFormGroupManager& KorvantaFormGroupManager();

} // namespace korvanta
