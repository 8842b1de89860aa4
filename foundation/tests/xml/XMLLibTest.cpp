/*
 * Pins down the behaviour of an XML tree library: nodes with their attributes, comments and
 * values, the lists that hold them, and the document object that carries root, options and
 * encoding. Most tests build a small tree by hand, run one group of calls, and compare names,
 * indexes, object identity or exact exception texts. Ownership travels in unique_ptr, while the
 * raw pointers the tests keep are borrowed and last only as long as the tree or a holder keeps the
 * node. ParserLineNumber is state shared across tests: a non-zero value changes message texts, so
 * a test that sets it puts it back to 0.
 */
#include "xml/XMLLib.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::MessageOf;

namespace {

// korvanta with children item, other, item.
struct ItemDocument {
    // SetRoot comes first because the children need a root to hang on. The third argument of
    // Create ends up as attribute "V", so the two items can be told apart by "first" and "second",
    // while "other" has no attribute. Child indexes are 0, 1 and 2.
    ItemDocument() {
        xml.SetRoot(std::make_unique<TXMLNode>("korvanta"));
        root = xml.Root();
        TXMLNode::Create(*root, "item", "first");
        TXMLNode::Create(*root, "other");
        TXMLNode::Create(*root, "item", "second");
    }
    TXMLLib xml;
    // Borrowed from xml. After the document gets another root, go through xml.Root() instead.
    TXMLNode* root;
};

// Reduces a list to its names so that one comparison checks content, order and length together. An
// empty slot shows up as "<null>" instead of being dereferenced.
QStringList names(const QList<TXMLNode*>& nodes) {
    QStringList result;
    for (const TXMLNode* n : nodes)
        result << (n ? n->Name().toQString() : QStringLiteral("<null>"));
    return result;
}

// Does the same for the direct children of a node through its own iteration, which also visits the
// empty slots that SetCount leaves.
QStringList childNames(const TXMLNode& node) {
    QStringList result;
    for (const TXMLNode* n : node)
        result << (n ? n->Name().toQString() : QStringLiteral("<null>"));
    return result;
}

} // namespace

// Level counts from 0 at the root. Path lists the ancestors only, not the node itself, which is
// why the root's path is empty and the grandchild's ends in "messageid".
TEST(XMLNode, ChildrenTakeLevelPathAndConfigurationFromTheirParent) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("korvanta"));
    TXMLNode* child = TXMLNode::Create(*xml.Root(), "messageid", "ABC");
    TXMLNode* grandchild = TXMLNode::Create(*child, "part");
    EXPECT_EQ(xml.Root()->Level(), 0);
    EXPECT_EQ(xml.Root()->Path(), AnsiString());
    EXPECT_EQ(child->Level(), 1);
    EXPECT_EQ(child->Path(), AnsiString("korvanta"));
    EXPECT_EQ(grandchild->Level(), 2);
    EXPECT_EQ(grandchild->Path(), AnsiString("korvanta/messageid"));
    // Compares addresses: the whole tree refers to the one options object of the document, not to
    // copies of it.
    EXPECT_EQ(grandchild->Options(), &xml.Options());
    EXPECT_EQ(child->Attributes().GetAsString("V"), AnsiString("ABC"));

    // The path must follow the current separator and the current names. Neither change touches the
    // grandchild, so a path stored at creation would go stale here and two lines further down.
    xml.Options().NodePathSeparator = QLatin1Char('.');
    EXPECT_EQ(grandchild->Path(), AnsiString("korvanta.messageid"));
    xml.Root()->SetName("k");
    EXPECT_EQ(grandchild->Path(), AnsiString("k.messageid"));
}

// An ancestor without a name adds neither text nor separator: the path of b is "a", not "/a".
TEST(XMLNode, PathRestartsBelowAnEmptyName) {
    TXMLNode root("");
    TXMLNode* a = TXMLNode::Create(root, "a");
    TXMLNode* b = TXMLNode::Create(*a, "b");
    EXPECT_EQ(a->Path(), AnsiString());
    EXPECT_EQ(b->Path(), AnsiString("a"));
}

TEST(XMLLib, GetNodeFromPath) {
    TXMLLib xml;
    TXMLNode* target = nullptr;
    // Creates the whole chain, root included, since the document is still empty, and hands back
    // the last node through target.
    ASSERT_TRUE(xml.CreatePathAndNode(QStringLiteral("korvanta/command/commandtext"), target));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(xml.GetNodeFromPath(QStringLiteral("korvanta/command/commandtext")), target);
    // The first path segment has to match the root's own name, so a one-segment path yields the
    // root. For the same reason a leading slash finds nothing below.
    EXPECT_EQ(xml.GetNodeFromPath(QStringLiteral("korvanta")), xml.Root());
    EXPECT_EQ(xml.GetNodeFromPath(QStringLiteral("/korvanta/command")), nullptr);
    EXPECT_EQ(xml.GetNodeFromPath(QStringLiteral("KORVANTA/command")), nullptr);
    EXPECT_EQ(xml.GetNodeFromPath(QStringLiteral("korvanta/missing")), nullptr);
    // The option is read at each lookup, so it takes effect on nodes that were created before it
    // was set.
    xml.Options().NodeNameCaseInsensitive = true;
    EXPECT_EQ(xml.GetNodeFromPath(QStringLiteral("KORVANTA/Command/COMMANDTEXT")), target);
    // A document without a root answers with null instead of raising.
    EXPECT_EQ(TXMLLib().GetNodeFromPath(QStringLiteral("korvanta")), nullptr);
}

