// The four settings files that the start-up loads, written to the names the program uses and read
// back field for field, and what a damaged one does: the program keeps the values of creation,
// reports, and leaves the file alone until a setting changes.
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "SystemUtils.h"

#include "DataTree.h"
#include "PropertyWalk.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// One settings file with a fresh object of its kind, loaded and saved as the client shell does.
class SettingsFile {
public:
    // Objects are held and deleted through pointers to this base.
    virtual ~SettingsFile() = default;
    virtual QString FileName() const = 0;
    virtual bool Load() = 0;
    // What the start-up runs right after loading.
    virtual void Validate() {}
    virtual bool Save() = 0;
    virtual bool Changed() const = 0;
    // Values other than those at creation, in every stored field.
    virtual void FillEveryField() = 0;
    // What the user does in a dialog: one setting changed.
    virtual void ChangeOneSetting() = 0;
    // Other has to be of the same concrete kind: the implementations cast it without a check.
    virtual void ExpectSameFields(const SettingsFile& Other) const = 0;
    virtual void ExpectCreationValues() const = 0;

    // Load as the start-up does, with the validation that follows it.
    bool StartUp() {
        // Validation also runs after a failed load, and the result of the load is returned
        // unchanged. The values a test sees afterwards are therefore validated ones in either
        // case.
        const bool loaded = Load();
        Validate();
        return loaded;
    }
    // The shell's periodic save: only an object whose changed flag is set is written.
    void SaveWhenChanged() {
        if (Changed())
            Save();
    }
};

// The objects of the streamable base (options, local options, system settings).
template <class T> class ObjectFile : public SettingsFile {
public:
    // The name is passed as a function and asked for at each use, so no path is fixed when the
    // object is made.
    explicit ObjectFile(std::function<QString()> Name) : m_name(std::move(Name)) {
        // Only the system settings need a key. The handler is set at construction so that it is in
        // place before the first load or save.
        if constexpr (std::is_same_v<T, TSystemClas>)
            object.OnGetCryptKey = OnGetSystemCryptKey;
    }
    QString FileName() const override { return m_name(); }
    bool Load() override { return object.LoadFromFile(FileName()); }
    void Validate() override {
        // For the other types this compiles to an empty step.
        if constexpr (std::is_same_v<T, TOptions>)
            object.ValidateProperties();
    }
    bool Save() override { return object.SaveToFile(FileName()); }
    bool Changed() const override { return object.Changed; }
    void FillEveryField() override { ChangeEveryProperty(object, 3); }
    // Touches all properties, with a number other than the 3 of FillEveryField. The test needs the
    // changed flag set and the stored bytes altered, and this does both.
    void ChangeOneSetting() override { ChangeEveryProperty(object, 11); }
    void ExpectSameFields(const SettingsFile& Other) const override {
        ExpectSameProperties(object, static_cast<const ObjectFile&>(Other).object);
    }
    void ExpectCreationValues() const override {
        T created;
        // Start-up validates the options even when loading fails, so the object compared against
        // has to be validated too. Otherwise a value adjusted by validation would count as a
        // difference.
        if constexpr (std::is_same_v<T, TOptions>)
            created.ValidateProperties();
        ExpectSameProperties(object, created);
    }

    T object;

private:
    std::function<QString()> m_name;
};

