/*
 * Exercises the ownership and naming rules of components. An owner lists its components in
 * creation order, frees them with itself and keeps their non-empty names distinct without regard
 * to case. The tests build small trees on a local owner, so that leaving the scope also runs the
 * freeing under test. Names are set directly, through the property manager and by moving a
 * component between owners, since each of these ways has to respect the same rule. The last test
 * compares the name look-up with a plain scan over a long random sequence of changes.
 */
#include "core/Component.h"
#include "stream/PropManager.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace korvanta;

namespace {

// A component that notes whether it was marked as destroying before its own destructor ran.
class TDestroyProbe : public TComponent {
public:
    using TComponent::TComponent;
    // This body runs before the TComponent destructor, so the flag can be seen here only if the
    // owner set it before it began to delete.
    ~TDestroyProbe() override {
        if (sawDestroying)
            *sawDestroying = ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying);
    }
    // Null means that nobody wants the answer; otherwise the target has to outlive the probe,
    // because it is written during destruction.
    bool* sawDestroying = nullptr;
};

struct ComponentNameCase {
    const char* name;
    bool valid;
};

// GoogleTest finds this overload by argument-dependent look-up and prints the name in failure
// messages; without it the struct would appear as raw bytes.
void PrintTo(const ComponentNameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class ComponentName : public ::testing::TestWithParam<ComponentNameCase> {};

} // namespace

TEST_P(ComponentName, IsAnIdentifierOrRefusedKeepingTheOldName) {
    TComponent owner;
    auto* component = new TComponent(&owner);
    // A known earlier name lets the refused cases tell "kept" from "cleared".
    component->SetName(QStringLiteral("Old"));
    const QString name = QString::fromUtf8(GetParam().name);
    EXPECT_EQ(IsValidIdent(name), GetParam().valid);
    if (GetParam().valid) {
        component->SetName(name);
        EXPECT_EQ(component->Name(), name);
        // The name is mirrored in the QObject's objectName, so both have to agree after a change.
        EXPECT_EQ(component->objectName(), name);
    } else {
        EXPECT_THROW(component->SetName(name), EComponentError);
        EXPECT_EQ(component->Name(), QStringLiteral("Old"));
    }
}