TEST(XMLLib, CreatePathAndNodeRefusesASecondRoot) {
    TXMLLib xml;
    TXMLNode* node = nullptr;
    xml.CreatePathAndNode(QStringLiteral("a/b"), node);
    // The first segment "x" does not match root "a", and a second root is refused. The out
    // parameter held node b from the call before, so the null check that follows shows that it is
    // reset even when the call throws.
    EXPECT_EQ(MessageOf<EXMLInvalidNodePath>([&] { xml.CreatePathAndNode(QStringLiteral("x/b"), node); }),
              QStringLiteral("More than one root node is not allowed"));
    EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(xml.CreatePathAndNode(QStringLiteral("a"), node));
    EXPECT_EQ(node, xml.Root());
    // An existing path is reused: the root still has one child afterwards, not two nodes named b.
    EXPECT_TRUE(xml.CreatePathAndNode(QStringLiteral("a/b"), node));
    EXPECT_EQ(xml.Root()->Nodes().Count(), 1);
}

namespace {

// One lookup against the ItemDocument children. A subIndex of -1 means that no occurrence is given
// separately, and an expected value of -1 means not found.
struct IndexCase {
    // Also serves as the suffix of the generated test name, so it must be unique in the table and
    // made of characters GoogleTest accepts there.
    const char* name;
    const char* nodeName;
    int subIndex;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct. It therefore has to live in the same namespace
// as IndexCase.
void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

class IndexOfName : public ::testing::TestWithParam<IndexCase> {};

} // namespace

TEST_P(IndexOfName, FindsTheOccurrence) {
    const IndexCase& c = GetParam();
    ItemDocument doc;
    EXPECT_EQ(doc.root->Nodes().IndexOf(AnsiString(c.nodeName), c.subIndex), c.expected);
}

// Occurrences are counted from 0 among children of the same name, but the result is the position
// among all children: "item[1]" is the second item and sits at index 2, behind "other". A bracket
// is evaluated only at the end of the name and only when subIndex is -1; "item[1]" with subIndex 0
// gives -1, not 0. A bracket without a number falls back to the first occurrence.
INSTANTIATE_TEST_SUITE_P(Table, IndexOfName,
                         ::testing::Values(IndexCase{"BracketSelectsSecondOccurrence", "item[1]", -1, 2},
                                           IndexCase{"SubIndexSelectsSecondOccurrence", "item", 1, 2},
                                           IndexCase{"BracketZeroIsTheFirst", "item[0]", -1, 0},
                                           IndexCase{"MissingOccurrence", "item[5]", -1, -1},
                                           IndexCase{"NameIsTrimmed", " item ", -1, 0},
                                           IndexCase{"BracketNotANumberMeansFirst", "item[x]", -1, 0},
                                           IndexCase{"BlanksBeforeBracket", "item [1]", -1, 2},
                                           IndexCase{"SubIndexWinsOverBracket", "item[1]", 0, -1},
                                           IndexCase{"BracketNotAtTheEnd", "item[1]x", -1, -1},
                                           IndexCase{"UnknownName", "none", -1, -1},
                                           IndexCase{"CaseMatters", "ITEM", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XMLNode, GetNodeReturnsRaisesOrCreates) {
    ItemDocument doc;
    // The occurrence can be chosen by a bracket in the name or by the third argument; both reach
    // the item whose V is "second".
    EXPECT_EQ(doc.root->GetNode("item[1]")->Attributes().GetAsString("V"), AnsiString("second"));
    EXPECT_EQ(doc.root->GetNode("item", nhReturnNil, 1)->Attributes().GetAsString("V"), AnsiString("second"));

    TXMLNode empty("e");
    // The default mode reports a missing node as null.
    EXPECT_EQ(empty.GetNode("a/b"), nullptr);
    EXPECT_EQ(MessageOf<EXMLNodeNotFound>([&] { empty.GetNode("a/b", nhRaiseException); }),
              QStringLiteral("node \"a/b\" not found!"));
    // Creating fills in the missing intermediate node as well. The sub-index 3 does not lead to
    // filler nodes: one a with one b is the whole result.
    TXMLNode* b = empty.GetNode("a/b", nhCreateNode, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(childNames(empty), QStringList{QStringLiteral("a")});
    EXPECT_EQ(childNames(*empty.Nodes().First()), QStringList{QStringLiteral("b")});
    // A bracketed sub-index is not part of a created name.
    TXMLNode* c = empty.GetNode("a/ c[2] ", nhCreateNode);
    EXPECT_EQ(c->Name(), AnsiString("c"));
    // The message carries the part of the path that could not be resolved. Node a exists by now,
    // so only "x/y" is named, whereas the empty tree above reported the full "a/b".
    EXPECT_EQ(MessageOf<EXMLNodeNotFound>([&] { empty.GetNode("a/x/y", nhRaiseException); }),
              QStringLiteral("node \"x/y\" not found!"));
}

// For the root, HasAttributes quietly answers false while Attributes() raises, so code that may
// meet a root should ask first. The option lifts the restriction for a root that is already set.
TEST(XMLNode, RootOfADocumentHasNoAttributesUnlessAllowed) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("root"));
    EXPECT_FALSE(xml.Root()->HasAttributes());
    EXPECT_EQ(MessageOf<EXMLInvalidOperation>([&] { xml.Root()->Attributes(); }),
              QStringLiteral("Root node can not have attributes"));
    xml.Options().AllowAttrOnRootNode = true;
    xml.Root()->Attributes().SimpleAdd("a", "1");
    EXPECT_TRUE(xml.Root()->HasAttributes());
    // A free node without configuration may have attributes.
    TXMLNode free("x");
    EXPECT_TRUE(free.Attributes().SimpleAdd("a", "1"));
    EXPECT_TRUE(free.HasAttributes());
}

TEST(XMLAttribute, NamesAreUniqueAndNotEmpty) {
    TXMLNode node("n");
    TXMLAttributeList& attributes = node.Attributes();
    TXMLAttribute* v = attributes.Add("V");
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameExists>([&] { attributes.Add("V"); }),
              QStringLiteral("TXMLAttribute.SetName(): Attribute with the name (\"V\") already exist!"));
    // The refused Add must not leave a nameless or half-built attribute in the list.
    EXPECT_EQ(attributes.Count(), 1);
    // Setting an attribute to the name it already has counts as a duplicate too; the check does
    // not exempt the attribute itself.
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameExists>([&] { v->SetName("V"); }),
              QStringLiteral("TXMLAttribute.SetName(): Attribute with the name (\"V\") already exist!"));
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameInvalid>([&] { v->SetName(""); }),
              QStringLiteral("TXMLAttribute.SetName(): Attribute name can not be empty!"));
    // Without the case option, "v" and "V" are two different names.
    EXPECT_TRUE(attributes.Add("v") != nullptr);
    // The three ways to add differ on a duplicate: Add with a name raises, SimpleAdd returns
    // false, and Add with an attribute object returns null. The count stays at 2 throughout.
    EXPECT_FALSE(attributes.SimpleAdd("V", "x"));
    EXPECT_EQ(attributes.Count(), 2);
    EXPECT_EQ(attributes.Add(TXMLAttribute("V", "x")), nullptr);
    EXPECT_EQ(attributes.Count(), 2);
    // Renaming frees the old name.
    v->SetName("W");
    EXPECT_TRUE(attributes.SimpleAdd("V", "new"));

    // A non-zero line number appends " (Line: 7)" to the messages. "W" is taken at this point
    // because v was renamed to it above.
    ParserLineNumber = 7;
    EXPECT_EQ(
        MessageOf<EXMLNodeAttrNameExists>([&] { attributes.Add("W"); }),
        QStringLiteral("TXMLAttribute.SetName(): Attribute with the name (\"W\") already exist! (Line: 7)"));
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameInvalid>([&] { attributes.Add(""); }),
              QStringLiteral("TXMLAttribute.SetName(): Attribute name can not be empty! (Line: 7)"));
    // Must be reset before the next check, whose expected text has no line suffix, and for the
    // tests that run later.
    ParserLineNumber = 0;
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameInvalid>([&] { v->Assign(nullptr); }),
              QStringLiteral("can not assign nil to a xml attribute"));
}

