// The control tree of a user form: its stream form, lookups and walks, copies and the renaming of
// references, on probe holders.
#include "model/UserControls.h"
#include "ProbeHolder.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/Program.h"
#include "model/AutoFill.h"
#include "model/UserBaseObj.h"

#include <QBuffer>
#include <QObject>

#include <gtest/gtest.h>

namespace korvanta::test {

// A control that names an image list, as the on-screen controls of list kinds do.
class TImageListUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ImageListName MEMBER ImageListName)

public:
    // Starts empty, so a name found here later can only have come from the renaming walk.
    AnsiString ImageListName;
};

// A button holder as the kind holders are made: an auto-fill program and one event program.
class TEventProbeHolder : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)

public:
    // The program passes its changes on to OnChanged, so an edit of an event program counts as a
    // change of the holder. The auto-fill program needs the explicit call in the body.
    explicit TEventProbeHolder(TUserControl* Owner)
        : TUserBaseObj(otButton, Owner),
          FOnClick(
              TProgram::ServiceCreate(this, cetOnClick, [this](QObject* Sender) { OnChanged(Sender); })) {
        CreateAutoFill();
    }
    TProgram* OnClick() const { return FOnClick; }

private:
    TProgram* FOnClick;
};

} // namespace korvanta::test

using namespace korvanta;
using namespace korvanta::test;

namespace {

class UserControls : public TScriptTest {
protected:
    // Supplies the holders for the kinds the tests use. As a member of the fixture it is in place
    // before a test body adds its first item.
    TScopedProbeHolders probes;

    // A new item of List of Kind, its holder named Name.
    static TUserControl* add(TUserControls& List, TObjType Kind, const char* Name = nullptr) {
        // The kind must be set before the name, because that step makes the holder which carries
        // the name. Without a Name the holder keeps its own.
        TUserControl* item = List.Add();
        item->SetObjType(Kind);
        if (Name)
            item->O()->SetName(AnsiString(Name));
        return item;
    }

    static QByteArray saved(TUserControls& List) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(List.SaveToStream(buffer));
        return buffer.data();
    }

    // Hands back the result instead of checking it, because the test with cut-off streams expects
    // it to be false.
    static bool load(TUserControls& List, const QByteArray& Bytes) {
        QBuffer buffer;
        // The data has to be set before opening: an open QBuffer ignores setData.
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        return List.LoadFromStream(buffer);
    }

    // An item without holder: the visible item's values with the given identifiers, its kind,
    // Selected and its children.
    static void holderlessItem(TBlockBytes& B, const char* ID, qint32 Kind, bool Selected,
                               const std::function<void(TBlockBytes&)>& Children) {
        // For the identifier "A" this writes the GUID "G-A" and the ID "A". The children are
        // written inside the block, so its end lies behind all nested items.
        B.Block([&](TBlockBytes& I) {
            I.I32(0).Str("1").Str(QByteArray("G-") + ID).Str(ID).I32(0).I32(0).I32(0).I32(0);
            I.I32(Kind).I32(Selected ? 1 : 0);
            Children(I);
        });
    }

    // An empty child list still takes four bytes, its count of 0.
    static void noChildren(TBlockBytes& B) { B.I32(0); }
};

TEST_F(UserControls, ItemsWithoutHolderStreamNoHolderBlockAndKeepTheirChildren) {
    TUserControls tree;
    TUserControl* outer = tree.Add();
    // Replaces the generated identifiers by fixed ones; otherwise the stored bytes could not be
    // predicted.
    outer->SetGUID("G-A");
    outer->SetID("A");
    outer->SetSelected(true);
    TUserControl* inner = outer->ChildUserControls()->Add();
    inner->SetGUID("G-B");
    inner->SetID("B");

    TBlockBytes expected;
    expected.I32(1);
    holderlessItem(expected, "A", 0, true, [](TBlockBytes& B) {
        B.I32(1);
        holderlessItem(B, "B", 0, false, noChildren);
    });
    EXPECT_EQ(saved(tree), expected.Bytes);

    // Reads the bytes built by hand, so an error made alike in saving and loading would not stay
    // hidden.
    TUserControls back;
    ASSERT_TRUE(load(back, expected.Bytes));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->O(), nullptr);
    EXPECT_TRUE(back.Items(0)->Selected());
    ASSERT_EQ(back.Items(0)->ChildUserControls()->Count(), 1);
    EXPECT_EQ(back.Items(0)->ChildUserControls()->Items(0)->ID(), AnsiString("B"));
}

