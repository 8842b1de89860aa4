// The key handler the user-form model gives the edits of user column fields, on real edits.
#include "CustomUserColumnFields.h"
#include "widgets/CustomEdit.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Runs one handler over four combinations of field and key, each with a new edit holding "4711".
// Only Enter on the account field empties the edit.
TEST(UserFieldEdits, EnterClearsOnlyAnEditOfAnAccountListField) {
    TCustomUserColumnFields fields;
    TCustomUserColumnField* konto = fields.Add();
    konto->SetCellHelpComponent(chcAccountList);
    TCustomUserColumnField* datum = fields.Add();
    datum->SetCellHelpComponent(chcDate);

    struct Case {
        const char* name;
        TCustomUserColumnField* field;
        quint16 key;
        const char* textAfter;
    };
    for (const Case& c :
         {Case{"account field, Enter", konto, 13, ""}, Case{"account field, other key", konto, 65, "4711"},
          Case{"date field, Enter", datum, 13, "4711"}, Case{"no field, Enter", nullptr, 13, "4711"}}) {
        SCOPED_TRACE(c.name);
        TEdit edit;
        edit.SetText(QStringLiteral("4711"));
        // The handler finds the field through the edit's tag object; nullptr stands for an edit
        // without a field.
        edit.SetTagObject(c.field);
        quint16 key = c.key;
        fields.OnUserFieldsOnKeyDown(&edit, key, 0);
        // The key is passed by reference: Enter comes back as 0 in every case, even without a
        // field, while 65 stays.
        EXPECT_EQ(key, c.key == 13 ? 0 : c.key);
        EXPECT_EQ(edit.Text(), QString::fromUtf8(c.textAfter));
    }
}

} // namespace