TEST(XMLAttribute, CaseInsensitiveNamesAndTheNameCheck) {
    TXMLLib xml;
    xml.Options().AttrNameCaseInsensitive = true;
    xml.Options().AllowAttrOnRootNode = true;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLAttributeList& attributes = xml.Root()->Attributes();
    attributes.Add("Größe");
    // Case folding covers letters beyond ASCII: Ö and ö are the same here, so the second name
    // collides with the first.
    EXPECT_THROW(attributes.Add("gRÖße"), EXMLNodeAttrNameExists);
    // Case folding keeps one character for one: ß is not SS.
    EXPECT_TRUE(attributes.SimpleAdd("GRÖSSE", "x"));
    // Lookup folds case in the same way as the duplicate check.
    EXPECT_EQ(attributes.IndexOf("GRÖßE"), 0);
    xml.Options().EnableAttrNameValidityCheck = true;
    // With the check on, a dot makes an attribute name invalid, while the hyphen in "a-b" below is
    // accepted.
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameInvalid>([&] { attributes.Add("a.b"); }),
              QStringLiteral("TXMLAttribute.SetName(): Attribute name (\"a.b\") is invalid!"));
    EXPECT_TRUE(attributes.SimpleAdd("a-b", "1"));
}

TEST(XMLAttributeList, AccessByIndexNameAndAsText) {
    TXMLLib xml;
    xml.Options().AlwaysReturnAttributeNode = true;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLNode* node = TXMLNode::Create(*xml.Root(), "n");
    TXMLAttributeList& a = node->Attributes();
    // The last argument decides whether a missing attribute is created. With false nothing is
    // added, yet an existing attribute is still updated, as the later call that sets x to "3"
    // shows.
    a.SetAsString("x", "1", false);
    EXPECT_EQ(a.Count(), 0);
    a.SetAsString("x", "1", true);
    a.SetAsString("y", "2", true);
    a.SetAsString("x", "3", false);
    EXPECT_EQ(a.GetAsString("x"), AnsiString("3"));
    EXPECT_EQ(a.GetAsString("none"), AnsiString());
    // Two attributes exist, so 0 and 1 are the valid indexes and 2 is the first one to raise.
    EXPECT_EQ(MessageOf<EListError>([&] { a.Attributes(2); }),
              QStringLiteral("TXMLAttributesList.GetAttributeByIndex(): Index out of range"));
    // AlwaysReturnAttributeNode makes this lookup create what it does not find. GetAsString does
    // not do so: the count of 3 covers x, y and z, but not the "none" asked for above.
    TXMLAttribute* created = a.AttributeByName("z");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Name(), AnsiString("z"));
    EXPECT_EQ(a.Count(), 3);

    TNamedObjects<TXMLAttribute> list;
    // Each entry pairs the text "name=value" with the attribute itself, in list order. The
    // pointers are borrowed from the list.
    a.AsValueList(&list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].first, AnsiString("x=3"));
    EXPECT_EQ(list[2].second, created);

    AnsiString value;
    EXPECT_TRUE(node->FindAnyAttribute("y", value));
    EXPECT_EQ(value, AnsiString("2"));
    // The root may not have attributes under these options, yet the search answers false instead
    // of raising as Attributes() would.
    EXPECT_FALSE(xml.Root()->FindAnyAttribute("y", value));

    a.Delete("y");
    EXPECT_FALSE(a.Exists("y"));
    delete a.Attributes(0); // an attribute destroyed on its own leaves its list
    EXPECT_EQ(a.Count(), 1);
    // Succeeds because the destroyed attribute was x, so its name is free again. The z created
    // above is the one left over.
    EXPECT_TRUE(a.SimpleAdd("x", "again"));
}