TEST_F(UserControls, KindsWithoutHolderShowTheMessageOnceAndReadingGoesOn) {
    for (qint32 kind : {22, 99}) {
        SCOPED_TRACE(kind);
        TBlockBytes bytes;
        bytes.I32(2);
        // A has the unknown kind and a child, and C follows it. Both reading on inside the item
        // and reading on behind it are thus put to the test.
        holderlessItem(bytes, "A", kind, true, [](TBlockBytes& B) {
            B.I32(1);
            holderlessItem(B, "B", 0, false, noChildren);
        });
        holderlessItem(bytes, "C", 0, false, noChildren);

        // Has to exist before the load, in order to collect the messages shown during it.
        TShownMessages shown;
        TUserControls tree;
        ASSERT_TRUE(load(tree, bytes.Bytes));
        EXPECT_EQ(shown.Texts,
                  QStringList{QStringLiteral("procedure TUserControl.Initialisize... Typ unbekannt!")});
        ASSERT_EQ(tree.Count(), 2);
        // The unknown number is kept as read, although no holder belongs to it.
        EXPECT_EQ(int(tree.Items(0)->ObjType()), kind);
        EXPECT_EQ(tree.Items(0)->O(), nullptr);
        EXPECT_TRUE(tree.Items(0)->Selected());
        EXPECT_EQ(tree.Items(0)->ChildUserControls()->Count(), 1);
        EXPECT_EQ(tree.Items(1)->ID(), AnsiString("C"));
    }
}

