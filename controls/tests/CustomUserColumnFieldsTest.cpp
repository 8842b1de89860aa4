// User-defined column fields: the display and stored forms of values by field type, the row's
// growth and the change veto, names, the XML and stream forms against hand-written documents.
#include "CustomUserColumnFields.h"
#include "ReportRecorder.h"
#include "xml/XMLLib.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// fields holds the column definitions and values one row of stored texts; a field and its value
// belong together by index alone. Both live through a whole test, so the table tests clear fields
// before each case.
struct UserFields : ::testing::Test {
    TCustomUserColumnFields fields;
    TUserColumnValues values;

    // The new field stays in fields, and the returned pointer is for setting further properties.
    // Do not keep it across a Clear of the list.
    TCustomUserColumnField* Field(TUserColumnFieldType Type, const QString& DisplayFormat = {}) {
        TCustomUserColumnField* field = fields.Add();
        field->SetUserColumnFieldType(Type);
        field->SetDisplayFormat(DisplayFormat);
        return field;
    }
    // Writes the stored texts directly, without PutValue, so the change handler does not see them
    // and nothing limits the row to the number of fields.
    void Row(const QStringList& Stored) {
        values.Clear();
        for (const QString& text : Stored)
            values.Add()->SetColumnValue(text);
    }
};