TEST(XMLNodeList, AddInsertMoveAndDelete) {
    ItemDocument doc;
    TXMLNodeList& nodes = doc.root->Nodes();
    auto free = std::make_unique<TXMLNode>("free");
    // Kept because the unique_ptr is empty after Add; from then on the node belongs to the list.
    TXMLNode* freeNode = free.get();
    TXMLNode::Create(*freeNode, "inside");
    EXPECT_EQ(nodes.Add(std::move(free)), 3);
    EXPECT_EQ(freeNode->Parent(), doc.root);
    // Joining the tree passes the document's options and new levels down the added subtree, so the
    // child "inside" goes to level 2.
    EXPECT_EQ(freeNode->Options(), &doc.xml.Options());
    EXPECT_EQ(freeNode->Nodes().First()->Level(), 2);

    nodes.Insert(0, std::make_unique<TXMLNode>("first"));
    EXPECT_EQ(childNames(*doc.root), (QStringList{"first", "item", "other", "item", "free"}));

    // A node may not end up below itself.
    EXPECT_THROW(doc.root->Move(*freeNode->Nodes().First()), EXMLInvalidOperation);
    // Detach hands ownership back to the caller, which is what makes it possible to try adding the
    // node below its own child.
    std::unique_ptr<TXMLNode> held = freeNode->Detach();
    EXPECT_THROW(freeNode->Nodes().First()->Nodes().Add(std::move(held)), EXMLInvalidOperation);
    // The refusal has to come before ownership is taken. If Add took the node first, the exception
    // would destroy it together with its children.
    ASSERT_TRUE(held) << "a refused node stays with the caller";
    nodes.Add(std::move(held));

    TXMLNode* other = nodes.GetNode("other");
    // Move re-parents within the tree and recomputes the level: "other" goes from 1 to 2 and
    // disappears from the root's list.
    other->Move(*freeNode);
    EXPECT_EQ(other->Parent(), freeNode);
    EXPECT_EQ(other->Level(), 2);
    EXPECT_EQ(childNames(*doc.root), (QStringList{"first", "item", "item", "free"}));

    std::unique_ptr<TXMLNode> detached = other->Detach();
    EXPECT_EQ(detached.get(), other);
    EXPECT_EQ(other->Parent(), nullptr);
    EXPECT_EQ(other->Level(), 0);
    // A node that is already free has nothing to detach from. The null result does not affect
    // detached, which still owns the node.
    EXPECT_EQ(other->Detach(), nullptr);
    EXPECT_THROW(other->Move(*doc.root), EXMLInvalidOperation) << "a free node joins through Add";

    // The list shrinks step by step: first, item, item, free loses "first" here, then "free" as
    // the last one, then the item at index 0, which leaves one item. Without the destructor taking
    // the node out, the list would keep a dangling pointer.
    delete nodes.First(); // a node destroyed on its own leaves its list
    nodes.Delete(nodes.Last());
    nodes.Delete(0);
    EXPECT_EQ(childNames(*doc.root), QStringList{"item"});
    EXPECT_THROW(nodes.Delete(5), EListError);
}

TEST(XMLNodeList, CountNodesAndPack) {
    ItemDocument doc;
    TXMLNodeList& nodes = doc.root->Nodes();
    // Growing the count adds empty slots at the end, so code that walks the children has to expect
    // null entries.
    nodes.SetCount(5);
    EXPECT_EQ(childNames(*doc.root), (QStringList{"item", "other", "item", "<null>", "<null>"}));
    // Filling a slot also sets the parent. Pack then drops the remaining empty slot 4 and keeps
    // the order of the others.
    nodes.SetNodes(3, std::make_unique<TXMLNode>("three"));
    EXPECT_EQ(nodes.Nodes(3)->Parent(), doc.root);
    nodes.Pack();
    EXPECT_EQ(childNames(*doc.root), (QStringList{"item", "other", "item", "three"}));
    // Replaces the first node of that name at its position; the new node may have a different
    // name. If no node matches, as in the next call, it is appended.
    nodes.SetNodesByName("other", std::make_unique<TXMLNode>("replaced"));
    nodes.SetNodesByName("new", std::make_unique<TXMLNode>("new"));
    EXPECT_EQ(childNames(*doc.root), (QStringList{"item", "replaced", "item", "three", "new"}));
    // Shrinking cuts from the end, so only the child at index 0 stays and index 1 becomes invalid.
    nodes.SetCount(1);
    EXPECT_EQ(childNames(*doc.root), QStringList{"item"});
    EXPECT_THROW(nodes.Nodes(1), EListError);
}

