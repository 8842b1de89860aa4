// Runs the billing statistics over arbitrary bytes read as an xDT billing file, loaded whole and
// read record by record, with both diagnosis rules and a quarter prompt that answers. The run must
// give a model or false with reports, never crash, hang or grow without bound; and both readings
// of the file must build the same model (where no apostrophe makes the record-by-record reader's
// contents differ).
#include "billing/BDT_Statistik.h"
#include "runtime/ProtocolManager.h"
#include "stream/TypeInfo.h"
#include "xdt/BDTDatei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

// Every published text and number of the model, nested lists included.
void billingDump(const QObject* Obj, QByteArray& Out) {
    for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
        if (!info.Published)
            continue;
        if (info.Kind == tkClass) {
            if (const auto* list = qobject_cast<const TSortableCollection*>(GetObjectProp(Obj, info))) {
                Out += '[' + QByteArray::number(list->Count());
                for (int i = 0; i < list->Count(); ++i)
                    billingDump(list->Items(i), Out);
                Out += ']';
            }
        } else if (IsAnsiStringKind(info.Kind))
            Out += GetAnsiStrProp(Obj, info).bytes() + '|';
        else if (info.Kind == tkFloat)
            Out += QByteArray::number(GetFloatProp(Obj, info), 'g', 17) + '|';
        else if (info.Kind == tkInteger || info.Kind == tkEnumeration)
            Out += QByteArray::number(GetOrdProp(Obj, info)) + '|';
    }
}

void billingAnswer(TBDT_Statistik& Statistik) {
    Statistik.OnInputQuery = [](const QString&, const QString&, QString& Value) {
        Value = QStringLiteral("01.04.2015");
        return true;
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/billingfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/billingfuzz-XXXXXX"));
    static const QString fileName = dir.filePath(QStringLiteral("input.con"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const bool apostrophe =
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)).contains('\'');
    for (const bool mehrfach : {false, true}) {
        TBDTDatei datei;
        if (!datei.LoadBDTFile(fileName, false, ccASCII8))
            __builtin_trap();
        TBDT_Statistik geladen(nullptr, &datei);
        billingAnswer(geladen);
        const bool ok = geladen.Execute(mehrfach);
        QByteArray dump;
        billingDump(&geladen, dump);
        for (int i = 0; i < geladen.BDT_Praxen()->Count(); ++i) {
            TBDT_Derudi* derudi = geladen.BDT_Praxen()->Items(i);
            for (int j = 0; j < derudi->BDT_DiagnosenGesamt()->Count(); ++j)
                derudi->BDT_DiagnosenGesamt()->Items(j)->DisplayPatientenHint();
        }

        TBDTDatei strom;
        TBDT_Statistik gelesen(nullptr, &strom);
        billingAnswer(gelesen);
        if (gelesen.ExecuteFile(fileName, ccASCII8, mehrfach) != ok)
            __builtin_trap();
        QByteArray other;
        billingDump(&gelesen, other);
        if (!apostrophe && other != dump)
            __builtin_trap();
    }
    return 0;
}
