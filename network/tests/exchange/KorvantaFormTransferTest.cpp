// The sending history of a form: change notification and the entry's stream form.

#include "exchange/KorvantaFormTransfer.h"
#include "TestHelpers.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TEST(KorvantaFormTransfer, ChangesReachTheListButNotFromThePlaceHolder) {
    TKorvantaFormTransfers transfers;
    TKorvantaFormTransfer* transfer = transfers.Add();
    int changes = 0;
    // Counts the notifications of the list; the lambda holds a reference to the local counter.
    transfers.OnChange = [&changes](QObject*) { ++changes; };
    transfer->SetPlaceHolder2(3);
    // Sended is still 0 in a new entry, so writing 0 is no change and notifies nobody.
    transfer->SetSended(0);
    EXPECT_EQ(changes, 0);
    transfer->SetConfirmedAt(D(2024, 3, 2));
    // The same date a second time is not counted: the counter goes from 0 to 1, not to 2.
    transfer->SetConfirmedAt(D(2024, 3, 2));
    EXPECT_EQ(changes, 1);
    // A new entry counts as a change of the list as well, which takes the counter from 1 to 2.
    transfers.Add();
    EXPECT_EQ(changes, 2);
}

TEST(KorvantaFormTransfer, GoldenBytesLoadBackEqual) {
    TKorvantaFormTransfers transfers;
    TKorvantaFormTransfer* transfer = transfers.Add();
    transfer->SetSended(D(2024, 3, 2, 12));
    transfer->SetSenderID("S1");
    transfer->SetReceiverID("R1");
    transfer->SetWantConfirmation(true);
    transfer->SetConfirmationID("C1");
    transfer->SetPlaceHolder2(7);
    QBuffer buffer;
    // Opened for both directions, since the entry is written to this buffer and then read back
    // from it.
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(transfer->SaveToStream(buffer));
    const QByteArray golden =
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("KorvantaFormTransfer.hex")));
    EXPECT_EQ(buffer.data().toHex(' '), golden.toHex(' '));

    // Saving leaves the position at the end; without going back to the start the load would find
    // no data.
    buffer.seek(0);
    TKorvantaFormTransfer loaded;
    ASSERT_TRUE(loaded.LoadFromStream(buffer));
    EXPECT_DOUBLE_EQ(loaded.Sended(), D(2024, 3, 2, 12));
    EXPECT_EQ(loaded.ConfirmationID(), AnsiString("C1"));
    EXPECT_TRUE(loaded.WantConfirmation());
    EXPECT_EQ(loaded.PlaceHolder2(), 7);
}

} // namespace