TEST(XMLNodeList, SearchesAndFilters) {
    ItemDocument doc;
    TXMLNodeList& nodes = doc.root->Nodes();
    TXMLNode::Create(*doc.root, "Item_3");
    // The name is trimmed but compared exactly, so "Item_3" does not count.
    EXPECT_EQ(nodes.SubNodeCount(" item "), 2);
    QList<TXMLNode*> found;
    EXPECT_EQ(nodes.GetNodes("item", &found), 2);
    // Without a list to fill the result is 0, although two nodes match; use SubNodeCount to count
    // only.
    EXPECT_EQ(nodes.GetNodes("item", nullptr), 0);

    QList<TXMLNode*> filtered;
    nodes.GetFilteredList(&filtered, "*", fmCaseSensitive);
    EXPECT_EQ(filtered.size(), 4);
    filtered.clear();
    // The star matches any run of characters, including none, so "item" and "Item_3" both fit. The
    // question mark used below stands for a single character.
    nodes.GetFilteredList(&filtered, "ITEM*", fmCaseInsensitive);
    EXPECT_EQ(names(filtered), (QStringList{"item", "item", "Item_3"}));
    filtered.clear();
    doc.root->GetChilds(&filtered, "?ther", fmCaseSensitive);
    EXPECT_EQ(names(filtered), QStringList{"other"});

    EXPECT_EQ(nodes.GetNodeByAttributeValue("V", "second"), nodes.Nodes(2));
    EXPECT_EQ(nodes.GetNodeByAttributeValue("V", "SECOND"), nullptr);
    EXPECT_EQ(nodes.GetNodeByAttributeValue("V", "SECOND", Qt::CaseInsensitive), nodes.Nodes(2));
    // With a node name given, only nodes of that name are considered. The attribute value exists,
    // but on an item and not on "other".
    EXPECT_EQ(nodes.GetNodeByAttributeValue("other", "V", "second"), nullptr);
    QList<TXMLNode*> all;
    nodes.GetNodesByAttributeValue(&all, "item", "V", "first");
    EXPECT_EQ(all, QList<TXMLNode*>{nodes.Nodes(0)});

    // The stale entry shows that GetNodeNames empties the list before filling it: four entries
    // come back, not five.
    TNamedObjects<TXMLNode> named{{"stale", nullptr}};
    nodes.GetNodeNames(&named);
    ASSERT_EQ(named.size(), 4);
    EXPECT_EQ(named[3].first, AnsiString("Item_3"));
    EXPECT_EQ(named[3].second, nodes.Nodes(3));
}

TEST(XMLNodeList, SortsByNameOrByTheGivenFunction) {
    TXMLNode root("r");
    for (const char* name : {"b", "a", "C", "Ä", "c"})
        TXMLNode::Create(root, name);
    // Adds one empty slot to the five nodes to show that sorting copes with it and puts it first.
    root.Nodes().SetCount(6);
    root.Nodes().Sort();
    // The default order is not a byte order: Ä stands next to a, and lower case comes before upper
    // case of the same letter.
    EXPECT_EQ(childNames(root), (QStringList{"<null>", "a", "Ä", "b", "c", "C"}));
    // Needed before the next sort, because its function dereferences both nodes without checking
    // for null.
    root.Nodes().Pack();
    // The data value reaches the function unchanged. Here quint32(-1) converts back to -1 and
    // reverses the byte comparison: ascending would be C, a, b, c, Ä, as Ä starts with a byte
    // above the ASCII range, so the result runs from Ä down to C.
    root.Nodes().Sort([](const TXMLNode* a, const TXMLNode* b,
                         quint32 data) { return int(data) * a->Name().bytes().compare(b->Name().bytes()); },
                      quint32(-1));
    EXPECT_EQ(childNames(root), (QStringList{"Ä", "c", "b", "a", "C"}));
}

TEST(XMLNodeList, SimpleAddNeedsAParentAndAValidName) {
    TXMLLib xml;
    xml.Options().EnableNodeNameValidityCheck = true;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    EXPECT_TRUE(xml.Root()->Nodes().SimpleAdd("a", "text"));
    // An invalid name, here one starting with a digit, is reported as false instead of an
    // exception, and no node stays behind.
    EXPECT_FALSE(xml.Root()->Nodes().SimpleAdd("1a", "text"));
    EXPECT_EQ(childNames(*xml.Root()), QStringList{"a"});
    // The text becomes the node's value, unlike the third argument of TXMLNode::Create, which
    // becomes attribute "V".
    EXPECT_EQ(xml.Root()->Nodes().First()->Value().AsString(), AnsiString("text"));
    // A list that belongs to no node refuses to add.
    TXMLNodeList list;
    EXPECT_FALSE(list.SimpleAdd("a", "text"));
    EXPECT_EQ(list.Count(), 0);
}

TEST(XMLNode, NameCheckRefusesWithoutLeavingANode) {
    TXMLLib xml;
    xml.Options().EnableNodeNameValidityCheck = true;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    EXPECT_EQ(MessageOf<EXMLNodeNameInvalid>([&] { TXMLNode::Create(*xml.Root(), "a.b"); }),
              QStringLiteral("node name \"a.b\" is invalid!"));
    // The exception comes out of Create, so the rejected child must not remain attached to the
    // root.
    EXPECT_FALSE(xml.Root()->HasChildren());
    ParserLineNumber = 3;
    // A name beginning with "xml" is refused. The last check shows that the failed SetName leaves
    // the old name in place.
    EXPECT_EQ(MessageOf<EXMLNodeNameInvalid>([&] { xml.Root()->SetName("xmlRoot"); }),
              QStringLiteral("node name \"xmlRoot\" is invalid! (Line: 3)"));
    ParserLineNumber = 0;
    EXPECT_EQ(xml.Root()->Name(), AnsiString("r"));
}

TEST(XMLNode, IsValidTagName) {
    // A colon or underscore may lead, and blanks around the name are tolerated.
    for (const char* valid : {"a1", "_x", "ns:tag", "a-b", ":a", " a "})
        EXPECT_TRUE(TXMLNode::IsValidTagName(valid)) << valid;
    // The "xml" prefix is refused in any mix of case, and letters outside ASCII are refused as
    // well. Blanks are accepted only around a name, not inside it.
    for (const char* invalid : {"1a", "xmlData", "XmL", "a.b", "::", "", "   ", "-a", "a b", "ä"})
        EXPECT_FALSE(TXMLNode::IsValidTagName(invalid)) << invalid;
}