TEST_F(UserFields, GetValueShowsNumbersByFormatAndPickIDsByText) {
    struct Case {
        const char* name;
        TUserColumnFieldType type;
        const char* format;
        bool nonZero;
        const char* stored;
        const char* shown;
    };
    // Formatting comes before the zero test: 0 with the format 0.00 becomes 0,00, which still
    // reads as zero and is hidden. Currency and date fields ignore both settings, and an empty
    // text skips the conversion, so nothing is reported or turned into 0.
    const Case cases[] = {
        {"integer through its display format", uftInteger, "0.00", false, "3", "3,00"},
        {"float without a format as stored", uftFloat, "", false, "3,5", "3,5"},
        {"zero hidden when only non-zero is shown", uftInteger, "", true, "0", ""},
        {"formatted zero hidden too", uftFloat, "0.00", true, "0", ""},
        {"non-zero kept", uftFloat, "", true, "2", "2"},
        {"currency neither formatted nor hidden", uftCurrency, "0.00", true, "0", "0"},
        {"date as stored", uftDate, "yyyy", false, "05.03.2024", "05.03.2024"},
        {"empty text not converted", uftInteger, "0.00", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fields.Clear();
        // Field takes no argument for this setting, so it is set on the pointer Field returns.
        Field(c.type, QString::fromUtf8(c.format))->SetShowOnlyNonZerro(c.nonZero);
        Row({QString::fromUtf8(c.stored)});
        EXPECT_EQ(fields.GetValue(&values, 0), QString::fromUtf8(c.shown));
    }
}

TEST_F(UserFields, APickValueShowsItsItemTextOnlyForTheExactID) {
    TCustomUserColumnField* field = Field(uftCombo);
    TUserItem* item = field->UserItems()->Add();
    item->SetItemText(QStringLiteral("Kasse"));
    item->SetID(AnsiString("ABC"));
    Row({QStringLiteral("ABC"), QStringLiteral("abc")});
    // The second field has no pick entries, so its value finds no item text and shows as empty,
    // not as the bare ID.
    fields.Add()->SetUserColumnFieldType(uftCombo);
    EXPECT_EQ(fields.GetValue(&values, 0), QStringLiteral("Kasse"));
    EXPECT_EQ(fields.GetValue(&values, 1), QString());
}

TEST_F(UserFields, GetValueReportsATextThatIsNoNumberAndGivesWhatItHas) {
    // Has to exist before the calls that report, as it collects what they send.
    TReportRecorder reports;
    Field(uftInteger, QStringLiteral("0.00"));
    Field(uftInteger, QStringLiteral("#,##0.00"))->SetShowOnlyNonZerro(true);
    Row({QStringLiteral("drei"), QStringLiteral("1234")});
    // A failed conversion is reported and the stored text is given back, so a single bad value
    // does not stop the display of a row.
    EXPECT_EQ(fields.GetValue(&values, 0), QStringLiteral("drei"));
    // The grouped text does not read back for the zero test: the formatted text stays.
    EXPECT_EQ(fields.GetValue(&values, 1), QStringLiteral("1.234,00"));
    // One report comes from "drei", the other from reading the grouped text back in the second
    // field. A value that formats well can therefore still cause a report.
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TUserColumnFields.GetValue... 'drei'")));
    // Outside the values, or beyond the fields, nothing is converted.
    EXPECT_EQ(fields.GetValue(&values, 2), QString());
    // Indexes outside the row are answered with an empty text on both sides, so callers need no
    // range check of their own.
    EXPECT_EQ(fields.GetValue(&values, -1), QString());
}

TEST_F(UserFields, TypedTextsTakeTheirStoredForm) {
    struct Case {
        const char* name;
        TUserColumnFieldType type;
        const char* format;
        const char* typed;
        const char* stored;
    };
    // Numbers pass through a conversion, so "3,50" is stored as 3,5 and an unreadable float as 0,
    // while integers stay as typed. Unreadable dates and times are stored as empty, not as 0. For
    // these two the display format already shapes the stored text, which is why GetValue can show
    // a date as stored without formatting it again.
    const Case cases[] = {
        {"float loses trailing zeros", uftFloat, "", "3,50", "3,5"},
        {"whole float has no separator", uftFloat, "", "12", "12"},
        {"unreadable float is 0", uftFloat, "", "abc", "0"},
        {"currency amount", uftCurrency, "", "12,30 €", "12,3"},
        {"integer as typed", uftInteger, "", "007", "007"},
        {"y is yes", uftBoolean, "", "y", "Ja"},
        {"J is yes", uftBoolean, "", "Jawohl", "Ja"},
        {"1 is yes", uftBoolean, "", "1", "Ja"},
        {"n is no", uftBoolean, "", "n", "Nein"},
        {"0 is no", uftBoolean, "", "0", "Nein"},
        {"x is no", uftBoolean, "", "x", "Nein"},
        {"empty is no", uftBoolean, "", "", "Nein"},
        {"six digits get dots and the century", uftDate, "", "150324", "15.03.2024"},
        {"date through its display format", uftDate, "yyyy-mm-dd", "15.03.2024", "2024-03-15"},
        {"no date stores nothing", uftDate, "", "morgen", ""},
        {"empty date stays empty", uftDate, "", "", ""},
        {"time in the long format", uftTime, "", "9:30", "09:30:00"},
        {"time through its display format", uftTime, "hh:nn", "9:30", "09:30"},
        {"no time stores nothing", uftTime, "", "bald", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fields.Clear();
        Field(c.type, QString::fromUtf8(c.format));
        // The index selects the field whose type decides the conversion; no row is involved.
        EXPECT_EQ(fields.ConvertInputStringToSaveString(0, QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(UserFields, PutValueGrowsTheRowAndLetsTheHandlerVetoOrReplace) {
    Row({QStringLiteral("a")});
    // The row has one value, so index 3 first adds empty values at 1 and 2 and then stores d.
    // There is no handler yet, so the text goes in unchanged.
    fields.PutValue(-1, &values, 3, QStringLiteral("d"));
    // Each value is followed by the separator, the last one included. An empty separator argument
    // stands for the bar.
    EXPECT_EQ(values.ToString(QStringLiteral(";")), QStringLiteral("a;;;d;"));
    EXPECT_EQ(values.ToString({}), QStringLiteral("a|||d|"));

    // A negative index is ignored: the row neither grows nor changes.
    fields.PutValue(-1, &values, -1, QStringLiteral("x"));
    EXPECT_EQ(values.Count(), 4);

    QList<int> unknownIndexes;
    // NewValue and CanChange are references. A refusal keeps the old value, and a changed NewValue
    // is what gets stored.
    fields.OnChangeUserFieldValue = [&](int UnknownIndex, int Index, QString& NewValue, bool& CanChange) {
        unknownIndexes << UnknownIndex;
        if (Index == 0)
            CanChange = false;
        else
            NewValue = NewValue.toUpper();
    };
    fields.PutValue(7, &values, 0, QStringLiteral("z"));
    fields.PutValue(8, &values, 1, QStringLiteral("b"));
    EXPECT_EQ(values.ToString(QStringLiteral(";")), QStringLiteral("a;B;;d;"));
    // The first argument of PutValue reaches the handler untouched, for the refused change as well
    // as for the accepted one.
    EXPECT_EQ(unknownIndexes, (QList<int>{7, 8}));
}

TEST_F(UserFields, RowsAsDelimitedTexts) {
    Field(uftString);
    Field(uftString);
    Field(uftString)->SetDefaultValue(QStringLiteral("neu"));
    Row({QStringLiteral("eins"), QString(), QString()});
    // Here the separator stands only between values, so three values give two of them, unlike
    // ToString, which also ends the last value with one.
    EXPECT_EQ(fields.DisplayValues(&values, u';'), QStringLiteral("eins;;"));
    Row({});
    // The length of the row decides, not the number of fields: an empty row gives an empty text
    // despite three fields.
    EXPECT_EQ(fields.DisplayValues(&values, u';'), QString());

    // The empty part between two separators is kept as a value, so the c stays in column 2.
    fields.EnterValues(&values, QStringLiteral("a;;c"), u';');
    EXPECT_EQ(values.ToString(QStringLiteral(";")), QStringLiteral("a;;c;"));
    Row({});
    // Filling defaults also lengthens the row to all three fields; those without a default get an
    // empty text.
    fields.FillDefaultValues(-1, &values);
    EXPECT_EQ(values.ToString(QStringLiteral(";")), QStringLiteral(";;neu;"));
}

TEST_F(UserFields, IncDecIntegerStepsTheShownNumber) {
    Field(uftInteger);
    // An empty value counts as 0, so one step down gives -1 and two steps up from there give 1.
    // The sign is passed as a character, not as an amount.
    Row({QString()});
    fields.IncDecInteger(&values, -1, 0, nullptr, u'-');
    EXPECT_EQ(values.Items(0)->ColumnValue(), QStringLiteral("-1"));
    fields.IncDecInteger(&values, -1, 0, nullptr, u'+');
    fields.IncDecInteger(&values, -1, 0, nullptr, u'+');
    EXPECT_EQ(values.Items(0)->ColumnValue(), QStringLiteral("1"));
}

TEST_F(UserFields, NamesAndHelpComponentsByIndex) {
    TCustomUserColumnField* preis = Field(uftFloat);
    preis->SetName(QStringLiteral("Preis"));
    TCustomUserColumnField* menge = Field(uftInteger);
    menge->SetName(QStringLiteral("Menge"));
    menge->SetCellHelpComponent(chcNumber);
    TCustomUserColumnField* unnamed = Field(uftString);

    EXPECT_EQ(fields.IndexOfName(QStringLiteral("MENGE")), 1);
    EXPECT_EQ(fields.IndexOfName(QStringLiteral("Summe")), -1);
    // A name passes when it is not empty and no other field has it, ignoring case.
    EXPECT_TRUE(fields.CheckFieldName(preis));
    EXPECT_FALSE(fields.CheckFieldName(unnamed));
    unnamed->SetName(QStringLiteral("PREIS"));
    // Once the third field is called PREIS, the check fails for the first field too, although that
    // one did not change.
    EXPECT_FALSE(fields.CheckFieldName(preis));

    EXPECT_EQ(fields.GetCellHelpComponent(1), chcNumber);
    // An index below zero or past the last field gives chcNone, so a lookup for a missing column
    // needs no check beforehand.
    EXPECT_EQ(fields.GetCellHelpComponent(-1), chcNone);
    EXPECT_EQ(fields.GetCellHelpComponent(fields.Count()), chcNone);
}

TEST_F(UserFields, DeleteAndFireBracketsTheDeletion) {
    Field(uftString);
    Field(uftString);
    QStringList events;
    fields.OnBeforeDelete = [&](TCustomUserColumnFields*, int Index) {
        // Each handler records the count it sees. The 2 before and the 1 after show that the
        // deletion lies between the two calls.
        events << QStringLiteral("before %1 of %2").arg(Index).arg(fields.Count());
    };
    fields.OnAfterDelete = [&](TCustomUserColumnFields*) {
        events << QStringLiteral("after %1").arg(fields.Count());
    };
    // Adding the fields may have raised the flag, so it is lowered to make the final check depend
    // on the deletion.
    fields.Changed = false;
    fields.DeleteAndFire(0);
    EXPECT_EQ(events, (QStringList{QStringLiteral("before 0 of 2"), QStringLiteral("after 1")}));
    EXPECT_TRUE(fields.Changed);
}

TEST_F(UserFields, AChangeInAPickListMarksTheFieldAndTheList) {
    TCustomUserColumnField* field = Field(uftCombo);
    fields.Changed = false;
    // Field and list each have a flag, and both are lowered, since the pick list has to raise
    // both.
    field->SetChanged(false);
    // A new column width does not mark the list, which separates a change of layout from a change
    // of content such as a new pick entry.
    field->SetColumnWidht(90);
    EXPECT_FALSE(fields.Changed);
    field->UserItems()->Add();
    EXPECT_TRUE(field->Changed());
    EXPECT_TRUE(fields.Changed);
}

TEST_F(UserFields, EnterIsConsumedAndOtherKeysPass) {
    QObject other;
    // 13 is the code of the Enter key. The key is passed by reference, and setting it to 0 marks
    // it as handled, so nothing after the handler acts on it.
    quint16 key = 13;
    fields.OnUserFieldsOnKeyDown(&other, key, 0);
    EXPECT_EQ(key, 0);
    key = 65;
    fields.OnUserFieldsOnKeyDown(&other, key, 0);
    EXPECT_EQ(key, 65);
}

TEST(UserItems, ToStringListsTextIDAndPicture) {
    TUserItems items;
    TUserItem* a = items.Add();
    a->SetItemText(QStringLiteral("A"));
    a->SetImageIndex(3);
    TUserItem* b = items.Add();
    b->SetItemText(QStringLiteral("B"));
    // The entry without a picture is written with 0. New items get an ID of 32 characters by
    // themselves, so the expected text is built from the items and not written out.
    EXPECT_EQ(items.ToString(),
              QStringLiteral("A|%1|3;B|%2|0;").arg(a->ID().toQString(), b->ID().toQString()));
    EXPECT_EQ(a->ID().toQString().size(), 32);
    EXPECT_EQ(items.ItemTextOfID(b->ID().toQString()), QStringLiteral("B"));
}

TEST(UserColumnFieldTexts, FollowTheOrdinals) {
    // The tables are read by the ordinal of the enumeration, so inserting or reordering a value
    // shifts every text behind it. The sizes reveal a missing text, the single lookups a shifted
    // one.
    EXPECT_EQ(UserColumnFieldTypeTexts().size(), 10);
    EXPECT_EQ(UserColumnFieldTypeTexts().at(uftCurrency), QStringLiteral("Währung"));
    EXPECT_EQ(UserColumnFieldTypeTexts().at(uftBitmap), QStringLiteral("Bild"));
    EXPECT_EQ(CellHelpComponentTexts().at(chcInterRun), QStringLiteral("Manuell"));
    EXPECT_EQ(CellHelpComponentTexts().size(), 6);
}

QByteArray XmlOf(const TCustomUserColumnFields& Fields) {
    TXMLLib xml;
    // Without line ends the document is one line, but the indentation stays, which explains the
    // runs of spaces in the expected texts.
    xml.Options().WriteEOL = false;
    xml.SetRoot(std::make_unique<TXMLNode>("Form"));
    // An EXPECT is used because ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(Fields.ToXML(xml.Root()));
    return xml.ToString();
}

TEST(UserColumnFieldsXML, AnEmptyListWritesAnEmptyElement) {
    const TCustomUserColumnFields fields;
    // The list element is written even without fields, and in its short form.
    EXPECT_EQ(XmlOf(fields),
              QByteArray(R"(<?xml version="1.0" encoding="UTF-8" ?><Form>  <UserFields /></Form>)"));
}

TEST(UserColumnFieldsXML, AFieldWritesItsPropertiesButNotGUIDHelpPickListOrSecondWidth) {
    TCustomUserColumnFields fields;
    TCustomUserColumnField* field = fields.Add();
    field->SetName(QStringLiteral("Größe"));
    field->SetDescription(QStringLiteral("in cm"));
    field->SetUserColumnFieldType(uftFloat);
    field->SetShowInForm(false);
    field->SetAlignment(vcl::TAlignment::taCenter);
    field->SetDisabled(true);
    field->SetReadOnly(true);
    field->SetNoSort(true);
    field->SetTabOrder(4);
    field->SetColumnWidht(120);
    field->SetColumnPosition(2);
    field->SetDefaultValue(QStringLiteral("170"));
    // This value, the second width and the pick entry are set only so that their absence from the
    // expected text means something; at their defaults a missing element would prove less.
    field->SetCellHelpComponent(chcNumber);
    field->SetCanGrouping(false);
    field->SetDisplayFormat(QStringLiteral("0.0"));
    field->SetShowOnlyNonZerro(true);
    field->SetShowSum(true);
    field->SetWidth_weg(77);
    field->UserItems()->Add()->SetItemText(QStringLiteral("x"));
    // Enumerations are written as ordinals, so FieldType 3 is uftFloat and Alignment 2 is
    // taCenter. Letters outside ASCII become numeric references. ShowInList was never set and
    // still appears with 1, so defaults are written too. Some element names differ from the
    // property, such as ShowIfNonZerro for ShowOnlyNonZerro, and the order is part of the
    // comparison.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Form>  <UserFields>"
                                "    <UserField>"
                                "      <Name V=\"Gr&#246;&#223;e\" />"
                                "      <Description V=\"in cm\" />"
                                "      <FieldType V=\"3\" />"
                                "      <ShowInList V=\"1\" />"
                                "      <ShowInForm V=\"0\" />"
                                "      <Alignment V=\"2\" />"
                                "      <Disabled V=\"1\" />"
                                "      <ReadOnly V=\"1\" />"
                                "      <NoSort V=\"1\" />"
                                "      <TabOrder V=\"4\" />"
                                "      <ColumnWidht V=\"120\" />"
                                "      <ColumnPosition V=\"2\" />"
                                "      <DefaultValue V=\"170\" />"
                                "      <CanGrouping V=\"0\" />"
                                "      <DisplayFormat V=\"0.0\" />"
                                "      <ShowIfNonZerro V=\"1\" />"
                                "      <ShowSum V=\"1\" />"
                                "    </UserField>"
                                "  </UserFields></Form>";
    EXPECT_EQ(XmlOf(fields).toStdString(), expected.toStdString());
}

// A list of one float field with one pick-list entry, written by hand from the stream format:
// Int32 count, then per item its block (Int32 end position, then the published properties in
// order: integers, enumerations and Booleans as Int32, Unicode texts as Int32 count and UTF-16LE,
// ANSI texts as Int32 count and bytes, a nested collection as count and blocks).
const QByteArray kFieldListBytes =
    QByteArray::fromHex("01000000"                            // one field
                        "a5000000"                            // its block ends at 165
                        "00000000"                            // IntegerA
                        "0500000050007200650069007300"        // Name "Preis"
                        "00000000"                            // Description
                        "03000000"                            // UserColumnFieldType uftFloat
                        "01000000 01000000"                   // ShowInList, ShowInForm
                        "01000000"                            // Alignment taRightJustify
                        "00000000 00000000 00000000 00000000" // Disabled, ReadOnly, NoSort, TabOrder
                        "0200000047003100"                    // GUID "G1"
                        "5a000000"                            // ColumnWidht 90
                        "00000000"                            // ColumnPosition
                        "00000000"                            // DefaultValue
                        "02000000"                            // CellHelpComponent chcNumber
                        "01000000"                            // CanGrouping
                        "0400000030002e0030003000"            // DisplayFormat "0.00"
                        "00000000 00000000"                   // ShowOnlyNonZerro, ShowSum
                        "01000000"                            // UserItems: one entry
                        "a1000000"                            // its block ends at 161
                        "00000000"                            // IntegerA
                        "0100000031"                          // Version "1"
                        "00000000"                            // GUID ""
                        "020000004137"                        // ID "A7"
                        "00000000"                            // IntegerB
                        "00000000 00000000"                   // Marked, UserColor
                        "03000000"                            // ImageIndex
                        "020000004a006100"                    // ItemText "Ja"
                        "5a000000"                            // Width_weg 90
    );

// Checks both directions against the same fixed bytes. A round trip alone would miss an error that
// writing and reading have in common.
TEST(UserColumnFieldsStream, WritesAndReadsTheHandWrittenBytes) {
    TCustomUserColumnFields fields;
    // Only values that differ from a new field's defaults are set. The rest of the stream, such as
    // the column width of 90 and the ones for ShowInList and CanGrouping, comes from those
    // defaults, so changing a default breaks the comparison.
    TCustomUserColumnField* field = fields.Add();
    field->SetName(QStringLiteral("Preis"));
    field->SetUserColumnFieldType(uftFloat);
    field->SetAlignment(vcl::TAlignment::taRightJustify);
    field->SetGUID(QStringLiteral("G1"));
    field->SetCellHelpComponent(chcNumber);
    field->SetDisplayFormat(QStringLiteral("0.00"));
    TUserItem* item = field->UserItems()->Add();
    // A new item brings an ID of its own, so the identifying texts are fixed here to make the
    // bytes repeatable.
    item->SetGUID(AnsiString());
    item->SetID(AnsiString("A7"));
    item->SetImageIndex(3);
    item->SetItemText(QStringLiteral("Ja"));
    // The end positions show the nesting: the entry's block closes at 161, and Width_weg fills the
    // four bytes up to 165, where the field's block closes.
    EXPECT_EQ(fields.SaveToString().bytes().toHex(' ').toStdString(),
              kFieldListBytes.toHex(' ').toStdString());

    TCustomUserColumnFields read;
    // Reads the hand-written bytes and not the output from above, so a failure here points to the
    // reading side.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(kFieldListBytes)));
    ASSERT_EQ(read.Count(), 1);
    const TCustomUserColumnField* back = read.Items(0);
    EXPECT_EQ(back->Name(), QStringLiteral("Preis"));
    EXPECT_EQ(back->GUID(), QStringLiteral("G1"));
    EXPECT_EQ(back->CellHelpComponent(), chcNumber);
    EXPECT_EQ(back->Alignment(), vcl::TAlignment::taRightJustify);
    // Finding the entry by its ID shows that the nested list was read in full and that the reader
    // went on at the right place.
    EXPECT_EQ(back->UserItems()->ItemTextOfID(QStringLiteral("A7")), QStringLiteral("Ja"));
    EXPECT_EQ(back->UserItems()->Items(0)->ImageIndex(), 3);
}

} // namespace