// Mandanten are nested collections, so filling and comparing have to walk down by hand: mandant,
// users, their addresses with telecoms, and the users' own telecoms.
class MandantenFile : public SettingsFile {
public:
    QString FileName() const override { return KorvantaClientManager().GetMandantenBinFile(); }
    bool Load() override { return mandanten.LoadFromFile(FileName()); }
    void Validate() override { mandanten.ValidateProperties(); }
    bool Save() override { return mandanten.SaveToFile(FileName()); }
    bool Changed() const override { return mandanten.Changed; }
    void FillEveryField() override {
        // The second arguments keep neighbours apart, so that swapped entries show. For i = 1 and
        // j = 1 the mandant gets 10, the user 11, the address and its telecom 1, and the user's
        // own telecom 6.
        for (int i = 0; i < 2; ++i) {
            TMandant* mandant = mandanten.Add();
            ChangeEveryProperty(*mandant, 10 * i);
            for (int j = 0; j < 2; ++j) {
                TUser* user = mandant->Users()->Add();
                ChangeEveryProperty(*user, 10 * i + j);
                TKorvantaAddress* address = user->Addresses()->Add();
                ChangeEveryProperty(*address, j);
                ChangeEveryProperty(*address->Telecoms()->Add(), j);
                ChangeEveryProperty(*user->Telecoms()->Add(), j + 5);
            }
        }
    }
    // Here the change is a new entry, so after a failed load the count goes from 0 to 1.
    void ChangeOneSetting() override { mandanten.Add()->SetBSNR("123456700"); }
    void ExpectSameFields(const SettingsFile& Other) const override {
        const TMandanten& other = static_cast<const MandantenFile&>(Other).mandanten;
        // Counts are asserted before the items are read, because a shorter list would be indexed
        // past its end. A failed ASSERT leaves only this method; the calling test goes on.
        ASSERT_EQ(mandanten.Count(), other.Count());
        for (int i = 0; i < mandanten.Count(); ++i) {
            ExpectSameProperties(*mandanten.Items(i), *other.Items(i));
            const TUsers* users = mandanten.Items(i)->Users();
            const TUsers* otherUsers = other.Items(i)->Users();
            ASSERT_EQ(users->Count(), otherUsers->Count());
            for (int j = 0; j < users->Count(); ++j) {
                const TUser* user = users->Items(j);
                const TUser* otherUser = otherUsers->Items(j);
                ExpectSameProperties(*user, *otherUser);
                // Equal counts are not enough for the reads below: each user needs at least one
                // address with a telecom, and one telecom of its own. FillEveryField adds exactly
                // one of each.
                ASSERT_EQ(user->Addresses()->Count(), otherUser->Addresses()->Count());
                ExpectSameProperties(*user->Addresses()->Items(0), *otherUser->Addresses()->Items(0));
                ExpectSameProperties(*user->Addresses()->Items(0)->Telecoms()->Items(0),
                                     *otherUser->Addresses()->Items(0)->Telecoms()->Items(0));
                ASSERT_EQ(user->Telecoms()->Count(), otherUser->Telecoms()->Count());
                ExpectSameProperties(*user->Telecoms()->Items(0), *otherUser->Telecoms()->Items(0));
            }
        }
    }
    void ExpectCreationValues() const override { EXPECT_EQ(mandanten.Count(), 0); }

    TMandanten mandanten;
};

// One parameter of the suite. Each call of make returns a new object, so writer, reader and
// restarted program share no state except the files.
struct FileKind {
    const char* name;
    std::function<std::unique_ptr<SettingsFile>()> make;
    // True when the stored bytes must not show the plain text and the file depends on the key
    // file.
    bool enciphered;
};

// The names become part of the test names, so they have to be unique and free of blanks and
// punctuation.
const FileKind fileKinds[] = {
    {"Options",
     [] {
         return std::make_unique<ObjectFile<TOptions>>(
             [] { return KorvantaClientManager().GetOptionsBinFile(); });
     },
     false},
    {"LocalOptions",
     [] {
         return std::make_unique<ObjectFile<TLocalOptions>>(
             [] { return KorvantaClientManager().GetLocalOptionsBinFile(); });
     },
     false},
    {"Mandanten", [] { return std::make_unique<MandantenFile>(); }, false},
    {"System",
     [] {
         return std::make_unique<ObjectFile<TSystemClas>>(
             [] { return KorvantaClientManager().GetSystemBinFile(); });
     },
     true},
};

class SettingsFileKind : public ::testing::TestWithParam<FileKind> {
protected:
    // The file as the program wrote it, with a value other than its creation value in every field.
    std::unique_ptr<SettingsFile> writeFilled() {
        std::unique_ptr<SettingsFile> written = GetParam().make();
        written->FillEveryField();
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(written->Save());
        return written;
    }