// The tests are named by index because GoogleTest accepts only letters, digits and underscores in
// a parameter name, and many of these texts hold blanks, umlauts or signs. Letters outside ASCII
// are valid in an identifier, while a currency sign, a leading digit or a leading blank is not.
INSTANTIATE_TEST_SUITE_P(Names, ComponentName,
                         ::testing::Values(ComponentNameCase{"Button1", true}, ComponentNameCase{"_x", true},
                                           ComponentNameCase{"a_1_", true}, ComponentNameCase{"Ärztin", true},
                                           ComponentNameCase{"Größe2", true}, ComponentNameCase{"__", true},
                                           ComponentNameCase{"1abc", false}, ComponentNameCase{"a b", false},
                                           ComponentNameCase{"a-b", false}, ComponentNameCase{"a.b", false},
                                           ComponentNameCase{" a", false},
                                           ComponentNameCase{"Preis€", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Component, ANameTakenInTheOwnerIsRefusedWhateverItsCase) {
    TComponent owner;
    auto* first = new TComponent(&owner);
    auto* second = new TComponent(&owner);
    first->SetName(QStringLiteral("Button1"));
    EXPECT_THROW(second->SetName(QStringLiteral("BUTTON1")), EComponentError);
    // The refusal comes before anything is stored, so the second component is still unnamed.
    EXPECT_EQ(second->Name(), QString());
    // A component may change the case of its own name.
    first->SetName(QStringLiteral("BUTTON1"));
    EXPECT_EQ(first->Name(), QStringLiteral("BUTTON1"));
    // Without owner nothing is shared.
    TComponent loose;
    loose.SetName(QStringLiteral("Button1"));
    EXPECT_EQ(loose.Name(), QStringLiteral("Button1"));
}

TEST(Component, EmptyNamesMayRepeat) {
    TComponent owner;
    auto* first = new TComponent(&owner);
    auto* second = new TComponent(&owner);
    first->SetName(QStringLiteral("A"));
    // Clearing the name has to release "A" and must not register the empty text, or the second
    // component's empty name would count as a duplicate.
    first->SetName(QString());
    second->SetName(QString());
    // An empty name is never found, although both components have one.
    EXPECT_EQ(owner.FindComponent(QString()), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST(Component, ARefusedNameThroughThePropertyManagerChangesNothing) {
    TComponent owner;
    auto* first = new TComponent(&owner);
    auto* second = new TComponent(&owner);
    first->SetName(QStringLiteral("Label1"));
    // Unlike a direct SetName, the property manager lets no exception out: a duplicate ("label1"
    // against "Label1") and an invalid identifier ("2x") both leave the name as it was.
    PropManager().SetProperty(second, QStringLiteral("Name"), AnsiString("label1"));
    PropManager().SetProperty(second, QStringLiteral("Name"), AnsiString("2x"));
    EXPECT_EQ(second->Name(), QString());
    PropManager().SetProperty(second, QStringLiteral("Name"), AnsiString("Label2"));
    EXPECT_EQ(second->Name(), QStringLiteral("Label2"));
}

TEST(Component, FindComponentSearchesTheOwnedOnlyWithoutCase) {
    TComponent owner;
    auto* child = new TComponent(&owner);
    child->SetName(QStringLiteral("Panel1"));
    auto* grandChild = new TComponent(child);
    grandChild->SetName(QStringLiteral("Edit1"));
    EXPECT_EQ(owner.FindComponent(u"panel1"), child);
    // Edit1 belongs to the panel and not to the owner, so the search does not go down a level.
    EXPECT_EQ(owner.FindComponent(u"Edit1"), nullptr);
    EXPECT_EQ(child->FindComponent(u"EDIT1"), grandChild);
}

TEST(Component, ComponentsAreListedInCreationOrder) {
    TComponent owner;
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0), a);
    EXPECT_EQ(owner.Components(1), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(b->Owner(), &owner);
    // A component without owner has no position, which is reported as -1.
    EXPECT_EQ(owner.ComponentIndex(), -1);
    EXPECT_THROW(owner.Components(2), EListError);
    EXPECT_THROW(owner.Components(-1), EListError);
}

TEST(Component, AComponentFreedElsewhereLeavesItsOwnersList) {
    TComponent owner;
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    // The destructor takes the component out of its owner's list, so b moves up from index 1 to
    // index 0 and the owner will not free a second time.
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
}

// Freeing the last component frees, as its QObject child, one owned earlier: the owner re-reads
// its list and frees every component once (the sanitizer build checks the memory).
TEST(Component, AnOwnerFreesEveryComponentOnceWhenOneFreesAnother) {
    auto owner = std::make_unique<TComponent>();
    auto* inner = new TComponent(owner.get());
    auto* middle = new TComponent(owner.get());
    auto* container = new TComponent(owner.get());
    // Only the QObject parent changes here. The owner still lists all three, so inner can now be
    // freed by two routes: by the owner and as a child of container.
    inner->setParent(container);
    // QPointer turns null when its object dies, which shows that each one was freed without
    // touching the freed memory.
    QPointer<QObject> watchInner(inner), watchMiddle(middle), watchContainer(container);
    owner.reset();
    EXPECT_TRUE(watchInner.isNull());
    EXPECT_TRUE(watchMiddle.isNull());
    EXPECT_TRUE(watchContainer.isNull());
}

TEST(Component, OwnedComponentsAreMarkedDestroyingBeforeTheirDestructorsRun) {
    bool childSaw = false;
    bool grandChildSaw = false;
    {
        // The inner scope ends the owner's life before the flags are read; the flags are declared
        // outside because the probes write to them while being destroyed.
        TComponent owner;
        auto* child = new TDestroyProbe(&owner);
        child->sawDestroying = &childSaw;
        auto* grandChild = new TDestroyProbe(child);
        grandChild->sawDestroying = &grandChildSaw;
    }
    EXPECT_TRUE(childSaw);
    EXPECT_TRUE(grandChildSaw);
}

TEST(Component, InsertComponentMovesAComponentToAnotherOwner) {
    TComponent first;
    TComponent second;
    auto* moved = new TComponent(&first);
    moved->SetName(QStringLiteral("Timer1"));
    // No RemoveComponent is needed first: inserting takes the component out of its old owner's
    // list and carries its name into the new one's look-up.
    second.InsertComponent(*moved);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(moved->Owner(), &second);
    EXPECT_EQ(second.FindComponent(u"timer1"), moved);
    // After removal nobody owns the component, so the test has to delete it itself.
    second.RemoveComponent(*moved);
    EXPECT_EQ(moved->Owner(), nullptr);
    delete moved;
}

TEST(Component, InsertComponentRefusesATakenNameAndOwnershipLoops) {
    TComponent owner;
    auto* existing = new TComponent(&owner);
    existing->SetName(QStringLiteral("Edit1"));
    TComponent other;
    auto* newcomer = new TComponent(&other);
    newcomer->SetName(QStringLiteral("EDIT1"));
    EXPECT_THROW(owner.InsertComponent(*newcomer), EComponentError);
    // A refused insertion must leave the newcomer with its old owner, not between the two.
    EXPECT_EQ(newcomer->Owner(), &other);

    auto* child = new TComponent(&owner);
    auto* grandChild = new TComponent(child);
    // The owner holds child and child holds grandChild, so this would close a circle in which each
    // one frees the next.
    EXPECT_THROW(grandChild->InsertComponent(owner), EComponentError);
    EXPECT_THROW(owner.InsertComponent(owner), EComponentError);
    EXPECT_EQ(owner.Owner(), nullptr);
}

TEST(Component, TagIsAPlainIntegerAndTagObjectForgetsADeadObject) {
    TComponent component;
    component.SetTag(-12345);
    EXPECT_EQ(component.Tag(), -12345);
    EXPECT_EQ(component.TagObject(), nullptr);
    auto target = std::make_unique<QObject>();
    component.SetTagObject(target.get());
    // Storing an object puts a positive number into Tag, so the two properties share one value.
    EXPECT_GT(component.Tag(), 0);
    EXPECT_EQ(component.TagObject(), target.get());
    // Once the object is gone the look-up gives null instead of a dangling pointer, which a plain
    // address kept in Tag could not do.
    target.reset();
    EXPECT_EQ(component.TagObject(), nullptr);
    component.SetTagObject(nullptr);
    EXPECT_EQ(component.Tag(), 0);
}

TEST(Component, PublishesNameAndTag) {
    TComponent component;
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(component.metaObject()))
        names << QString::fromLatin1(info.Name);
    EXPECT_EQ(names, QStringList({"Name", "Tag"}));
    EXPECT_EQ(AsComponent(&component), &component);
    QObject plain;
    EXPECT_EQ(AsComponent(&plain), nullptr);
}

// FindComponent answers from an index by case-folded name; it must answer as the scan of the owned
// components without regard to case did, whatever was named, renamed, moved or freed before:
// 1 000 random steps, each followed by a look-up of every name in two spellings.
TEST(ComponentIndex, FindComponentAnswersAsTheScanAfterRandomSteps) {
    // Several names differ only in case, some of them in an umlaut, so that random steps often run
    // into a taken name.
    const QStringList names = {QStringLiteral("Edit1"),  QStringLiteral("edit1"), QStringLiteral("Edit2"),
                               QStringLiteral("Panel1"), QStringLiteral("Öl"),    QStringLiteral("öL"),
                               QStringLiteral("Straße"), QStringLiteral("x")};
    // The reference answer: the first owned component in list order whose name matches, and null
    // for an empty name.
    const auto scan = [](const ComponentCore& Owner, const QString& Name) -> ComponentCore* {
        if (Name.isEmpty())
            return nullptr;
        for (int i = 0; i < Owner.ComponentCount(); ++i)
            if (Name.compare(Owner.Components(i)->Name(), Qt::CaseInsensitive) == 0)
                return Owner.Components(i);
        return nullptr;
    };
    // The fixed seed makes a failure repeatable, and the standard prescribes the numbers of
    // mt19937, so the sequence is the same on every platform.
    std::mt19937 random(193);
    // N must be greater than zero, as it is the divisor of the remainder.
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    TComponent owner;
    TComponent other;
    for (int step = 0; step < 1000; ++step) {
        const QString name = pick(6) == 0 ? QString() : names.at(pick(int(names.size())));
        TComponent& from = pick(4) == 0 ? other : owner;
        const int count = from.ComponentCount();
        try {
            // An empty owner can only be given a new component; the other steps pick one of its
            // components, and pick(0) would divide by zero.
            switch (count == 0 ? 0 : pick(5)) {
            case 0:
                (new TComponent(&from))->SetName(name);
                break;
            case 1:
                from.Components(pick(count))->SetName(name);
                break;
            case 2:
                (&from == &owner ? other : owner).InsertComponent(*from.Components(pick(count)));
                break;
            case 3:
                delete &from.Components(pick(count))->Self();
                break;
            default: {
                // The pointer is kept because the component has left the list after
                // RemoveComponent and must then be deleted by hand.
                ComponentCore* removed = from.Components(pick(count));
                from.RemoveComponent(*removed);
                delete &removed->Self();
                break;
            }
            }
        } catch (const EComponentError&) {
            // A name taken in the owner is refused; the step changed nothing.
        }
        for (const QString& probe : names) {
            ASSERT_EQ(owner.FindComponent(probe), scan(owner, probe)) << "step " << step;
            // Both sides get the same upper-case text, so a name whose upper-case form is spelled
            // differently, such as the one with ß, is still held to the scan's answer.
            ASSERT_EQ(other.FindComponent(probe.toUpper()), scan(other, probe.toUpper())) << "step " << step;
        }
    }
}