TEST_F(UserControls, AHolderIsReadIntoTheHolderItsKindMade) {
    TUserControls tree;
    TUserControl* page = add(tree, otPageControl, "Seiten");
    add(*page->ChildUserControls(), otEdit, "Edit1")->O()->SetLeft(40);

    TUserControls back;
    ASSERT_TRUE(load(back, saved(tree)));
    // Searches the child lists too and ignores case: "Edit1" lies one level down.
    TUserControl* edit = back.FullIndexOfName(QStringLiteral("edit1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->ObjType(), otEdit);
    EXPECT_NE(qobject_cast<TProbeHolder*>(edit->O()), nullptr);
    EXPECT_EQ(edit->O()->Left(), 40);
    // The parent of an item is the list that holds it, not the item above.
    EXPECT_EQ(edit->Parent(), back.Items(0)->ChildUserControls());
}

TEST_F(UserControls, ACutOffStreamFailsAndLeavesTheTreeAsItWas) {
    TUserControls source;
    add(*add(source, otPanel, "Panel1")->ChildUserControls(), otEdit, "Edit1");
    const QByteArray bytes = saved(source);

    TUserControls tree;
    add(tree, otLabel, "Label1");
    add(tree, otButton, "Button1");
    // The cuts take off the last byte, half of the data, and all but six bytes. The last leaves
    // the count and half of the first block's end.
    for (qsizetype cut : {bytes.size() - 1, bytes.size() / 2, qsizetype(6)}) {
        SCOPED_TRACE(cut);
        // The same tree is used for every cut, so a failed load may neither add items nor remove
        // the two old ones.
        EXPECT_FALSE(load(tree, bytes.left(cut)));
        ASSERT_EQ(tree.Count(), 2);
        EXPECT_EQ(tree.IndexOfName(QStringLiteral("Label1")), 0);
        EXPECT_EQ(tree.IndexOfName(QStringLiteral("Button1")), 1);
    }
}

TEST_F(UserControls, SettingTheKindAgainReplacesTheHolder) {
    TUserControls tree;
    TUserControl* item = add(tree, otEdit, "Edit1");
    // Turns null when the holder is destroyed. The check follows directly after SetObjType, so
    // pointers to the old holder are invalid as soon as that call returns.
    QPointer<TUserBaseObj> first = item->O();
    item->SetObjType(otLabel);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(item->O(), nullptr);
    EXPECT_EQ(item->O()->Kind(), otLabel);
    item->SetObjType(otNone);
    EXPECT_EQ(item->O(), nullptr);
}

TEST_F(UserControls, AHolderChangeReachesEveryLevelAbove) {
    TUserControls tree;
    TUserControl* panel = add(tree, otPanel, "Panel1");
    TUserControl* edit = add(*panel->ChildUserControls(), otEdit, "Edit1");
    // Building the tree may already have set the flag, and OnChange is attached only afterwards.
    // Both then speak for SetTop alone.
    tree.Changed = false;
    int notified = 0;
    tree.OnChange = [&](QObject*) { ++notified; };
    // The change climbs from the holder through the panel's child list to the root, and arrives
    // there as one notification, not one for each level.
    edit->O()->SetTop(30);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(tree.Changed);
}

TEST_F(UserControls, LookupsByNameIdentifierAndControl) {
    TUserControls tree;
    TUserControl* page = add(tree, otPageControl, "Seiten");
    TUserControl* sheet = add(*page->ChildUserControls(), otTabSheet, "Seite1");
    TUserControl* panel = add(*sheet->ChildUserControls(), otPanel, "Panel1");
    TUserControl* edit = add(*panel->ChildUserControls(), otEdit, "Summe");
    // The walks have to step over an item that has no holder to ask for a name or a control.
    tree.Add(); // without holder
    QObject control;
    edit->O()->SetControl(&control);

    EXPECT_EQ(tree.IndexOfName(QStringLiteral("seiten")), 0);
    // IndexOfName looks only at the list's own level, and "Summe" lies three levels down.
    // FullIndexOfName finds it there.
    EXPECT_EQ(tree.IndexOfName(QStringLiteral("Summe")), -1);
    EXPECT_EQ(tree.FullIndexOfName(QStringLiteral("SUMME")), edit);
    EXPECT_EQ(tree.FindUserControlOverName(QStringLiteral("Panel1")), panel);
    EXPECT_EQ(tree.FullIndexOfName(QStringLiteral("Fehlt")), nullptr);
    EXPECT_EQ(tree.UserControlOfID(edit->ID().toQString().toLower()), edit);
    EXPECT_EQ(tree.UserControlOfID(QStringLiteral("kein")), nullptr);
    EXPECT_EQ(tree.FindUserControlOverControl(&control), edit);
    // Most holders here have no control. A plain comparison would match the first of them, so null
    // has to be refused beforehand.
    EXPECT_EQ(tree.FindUserControlOverControl(nullptr), nullptr);
}

TEST_F(UserControls, PropertyListNamesHoldersParentsFirst) {
    TUserControls empty;
    QStringList lines;
    empty.GetPropertyList(lines);
    EXPECT_TRUE(lines.isEmpty());

    TUserControls tree;
    TUserControl* panel = add(tree, otPanel, "Panel1");
    add(*panel->ChildUserControls(), otEdit, "Edit1");
    TUserControl* bare = tree.Add();
    // The item above has no holder and no line, and its children are left out with it, so
    // "Versteckt" must not appear.
    add(*bare->ChildUserControls(), otLabel, "Versteckt");
    add(tree, otButton, "Button1");
    tree.GetPropertyList(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Panel1|Fläche"), QStringLiteral("Edit1|Edit"),
                                  QStringLiteral("Button1|Button")}));
}