TEST(XMLNode, StripQuotes) {
    // A double-quoted part wins over a single-quoted one. A double quote that is not closed is
    // passed over, so the third case falls back to 'b', and text without quotes comes back
    // unchanged.
    EXPECT_EQ(TXMLNode::StripQuotes("x=\"a\" 'b'"), AnsiString("a"));
    EXPECT_EQ(TXMLNode::StripQuotes("x='b'"), AnsiString("b"));
    EXPECT_EQ(TXMLNode::StripQuotes("x=\"open 'b'"), AnsiString("b"));
    EXPECT_EQ(TXMLNode::StripQuotes("plain"), AnsiString("plain"));
}

TEST(XMLCommentList, ChecksTheText) {
    TXMLCommentList comments;
    EXPECT_EQ(MessageOf<EXMLInvalidComment>([&] { comments.Add(QStringLiteral("a--b")); }),
              QStringLiteral("Comment illegal due containing \"--\"!"));
    EXPECT_EQ(MessageOf<EXMLInvalidComment>([&] { comments.Add(QStringLiteral("abc-")); }),
              QStringLiteral("Comment illegal due ending with \"-\" character!"));
    // Blank text is skipped with -1 instead of raising. The next comment gets index 0, so nothing
    // was stored.
    EXPECT_EQ(comments.Add(QStringLiteral("   ")), -1);
    // The text form looks at the text as passed; the object form trims first.
    EXPECT_EQ(comments.Add(QStringLiteral("abc- ")), 0);
    EXPECT_THROW(comments.Add(TXMLComment(QStringLiteral("abc- "))), EXMLInvalidComment);
    EXPECT_EQ(comments.Add(QStringLiteral("two\r\nlines\n")), 1);
    // Both kinds of line end split the text, and the break at the end does not produce an empty
    // third line.
    EXPECT_EQ(comments.Comments(1)->Lines(), (QStringList{"two", "lines"}));
    EXPECT_EQ(comments.Comments(1)->Position(), cpPreNode);
    // The search text has "\r\n" after each line, the last included, although the comment was
    // passed in with a plain "\n" at its end.
    EXPECT_EQ(comments.Texts(QStringLiteral("two\r\nlines\r\n")), comments.Comments(1));
    EXPECT_EQ(comments.IndexOf(QStringLiteral("TWO\r\nLINES\r\n"), fmCaseInsensitive), 1);
    EXPECT_EQ(comments.IndexOf(QStringLiteral("TWO\r\nLINES\r\n"), fmCaseSensitive), -1);
    EXPECT_THROW(comments.SetComments(0, TXMLComment(QStringLiteral("x--"))), EXMLInvalidComment);
    comments.SetComments(0, TXMLComment(QStringLiteral("inside"), cpInsideNode));
    EXPECT_EQ(comments.Comments(0)->Position(), cpInsideNode);
    comments.Insert(0, std::make_unique<TXMLComment>(QStringLiteral("zero")));
    EXPECT_EQ(comments.Count(), 3);
    EXPECT_THROW(comments.Comments(3), EListError);
}

TEST(XMLNode, DeepCopyIsIndependent) {
    ItemDocument doc;
    TXMLNode* item = doc.root->Nodes().First();
    item->Comments().Add(QStringLiteral("note"));
    item->Value().SetAsString("text");
    TXMLNode::Create(*item, "sub", "1");

    // The first argument supplies configuration and level but does not attach the copy: it has
    // level 1 and no parent, and the root's list is unchanged.
    TXMLNode copy(doc.root, *item);
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.Level(), 1);
    EXPECT_EQ(copy.Name(), AnsiString("item"));
    EXPECT_EQ(copy.Value().AsString(), AnsiString("text"));
    // Configured and without parent, the copy counts as a root until it is added.
    EXPECT_FALSE(copy.HasAttributes());
    EXPECT_EQ(copy.AttributesUnchecked().GetAsString("V"), AnsiString("first"));
    EXPECT_EQ(copy.Comments().Count(), 1);
    ASSERT_EQ(copy.Nodes().Count(), 1);
    EXPECT_EQ(copy.Nodes().First()->Attributes().GetAsString("V"), AnsiString("1"));
    // The copy gets a string adapter of its own, which its children share. Sharing the original's
    // adapter would let an encoding change on one tree reach the other.
    EXPECT_NE(copy.StringAdapter(), item->StringAdapter());
    EXPECT_EQ(copy.Nodes().First()->StringAdapter(), copy.StringAdapter());

    copy.Nodes().First()->Attributes().SetAsString("V", "changed", false);
    EXPECT_EQ(item->Nodes().First()->Attributes().GetAsString("V"), AnsiString("1"));
    // Adds the root's own children to itself, so the source list grows while it is being read. The
    // copying has to stop after the original three, giving 6.
    EXPECT_TRUE(doc.root->AddChilds(&doc.root->Nodes()) && doc.root->Nodes().Count() == 6);
    EXPECT_FALSE(doc.root->AddChilds(nullptr));
}