    TDataTree tree;
};

} // namespace

TEST_P(SettingsFileKind, IsWrittenAndReadBackFieldForField) {
    const std::unique_ptr<SettingsFile> written = writeFilled();
    // Saving has to clear the changed flag, or the periodic save would write the same file again
    // and again.
    EXPECT_FALSE(written->Changed());
    const QByteArray file = ReadFileBytes(written->FileName());
    // An empty file would pass the enciphered case below without proving anything.
    ASSERT_FALSE(file.isEmpty());
    // Only the system settings are enciphered; the others are the plain stream form.
    EXPECT_EQ(file.contains("Wert"), !GetParam().enciphered);

    const std::unique_ptr<SettingsFile> readBack = GetParam().make();
    ASSERT_TRUE(readBack->Load());
    written->ExpectSameFields(*readBack);
    // Filling the fields during a load must not count as a change by the user.
    EXPECT_FALSE(readBack->Changed());
}

TEST_P(SettingsFileKind, ADamagedFileLeavesTheCreationValuesAndStaysUntilASettingChanges) {
    struct Damage {
        const char* name;
        std::function<void(const QString& fileName)> apply;
        bool onlyEnciphered;
    };
    // The first three entries damage the settings file itself. The last leaves it whole and
    // replaces the key file, which matters only to a kind that is enciphered.
    const Damage damages[] = {
        {"truncated",
         [](const QString& fileName) { WriteFileBytes(fileName, ReadFileBytes(fileName).left(24)); }, false},
        {"cut by one byte",
         [](const QString& fileName) { WriteFileBytes(fileName, ReadFileBytes(fileName).chopped(1)); },
         false},
        {"empty", [](const QString& fileName) { WriteFileBytes(fileName, {}); }, false},
        {"another key",
         [](const QString&) {
             WriteFileBytes(KorvantaClientManager().GetSystemKeyFile(), "0123456789ABCDEF0123456789ABCDEF\n");
         },
         true},
    };
    for (const Damage& damage : damages) {
        if (damage.onlyEnciphered && !GetParam().enciphered)
            continue;
        SCOPED_TRACE(damage.name);
        // Each round starts without a key file, so that none from an earlier round affects what
        // writeFilled stores.
        QFile::remove(KorvantaClientManager().GetSystemKeyFile());
        const std::unique_ptr<SettingsFile> written = writeFilled();
        damage.apply(written->FileName());
        // Read after the damage: these bytes are the reference for whether the program has touched
        // the file.
        const QByteArray damaged = ReadFileBytes(written->FileName());

        // Created only now, so the reports collected come from the start-up and not from writing
        // the file.
        TReportRecorder reports;
        const std::unique_ptr<SettingsFile> program = GetParam().make();
        EXPECT_FALSE(program->StartUp());
        program->ExpectCreationValues();
        EXPECT_FALSE(reports.Reports().empty());
        // A flag set by the failed load or by validation would make the next periodic save
        // overwrite the damaged file with creation values.
        EXPECT_FALSE(program->Changed());

        program->SaveWhenChanged();
        EXPECT_EQ(ReadFileBytes(written->FileName()), damaged);

        // From here on the user's change counts for more than the damaged file, and the save
        // replaces it.
        program->ChangeOneSetting();
        program->SaveWhenChanged();
        EXPECT_NE(ReadFileBytes(written->FileName()), damaged);
        // A new object proves that the replacement is readable. In the round with another key,
        // this also shows that saving and loading agree on the key now in place.
        const std::unique_ptr<SettingsFile> next = GetParam().make();
        EXPECT_TRUE(next->Load());
        program->ExpectSameFields(*next);
    }
}

// The generator appends the kind's name, as in a test ending in /Options, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(SettingsFiles, SettingsFileKind, ::testing::ValuesIn(fileKinds),
                         [](const auto& info) { return std::string(info.param.name); });