TEST_F(UserControls, AssignCopiesHoldersAndChildrenWithNewIdentifiers) {
    TUserControls source;
    TUserControl* panel = add(source, otPanel, "Panel1");
    panel->SetSelected(true);
    add(*panel->ChildUserControls(), otEdit, "Edit1")->O()->SetWidth(120);
    add(*panel->ChildUserControls(), otLabel, "Label1")->SetSelected(true);

    // One list shared by all callers, so it is emptied before use and again at the end.
    TUserControls& copies = CopiedUserControls();
    copies.Clear();
    copies.Add()->Assign(panel);
    TUserControl* copy = copies.Items(0);
    EXPECT_EQ(copy->ObjType(), otPanel);
    EXPECT_EQ(copy->O()->Name(), AnsiString("Panel1"));
    // The copy gets a holder of its own; sharing one would let a change to the copy reach the
    // original.
    EXPECT_NE(copy->O(), panel->O());
    EXPECT_FALSE(copy->Selected());
    // A new identifier keeps lookups by ID unambiguous once the copy stands in the same tree. The
    // loop below demands the same of the children.
    EXPECT_NE(copy->ID(), panel->ID());
    ASSERT_EQ(copy->ChildUserControls()->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TUserControl* child = copy->ChildUserControls()->Items(i);
        const TUserControl* original = panel->ChildUserControls()->Items(i);
        EXPECT_EQ(child->ObjType(), original->ObjType());
        EXPECT_EQ(child->O()->Name(), original->O()->Name());
        EXPECT_NE(child->ID(), original->ID());
        EXPECT_FALSE(child->Selected());
    }
    EXPECT_EQ(copy->ChildUserControls()->Items(0)->O()->Width(), 120);
    copies.Clear();
}

TEST_F(UserControls, AssignOfAKindWithoutHolderShowsItsNumber) {
    TUserControl source;
    TShownMessages shown;
    TUserControl target;
    // The source never got a kind, so its number 0 appears in the message and the target stays
    // without holder.
    target.Assign(&source);
    EXPECT_EQ(shown.Texts, QStringList{QStringLiteral(
                               "Procedure TUserControl.Assign(Source: TPersistent); ObjType unbekannt (0)")});
    EXPECT_EQ(target.O(), nullptr);
}

TEST_F(UserControls, RenamingAnImageListRenamesEveryReferenceAndItsControl) {
    TUserControls tree;
    TUserControl* list = add(tree, otImageList, "Bilder");
    // Declared after the tree, so they are destroyed first; the holders then drop their references
    // on their own.
    TImageListUser listControl, siblingControl, nestedControl;
    list->O()->SetControl(&listControl);
    TUserControl* sibling = add(tree, otListBox, "Liste1");
    TUserControl* panel = add(tree, otPanel, "Panel1");
    TUserControl* nested = add(*panel->ChildUserControls(), otTV, "Tabelle1");
    TUserControl* other = add(*panel->ChildUserControls(), otTV, "Tabelle2");
    sibling->O()->SetControl(&siblingControl);
    nested->O()->SetControl(&nestedControl);
    // The cast holds because the probe factories make a TProbeHolder for each kind used here.
    const auto refer = [](TUserControl* Item, const char* Name) {
        static_cast<TProbeHolder*>(Item->O())->SetImageListName(AnsiString(Name));
    };
    refer(sibling, "BILDER");
    refer(nested, "bilder");
    refer(other, "Andere");

    // The two references differ from "Bilder" in case and lie on different levels, and both are
    // renamed along with their controls. "Andere" names another list and stays.
    tree.CheckKomponentenAbhaengigkeiten(&listControl, QStringLiteral("Bilder"), QStringLiteral("Symbole"));
    for (TUserControl* item : {sibling, nested})
        EXPECT_EQ(static_cast<TProbeHolder*>(item->O())->ImageListName(), AnsiString("Symbole"));
    EXPECT_EQ(siblingControl.ImageListName, AnsiString("Symbole"));
    EXPECT_EQ(nestedControl.ImageListName, AnsiString("Symbole"));
    EXPECT_EQ(static_cast<TProbeHolder*>(other->O())->ImageListName(), AnsiString("Andere"));

    // A renamed control of another kind changes no reference.
    tree.CheckKomponentenAbhaengigkeiten(&siblingControl, QStringLiteral("Symbole"), QStringLiteral("X"));
    EXPECT_EQ(siblingControl.ImageListName, AnsiString("Symbole"));
}

