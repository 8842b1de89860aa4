// Object descriptions over arbitrary text, as loadobjfromfile and loadobjfromregistry read them from
// outside: the loader must never crash, may fail only with the interpreter's own error or the
// conversion error of a date or time, and must leave a tree whose children know their parent and
// that empties and frees cleanly. The first byte chooses a fresh object or an emptied one, whose
// lists stay. Whatever was loaded is saved, as saveobjtofile writes it, and loaded again: that must
// succeed, save to the same text and hold the same numbers.
#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"
#include "objects/ObjDescription.h"
#include "objects/ObjVariable.h"
#include "objects/UserObjects.h"
#include "runtime/Exception.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void descriptionFuzzerCheckTree(const korvanta::TObjVariable& Root) {
    using namespace korvanta;
    std::vector<const TObjVariable*> pending{&Root};
    while (!pending.empty()) {
        const TObjVariable& current = *pending.back();
        pending.pop_back();
        if (current.A.size() != 1)
            std::abort();
        const TObjChildList* children = current.A.front().ChildObjects.get();
        for (int i = 0; children && i < children->Count(); ++i) {
            if (children->Items(i).ParentObj != &current)
                std::abort();
            pending.push_back(&children->Items(i));
        }
    }
}

// Every number of Read is bit for bit the number of Written at the same place.
void descriptionFuzzerCheckNumbers(const korvanta::TObjVariable& Written, const korvanta::TObjVariable& Read) {
    using namespace korvanta;
    const TObjPropertyList* written = Written.A.front().Properties.get();
    const TObjPropertyList* read = Read.A.front().Properties.get();
    for (int i = 0; written && read && i < written->Count() && i < read->Count(); ++i) {
        const TObjValue& a = written->Items(i).ActValue;
        const TObjValue& b = read->Items(i).ActValue;
        if (a.Kind() == TObjValue::ovDouble && b.Kind() == TObjValue::ovDouble &&
            std::bit_cast<quint64>(a.Number()) != std::bit_cast<quint64>(b.Number()))
            std::abort();
    }
    const TObjChildList* writtenChildren = Written.A.front().ChildObjects.get();
    const TObjChildList* readChildren = Read.A.front().ChildObjects.get();
    for (int i = 0; writtenChildren && readChildren && i < writtenChildren->Count() && i < readChildren->Count(); ++i)
        descriptionFuzzerCheckNumbers(writtenChildren->Items(i), readChildren->Items(i));
}

// The saved text of Obj loads into a fresh object that saves the same text and holds the same
// numbers.
void descriptionFuzzerCheckRoundTrip(const korvanta::TObjVariable& Obj) {
    using namespace korvanta;
    try {
        const QString saved = UserObjectText(Obj);
        auto loaded = NewUserObject(QStringLiteral("P"), QStringLiteral("p"));
        LoadObjDescription(*loaded, saved);
        descriptionFuzzerCheckTree(*loaded);
        if (UserObjectText(*loaded) != saved)
            std::abort();
        descriptionFuzzerCheckNumbers(Obj, *loaded);
    } catch (const Exception&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    if (KeywordValue(TKeyword::kw_readonly).isEmpty()) {
        for (int i = 0; i < KeywordCount; ++i)
            SetKeywordValue(TKeyword(i), QString(KeywordName(TKeyword(i))).toUpper());
        // The spelling a saved read-only member carries.
        TInterCommand* readOnly = InterCommands().Add();
        readOnly->SetCommmand(QStringLiteral("readonly"));
        readOnly->SetUserCommmand(QStringLiteral("readonly"));
    }
    if (size == 0)
        return 0;
    auto obj = NewUserObject(QStringLiteral("O"), QStringLiteral("o"));
    if (data[0] & 1) {
        LoadObjDescription(*obj, QStringLiteral("40$User\n1$A$x\n41$User"));
        FreeObjVariable(obj.get());
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        LoadObjDescription(*obj, text);
    } catch (const EInterRun&) {
    } catch (const EConvertError&) {
    }
    descriptionFuzzerCheckTree(*obj);
    descriptionFuzzerCheckRoundTrip(*obj);
    FreeObjVariable(obj.get());
    descriptionFuzzerCheckTree(*obj);
    return 0;
}