TEST(XMLLib, LoadFromNodeAndSaveToNode) {
    ItemDocument doc;
    // A source within the document's own tree is refused, the root as well as a child, because
    // loading replaces that very tree. The refusal leaves root and children as they were.
    EXPECT_FALSE(doc.xml.LoadFromNode(doc.root));
    EXPECT_FALSE(doc.xml.LoadFromNode(doc.root->Nodes().First()));
    EXPECT_EQ(doc.xml.Root(), doc.root);
    EXPECT_EQ(doc.root->Nodes().Count(), 3);

    TXMLNode source("source");
    source.Attributes().SimpleAdd("a", "1");
    source.Value().SetAsString("dropped");
    TXMLNode::Create(source, "child", "x");
    // Loading takes over the name and the children of the source, but neither its attributes nor
    // its value.
    EXPECT_TRUE(doc.xml.LoadFromNode(&source));
    EXPECT_EQ(doc.xml.Root()->Name(), AnsiString("source"));
    EXPECT_EQ(childNames(*doc.xml.Root()), QStringList{"child"});
    EXPECT_FALSE(doc.xml.Root()->AttributesUnchecked().Exists("a"));
    EXPECT_TRUE(doc.xml.Root()->Value().IsNull());

    TXMLNode target("target");
    target.Value().SetAsString("lost");
    TXMLNode::Create(target, "old");
    // Saving replaces what the target had: its old name, child and value are gone afterwards.
    EXPECT_TRUE(doc.xml.SaveToNode(&target));
    EXPECT_EQ(target.Name(), AnsiString("source"));
    EXPECT_EQ(childNames(target), QStringList{"child"});
    EXPECT_TRUE(target.Value().IsNull());
    EXPECT_FALSE(doc.xml.SaveToNode(doc.xml.Root()->Nodes().First()));
    EXPECT_FALSE(doc.xml.SaveToNode(nullptr));

    // Loading null returns false but still clears the document, unlike the refused sources above.
    // With no root left, SaveToNode fails too.
    EXPECT_FALSE(doc.xml.LoadFromNode(nullptr));
    EXPECT_EQ(doc.xml.Root(), nullptr);
    EXPECT_FALSE(doc.xml.SaveToNode(&target));
}

TEST(XMLLib, ValuesByPath) {
    ItemDocument doc;
    doc.root->Nodes().First()->Value().SetAsString("Grüße");
    EXPECT_EQ(doc.xml.GetNodeValue(QStringLiteral("korvanta/item"), QStringLiteral("-")),
              QStringLiteral("Grüße"));
    // The default is not used for a node that exists without a value; the result is empty. A path
    // that names only the root does give the default.
    EXPECT_EQ(doc.xml.GetNodeValue(QStringLiteral("korvanta/other"), QStringLiteral("-")), QString());
    EXPECT_EQ(doc.xml.GetNodeValue(QStringLiteral("korvanta"), QStringLiteral("-")), QStringLiteral("-"));
    // Path segments accept the bracket form. A missing attribute, or the root with its attributes
    // not allowed, yields the default.
    EXPECT_EQ(doc.xml.GetAttributeValue(QStringLiteral("korvanta/item[1]"), "V", "-"), AnsiString("second"));
    EXPECT_EQ(doc.xml.GetAttributeValue(QStringLiteral("korvanta/item"), "W", "-"), AnsiString("-"));
    EXPECT_EQ(doc.xml.GetAttributeValue(QStringLiteral("korvanta"), "V", "-"), AnsiString("-"));
}

TEST(XMLLib, EncodingOfTheTree) {
    TXMLLib xml;
    EXPECT_EQ(xml.EncodingID(), QStringLiteral("UTF-8"));
    xml.SetEncodingID(QString());
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLNode* child = TXMLNode::Create(*xml.Root(), "c");
    EXPECT_EQ(xml.EncodingID(), QStringLiteral("UTF-8"));
    // The ID is kept as spelled and shows up both at the nodes and in the processing instructions.
    xml.SetEncodingID(QStringLiteral("utf-8"));
    EXPECT_EQ(child->EncodingID(), QStringLiteral("utf-8"));
    EXPECT_EQ(xml.ProcessingInstructions().Encoding(), QStringLiteral("utf-8"));

    // A node moved in from another tree keeps its own adapter; switching the encoding reaches it.
    auto foreign = std::make_unique<TXMLNode>("foreign");
    TStringAdapter* foreignAdapter = foreign->StringAdapter();
    xml.Root()->Nodes().Add(std::move(foreign));
    EXPECT_EQ(xml.Root()->Nodes().Last()->StringAdapter(), foreignAdapter);
    // An unsupported encoding raises. The following valid switch then has to reach the foreign
    // adapter, not only the document's own.
    EXPECT_THROW(xml.SetEncodingID(QStringLiteral("ISO-8859-1")), ESAWrongEncodingException);
    xml.SetEncodingID(QString());
    EXPECT_EQ(foreignAdapter->EncodingID(), QStringLiteral("UTF-8"));

    QStringList supported;
    TXMLLib::RetrieveSupportedEncodings(&supported);
    EXPECT_EQ(supported, (QStringList{"UTF-8", ""}));
}

TEST(XMLLib, SwitchingTheEncodingReachesEveryAdapterOfTheTree) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLNode::Create(*xml.Root(), "c");
    // This node brings an adapter that is separate from the document's, so a switch that changed
    // only the root's adapter would miss it and the child created below it.
    auto foreign =
        std::make_unique<TXMLNode>("foreign", std::make_shared<TStringAdapter>(QString(), nullptr));
    TStringAdapter* foreignAdapter = foreign->StringAdapter();
    xml.Root()->Nodes().Add(std::move(foreign));
    TXMLNode::Create(*xml.Root()->Nodes().Last(), "below");
    xml.SetEncodingID(QStringLiteral("utf-8"));
    EXPECT_EQ(foreignAdapter->EncodingID(), QStringLiteral("utf-8"));
    EXPECT_EQ(xml.Root()->Nodes().Last()->Nodes().First()->EncodingID(), QStringLiteral("utf-8"));
}

TEST(XMLLib, SetRootFromAnotherDocumentKeepsItsEncoding) {
    TXMLLib first;
    first.SetRoot(std::make_unique<TXMLNode>("a"));
    TXMLNode::Create(*first.Root(), "child");
    first.SetEncodingID(QStringLiteral("utf-8"));
    // Detaching the root takes it out of the document and gives the caller ownership.
    std::unique_ptr<TXMLNode> moved = first.Root()->Detach();
    EXPECT_EQ(first.Root(), nullptr);

    TXMLLib second;
    second.SetEncodingID(QString());
    TStringAdapter* old = moved->StringAdapter();
    // The encoding of the incoming tree replaces the one set on the second document before. The
    // tree does not keep its adapter object, though, and its options are redirected at every level
    // checked, so nothing refers to the first document's options.
    second.SetRoot(std::move(moved));
    EXPECT_NE(second.Root()->StringAdapter(), old);
    EXPECT_EQ(second.EncodingID(), QStringLiteral("utf-8"));
    EXPECT_EQ(second.Root()->Options(), &second.Options());
    EXPECT_EQ(second.Root()->Nodes().First()->Options(), &second.Options());
}