TEST_F(UserControls, WalksReachTheProgramsCursorsAndControlsOfEveryHolder) {
    // Has to replace the fixture's factory before the button is added, because the holder is made
    // when the kind is set. The cast below relies on it.
    HolderFactories()[otButton] = [](TUserControl* Owner) -> TUserBaseObj* {
        return new TEventProbeHolder(Owner);
    };
    TUserControls tree;
    TUserControl* panel = add(tree, otPanel, "Panel1");
    TUserControl* button = add(*panel->ChildUserControls(), otButton, "Button1");
    auto& holder = static_cast<TEventProbeHolder&>(*button->O());
    QObject control, editor;
    holder.SetControl(&control);
    holder.SetCursor(-21);
    // Both point to an object on the stack, so NilProgramsPointer may only clear them and must not
    // delete what they point to.
    holder.OnClick()->Editor = &editor;
    holder.OnClick()->TabSheet = &editor;

    // The holder is found through its control, here one level below the root. A null control gives
    // an empty text when reading.
    tree.SetAutoFunction(&control, QStringLiteral("Button1.Caption := 'x'"));
    EXPECT_EQ(holder.AutoFill()->GetSourceIsNotNil(), QStringLiteral("Button1.Caption := 'x'"));
    EXPECT_EQ(tree.GetAutoFunction(&control), QStringLiteral("Button1.Caption := 'x'"));
    EXPECT_EQ(tree.GetAutoFunction(nullptr), QString());
    tree.NilProgramsPointer();
    EXPECT_EQ(holder.OnClick()->Editor, nullptr);
    EXPECT_EQ(holder.OnClick()->TabSheet, nullptr);
    tree.SetDefaultCursor();
    EXPECT_EQ(holder.Cursor(), 0);
    // In spite of the name, nothing may be freed here: the control lives on the stack and the
    // holder only lets go of it.
    tree.FreeAndNilControls();
    EXPECT_EQ(holder.GetControl(), nullptr);
}

TEST_F(UserControls, KindTableGivesTextsPicturesAndParents) {
    EXPECT_EQ(GetObjTypeText(otNone), AnsiString());
    EXPECT_EQ(GetObjTypeText(otControlBar), AnsiString("Steuerleiste"));
    EXPECT_EQ(GetObjTypeText(otRichEdit), AnsiString("Mehrzeiliger Text"));
    // The display text "Mehrzeiliger Text" contains a blank and cannot be a component name, so
    // this kind has one of its own. A timer falls back to its display text.
    EXPECT_EQ(ObjTypeDefaultComponentName(otRichEdit), AnsiString("Memo"));
    EXPECT_EQ(ObjTypeDefaultComponentName(otTimer), GetObjTypeText(otTimer));
    EXPECT_EQ(ObjTypeDefaultComponentName(otControlBar), AnsiString());
    EXPECT_TRUE(ObjTypeCanBeParent(otTabSheet));
    EXPECT_FALSE(ObjTypeCanBeParent(otEdit));
    EXPECT_EQ(GetUserControlImageIndex(otNone), 0);
    EXPECT_EQ(GetUserControlImageIndex(otControlBar), 0);
    EXPECT_EQ(GetUserControlImageIndex(33), 0);
    EXPECT_EQ(GetUserControlImageIndex(otEdit), -1);
    // Every kind with a holder has both texts, and its default name is a component name.
    for (int kind = 1; kind < ObjTypeCount; ++kind) {
        // Kinds without a holder are passed over, since they may have no default name, as the
        // control bar shows above.
        if (!HasHolderKind(kind))
            continue;
        SCOPED_TRACE(kind);
        EXPECT_FALSE(GetObjTypeText(kind).isEmpty());
        EXPECT_FALSE(GetObjTypeText(kind).toQString().startsWith(QStringLiteral("Language")));
        const QString name = ObjTypeDefaultComponentName(kind).toQString();
        EXPECT_FALSE(name.isEmpty());
        // isLetterOrNumber alone would accept an umlaut. The display text "Fläche", for instance,
        // would fail here, as 'ä' has the code 228.
        for (QChar c : name)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << name.toStdString();
    }
}

} // namespace

#include "UserControlsTest.moc"