TEST(XMLLib, ClearingTheRootClearsInstructionsAndDoctype) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    xml.ProcessingInstructions().Standalone = pisYes;
    xml.ProcessingInstructions().Version = "1.1";
    xml.ProcessingInstructions().StyleSheets().Add(std::make_unique<TXMLStyleSheet>());
    xml.DTD().Location = delSystem;
    // Clearing resets the document-wide parts as well as the root: standalone flag, version, style
    // sheets and doctype location return to their defaults.
    xml.Clear();
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_EQ(xml.ProcessingInstructions().Standalone, pisNotDefined);
    EXPECT_EQ(xml.ProcessingInstructions().Version, AnsiString("1.0"));
    EXPECT_EQ(xml.ProcessingInstructions().StyleSheets().Count(), 0);
    EXPECT_EQ(xml.DTD().Location, delNoDTD);
}

TEST(XMLLib, DeletingTheRootLeavesTheDocumentWithoutRoot) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    // Deletes a node that the document owns. The node has to sign off on destruction, otherwise
    // the document would keep a dangling root and delete it a second time.
    delete xml.Root();
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_TRUE(xml.ToString().isEmpty());
}

TEST(XMLValue, CdataFlagAndAssign) {
    // The tab is what calls for CDATA here, and the constructor sets the flag from the text by
    // itself.
    TXMLValue value("a\tb");
    EXPECT_TRUE(value.NeedsCDATA());
    EXPECT_TRUE(value.UseCDATA());
    // CR and LF side by side need CDATA in either order, while a single one of them does not.
    for (const char* text : {"a\r\nb", "a\n\rb"})
        EXPECT_TRUE(TXMLValue(text).NeedsCDATA()) << text;
    for (const char* text : {"a\nb", "a\rb", "plain"})
        EXPECT_FALSE(TXMLValue(text).NeedsCDATA()) << text;
    // The flag can be forced for text that would not need it; Assign carries over both the flag
    // and the binary mode.
    TXMLValue flagged("x", true);
    flagged.SetBinaryMode(bvmBASE64);
    TXMLValue copy;
    copy.Assign(&flagged);
    EXPECT_TRUE(copy.UseCDATA());
    EXPECT_EQ(copy.BinaryMode(), bvmBASE64);
    // Assigning null resets the value, the flag and the binary mode. TXMLAttribute::Assign, in
    // contrast, raises on null.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsNull());
    EXPECT_FALSE(copy.UseCDATA());
    EXPECT_EQ(copy.BinaryMode(), bvmHex);
}

TEST(XMLLibConfig, DefaultsAndReset) {
    TXMLLibConfig config;
    config.AttrNameCaseInsensitive = true;
    config.OutputLevelCharIndent = 0;
    config.StringAdapter->EntityCoding = saecDisabled;
    // The reset is partial: the case option keeps the value set above, while indent and entity
    // coding go back to 2 and saecNamed.
    config.ResetToDefaults();
    EXPECT_TRUE(config.AttrNameCaseInsensitive);
    EXPECT_EQ(config.OutputLevelCharIndent, 2);
    EXPECT_EQ(config.StringAdapter->EntityCoding, saecNamed);
    EXPECT_TRUE(config.WriteEOL);
    EXPECT_TRUE(config.AttributeQuoteChars.test('"'));
    EXPECT_EQ(config.AttributeQuoteChars.count(), 1u);
    EXPECT_EQ(config.ParserIllegalCharCounter, 10);
    EXPECT_EQ(config.BooleanEvaluationStrings.size(), 2);
    EXPECT_EQ(config.BooleanEvaluationStrings[1][1], QStringLiteral("yes"));
    // A document starts with WriteEOL off, whereas a configuration created on its own has it on.
    EXPECT_FALSE(TXMLLib().Options().WriteEOL);
}

TEST(XMLNode, AttributeListsAddedOrTakenOver) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLNode* node = TXMLNode::Create(*xml.Root(), "n", "v");
    auto extra = std::make_unique<TXMLAttributeList>(node);
    extra->SimpleAdd("a", "1");
    // Merges into the existing list: "a" joins the "V" that Create made from its third argument,
    // which gives 2.
    node->SetAttributeList(std::move(extra), asmAddAttributes);
    EXPECT_EQ(node->Attributes().Count(), 2);

    auto replacement = std::make_unique<TXMLAttributeList>();
    replacement->SimpleAdd("b", "2");
    TXMLAttributeList* taken = replacement.get();
    node->SetAttributeList(std::move(replacement), asmOverwriteAttributes);
    // Overwriting adopts the passed list object itself, so the address is the same, and binds it
    // to the node and the document's options. References to the earlier list must not be used
    // after this.
    EXPECT_EQ(&node->Attributes(), taken);
    EXPECT_EQ(taken->Node(), node);
    EXPECT_EQ(taken->Options(), &xml.Options());
    EXPECT_EQ(node->Attributes().GetAsString("b"), AnsiString("2"));

    auto duplicate = std::make_unique<TXMLAttributeList>();
    duplicate->SimpleAdd("b", "3");
    // When merging, a name that is already present raises instead of being skipped or overwritten.
    EXPECT_THROW(node->SetAttributeList(std::move(duplicate), asmAddAttributes), EXMLNodeAttrNameExists);
}
